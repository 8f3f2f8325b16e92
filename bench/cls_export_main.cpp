// bench_cls_export [--band-rows=N] [--repeat=N] IN.xml [OUT.png]: opens a
// class diagram (read, terminals registered, every connector routed,
// everything laid out) as the editor opens one, exports the whole of it to
// PNG through the class exporter, then ends (export_main.h: the options and
// what it prints). Without OUT.png it only opens. The large-diagram
// benchmark times it as a whole process (start-up, GTK, load, routing,
// layout, drawing, writing) and reads the peak memory it prints; the export
// stress program runs many.
//
// Needs a display (the controller's text editors need GTK).

#include "cls/context.h"
#include "cls/doc/workspace.h"
#include "cls/exporting_cnavas.h"
#include "cls_diagram.h"
#include "cls_whole_rect.h"
#include "export_main.h"

int main(int argc, char** argv)
{
  using namespace velkaro;
  bench::ExportArgs args;
  if (!bench::parse_export_args(argc, argv, args, false))
    return 2;
  if (!bench::start_gtk(argc, argv))
    return 1;
  const auto ws = ModelWorkspace::create<ClsWorkspace>();
  if (!ws->load(args.in)) {
    std::fprintf(stderr, "%s\n", ws->get_last_error().c_str());
    return 1;
  }
  if (!args.out.empty()) {
    // Around the diagram, so that nothing touches the image's border.
    const auto ctx = ClsContext::create(ws);
    const Rectangle rect = bench::export_rect(args, *ws, cls_whole_rect(*ws, bench::MARGIN));
    if (!bench::repeat_exports(args, [&] { return ViewExportingCnavas::create<ClsExportingCnavas>(ctx, rect); }))
      return 1;
  }
  return bench::finish_export_program();
}
