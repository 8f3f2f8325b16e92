/*
 * Supplies the sequence exporter's drawer list: a background filler, then the life-head,
 * life-line, message, single-text and fragment drawers.
 */
#include "seq/exporting_cnavas.h"

#include "seq/fragment_drawer.h"
#include "seq/life_head_drawer.h"
#include "seq/life_line_drawer.h"
#include "seq/message_drawer.h"
#include "seq/single_text_drawer.h"
#include "view/filling_drawer.h"

namespace velkaro {

ViewExportingCnavas::DrawerList SeqExportingCnavas::new_drawers()
{
  // Each call builds new drawer objects, so no two lists share a drawer's per-draw state.
  return {
    std::make_shared<ViewFillingBackgroundDrawer>(), std::make_shared<SeqLifeHeadDrawer>(),
    std::make_shared<SeqLifeLineDrawer>(),           std::make_shared<SeqMessageDrawer>(),
    std::make_shared<SeqSingleTextDrawer>(),          std::make_shared<SeqFragmentDrawer>(),
  };
}

} // namespace velkaro
