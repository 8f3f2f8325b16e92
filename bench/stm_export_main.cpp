// bench_stm_export [--band-rows=N] [--repeat=N] IN.xml OUT.png: opens a
// state-machine diagram and exports the whole of it to PNG through the
// state-machine exporter, then ends (export_main.h: the options and what it
// prints). The benchmarks of odd documents time it as a whole process.
//
// Needs a display (the controller's text editors need GTK).

#include "export_main.h"
#include "stm/context.h"
#include "stm/doc/workspace.h"
#include "stm/exporting_cnavas.h"

int main(int argc, char** argv)
{
  using namespace velkaro;
  return bench::export_whole_document<StmWorkspace, StmContext, StmExportingCnavas>(argc, argv);
}
