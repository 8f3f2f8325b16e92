// bench_paste: the paste of one yank, done and refused, at four sizes of
// each of four documents, each size in a process of its own so that its
// peak memory is its own:
//   - texts: N free texts one a row (column 0, rows 1..N), N = 2,000 to
//     16,000, yanked as one block ("v..y"); pasted onto empty cells three
//     columns right ("p") and undone ("u"); and pasted one column right,
//     where a life head stands on the block's last row with its life line
//     below it: every copy but the last goes down, then the last is
//     refused (the head goes only with its line, outside the pasted cells)
//     and the whole paste is taken back;
//   - sequence rows: the generated sequence diagrams of 250 to 2,000
//     messages (seq_diagram.h), the whole used width of a quarter as many
//     rows as messages from row 40, pasted right of the diagram and
//     undone, and pasted at row 4, where it is refused once the copies of
//     the first columns are down (a frame line of the "loop" of row 2
//     reaches beyond the pasted cells);
//   - separators: a frame's edge cell holding its frame line and n - 1
//     separators, n = 512 to 4,096 (the most a cell holds), yanked ("y")
//     and pasted a cell right and up, on the frame's top edge: every copy
//     goes down, then the pasted frame line is found crossing the frame
//     (refused only);
//   - classes: the generated class diagrams of 250 to 2,000 classes on a
//     grid (cls_diagram.h), the whole used width of the upper quarter of
//     its rows pasted right of the diagram and undone (done only: pasted
//     over the diagram, a block cuts what is in its way).
// The state machine copies no block (no element is a range cut's target):
// its pastes are those of one cell, timed by bench_crowded_cell.
// Each figure is the processor time of the keys alone (every thread of the
// process; the main loop's work after them, the redraw, is not counted),
// the median of the runs of a process; each process also says its peak
// resident memory before the first paste and at the end.
//
//   bench_paste [--runs=R] [--rounds=K] [--cases=texts,seq,...] [--baseline=PROGRAM]
//   bench_paste --case=NAME --n=N [--runs=R]     (one process: what the above runs)
//
// PROGRAM is an earlier build's bench_paste; its processes are run in turn
// with this build's, size by size, and the table gives both with their
// ratio. Needs a display (xvfb-run).

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_display.h"
#include "bench_folder.h"
#include "bench_process.h"
#include "bench_timing.h"
#include "cls/canvas.h"
#include "cls/context.h"
#include "cls/doc/workspace.h"
#include "cls_diagram.h"
#include "common/cell_pos.h"
#include "common/cell_range.h"
#include "ctrl/modes/select_cell_mode.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/workspace.h"
#include "seq/canvas.h"
#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "seq_diagram.h"

using namespace velkaro;
using namespace velkaro::bench;

