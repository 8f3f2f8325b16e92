// bench_odd_documents: whole-process open and export (bench_seq_export,
// bench_cls_export, bench_stm_export) of small documents that are odd in one
// way, beside normal documents of each kind, with the peak memory of each:
//   - chains of parents in one cell: n state-machine composites or
//     transitions, each the parent of the next (n = 1,000, 2,048 and 4,096,
//     the most a cell may hold; texts in one cell, of either kind, are
//     refused on reading);
//   - one element over millions of cells: a state-machine composite, a class
//     text and a sequence text of 2,048 by 2,048 cells, and 64
//     transitions of 65,001 cells each (the whole picture of each is beyond
//     what an export makes: the first cell is exported, "--cells=1");
//   - class diagrams of 1,000 and 2,000 classes (cls_diagram.h), whose open
//     and export grow with the diagram.
// Each figure is the median of five runs: wall milliseconds and peak
// megabytes (the programs' own high-water mark).
//
//   bench_odd_documents [--runs=N] [--dir=DIR]
//
// Needs a display (xvfb-run).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <glib.h>

#include "bench_process.h"
#include "cls_diagram.h"
#include "export_main.h"
#include "seq/doc/workspace.h"
#include "seq_diagram.h"

using namespace velkaro;

namespace {

struct Document {
  std::string name;
  // "seq", "cls" or "stm": which export program opens it.
  std::string kind;
  std::string path;
  // The export program's arguments before the files: "--cells=1" for a
  // document whose whole picture is beyond what an export makes, whose
  // first cell is exported.
  std::string option = "";
};

const char* const HEAD = R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)";
const char* const TAIL = "</element_cells></workspace>\n";

std::string write(const std::string& dir, const std::string& file, const std::string& text)
{
  const std::string path = dir + "/" + file;
  std::ofstream(path) << text;
  return path;
}

// A cell of n elements, each (but the first) naming the one before as its
// parent: <open attrs pi="i">body</close>.
std::string chain(int n, const std::string& open, const std::string& body, const std::string& close)
{
  std::string cell = "<cell h=\"1\" v=\"1\"><" + open + ">" + body + "</" + close + ">";
  for (int i = 0; i + 1 < n; ++i)
    cell += "<" + open + " pi=\"" + std::to_string(i) + "\">" + body + "</" + close + ">";
  return cell + "</cell>";
}

std::vector<Document> documents(const std::string& dir)
{
  std::vector<Document> docs;
  // Normal documents of each kind.
  {
    const auto ws = ModelWorkspace::create<SeqWorkspace>();
    seq_generate_diagram(*ws, 50);
    const std::string p = dir + "/seq-50.xml";
    if (ws->save(p))
      docs.push_back({"normal: 50 messages", "seq", p});
  }
  std::string error;
  for (const int n : {25, 1000, 2000}) {
    const std::string p = dir + "/cls-" + std::to_string(n) + ".xml";
    if (cls_write_diagram(cls_plan_diagram(n, ClsPlacement::grid), p, error))
      docs.push_back({std::string(n == 25 ? "normal: " : "") + std::to_string(n) + " classes", "cls", p});
  }
  docs.push_back({"normal: every state-machine kind", "stm",
                  write(dir, "stm-normal.xml",
                        std::string(HEAD) +
                          R"(<cell h="0" v="0"><beginstate/><transaction width="3"/></cell>)"
                          R"(<cell h="3" v="0"><transaction height="2" pi="1" ph="0"/></cell>)"
                          R"(<cell h="3" v="2"><sinkstate/></cell>)"
                          R"(<cell h="1" v="4"><composite width="4" height="3"/><stm_text role="1">Idle</stm_text></cell>)"
                          R"(<cell h="2" v="5"><concurrent width="2"/></cell>)" +
                          TAIL)});
  for (const int n : {1000, 2048, 4096}) {
    const std::string s = std::to_string(n);
    docs.push_back({s + " composites in a chain", "stm",
                    write(dir, "stm-composites-" + s + ".xml",
                          HEAD + chain(n, "composite width=\"1\" height=\"1\"", "", "composite") + TAIL)});
    docs.push_back({s + " transitions in a chain", "stm",
                    write(dir, "stm-transitions-" + s + ".xml",
                          HEAD + chain(n, "transaction width=\"1\"", "", "transaction") + TAIL)});
  }
  docs.push_back({"composite of 2048 x 2048 cells", "stm",
                  write(dir, "stm-composite.xml",
                        std::string(HEAD) + R"(<cell h="0" v="0"><composite width="2047" height="2047"/></cell>)" + TAIL),
                  "--cells=1"});
  docs.push_back({"class text of 2048 x 2048 cells", "cls",
                  write(dir, "cls-text.xml",
                        std::string(HEAD) + R"(<cell h="0" v="0"><text width="2047" height="2047">x</text></cell>)" + TAIL),
                  "--cells=1"});
  docs.push_back({"sequence text of 2048 x 2048 cells", "seq",
                  write(dir, "seq-text.xml",
                        std::string(HEAD) + R"(<cell h="0" v="0"><seq_text width="2047" height="2047">x</seq_text></cell>)" +
                          TAIL),
                  "--cells=1"});
  std::string transitions = HEAD;
  for (int i = 0; i < 64; ++i)
    transitions += "<cell h=\"" + std::to_string(i) + "\" v=\"0\"><transaction height=\"65000\"/></cell>";
  docs.push_back(
    {"64 transitions of 65,001 cells", "stm", write(dir, "stm-transitions.xml", transitions + TAIL), "--cells=1"});
  return docs;
}

// One run of program on in, exporting to out, with option unless empty.
bench::ProcessRun run(const std::string& program, const std::string& option, const std::string& in,
                      const std::string& out)
{
  std::vector<std::string> args = {program};
  if (!option.empty())
    args.push_back(option);
  args.push_back(in);
  args.push_back(out);
  return bench::run_process(args);
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
  int runs = 5;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0)
      runs = std::max(1, std::atoi(argv[i] + 7));
    else if (std::strncmp(argv[i], "--dir=", 6) == 0)
      dir = argv[i] + 6;
  }
  // The generators measure texts with Pango, as the editors do.
  if (!bench::start_gtk(argc, argv))
    return 1;
  const bool own_dir = dir.empty();
  if (own_dir) {
    char* made = g_dir_make_tmp("velkaro-odd-XXXXXX", nullptr);
    dir = made ? made : ".";
    g_free(made);
  }
  std::filesystem::create_directories(dir);
  const std::filesystem::path self_dir = std::filesystem::path(argv[0]).parent_path();
  std::printf("Whole process, open and export: median of %d runs\n", runs);
  std::printf("%-40s %12s %12s\n", "document", "ms", "peak MB");
  bool all_ok = true;
  for (const Document& d : documents(dir)) {
    const std::string program = (self_dir / ("bench_" + d.kind + "_export")).string();
    std::vector<double> ms;
    std::vector<double> mb;
    bool ok = true;
    for (int i = 0; i < runs && ok; ++i) {
      const bench::ProcessRun r = run(program, d.option, d.path, dir + "/out.png");
      ok = r.ok;
      ms.push_back(r.ms);
      mb.push_back(static_cast<double>(r.max_rss_kb) / 1024.0);
    }
    all_ok = all_ok && ok;
    if (ok)
      std::printf("%-40s %12.1f %12.1f\n", d.name.c_str(), median(ms), median(mb));
    else
      std::printf("%-40s %25s\n", d.name.c_str(), "failed");
    std::fflush(stdout);
  }
  if (own_dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  return all_ok ? 0 : 1;
}
