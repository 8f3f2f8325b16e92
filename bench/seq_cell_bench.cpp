// bench_seq_cell: the sequence editor's keystrokes on a cell that holds many
// elements, beside the same keystrokes on a life line of a normal document.
//
// The diagram: a life line at column 1, from its head at row 0 down to its
// last cell at row 3, which holds n nested execution specifications, each
// one level beyond the one before (as the editor nests them, one "a" and
// "Enter" after the other), n = 1 (a normal cell), 1,000, 10,000 and 30,000;
// a second life line at column 5. Each keystroke is timed with the redraw of
// a 1280x1024 page around the cell:
//   - the stop of the life line set and taken back ("a" on the last cell on
//     the vertical axis, twice), each undone and redone;
//   - a row opened below the cell ("o") and one removed ("dd") on the
//     horizontal axis, each undone;
//   - the cursor moved onto the cell ("j" from the cell above), then the
//     refresh of the enabled actions that the context schedules after it.
// The table gives the median of each figure and its ratio to n = 1. A
// keystroke has one 60 Hz frame (16.7 ms).
//
// Then blocks of the select-cell mode over the cell and the one right of
// it, at two sizes in one run, n = 4,095 and 4 n = 16,383 boxes (each size
// loaded afresh in every iteration): cells opened there ("v l i") and the
// two cells deleted ("v l dd"), each undone, with their growth from n to
// 4 n and the goals (at most 4.5 times as long, within 100 ms).
//
// Needs a display (xvfb-run). VELKARO_BENCH_KEEP names a folder that keeps
// the documents.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <glib.h>

#include "bench_display.h"
#include "bench_folder.h"
#include "bench_timing.h"
#include "common/cell_range.h"
#include "model/element_cells.h"
#include "seq/canvas.h"
#include "seq/context.h"
#include "seq/doc/exec_spec.h"
#include "seq/doc/life_line.h"
#include "seq/doc/workspace.h"

using namespace velkaro;
using namespace velkaro::bench;

namespace {

constexpr int32_t COLUMN = 1;
constexpr int32_t LAST_ROW = 3;
constexpr double FRAME_MS = 1000.0 / 60.0;

// The document of n nested boxes, written once in a folder of the run; ""
// when it could not be made.
const std::string& nested_boxes(int n)
{
  static bench::Documents<int> documents;
  return documents.path(n, "nested-" + std::to_string(n) + ".xml", [n](const std::string& p) {
    // Written as the workspace saves the boxes the editor nests one after
    // the other (insert_execspec() with step 1 on the last cell, n times),
    // which takes a walk of the cell for each box.
    std::ofstream out(p);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace>\n <element_cells>\n";
    for (const int32_t x : {COLUMN, COLUMN + 4})
      out << "  <cell h=\"" << x << "\" v=\"0\">\n   <life_head/>\n   <seq_text pi=\"0\"></seq_text>\n  </cell>\n";
    for (int32_t y = 1; y <= LAST_ROW; ++y)
      for (const int32_t x : {COLUMN, COLUMN + 4}) {
        out << "  <cell h=\"" << x << "\" v=\"" << y << "\">\n   <life_line pi=\"0\" pv=\"0\" has_stop=\"false\"/>\n";
        if (x == COLUMN && y == LAST_ROW)
          for (int i = 0; i < n; ++i)
            out << "   <execution_specification" << (i ? " role=\"" + std::to_string(i) + "\"" : "") << " top=\"true\"/>\n";
        out << "  </cell>\n";
      }
    out << " </element_cells>\n</workspace>\n";
    if (!out)
      std::fprintf(stderr, "cannot write %s\n", p.c_str());
    return static_cast<bool>(out);
  });
}

using Scene = EditorScene<SeqWorkspace, SeqContext, SeqCanvas>;

const char* const KEYSTROKES[] = {
  "stop set (a)",         "stop undone (u)",      "stop redone (C-r)",   "stop taken back (a)",
  "row opened (o)",       "row opening undone (u)", "row removed (dd)", "row removal undone (u)",
  "cursor onto the cell (j)", "refresh of the enabled actions",
};

// Whether the life line's last cell is stopped.
bool stopped(Scene& s)
{
  const auto head = s.ws->elm_at({COLUMN, LAST_ROW});
  const auto ll = head ? head->seek<SeqLifeLine>(ANY_ROLE) : nullptr;
  return ll && ll->has_stop;
}

void BM_Keystrokes(benchmark::State& state)
{
  if (skipped_without_display(state))
    return;
  const int n = static_cast<int>(state.range(0));
  const std::string& path = nested_boxes(n);
  if (path.empty()) {
    state.SkipWithError("no document");
    return;
  }
  Scene s(path);
  if (!s.loaded) {
    state.SkipWithError(s.ws->get_last_error().c_str());
    return;
  }
  const std::string before = s.ws->get_cells()->get_exists_range()->to_string();
  for (auto _ : state) {
    const size_t steps = s.undo_steps();
    // On the vertical axis, "a" on the last cell toggles the stop.
    s.go({COLUMN, LAST_ROW});
    s.keys("<space>");
    note(KEYSTROKES[0], n, s.stroke("a"));
    const bool set = stopped(s);
    note(KEYSTROKES[1], n, s.stroke("u"));
    note(KEYSTROKES[2], n, s.stroke("<C-r>"));
    note(KEYSTROKES[3], n, s.stroke("a"));
    if (!set || stopped(s)) {
      state.SkipWithError("the stop was not toggled");
      return;
    }
    s.keys("uu<space>");
    note(KEYSTROKES[4], n, s.stroke("o"));
    note(KEYSTROKES[5], n, s.stroke("u"));
    note(KEYSTROKES[6], n, s.stroke("dd"));
    note(KEYSTROKES[7], n, s.stroke("u"));
    s.go({COLUMN, LAST_ROW - 1});
    note(KEYSTROKES[8], n, s.stroke("j"));
    const auto start = Clock::now();
    const auto names = s.ctx->enum_actionable_name();
    note(KEYSTROKES[9], n, ms_since(start));
    benchmark::DoNotOptimize(names);
    if (s.undo_steps() != steps) {
      state.SkipWithError("the keys left steps on the undo stack");
      return;
    }
  }
  if (s.ws->get_cells()->get_exists_range()->to_string() != before)
    state.SkipWithError("the undo did not give the diagram back");
}

BENCHMARK(BM_Keystrokes)->Arg(1)->Arg(1000)->Arg(10000)->Arg(30000)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- Blocks over the cell, at two sizes in one run. ---------------------------

// N and 4 N nested boxes: the most a life-line cell holds of what its cell
// counts (4,096) and four times as many.
constexpr int BLOCK_SIZES[2] = {4095, 16383};

const char* const BLOCK_KEYS[] = {
  "block opened over the cell (v l i)", "block opening undone (u)",
  "block deleted over the cell (v l dd)", "block deletion undone (u)",
};

// The cell and the one right of it selected, then key, then undone: both
// timed; "" when the key changed the document and the undo gave it back.
std::string block_pass(Scene& s, int n, const char* key, const char* figure, const char* undone, bool noted)
{
  const size_t steps = s.undo_steps();
  s.go({COLUMN, LAST_ROW});
  s.keys("vl");
  const double keyed = s.stroke(key);
  const bool changed = s.undo_steps() == steps + 1;
  const double undo = s.stroke("u");
  if (noted) {
    note(figure, n, keyed);
    note(undone, n, undo);
  }
  if (!changed)
    return std::string(figure) + " was refused";
  return s.undo_steps() == steps ? "" : "the undo left a step";
}

// Both sizes in every iteration, each loaded afresh, after an untimed pass.
void BM_BlockOverTheCell(benchmark::State& state)
{
  if (skipped_without_display(state))
    return;
  for (auto _ : state) {
    for (const int n : BLOCK_SIZES) {
      Scene s(nested_boxes(n));
      std::string why = s.loaded ? "" : s.ws->get_last_error();
      const std::string before = s.ws->get_cells()->get_exists_range()->to_string();
      for (const bool noted : {false, true})
        for (size_t i = 0; i < std::size(BLOCK_KEYS) && why.empty(); i += 2)
          why = block_pass(s, n, i == 0 ? "i" : "dd", BLOCK_KEYS[i], BLOCK_KEYS[i + 1], noted);
      if (why.empty() && s.ws->get_cells()->get_exists_range()->to_string() != before)
        why = "the undo did not give the diagram back";
      if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
      }
    }
  }
}

