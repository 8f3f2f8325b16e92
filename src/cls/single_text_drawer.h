#pragma once
// ClsSingleTextDrawer: draws the class diagram's free texts, on the canvas
// (also in its working pass, in the working colour) and in the exporter:
// each text element that stands alone in its anchor chain, at its cell's
// corner plus its own layout offset, through a text drawer, so that the
// text under edit shows the cursor of the current text mode. A text that
// shares its cell with another element is not drawn
// (ViewWsDrawer::draw_free_texts() draws for every kind).

#include "cls/ws_drawer.h"
#include "view/single_text_drawer.h"

namespace velkaro {

class ClsSingleTextDrawer : public ViewFreeTextDrawer<ClsWsDrawer, /*EVERY_TEXT=*/false> {};

} // namespace velkaro
