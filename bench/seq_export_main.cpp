// bench_seq_export [--band-rows=N] [--repeat=N] IN.xml OUT.png: opens a
// sequence diagram and exports the whole of it to PNG, as the editor's export
// command does, then ends (export_main.h: the options and what it prints).
// The large-diagram benchmark times it as a whole process (start-up, GTK,
// load, layout, drawing, writing); the export stress program runs many.
//
// Needs a display (the controller's text editors need GTK).

#include "export_main.h"
#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "seq/exporting_cnavas.h"

int main(int argc, char** argv)
{
  using namespace velkaro;
  return bench::export_whole_document<SeqWorkspace, SeqContext, SeqExportingCnavas>(argc, argv);
}
