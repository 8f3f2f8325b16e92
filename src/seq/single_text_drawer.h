#pragma once
// SeqSingleTextDrawer: draws the sequence diagram's free texts, on the
// canvas (also in its working pass, in the working colour) and in the
// exporter: each text element that stands alone in its cell, at its cell's
// corner plus its own layout offset, through a text drawer, so that the
// text under edit shows the cursor of the current text mode. A text sharing
// its cell belongs to the element beside it, whose drawer draws it (life
// heads, message lines, fragments, frame lines, separators)
// (ViewWsDrawer::draw_free_texts() draws for every kind).

#include "view/single_text_drawer.h"

namespace velkaro {

class SeqSingleTextDrawer : public ViewFreeTextDrawer<ViewWsDrawer, /*EVERY_TEXT=*/false> {};

} // namespace velkaro
