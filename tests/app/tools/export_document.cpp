// Opens a document of one diagram kind and exports the whole of it to PNG
// as the editor's export without a selection does (the kind's exporter's
// whole_rect(): the cells from the first to the last that a drawing covers,
// with the ink that reaches beyond them), then ends: 0 when the image was
// written; 1 with the reason on standard error when the document or the
// export was refused.
// Usage: velkaro_export_document seq|cls|stm IN.xml OUT.png
//
// Needs a display (the editors' contexts make GTK text editors).

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include "cls/context.h"
#include "cls/doc/workspace.h"
#include "cls/exporting_cnavas.h"
#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "seq/exporting_cnavas.h"
#include "stm/context.h"
#include "stm/doc/workspace.h"
#include "stm/exporting_cnavas.h"

using namespace velkaro;

namespace {

// Opens in as a document of the kind and exports it to out; 0, or 1 having
// said why not.
template <class Workspace, class Context, class Exporter>
int open_and_export(const char* in, const char* out)
{
  const auto ws = ModelWorkspace::create<Workspace>();
  if (!ws->load(in)) {
    std::fprintf(stderr, "%s\n", ws->get_last_error().c_str());
    return 1;
  }
  const auto ctx = Context::create(ws);
  const auto exporter = ViewExportingCnavas::create<Exporter>(ctx, Exporter::whole_rect(*ws));
  if (!exporter->export_png(out)) {
    std::fprintf(stderr, "%s\n", exporter->get_last_error().c_str());
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s seq|cls|stm IN.xml OUT.png\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  setenv("NO_AT_BRIDGE", "1", 0);
  setenv("GSETTINGS_BACKEND", "memory", 0);
  setenv("GDK_GL", "disable", 0);
  Gtk::Main::init_gtkmm_internals();
  int gtk_argc = 1;
  if (!gtk_init_check(&gtk_argc, &argv)) {
    std::fprintf(stderr, "%s: no display\n", argv[0]);
    return 1;
  }
  if (kind == "seq")
    return open_and_export<SeqWorkspace, SeqContext, SeqExportingCnavas>(argv[2], argv[3]);
  if (kind == "cls")
    return open_and_export<ClsWorkspace, ClsContext, ClsExportingCnavas>(argv[2], argv[3]);
  if (kind == "stm")
    return open_and_export<StmWorkspace, StmContext, StmExportingCnavas>(argv[2], argv[3]);
  std::fprintf(stderr, "%s: the kinds are seq, cls and stm, not %s\n", argv[0], kind.c_str());
  return 2;
}
