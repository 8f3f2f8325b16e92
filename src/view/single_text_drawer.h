#pragma once
// ViewSingleTextDrawer: draws free text at its cell's corner plus its own
// layout offset, through a text drawer, so that the text under edit shows
// the cursor of the current text mode. A free text is, by default, every
// text element that stands alone in its cell: a text sharing its cell
// belongs to the element beside it, whose drawer draws it (in a sequence
// diagram: life heads, message lines, fragments, frame lines, separators).
// Made with every_text, it draws every text element whatever shares its
// cell: in a state-machine diagram no element owns a text, and a text may
// stand where a transition continues or a composite's corner lies.
//
// Every diagram kind shares it: each installs it for its free text on its
// canvas (also in the working pass) and in its exporter; the class diagram
// draws with it each text that stands alone in its anchor chain.

#include "view/ws_drawer.h"

namespace velkaro {

class ViewSingleTextDrawer : public ViewWsDrawer {
public:
  explicit ViewSingleTextDrawer(bool every_text = false) : m_every_text(every_text) {}

  void draw() override;
  bool get_for_working() const override { return true; }

private:
  bool m_every_text;
};

} // namespace velkaro