namespace {

const char* const XML_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace>\n <element_cells>\n";
const char* const XML_TAIL = " </element_cells>\n</workspace>\n";

std::string cell_open(int32_t x, int32_t y)
{
  return "  <cell h=\"" + std::to_string(x) + "\" v=\"" + std::to_string(y) + "\">\n";
}

// Peak resident memory of this process so far (kB).
long peak_kb()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// --- The documents. ----------------------------------------------------------

Folder& folder()
{
  static Folder f;
  return f;
}

bool write_file(const std::string& path, const std::function<void(std::ostream&)>& write)
{
  std::ofstream out(path);
  write(out);
  if (!out)
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// n texts in column 0, rows 1..n; a life head at (1, n) whose life line
// runs on to row n + 1.
bool write_texts(int n, const std::string& path)
{
  return write_file(path, [n](std::ostream& out) {
    out << XML_HEAD;
    for (int32_t y = 1; y <= n; ++y)
      out << cell_open(0, y) << "   <seq_text>text " << y << "</seq_text>\n  </cell>\n";
    out << cell_open(1, n) << "   <life_head/>\n   <seq_text pi=\"0\">A</seq_text>\n  </cell>\n"
        << cell_open(1, n + 1) << "   <life_line pi=\"0\" pv=\"" << n << "\" has_stop=\"false\"/>\n  </cell>\n"
        << XML_TAIL;
  });
}

// A fragment over (5, 0) to (8, 2) whose left edge (5, 1) holds its frame
// line and n - 1 separators.
bool write_separators(int n, const std::string& path)
{
  return write_file(path, [n](std::ostream& out) {
    out << XML_HEAD << cell_open(5, 0) << "   <fragment/>\n   <seq_text pi=\"0\">loop x</seq_text>\n  </cell>\n"
        << cell_open(5, 1) << "   <fragment_line role=\"1\" pi=\"0\" pv=\"0\" is_topleft=\"true\" is_start=\"true\"/>\n";
    for (int i = 1; i < n; ++i)
      out << "   <separator pi=\"0\"/>\n";
    out << "  </cell>\n"
        << cell_open(8, 0) << "   <fragment_line role=\"1\" pi=\"0\" ph=\"5\" is_start=\"true\"/>\n  </cell>\n"
        << cell_open(5, 2) << "   <fragment_line role=\"1\" pi=\"0\" pv=\"0\" is_topleft=\"true\" is_end=\"true\"/>\n  </cell>\n"
        << XML_TAIL;
  });
}

// --- One process: the pastes of one document. ---------------------------------

int g_runs = 5;

// The processor time of keys pressed on a scene (ms); the main loop runs
// untimed before and after.
template <class Scene>
double timed_keys(Scene& s, const char* keys)
{
  settle();
  const double start = process_cpu_ms();
  s.keys(keys);
  const double ms = process_cpu_ms() - start;
  settle();
  return ms;
}

// The select-cell mode over from -> to of scene s, then the keys yank.
template <class Scene>
void yank(Scene& s, const CellPos& from, const CellPos& to, const char* keys = "y")
{
  s.go(from);
  s.keys("v");
  s.ctx->set_pos(to);
  if (const auto mode = std::dynamic_pointer_cast<CtrlSelectCellMode>(s.ctx->get_now_mode()))
    mode->update_range();
  settle();
  s.keys(keys);
  settle();
  if (!s.ctx->get_refusal().empty())
    std::fprintf(stderr, "yank: %s\n", s.ctx->get_refusal().c_str());
}

// What a process reports: each figure's processor time per run.
std::map<std::string, std::vector<double>> g_figures;

// The pastes of one document: the block yanked by select() (which leaves
// the cursor anywhere), pasted where to_done() puts the cursor and undone
// (unless to_done is empty), and pasted where to_refused() puts it, where
// it is refused (unless to_refused is empty), g_runs times. "" when each did what it should.
template <class Scene>
std::string paste_runs(Scene& s, const std::function<void()>& select, const std::function<void()>& to_done,
                       const std::function<void()>& to_refused)
{
  const std::string before = s.ws->get_cells()->get_exists_range()->to_string();
  const size_t steps = s.undo_steps();
  select();
  for (int r = 0; r < g_runs; ++r) {
    if (to_done) {
      to_done();
      const double done = timed_keys(s, "p");
      if (s.undo_steps() != steps + 1)
        return "the paste was refused: " + s.ctx->get_refusal();
      g_figures["paste done"].push_back(done);
      g_figures["paste undone"].push_back(timed_keys(s, "u"));
    }
    if (!to_refused)
      continue;
    to_refused();
    const double refused = timed_keys(s, "p");
    if (s.undo_steps() != steps || s.ws->get_cells()->get_exists_range()->to_string() != before)
      return "the refused paste was done: " + std::to_string(s.undo_steps() - steps) + " steps, " +
             s.ws->get_cells()->get_exists_range()->to_string() + " against " + before;
    if (r == 0)
      std::fprintf(stderr, "refused: %s\n", s.ctx->get_refusal().c_str());
    g_figures["paste refused"].push_back(refused);
  }
  return "";
}

using SeqScene = EditorScene<SeqWorkspace, SeqContext, SeqCanvas>;
using ClsScene = EditorScene<ClsWorkspace, ClsContext, ClsCanvas>;

std::string run_texts(int n)
{
  const std::string path = folder().path() + "/texts.xml";
  if (!write_texts(n, path))
    return "no document";
  SeqScene s(path);
  if (!s.loaded)
    return "not loaded: " + s.ws->get_last_error();
  const long before = peak_kb();
  std::printf("peak_before_kb %ld\n", before);
  return paste_runs(
    s, [&s, n] { yank(s, {0, n}, {0, 1}); }, [&s] { s.go({3, 1}); }, [&s] { s.go({1, 1}); });
}

std::string run_seq(int n)
{
  const std::string path = folder().path() + "/seq.xml";
  if (!seq_write_diagram(n, path))
    return "no document";
  SeqScene s(path);
  if (!s.loaded)
    return "not loaded: " + s.ws->get_last_error();
  std::printf("peak_before_kb %ld\n", peak_kb());
  const CellRange used = *s.ws->get_cells()->get_exists_range();
  const CellPos from{0, 40};
  const CellPos last{used.end.x, from.y + n / 4 - 1};
  return paste_runs(
    s, [&] { yank(s, last, from); }, [&] { s.go({used.end.x + 3, from.y}); }, [&] { s.go({0, 4}); });
}

std::string run_separators(int n)
{
  const std::string path = folder().path() + "/separators.xml";
  if (!write_separators(n, path))
    return "no document";
  SeqScene s(path);
  if (!s.loaded)
    return "not loaded: " + s.ws->get_last_error();
  std::printf("peak_before_kb %ld\n", peak_kb());
  return paste_runs(
    s,
    [&] {
      s.go({5, 1});
      s.keys("y");
      settle();
    },
    {}, [&] { s.go({6, 0}); });
}

std::string run_classes(int n)
{
  const std::string path = folder().path() + "/cls.xml";
  std::string error;
  if (!cls_write_diagram(cls_plan_diagram(n, ClsPlacement::grid), path, error))
    return "no document: " + error;
  ClsScene s(path);
  if (!s.loaded)
    return "not loaded: " + s.ws->get_last_error();
  std::printf("peak_before_kb %ld\n", peak_kb());
  const CellRange used = *s.ws->get_cells()->get_exists_range();
  const CellPos from{0, 0};
  const CellPos last{used.end.x, used.end.y / 4};
  // Pasted over itself a row down, it cuts what is in its way and is done:
  // a class block is timed done only.
  return paste_runs(s, [&] { yank(s, from, last); }, [&] { s.go({used.end.x + 3, 0}); }, {});
}

struct Case {
  const char* name;
  const char* title;
  std::string (*run)(int n);
  int sizes[4];
};

const Case CASES[] = {
  {"texts", "texts one a row", run_texts, {2000, 4000, 8000, 16000}},
  {"seq", "sequence rows (N messages)", run_seq, {250, 500, 1000, 2000}},
  {"separators", "separators in a cell", run_separators, {512, 1024, 2048, 4096}},
  {"classes", "classes (N on a grid)", run_classes, {250, 500, 1000, 2000}},
};

const char* const FIGURES[] = {"paste done", "paste undone", "paste refused"};

// One process's run: prints each figure's median and the peak memory.
int run_one(const std::string& name, int n)
{
  for (const Case& c : CASES) {
    if (name != c.name)
      continue;
    if (!g_have_display) {
      std::fprintf(stderr, "no display: run under xvfb-run\n");
      return 1;
    }
    const std::string why = c.run(n);
    if (!why.empty()) {
      std::fprintf(stderr, "%s at %d: %s\n", c.name, n, why.c_str());
      return 1;
    }
    for (const char* f : FIGURES)
      if (!g_figures[f].empty())
        std::printf("figure %s|%.3f\n", f, median(g_figures[f]));
    std::printf("peak_kb %ld\n", peak_kb());
    return 0;
  }
  std::fprintf(stderr, "no case %s\n", name.c_str());
  return 1;
}

// --- The driver: every case and size, each a process. --------------------------

struct Report {
  bool ok = false;
  std::map<std::string, double> ms;
  long before_kb = 0;
  long peak_kb = 0;
};

Report run_child(const std::string& program, const std::string& name, int n)
{
  const std::vector<std::string> args = {program, "--case=" + name, "--n=" + std::to_string(n),
                                         "--runs=" + std::to_string(g_runs)};
  const ProcessOutput output = run_for_output(args);
  Report report;
  if (!exited_well(output))
    return report;
  std::istringstream lines(output.said);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("figure ", 0) == 0) {
      const size_t bar = line.find('|');
      report.ms[line.substr(7, bar - 7)] = std::atof(line.c_str() + bar + 1);
    } else if (line.rfind("peak_before_kb ", 0) == 0) {
      report.before_kb = std::atol(line.c_str() + 15);
    } else if (line.rfind("peak_kb ", 0) == 0) {
      report.peak_kb = std::atol(line.c_str() + 8);
    }
  }
  report.ok = true;
  return report;
}

