// bench_stm_export [--band-rows=N] [--repeat=N] IN.xml OUT.png: opens a
// state-machine diagram and exports the whole of it to PNG through the
// state-machine exporter, then ends (export_main.h: the options and what it
// prints). The benchmarks of odd documents time it as a whole process.
//
// Needs a display (the controller's text editors need GTK).

#include "common/cell_range.h"
#include "export_main.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "stm/context.h"
#include "stm/doc/workspace.h"
#include "stm/exporting_cnavas.h"

int main(int argc, char** argv)
{
  using namespace velkaro;
  bench::ExportArgs args;
  if (!bench::parse_export_args(argc, argv, args, true))
    return 2;
  if (!bench::start_gtk(argc, argv))
    return 1;
  const auto ws = ModelWorkspace::create<StmWorkspace>();
  if (!ws->load(args.in)) {
    std::fprintf(stderr, "%s\n", ws->get_last_error().c_str());
    return 1;
  }
  const auto ctx = StmContext::create(ws);
  CellRange range = ws->get_drawn_range();
  range.start = {0, 0};
  const Rectangle r = ws->grid->get_range_rect(range);
  const Rectangle rect = bench::export_rect(
    args, *ws, {-bench::MARGIN, -bench::MARGIN, r.width + 2 * bench::MARGIN, r.height + 2 * bench::MARGIN});
  if (!bench::repeat_exports(args, [&] { return ViewExportingCnavas::create<StmExportingCnavas>(ctx, rect); }))
    return 1;
  return bench::finish_export_program();
}
