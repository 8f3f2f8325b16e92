// bench_cls_scale: generated class diagrams of 1,000, 2,000, 4,000 and
// 8,000 classes (cls_diagram.h, grid placement: 1.5 connectors a class
// between random pairs) opened, and opened and exported, by
// bench_cls_export as whole processes, each run beside the same run of an
// earlier build's bench_cls_export: wall time, processor time (all its
// threads) and peak memory, the medians of runs alternated between the two
// programs, with the ratio of this build to the earlier one and the growth
// of each figure per doubling of the diagram. What opening a diagram keeps
// and costs must grow with the diagram, no faster.
//
//   bench_cls_scale [--runs=N] [--sizes=N,N,...] [--baseline=PROGRAM]
//
// PROGRAM (or VELKARO_BASELINE_CLS_EXPORT) is the earlier build's
// bench_cls_export, built from its own work tree; without one the table
// gives this build alone. The diagrams are written once into the run's
// folder (bench_folder.h: VELKARO_BENCH_KEEP keeps them, VELKARO_BENCH_REUSE
// takes those found there).
//
// Needs a display (xvfb-run).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench_folder.h"
#include "bench_process.h"
#include "cls_diagram.h"
#include "export_main.h"

using namespace velkaro;

namespace {

struct Options {
  int runs = 3;
  std::vector<int> sizes = {1000, 2000, 4000, 8000};
  std::string baseline;
};

bool parse(int argc, char** argv, Options& o)
{
  if (const char* b = std::getenv("VELKARO_BASELINE_CLS_EXPORT"))
    o.baseline = b;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--runs=", 7) == 0) {
      o.runs = std::max(1, std::atoi(a + 7));
    } else if (std::strncmp(a, "--baseline=", 11) == 0) {
      o.baseline = a + 11;
    } else if (std::strncmp(a, "--sizes=", 8) == 0) {
      o.sizes.clear();
      for (const char* p = a + 8; *p;) {
        o.sizes.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        p = p ? p + 1 : "";
      }
    } else {
      std::fprintf(stderr, "usage: %s [--runs=N] [--sizes=N,N,...] [--baseline=PROGRAM]\n", argv[0]);
      return false;
    }
  }
  return true;
}

// A figure's runs: by (what, program), then by number of classes.
using Figures = std::map<std::pair<std::string, std::string>, std::map<int, std::vector<double>>>;

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? -1.0 : v[v.size() / 2];
}

void print_table(const Figures& figures, const Options& o, const std::vector<std::string>& programs)
{
  std::printf("\nbench_cls_export as a whole process, grid diagrams: median of %d runs\n", o.runs);
  std::printf("%-34s %-11s", "", "");
  for (const int n : o.sizes)
    std::printf(" %9d", n);
  for (size_t i = 1; i < o.sizes.size(); ++i)
    std::printf(" %10s", (std::to_string(o.sizes[i - 1]) + "->" + std::to_string(o.sizes[i])).c_str());
  std::printf("\n");
  std::vector<std::string> whats;
  for (const auto& [key, runs] : figures)
    if (std::find(whats.begin(), whats.end(), key.first) == whats.end())
      whats.push_back(key.first);
  for (const std::string& what : whats) {
    std::vector<std::vector<double>> rows;
    for (const std::string& program : programs) {
      const auto it = figures.find({what, program});
      std::vector<double> row;
      for (const int n : o.sizes)
        row.push_back(it == figures.end() || !it->second.count(n) ? -1.0 : median(it->second.at(n)));
      std::printf("%-34s %-11s", rows.empty() ? what.c_str() : "", program.c_str());
      for (const double v : row)
        v < 0 ? std::printf(" %9s", "-") : std::printf(" %9.1f", v);
      for (size_t i = 1; i < row.size(); ++i)
        row[i - 1] > 0 && row[i] >= 0 ? std::printf(" %9.2fx", row[i] / row[i - 1]) : std::printf(" %10s", "-");
      std::printf("\n");
      rows.push_back(row);
    }
    if (rows.size() == 2) {
      std::printf("%-34s %-11s", "", "this/before");
      for (size_t i = 0; i < rows[0].size(); ++i)
        rows[0][i] >= 0 && rows[1][i] > 0 ? std::printf(" %8.2fx", rows[0][i] / rows[1][i]) : std::printf(" %9s", "-");
      std::printf("\n");
    }
  }
}

} // namespace

int main(int argc, char** argv)
{
  Options o;
  if (!parse(argc, argv, o))
    return 2;
  // The generator measures texts with Pango, as the editor does.
  if (!bench::start_gtk(argc, argv))
    return 1;
  const std::string self = (std::filesystem::path(argv[0]).parent_path() / "bench_cls_export").string();
  std::vector<std::pair<std::string, std::string>> programs = {{"this build", self}};
  if (!o.baseline.empty())
    programs.push_back({"before", o.baseline});
  bench::Documents<int> documents;
  const std::string out = documents.folder().path() + "/out.png";
  Figures figures;
  bool all_ok = true;
  for (const int n : o.sizes) {
    const std::string& path =
      documents.path(n, "cls-grid-" + std::to_string(n) + ".xml", [n](const std::string& p) {
        std::string error;
        if (cls_write_diagram(cls_plan_diagram(n, ClsPlacement::grid), p, error))
          return true;
        std::fprintf(stderr, "cannot write %s: %s\n", p.c_str(), error.c_str());
        return false;
      });
    if (path.empty())
      return 1;
    for (const bool with_export : {false, true}) {
      const std::string what = with_export ? "open + export" : "open";
      // Alternated, so that a drift of the machine's speed falls on both.
      for (int r = 0; r < o.runs; ++r)
        for (const auto& [name, program] : programs) {
          std::vector<std::string> args = {program, path};
          if (with_export)
            args.push_back(out);
          const bench::ProcessRun run = bench::run_process(args);
          if (!run.ok) {
            std::fprintf(stderr, "%s failed on %d classes\n", program.c_str(), n);
            all_ok = false;
            continue;
          }
          figures[{what + ": wall ms", name}][n].push_back(run.ms);
          figures[{what + ": processor ms", name}][n].push_back(run.cpu_ms);
          figures[{what + ": peak MB", name}][n].push_back(static_cast<double>(run.max_rss_kb) / 1024.0);
        }
      std::fprintf(stderr, "%d classes, %s: done\n", n, what.c_str());
    }
  }
  std::vector<std::string> names;
  for (const auto& p : programs)
    names.push_back(p.first);
  print_table(figures, o, names);
  return all_ok ? 0 : 1;
}