double median_of(const std::vector<Report>& reports, const std::function<double(const Report&)>& of)
{
  std::vector<double> v;
  for (const Report& r : reports)
    if (r.ok)
      v.push_back(of(r));
  return median(v);
}

int drive(const std::string& self, const std::string& baseline, int rounds, const std::vector<std::string>& cases)
{
  const bool both = !baseline.empty();
  std::printf("Processor ms of the keys (median of %d runs in a process, median of %d processes)%s; peak RSS in MB "
              "before the first paste and at the end.\n",
              g_runs, rounds, both ? ", this build beside the baseline" : "");
  for (const Case& c : CASES) {
    if (!cases.empty() && std::find(cases.begin(), cases.end(), c.name) == cases.end())
      continue;
    std::printf("\n%s\n%-8s %-14s", c.title, "N", "figure");
    if (both)
      std::printf(" %10s %10s %7s %22s %22s\n", "baseline", "this", "ratio", "baseline RSS MB", "this RSS MB");
    else
      std::printf(" %10s %22s\n", "this", "RSS MB");
    for (const int n : c.sizes) {
      std::vector<Report> mine;
      std::vector<Report> theirs;
      for (int k = 0; k < rounds; ++k) {
        // In turn, each first every other round.
        if (both && k % 2 == 1)
          theirs.push_back(run_child(baseline, c.name, n));
        mine.push_back(run_child(self, c.name, n));
        if (both && k % 2 == 0)
          theirs.push_back(run_child(baseline, c.name, n));
      }
      const auto rss = [](const std::vector<Report>& r) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f -> %.1f", median_of(r, [](const Report& x) { return x.before_kb / 1024.0; }),
                      median_of(r, [](const Report& x) { return x.peak_kb / 1024.0; }));
        return std::string(text);
      };
      for (const char* f : FIGURES) {
        const auto of = [f](const Report& r) { return r.ms.count(f) ? r.ms.at(f) : -1.0; };
        const double m = median_of(mine, of);
        const double t = both ? median_of(theirs, of) : -1.0;
        // A figure the case does not time.
        if (m < 0.0 && t < 0.0)
          continue;
        std::printf("%-8d %-14s", n, f);
        if (both) {
          std::printf(" %10.2f %10.2f %7.2f %22s %22s\n", t, m, t > 0 ? m / t : 0.0, rss(theirs).c_str(),
                      rss(mine).c_str());
        } else {
          std::printf(" %10.2f %22s\n", m, rss(mine).c_str());
        }
      }
      if (std::none_of(mine.begin(), mine.end(), [](const Report& r) { return r.ok; }))
        std::printf("%-8d this build's processes failed\n", n);
      if (both && std::none_of(theirs.begin(), theirs.end(), [](const Report& r) { return r.ok; }))
        std::printf("%-8d the baseline's processes failed\n", n);
      std::fflush(stdout);
    }
  }
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  const Display display(argc, argv);
  std::string one;
  int n = 0;
  int rounds = 3;
  std::string baseline;
  std::vector<std::string> cases;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&a](const char* key) { return a.substr(std::strlen(key)); };
    if (a.rfind("--case=", 0) == 0)
      one = value("--case=");
    else if (a.rfind("--n=", 0) == 0)
      n = std::atoi(value("--n=").c_str());
    else if (a.rfind("--runs=", 0) == 0)
      g_runs = std::max(1, std::atoi(value("--runs=").c_str()));
    else if (a.rfind("--rounds=", 0) == 0)
      rounds = std::max(1, std::atoi(value("--rounds=").c_str()));
    else if (a.rfind("--baseline=", 0) == 0)
      baseline = value("--baseline=");
    else if (a.rfind("--cases=", 0) == 0) {
      std::stringstream list(value("--cases="));
      for (std::string c; std::getline(list, c, ',');)
        cases.push_back(c);
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 1;
    }
  }
  if (!one.empty())
    return run_one(one, n);
  char self[4096];
  const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0)
    return 1;
  self[len] = '\0';
  return drive(self, baseline, rounds, cases);
}