BENCHMARK(BM_BlockOverTheCell)->Iterations(5)->Unit(benchmark::kMillisecond);

void print_table()
{
  RunsTable table{"Median of each run, in ms (ratio to the normal cell, n = 1):", "", {}, 1, 2, 2};
  for (const int n : {1, 1000, 10000, 30000})
    table.columns.push_back({n, n == 1 ? "normal" : std::to_string(n)});
  print_runs_table(table);
  std::printf("\nGoals (figure / budget; at most 1 meets the goal):\n");
  for (const char* k : KEYSTROKES) {
    const auto figure = runs().find(k);
    if (figure == runs().end() || !figure->second.count(30000))
      continue;
    const double ms = median(figure->second.at(30000));
    const double budget = std::string(k).rfind("cursor", 0) == 0 || std::string(k).rfind("refresh", 0) == 0
                            ? FRAME_MS
                            : 100.0;
    std::printf("  %-34s %9.2f ms / %6.1f ms = %5.2f %s\n", k, ms, budget, ms / budget,
                ms <= budget ? "met" : "MISSED");
  }
  std::printf("\nBlocks over the cell, N and 4 N boxes (goals: at most 4.5 times as long at 4 N, "
              "within 100 ms):\n%-40s %10d %10d %8s\n", "", BLOCK_SIZES[0], BLOCK_SIZES[1], "ratio");
  for (const char* k : BLOCK_KEYS) {
    const auto figure = runs().find(k);
    if (figure == runs().end() || !figure->second.count(BLOCK_SIZES[0]) || !figure->second.count(BLOCK_SIZES[1]))
      continue;
    const double a = median(figure->second.at(BLOCK_SIZES[0]));
    const double b = median(figure->second.at(BLOCK_SIZES[1]));
    const double ratio = a > 0.0 ? b / a : 0.0;
    std::printf("%-40s %10.2f %10.2f %8.2f %s\n", k, a, b, ratio,
                (ratio <= 4.5 || b < 1.0) && b <= 100.0 ? "met" : "MISSED");
  }
}

} // namespace

int main(int argc, char** argv)
{
  const Display display(argc, argv);
  if (!run_benchmarks(argc, argv))
    return 1;
  print_table();
  return 0;
}
