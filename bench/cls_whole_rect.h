#pragma once
// The rectangle (canvas units) of a whole class diagram with a margin round
// it, as the export programs and tests export it: from the first cell to
// one line beyond the last element (where routes run round the outer
// classes), and whatever the connectors paint beyond, their labels' texts
// among it. For targets that link the class editor: the exporter measures
// what the connectors paint.

#include "cls/doc/workspace.h"
#include "cls/exporting_cnavas.h"
#include "common/rectangle.h"
#include "model/grid.h"

namespace velkaro {

inline Rectangle cls_whole_rect(const ClsWorkspace& ws, double margin)
{
  CellRange range = ws.get_drawn_range();
  range.start = {0, 0};
  range.end = CellPos{range.end.x + 1, range.end.y + 1}.clamp();
  const Rectangle r = ws.grid->get_range_rect(range);
  const Rectangle all = ClsExportingCnavas::whole_rect(ws);
  return Rectangle{-margin, -margin, r.width + 2 * margin, r.height + 2 * margin}.combine(
    {all.x - margin, all.y - margin, all.width + 2 * margin, all.height + 2 * margin});
}

} // namespace velkaro
