/*
 * Works out the exported class diagram's extent, the base rectangle widened by each connector's
 * drawn bounds, and lists the drawers that paint background, classes, fixed connectors and free
 * texts.
 */
#include "cls/exporting_cnavas.h"

#include "cls/class_drawer.h"
#include "cls/connector_drawer_base.h"
#include "cls/single_text_drawer.h"
#include "cls/doc/connectors.h"
#include "cls/doc/workspace.h"
#include "model/grid.h"
#include "view/filling_drawer.h"

namespace velkaro {

Rectangle ClsExportingCnavas::whole_rect(const ModelWorkspace& ws)
{
  Rectangle whole = ViewExportingCnavas::whole_rect(ws);
  const auto* cls = dynamic_cast<const ClsWorkspace*>(&ws);
  // Without a class workspace, a connector set or a grid, the base rectangle stands unchanged.
  if (!cls || !cls->get_connectors() || !ws.grid)
    return whole;
  for (const auto& con : *cls->get_connectors()) {
    Rectangle drawn;
    // A connector for which get_drawn_bounds gives false adds nothing.
    if (ClsConnectorDrawerBase::get_drawn_bounds(*con, *ws.grid, drawn))
      whole = whole.combine(drawn);
  }
  return whole;
}

ViewExportingCnavas::DrawerList ClsExportingCnavas::new_drawers()
{
  return {
    std::make_shared<ViewFillingBackgroundDrawer>(),
    std::make_shared<ClsClassDrawer>(),
    std::make_shared<ClsFixedConnectorDrawer>(),
    std::make_shared<ClsSingleTextDrawer>(),
  };
}

} // namespace velkaro
