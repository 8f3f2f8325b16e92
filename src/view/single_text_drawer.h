#pragma once
// ViewSingleTextDrawer: draws every text element as free text, whatever
// shares its cell, at its cell's corner plus its own layout offset, through
// a text drawer (ViewWsDrawer::draw_free_texts()). The state-machine editor
// installs it for its free text on its canvas (also in the working pass)
// and in its exporter: in a state machine no element owns a text, and a
// text may stand where a transition continues or a composite's corner
// lies. The sequence and class editors, whose texts sharing a cell belong
// to the element beside them, draw theirs with SeqSingleTextDrawer and
// ClsSingleTextDrawer.
//
// ViewFreeTextDrawer<Base, EVERY_TEXT> is what each of them is: a drawer of
// the kind's drawer base that draws the free texts (every text element, or
// each that stands alone in its chain) on the canvas, in its working pass
// too, and in the exporter.

#include "view/ws_drawer.h"

namespace velkaro {

template <class Base, bool EVERY_TEXT>
class ViewFreeTextDrawer : public Base {
public:
  void draw() override { this->draw_free_texts(EVERY_TEXT); }
  bool get_for_working() const override { return true; }
};

class ViewSingleTextDrawer : public ViewFreeTextDrawer<ViewWsDrawer, /*EVERY_TEXT=*/true> {};

} // namespace velkaro
