#pragma once
// What the export programs (bench_seq_export, bench_cls_export) share: their
// arguments, a start-up that is the same for both, the export repeated, and
// the peak memory they report at the end.
//
//   PROGRAM [--band-rows=N] [--repeat=N] [--cells=N] IN.xml [OUT.png]
//
// The image is the whole diagram with a margin of MARGIN, or with --cells
// the first N columns and rows with that margin (a document whose whole
// picture is beyond what an export makes, and whose first cells are what a
// benchmark times). --band-rows cuts the image into bands of N rows (the
// exporter's setting; default: the writer's choice); --repeat exports N
// times in the one process
// (default 1), each to OUT.png again. After each export the program prints
// "exported", and at the end "peak_kb N": the high-water mark of its own
// address space (a parent's ru_maxrss would also count the pages a fork
// shared with the parent before the program started). The large-diagram
// benchmarks time the programs as whole processes and read the peak; the
// export stress program counts the exports and the aborts.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include "common/cell_range.h"
#include "common/rectangle.h"
#include "model/grid.h"
#include "model/workspace.h"
#include "view/exporting_cnavas.h"

namespace velkaro::bench {

struct ExportArgs {
  std::string in;
  // "": open only.
  std::string out;
  int band_rows = 0;
  int repeat = 1;
  // 0: the whole diagram.
  int cells = 0;
};

// The margin round the exported cells, in canvas units.
inline constexpr double MARGIN = 12.0;

// The rectangle to export: whole (the diagram with its margin), or the first
// args.cells columns and rows of ws with the margin.
inline Rectangle export_rect(const ExportArgs& args, const ModelWorkspace& ws, const Rectangle& whole)
{
  if (args.cells <= 0)
    return whole;
  const Rectangle r = ws.grid->get_range_rect(CellRange{{0, 0}, {args.cells - 1, args.cells - 1}});
  return {r.x - MARGIN, r.y - MARGIN, r.width + 2 * MARGIN, r.height + 2 * MARGIN};
}

// Reads argv into args; false, having printed the usage, when it does not
// fit (out_required: OUT.png must be given).
inline bool parse_export_args(int argc, char** argv, ExportArgs& args, bool out_required)
{
  std::vector<std::string> files;
  bool unknown = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--band-rows=", 12) == 0)
      args.band_rows = std::atoi(a + 12);
    else if (std::strncmp(a, "--repeat=", 9) == 0)
      args.repeat = std::atoi(a + 9);
    else if (std::strncmp(a, "--cells=", 8) == 0)
      args.cells = std::atoi(a + 8);
    else if (std::strncmp(a, "--", 2) == 0)
      unknown = true;
    else
      files.emplace_back(a);
  }
  const size_t fewest = out_required ? 2 : 1;
  if (unknown || files.size() < fewest || files.size() > 2 || args.band_rows < 0 || args.repeat < 1 || args.cells < 0) {
    std::fprintf(stderr, "usage: %s [--band-rows=N] [--repeat=N] [--cells=N] IN.xml %s\n", argv[0],
                 out_required ? "OUT.png" : "[OUT.png]");
    return false;
  }
  args.in = files[0];
  if (files.size() == 2)
    args.out = files[1];
  return true;
}

// GTK as both programs start it: no accessibility bridge, settings in
// memory, and no GL, whose drivers GDK would otherwise load when it opens the
// display (more than half of the start-up and of the peak memory under a
// software renderer); an export draws on cairo images only. False, having
// said so, without a display.
inline bool start_gtk(int& argc, char**& argv)
{
  setenv("NO_AT_BRIDGE", "1", 0);
  setenv("GSETTINGS_BACKEND", "memory", 0);
  setenv("GDK_GL", "disable", 0);
  Gtk::Main::init_gtkmm_internals();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "%s: no display\n", argv[0]);
    return false;
  }
  return true;
}

// VmHWM of /proc/self/status in kB; 0 when it cannot be read.
inline long peak_kb()
{
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Exports args.repeat times through the exporters make_exporter() gives
// (each new), printing "exported" after each; false, having said why, at
// the first that failed.
template <class MakeExporter>
bool repeat_exports(const ExportArgs& args, MakeExporter make_exporter)
{
  for (int i = 0; i < args.repeat; ++i) {
    const std::shared_ptr<ViewExportingCnavas> exporter = make_exporter();
    if (!exporter)
      return false;
    exporter->set_band_rows(args.band_rows);
    if (!exporter->export_png(args.out)) {
      std::fprintf(stderr, "%s\n", exporter->get_last_error().c_str());
      return false;
    }
    std::printf("exported\n");
    std::fflush(stdout);
  }
  return true;
}

// The end of both programs: the peak memory, and the exit status.
inline int finish_export_program()
{
  std::printf("peak_kb %ld\n", peak_kb());
  return 0;
}

// The whole of a program that opens a document of the kind Ws (with its
// context Ctx) and exports all of it through Exporter, from the grid's
// first cell to the last drawn one with a margin around: the body of the
// sequence and state-machine export programs.
template <class Ws, class Ctx, class Exporter>
int export_whole_document(int argc, char** argv)
{
  ExportArgs args;
  if (!parse_export_args(argc, argv, args, true))
    return 2;
  if (!start_gtk(argc, argv))
    return 1;
  const auto ws = ModelWorkspace::create<Ws>();
  if (!ws->load(args.in)) {
    std::fprintf(stderr, "%s\n", ws->get_last_error().c_str());
    return 1;
  }
  const auto ctx = Ctx::create(ws);
  CellRange range = ws->get_drawn_range();
  range.start = {0, 0};
  const Rectangle r = ws->grid->get_range_rect(range);
  const Rectangle rect = export_rect(args, *ws, {-MARGIN, -MARGIN, r.width + 2 * MARGIN, r.height + 2 * MARGIN});
  if (!repeat_exports(args, [&] { return ViewExportingCnavas::create<Exporter>(ctx, rect); }))
    return 1;
  return finish_export_program();
}

} // namespace velkaro::bench
