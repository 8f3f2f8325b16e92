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

#include "view/ws_drawer.h"

namespace velkaro {

class ViewSingleTextDrawer : public ViewWsDrawer {
public:
  void draw() override { draw_free_texts(/*every_text=*/true); }
  bool get_for_working() const override { return true; }
};

} // namespace velkaro
