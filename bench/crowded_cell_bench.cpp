// bench_crowded_cell: the editors' keystrokes on documents whose one cell is
// crowded: many elements in one cell, many connectors ending at one class,
// or one element over a great many cells. Each document is opened at two
// sizes in one run, n and 4 n, 4 n the fullest a document may hold, and
// every keystroke is timed with the redraw of the 1280x1024 page around
// the cursor. A cell holds at most 4,096 elements (in a sequence diagram,
// besides the execution specifications of its life line), and at most
// 4,096 connectors end at one class: n = 1,024 of them and 4 n = 4,096.
//   - sequence, a life line's last cell holding the life-line cell and
//     n - 1 messages: its stop set ("a" on the vertical axis) and taken
//     back ("i"), each undone and redone;
//   - sequence, a cell holding n life-line cells: a row opened above it
//     ("O") and the row removed ("dd"), the cell cut ("x"), yanked ("y")
//     and pasted on an empty cell ("p"), cut as a selection ("vlx", "vjx"
//     with the life line's head), "a" then "l", the cursor moved onto the
//     cell and off it, each edit undone; blocks opened from the cell
//     ("v l j i", "v j i"), each undone and redone;
//   - sequence, a frame's edge cell holding its frame line and (n - 1) / 2
//     separators, each with its text: the cell yanked and cut as a
//     selection ("vly", "vlx"), the cut undone;
//   - class, a class where n connectors end: the class cut ("x", "vx"),
//     its row removed ("dd") and two rows opened below it ("v j a"), each
//     undone, the class pasted over itself ("y p"), and beside it a free
//     text begun and typed ("a b <Esc>") and a class added ("c"), each
//     undone;
//   - class, a class and a free text two cells apart joined by n
//     connectors of the five kinds, both ways (the document of the class
//     editor's crowded-cell keys): the class pasted over itself and left of
//     itself (refused at 4 n), cut, a row opened through it, a connector
//     cut there ("r x"); between them a free text begun and typed and a
//     class added; a letter typed into the free text ("<CR> i b"); each
//     undone;
//   - class, a class A at (2, 2) and n connectors between it and the
//     classes B at (6, 5) and C at (6, 0), a quarter each way to each, all
//     leaving A over the empty cell (3, 2): A yanked and pasted on (3, 2)
//     ("y l p"), pasted over itself ("y p"), a block from A yanked and
//     pasted over itself ("v l y", "p"), each undone and redone, and a
//     class inserted on (3, 2), across the runs ("i"), undone;
//   - state machine, next to a cell of n composites each nested in the one
//     before, and next to a cell of n transitions each the parent of the
//     next: a move, "o", "O", "dd" (each undone), "a" and "vl";
//   - state machine, in and beside one composite over n x n cells (n = 512
//     and 2,047; 2,047 x 2,047 is the most a document may cover): "o", "O"
//     and "dd", each undone;
//   - state machine, a cell holding a begin state and n - 1 transitions
//     leaving it, 3 cells long, right or down: the line they all cross
//     opened ("o", "O") and deleted ("dd") on its axis, each undone;
//   - sequence, pastes and insertions on a cell at the bound (a section of
//     its own): "p" after "y" (and "k") on a cell of n life-line cells,
//     n texts of a life head, n message lines ("yhp"), n separators
//     ("ykp"), n message lines of one message ("yhp", undone and
//     redone), n messages after "vhy" and "h", n life heads sharing a
//     name ("vhyhp", "yp", "xp"), n / 2 fragments ("yp", "xp"); and "i",
//     "a", "I", "A", "M", "<space>a" and "Aj<Enter>" on a frame's edge
//     cell of its frame line and n - 1 separators, "i", "a", "I" and "A"
//     on a cell of n separator lines, each taken back (at 4 n each paste
//     or insertion past the bound is refused); and pastes refused at both
//     sizes, each tried whole and taken back: the frame's edge cell of
//     its frame line and n - 1 separators pasted a cell right and up
//     ("ylkp": every copy goes down, then the pasted frame line is found
//     crossing the frame), n messages and n / 2 fragments with the empty
//     cell beside them ("lvhy", the cursor ending on the top-left cell)
//     pasted a cell left ("hp": a copy would take the place of one pasted
//     before it), with their processor time and
//     work (the links followed, the elements looked at, the grid edges
//     moved and the index's work) in a table of their own.
// The table gives the median of each figure at n and 4 n with their ratio,
// and checks the goals: at most 4.5 times as long at 4 n, and within
// 100 ms at 4 n; beside each figure of the documents' scripts, the median
// work of its keys at n and 4 n. VELKARO_CROWDED_CLOCK=cpu gives their
// processor time instead of their wall time.
//
// Needs a display (xvfb-run). VELKARO_BENCH_KEEP names a folder that keeps
// the documents; VELKARO_CROWDED_RUNS sets the runs of each size (5);
// VELKARO_CROWDED_N sets n of the documents of crowded cells (1,024, at
// most a quarter of the bound), so that their growth can be followed over
// smaller cells; the budget stays the one at the bound.
// VELKARO_CROWDED_CLOCK=cpu times each keystroke by the processor time of
// the process (every thread) instead of the wall time.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <glib.h>

#include "bench_display.h"
#include "bench_folder.h"
#include "bench_timing.h"
#include "bench_work.h"
#include "cls/canvas.h"
#include "cls/context.h"
#include "cls/doc/workspace.h"
#include "cls/route/related_segments.h"
#include "cls/route/router.h"
#include "cls/route/segment_layouter.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/grid_list.h"
#include "seq/canvas.h"
#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "stm/canvas.h"
#include "stm/context.h"
#include "stm/doc/workspace.h"

using namespace velkaro;
using namespace velkaro::bench;

namespace {

// The most elements a cell holds and connectors end at one class
// (ModelElementCells::MAX_IN_CELL, written out so that the benchmark also
// builds on the commit before the bound).
constexpr int CELL_BOUND = 4096;
// The sides of the composite: 4 times as many rows, 16 times the cells.
constexpr int SIDE_SMALL = 512;
constexpr int SIDE_LARGE = 2047;
int g_runs = 5;
// Each keystroke timed by the process's processor time.
bool g_cpu_clock = false;
// n of the documents of crowded cells.
int g_cell_n = CELL_BOUND / 4;
constexpr double BUDGET_MS = 100.0;
constexpr double GROWTH = 4.5;

const char* const XML_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace>\n <element_cells>\n";
const char* const XML_CELLS_END = " </element_cells>\n";
const char* const XML_END = "</workspace>\n";

std::string cell_open(int32_t x, int32_t y)
{
  return "  <cell h=\"" + std::to_string(x) + "\" v=\"" + std::to_string(y) + "\">\n";
}

// --- The documents, written once each in a folder of the run.

enum class Doc {
  messages, life_lines, separators, connectors, connectors_both_ways, composites, transitions, big_composite, fan_right,
  fan_down, three_classes
};

struct DocKey {
  Doc doc;
  int n;
  bool operator<(const DocKey& o) const { return std::pair{doc, n} < std::pair{o.doc, o.n}; }
};

const char* const DOC_NAMES[] = {"messages",    "life-lines",  "separators",    "connectors", "class and text",
                                 "composites", "transitions", "big-composite", "fan-right",  "fan-down",
                                 "three classes"};

// A life head at (x, 0) with its name and life-line cells down to last.
void write_life_line(std::ostream& out, int32_t x, int32_t last, int32_t crowded, const std::string& extra)
{
  out << cell_open(x, 0) << "   <life_head/>\n   <seq_text pi=\"0\">A</seq_text>\n  </cell>\n";
  for (int32_t y = 1; y <= last; ++y) {
    out << cell_open(x, y) << "   <life_line pi=\"0\" pv=\"0\" has_stop=\"false\"/>\n";
    if (y == crowded)
      out << extra;
    out << "  </cell>\n";
  }
}

std::string repeated(int n, const std::function<std::string(int)>& one)
{
  std::string text;
  for (int i = 0; i < n; ++i)
    text += one(i);
  return text;
}

void write_doc(std::ostream& out, const DocKey& key)
{
  const int n = key.n;
  out << XML_HEAD;
  switch (key.doc) {
  case Doc::messages:
    // n - 1 messages without lines starting from the last cell (1, 3).
    write_life_line(out, 1, 3, 3, repeated(n - 1, [](int) { return "   <message role=\"1\" pi=\"0\"/>\n"; }));
    write_life_line(out, 5, 3, 0, "");
    break;
  case Doc::life_lines:
    // The life line of (1, 0): its cell (1, 1) holds n life-line cells.
    out << cell_open(1, 0) << "   <life_head/>\n   <seq_text pi=\"0\">A</seq_text>\n  </cell>\n" << cell_open(1, 1)
        << repeated(n, [](int) { return "   <life_line pi=\"0\" pv=\"0\" has_stop=\"false\"/>\n"; }) << "  </cell>\n";
    write_life_line(out, 5, 3, 0, "");
    break;
  case Doc::separators:
    // A fragment at (5, 0); its left edge at (5, 1) holds (n - 1) / 2
    // separators, each with its text.
    out << cell_open(5, 0) << "   <fragment/>\n   <seq_text pi=\"0\">loop x</seq_text>\n  </cell>\n"
        << cell_open(5, 1) << "   <fragment_line role=\"1\" pi=\"0\" pv=\"0\" is_topleft=\"true\" is_start=\"true\"/>\n"
        << repeated((n - 1) / 2, [](int i) {
             return "   <separator pi=\"0\"/>\n   <seq_text pi=\"" + std::to_string(1 + 2 * i) + "\">[else]</seq_text>\n";
           })
        << "  </cell>\n";
    break;
  case Doc::connectors:
    // Class A at (1, 1), class B at (9, 5): n connectors from B end at A.
    out << cell_open(1, 1) << "   <class><name>A</name></class>\n  </cell>\n"
        << cell_open(9, 5) << "   <class><name>B</name></class>\n  </cell>\n"
        << XML_CELLS_END << " <connector_set>\n"
        << repeated(n, [](int) {
             return "   <connector type=\"association\"><start h=\"9\" v=\"5\"/><end h=\"1\" v=\"1\"/></connector>\n";
           })
        << " </connector_set>\n"
        << XML_END;
    return;
  case Doc::connectors_both_ways:
    // Class A at (1, 1), free text T at (3, 1): n connectors of the five
    // kinds between them, half from A and half from T, over (2, 1).
    out << cell_open(1, 1) << "   <class><name>A</name><block1>x: int</block1><block2>f()</block2></class>\n  </cell>\n"
        << cell_open(3, 1) << "   <text>T</text>\n  </cell>\n"
        << XML_CELLS_END << " <connector_set>\n"
        << repeated(n, [](int i) {
             static const char* const types[] = {"association", "dependency", "aggregation", "composition",
                                                 "generalization"};
             const char* const a = "h=\"1\" v=\"1\"";
             const char* const t = "h=\"3\" v=\"1\"";
             return std::string("   <connector type=\"") + types[i % 5] + "\"><start " + (i % 2 ? t : a) +
                    "/><end " + (i % 2 ? a : t) + "/></connector>\n";
           })
        << " </connector_set>\n"
        << XML_END;
    return;
  case Doc::three_classes:
    // Class A at (2, 2), B at (6, 5), C at (6, 0): n connectors, A to B, B
    // to A, A to C and C to A in turn, all over (3, 2).
    out << cell_open(2, 2) << "   <class><name>A</name></class>\n  </cell>\n"
        << cell_open(6, 5) << "   <class><name>B</name></class>\n  </cell>\n"
        << cell_open(6, 0) << "   <class><name>C</name></class>\n  </cell>\n"
        << XML_CELLS_END << " <connector_set>\n"
        << repeated(n, [](int i) {
             const char* const a = "h=\"2\" v=\"2\"";
             const char* const other = i % 4 < 2 ? "h=\"6\" v=\"5\"" : "h=\"6\" v=\"0\"";
             const bool from_a = i % 2 == 0;
             return std::string("   <connector type=\"association\"><start ") + (from_a ? a : other) + "/><end " +
                    (from_a ? other : a) + "/></connector>\n";
           })
        << " </connector_set>\n"
        << XML_END;
    return;
  case Doc::composites:
  case Doc::transitions: {
    // At (1, 1), each the parent of the one before.
    const std::string element = key.doc == Doc::composites ? "composite width=\"1\" height=\"1\"" : "transaction width=\"1\"";
    const std::string name = element.substr(0, element.find(' '));
    out << cell_open(1, 1) << "   <" << element << ">t</" << name << ">\n"
        << repeated(n - 1, [&](int i) {
             return "   <" + element + " pi=\"" + std::to_string(i) + "\">t</" + name + ">\n";
           })
        << "  </cell>\n";
    break;
  }
  case Doc::big_composite:
    out << cell_open(0, 0) << "   <composite width=\"" << n << "\" height=\"" << n << "\"/>\n  </cell>\n";
    break;
  case Doc::fan_right:
  case Doc::fan_down: {
    // A begin state at (1, 1) and n - 1 transitions leaving it.
    const char* const transition =
      key.doc == Doc::fan_right ? "   <transaction width=\"3\"/>\n" : "   <transaction height=\"3\"/>\n";
    out << cell_open(1, 1) << "   <beginstate/>\n" << repeated(n - 1, [&](int) { return transition; }) << "  </cell>\n";
    break;
  }
  }
  out << XML_CELLS_END << XML_END;
}

const std::string& document(const DocKey& key)
{
  static Documents<DocKey> documents;
  const std::string name = std::string(DOC_NAMES[static_cast<int>(key.doc)]) + "-" + std::to_string(key.n) + ".xml";
  return documents.path(key, name, [&key](const std::string& p) {
    std::ofstream out(p);
    write_doc(out, key);
    if (!out)
      std::fprintf(stderr, "cannot write %s\n", p.c_str());
    return static_cast<bool>(out);
  });
}

// --- The keystrokes.

// One step of a script: keys pressed with the page redrawn, timed under
// figure, or untimed when figure is null.
struct Step {
  const char* figure;
  const char* keys;
};

// A script: the cursor cell it starts on, and its steps. Each script
// leaves the document as it found it.
struct Script {
  CellPos at;
  std::vector<Step> steps;
};

std::string saved_text(ModelWorkspace& ws, const std::string& path)
{
  if (!ws.save(path))
    return "";
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The model's work so far on ws (model_work_so_far()); in a class diagram
// also the routes searched, the groups of runs laid out and the segments the
// layouter looked at.
uint64_t work_so_far(const ModelWorkspace& ws)
{
  return model_work_so_far(ws) + ClsRouter::get_searches() + ClsRelatedSegments::get_layouts() +
         ClsSegmentLayouter::get_segments_looked_at();
}

// The work of each figure's keys, by figure and column, as runs() holds
// their times.
Runs& figure_work()
{
  static Runs all;
  return all;
}

// The figures, by document kind, in the order they were first noted.
std::vector<std::string>& figure_order()
{
  static std::vector<std::string> order;
  return order;
}

void note_figure(const std::string& figure, int column, double ms)
{
  auto& order = figure_order();
  if (std::find(order.begin(), order.end(), figure) == order.end())
    order.push_back(figure);
  note(figure, column, ms);
}

template <class Ws, class Context, class Canvas>
void run_scripts(benchmark::State& state, Doc doc, int n, int column, const std::vector<Script>& scripts)
{
  if (skipped_without_display(state))
    return;
  const DocKey key{doc, n};
  const std::string& path = document(key);
  if (path.empty()) {
    state.SkipWithError("no document");
    return;
  }
  EditorScene<Ws, Context, Canvas> s(path);
  if (!s.loaded) {
    state.SkipWithError(s.ws->get_last_error().c_str());
    return;
  }
  const std::string out = path + ".saved";
  const std::string before = saved_text(*s.ws, out);
  const std::string prefix = std::string(DOC_NAMES[static_cast<int>(doc)]) + ": ";
  for (auto _ : state) {
    const size_t steps = s.undo_steps();
    for (const Script& script : scripts) {
      s.go(script.at);
      for (const Step& step : script.steps) {
        if (step.figure) {
          const uint64_t work = work_so_far(*s.ws);
          const double wall = s.stroke(step.keys);
          note_figure(prefix + step.figure, column, g_cpu_clock ? s.page.last_cpu_ms : wall);
          figure_work()[prefix + step.figure][column].push_back(static_cast<double>(work_so_far(*s.ws) - work));
        } else
          s.keys(step.keys);
      }
    }
    if (s.undo_steps() != steps) {
      state.SkipWithError("the keys left steps on the undo stack");
      return;
    }
  }
  if (saved_text(*s.ws, out) != before)
    state.SkipWithError("the keys did not give the document back");
}

const std::vector<Script>& messages_scripts()
{
  static const std::vector<Script> scripts = {
    {{1, 3},
     {{nullptr, "<space>"},
      {"stop set (a)", "a"},
      {"stop undone (u)", "u"},
      {"stop redone (C-r)", "<C-r>"},
      {"stop taken back (i)", "i"},
      {"stop taken back, undone (u)", "u"},
      {nullptr, "u<space>"}}},
  };
  return scripts;
}

const std::vector<Script>& life_lines_scripts()
{
  static const std::vector<Script> scripts = {
    {{1, 1},
     {{"row opened above (O)", "O"},
      {"row opening undone (u)", "u"},
      {"row removed (dd)", "dd"},
      {"row removal undone (u)", "u"},
      {"cell cut (x)", "x"},
      {"cell cut undone (u)", "u"},
      {"cell yanked (y)", "y"},
      {"cursor off the cell (l)", "l"},
      {"cell pasted beside (p)", "p"},
      {"paste undone (u)", "u"}}},
    {{2, 1}, {{"cursor onto the cell (h)", "h"}}},
    {{1, 1}, {{"selection cut (vlx)", "vlx"}, {nullptr, "u"}}},
    {{1, 0}, {{"selection with the head cut (vjx)", "vjx"}, {"selection cut undone (u)", "u"}}},
    {{1, 1}, {{"append (a)", "a"}, {"then l", "l"}, {nullptr, "<Esc><Esc>u"}}},
    {{1, 1},
     {{"two by two opened (v l j i)", "vlji"},
      {"two by two undone (u)", "u"},
      {"two by two redone (C-r)", "<C-r>"},
      {nullptr, "u"}}},
    {{1, 1},
     {{"two rows opened (v j i)", "vji"},
      {"two rows undone (u)", "u"},
      {"two rows redone (C-r)", "<C-r>"},
      {nullptr, "u"}}},
  };
  return scripts;
}

const std::vector<Script>& separators_scripts()
{
  static const std::vector<Script> scripts = {
    {{5, 1}, {{"selection yanked (vly)", "vly"}}},
    {{5, 1}, {{"selection cut (vlx)", "vlx"}, {"selection cut undone (u)", "u"}}},
  };
  return scripts;
}

const std::vector<Script>& connectors_scripts()
{
  static const std::vector<Script> scripts = {
    {{1, 1},
     {{"class cut (x)", "x"},
      {"class cut undone (u)", "u"},
      {"class cut as a selection (vx)", "vx"},
      {"selection cut undone (u)", "u"},
      {"row removed (dd)", "dd"},
      {"row removal undone (u)", "u"},
      {"two rows opened below the class (v j a)", "vja"},
      {"two rows' opening undone (u)", "u"},
      {nullptr, "y"},
      {"class pasted over itself (p)", "p"},
      {"paste over itself undone (u)", "u"}}},
    {{2, 1},
     {{"text begun beside the class (a)", "a"},
      {"letter typed there (b)", "b"},
      {"text left (Esc)", "<Esc>"},
      {"text undone (u)", "u"},
      {"class added beside (c)", "c"},
      {"class beside undone (u)", "u"}}},
  };
  return scripts;
}

// On A, between A and T, and on T; A yanked with the connectors leaving it.
// Each script leaves the document as it found it.
const std::vector<Script>& both_ways_scripts()
{
  static const std::vector<Script> scripts = {
    {{1, 1}, {{nullptr, "y"}, {"class pasted over itself (p)", "p"}, {"paste over itself undone (u)", "u"}}},
    // Done at n, refused at 4 n.
    {{1, 1}, {{nullptr, "y"}, {"class pasted left of itself (h p)", "hp"}, {nullptr, "u"}}},
    {{1, 1},
     {{"class cut (x)", "x"},
      {"class cut undone (u)", "u"},
      {"row opened (o)", "o"},
      {"row opening undone (u)", "u"},
      {"select-connector mode (r)", "r"},
      {"connector cut there (x)", "x"},
      {nullptr, "<Esc>"},
      {"connector cut undone (u)", "u"}}},
    {{2, 1},
     {{"text begun between (a)", "a"},
      {"letter typed there (b)", "b"},
      {"text left (Esc)", "<Esc>"},
      {"text undone (u)", "u"},
      {"class added between (c)", "c"},
      {"class between undone (u)", "u"}}},
    {{3, 1},
     {{"free text's text mode (CR i)", "<CR>i"},
      {"letter typed into the free text (b)", "b"},
      {"free text left (Esc)", "<Esc>"},
      {nullptr, "<Esc>"},
      {"free text's letter undone (u)", "u"}}},
  };
  return scripts;
}

// A yanked and pasted beside itself, over itself and as a block, each
// undone and redone; a class inserted where the runs to B cross. Each
// script leaves the document as it found it.
const std::vector<Script>& three_classes_scripts()
{
  static const std::vector<Script> scripts = {
    {{2, 2},
     {{nullptr, "yl"},
      {"class pasted beside itself (y l p)", "p"},
      {"paste beside undone (u)", "u"},
      {"paste beside redone (C-r)", "<C-r>"},
      {nullptr, "u"}}},
    {{2, 2},
     {{nullptr, "y"},
      {"class pasted over itself (y p)", "p"},
      {"paste over itself undone (u)", "u"},
      {"paste over itself redone (C-r)", "<C-r>"},
      {nullptr, "u"}}},
    {{2, 2},
     {{"block yanked (v l y)", "vly"},
      {"block pasted over itself (p)", "p"},
      {"block paste undone (u)", "u"},
      {"block paste redone (C-r)", "<C-r>"},
      {nullptr, "u"}}},
    {{3, 2}, {{"class inserted across the runs (i)", "i"}, {"insertion undone (u)", "u"}}},
  };
  return scripts;
}

const std::vector<Script>& nested_scripts()
{
  static const std::vector<Script> scripts = {
    {{3, 1},
     {{"move beside (l)", "l"},
      {"move back (h)", "h"},
      {"row opened (o)", "o"},
      {"row opening undone (u)", "u"},
      {"row opened above (O)", "O"},
      {"row opening above undone (u)", "u"},
      {"row removed (dd)", "dd"},
      {"row removal undone (u)", "u"},
      {"append (a)", "a"},
      {nullptr, "<Esc>"},
      {"select (vl)", "vl"},
      {nullptr, "<Esc>"}}},
  };
  return scripts;
}

// In the composite of side n at (0, 0), and beside it.
std::vector<Script> big_composite_scripts(int n)
{
  std::vector<Script> scripts;
  for (const auto& [at, where] : {std::pair{CellPos{5, 5}, 0}, std::pair{CellPos{n + 2, 5}, 1}}) {
    static const char* const figures[2][6] = {
      {"in it: row opened (o)", "in it: row opening undone (u)", "in it: row opened above (O)",
       "in it: row opening above undone (u)", "in it: row removed (dd)", "in it: row removal undone (u)"},
      {"beside it: row opened (o)", "beside it: row opening undone (u)", "beside it: row opened above (O)",
       "beside it: row opening above undone (u)", "beside it: row removed (dd)", "beside it: row removal undone (u)"},
    };
    const char* const* f = figures[where];
    scripts.push_back({at, {{f[0], "o"}, {f[1], "u"}, {f[2], "O"}, {f[3], "u"}, {f[4], "dd"}, {f[5], "u"}}});
  }
  return scripts;
}

// The line the transitions of a fan cross, from (2, 1) or (1, 2): opened
// after and before the cursor, and deleted, each undone; on the vertical
// axis (columns) for a fan to the right.
const std::vector<Script>& fan_scripts(bool down)
{
  static const std::vector<Script> right = {
    {{2, 1},
     {{nullptr, "<space>"},
      {"column opened (o)", "o"},
      {"column opening undone (u)", "u"},
      {"column opened before (O)", "O"},
      {"column opening before undone (u)", "u"},
      {"column removed (dd)", "dd"},
      {"column removal undone (u)", "u"},
      {nullptr, "<space>"}}},
  };
  static const std::vector<Script> below = {
    {{1, 2},
     {{"row opened (o)", "o"},
      {"row opening undone (u)", "u"},
      {"row opened above (O)", "O"},
      {"row opening above undone (u)", "u"},
      {"row removed (dd)", "dd"},
      {"row removal undone (u)", "u"}}},
  };
  return down ? below : right;
}

// --- Pastes and insertions on a cell at the bound. Documents of their own,
// each with one cell of n elements of a kind (and what starts that cell);
// each script ends taking back every step it made, whether its keys were
// done (at n) or refused (at 4 n).

int column_of_crowd(int n);

enum class Crowd {
  life_lines, texts, message_lines, separators, messages, life_heads, fragments, separator_lines, one_message_lines
};

struct CrowdKey {
  Crowd crowd;
  int n;
  bool operator<(const CrowdKey& o) const { return std::pair{crowd, n} < std::pair{o.crowd, o.n}; }
};

const char* const CROWD_NAMES[] = {"life-line cells", "texts", "message lines", "separators",
                                   "messages", "life heads", "fragments", "separator lines",
                                   "message lines of one message"};

// A fragment over (5, 0) to (8, 2) whose left edge (5, 1) holds left after
// its frame line, and whose cell (6, 1) holds inner.
void write_crowd_fragment(std::ostream& out, const std::string& left, const std::string& inner)
{
  out << cell_open(5, 0) << "   <fragment/>\n   <seq_text pi=\"0\">loop x</seq_text>\n  </cell>\n"
      << cell_open(5, 1) << "   <fragment_line role=\"1\" pi=\"0\" pv=\"0\" is_topleft=\"true\" is_start=\"true\"/>\n"
      << left << "  </cell>\n";
  if (!inner.empty())
    out << cell_open(6, 1) << inner << "  </cell>\n";
  out << cell_open(8, 0) << "   <fragment_line role=\"1\" pi=\"0\" ph=\"5\" is_start=\"true\"/>\n  </cell>\n"
      << cell_open(5, 2) << "   <fragment_line role=\"1\" pi=\"0\" pv=\"0\" is_topleft=\"true\" is_end=\"true\"/>\n  </cell>\n";
}

void write_crowd(std::ostream& out, const CrowdKey& key)
{
  const int n = key.n;
  const auto line = [](const std::string& element) { return [element](int) { return "   " + element + "\n"; }; };
  out << XML_HEAD;
  switch (key.crowd) {
  case Crowd::life_lines:
    out << cell_open(1, 1) << "   <life_head/>\n   <seq_text pi=\"0\">A</seq_text>\n  </cell>\n" << cell_open(1, 2)
        << repeated(n, line("<life_line pi=\"0\" pv=\"1\" has_stop=\"false\"/>")) << "  </cell>\n";
    break;
  case Crowd::texts:
    out << cell_open(1, 1) << "   <life_head/>\n" << repeated(n - 1, line("<seq_text pi=\"0\">A</seq_text>"))
        << "  </cell>\n";
    break;
  case Crowd::message_lines:
    out << cell_open(1, 1) << repeated(n, line("<message role=\"1\"/>")) << "  </cell>\n" << cell_open(2, 1)
        << repeated(n, [](int i) { return "   <message_line pi=\"" + std::to_string(i) + "\" ph=\"1\" point=\"0\"/>\n"; })
        << "  </cell>\n";
    break;
  case Crowd::separators:
    write_crowd_fragment(out, repeated(n - 1, line("<separator pi=\"0\"/>")), "");
    break;
  case Crowd::messages:
    out << cell_open(1, 1) << repeated(n, line("<message role=\"1\"/>")) << "  </cell>\n";
    break;
  case Crowd::life_heads:
    out << cell_open(1, 1) << repeated(n - 1, line("<life_head/>")) << "   <seq_text pi=\"0\">A</seq_text>\n  </cell>\n";
    break;
  case Crowd::fragments:
    out << cell_open(5, 1)
        << repeated(n / 2, [](int i) {
             return "   <fragment/>\n   <seq_text pi=\"" + std::to_string(2 * i) + "\">loop</seq_text>\n";
           })
        << "  </cell>\n";
    break;
  case Crowd::separator_lines:
    write_crowd_fragment(out, "   <separator pi=\"0\"/>\n", repeated(n, line("<separator-line pi=\"1\" ph=\"5\"/>")));
    break;
  case Crowd::one_message_lines:
    // A message from the life line's cell (1, 1), the parent of n message
    // lines at (2, 1).
    out << cell_open(1, 0) << "   <life_head/>\n   <seq_text pi=\"0\">A</seq_text>\n  </cell>\n"
        << cell_open(1, 1) << "   <life_line pi=\"0\" pv=\"0\" has_stop=\"false\"/>\n   <message role=\"1\" pi=\"0\"/>\n  </cell>\n"
        << cell_open(2, 1) << repeated(n, line("<message_line pi=\"1\" ph=\"1\"/>")) << "  </cell>\n";
    break;
  }
  out << XML_CELLS_END << XML_END;
}

const std::string& crowd_document(const CrowdKey& key)
{
  static Documents<CrowdKey> documents;
  std::string name = std::string("crowd-") + CROWD_NAMES[static_cast<int>(key.crowd)] + "-" + std::to_string(key.n) + ".xml";
  std::replace(name.begin(), name.end(), ' ', '-');
  return documents.path(key, name, [&key](const std::string& p) {
    std::ofstream out(p);
    write_crowd(out, key);
    if (!out)
      std::fprintf(stderr, "cannot write %s\n", p.c_str());
    return static_cast<bool>(out);
  });
}

// One timed keystroke of a script, after untimed keys that lead to it.
struct CrowdStroke {
  const char* figure;
  const char* before;
  const char* keys;
};

struct CrowdScript {
  Crowd crowd;
  CellPos at;
  std::vector<CrowdStroke> strokes;
};

// The figures of pastes refused at every size end so; each is checked to be
// refused, and its processor time and work are noted beside its time.
const std::string REFUSED = ", refused";

Runs& refused_cpu()
{
  static Runs all;
  return all;
}

Runs& refused_work()
{
  static Runs all;
  return all;
}

const std::vector<CrowdScript>& crowd_scripts()
{
  static const std::vector<CrowdScript> scripts = {
    {Crowd::life_lines, {1, 2}, {{"y", "", "y"}, {"p after y", "y", "p"}, {"p after y, k (ykp)", "yk", "p"}}},
    {Crowd::texts, {1, 1}, {{"y", "", "y"}, {"p after y", "y", "p"}, {"p after y, k (ykp)", "yk", "p"}}},
    {Crowd::message_lines, {2, 1}, {{"p after y, h (yhp)", "yh", "p"}, {"p after y", "y", "p"}}},
    {Crowd::separators,
     {5, 1},
     {{"p after y, k (ykp)", "yk", "p"},
      {"i", "", "i"},
      {"a", "", "a"},
      {"I", "", "I"},
      {"A", "", "A"},
      {"M", "", "M"},
      {"<space>a", "<space>", "a"},
      {"Aj<Enter>", "Aj", "<Enter>"},
      {"p after y, l, k (ylkp), refused", "ylk", "p"}}},
    {Crowd::messages,
     {1, 1},
     {{"p after vhy, h (vhyhp)", "vhyh", "p"}, {"p after lvhy, h (lvhyhp), refused", "lvhyh", "p"}}},
    {Crowd::life_heads, {1, 1}, {{"p after vhy, h (vhyhp)", "vhyh", "p"}, {"p after y (yp)", "y", "p"}, {"p after x (xp)", "x", "p"}}},
    {Crowd::fragments,
     {5, 1},
     {{"p after y (yp)", "y", "p"}, {"p after x (xp)", "x", "p"}, {"p after lvhy, h (lvhyhp), refused", "lvhyh", "p"}}},
    {Crowd::separator_lines, {6, 1}, {{"i", "", "i"}, {"a", "", "a"}, {"I", "", "I"}, {"A", "", "A"}}},
    {Crowd::one_message_lines,
     {2, 1},
     {{"p after y, h (yhp)", "yh", "p"}, {"yhp undone (u)", "yhp", "u"}, {"yhp redone (C-r)", "yhpu", "<C-r>"}}},
  };
  return scripts;
}

void BM_SeqCrowdedPastesAndInsertions(benchmark::State& state)
{
  if (skipped_without_display(state))
    return;
  const int n = static_cast<int>(state.range(0));
  const int column = column_of_crowd(n);
  for (auto _ : state) {
    for (const CrowdScript& script : crowd_scripts()) {
      const std::string& path = crowd_document({script.crowd, n});
      EditorScene<SeqWorkspace, SeqContext, SeqCanvas> s(path);
      if (!s.loaded) {
        state.SkipWithError(s.ws->get_last_error().c_str());
        return;
      }
      const std::string out = path + ".saved";
      const std::string before = saved_text(*s.ws, out);
      const std::string prefix = std::string("crowded ") + CROWD_NAMES[static_cast<int>(script.crowd)] + ": ";
      for (const CrowdStroke& stroke : script.strokes) {
        s.go(script.at);
        s.keys(stroke.before);
        const std::string figure = prefix + stroke.figure;
        const bool refused = figure.ends_with(REFUSED);
        const size_t steps = s.undo_steps();
        settle();
        const uint64_t work = work_so_far(*s.ws);
        const double cpu = process_cpu_ms();
        note_figure(figure, column, s.stroke(stroke.keys));
        if (refused) {
          refused_cpu()[figure][column].push_back(process_cpu_ms() - cpu);
          refused_work()[figure][column].push_back(static_cast<double>(work_so_far(*s.ws) - work));
          if (s.undo_steps() != steps || s.ctx->get_refusal().empty()) {
            state.SkipWithError((figure + " was not refused").c_str());
            return;
          }
        }
        // Back to the document as it was: out of any mode, every step
        // taken back.
        s.ctx->change_to_cell_mode();
        for (int i = 0; i < 64 && s.undo_steps() > 0; ++i)
          s.keys("u");
      }
      if (saved_text(*s.ws, out) != before) {
        state.SkipWithError("the keys did not give the document back");
        return;
      }
    }
  }
}

// Column 0 for n, 1 for 4 n.
int column_of(int n, int small) { return n == small ? 0 : 1; }

int column_of_crowd(int n) { return column_of(n, g_cell_n); }

template <class Ws, class Context, class Canvas, Doc doc>
void bm_crowded(benchmark::State& state, int small, const std::vector<Script>& scripts)
{
  const int n = static_cast<int>(state.range(0));
  run_scripts<Ws, Context, Canvas>(state, doc, n, column_of(n, small), scripts);
}

void BM_SeqMessages(benchmark::State& state)
{
  bm_crowded<SeqWorkspace, SeqContext, SeqCanvas, Doc::messages>(state, g_cell_n, messages_scripts());
}

void BM_SeqLifeLines(benchmark::State& state)
{
  bm_crowded<SeqWorkspace, SeqContext, SeqCanvas, Doc::life_lines>(state, g_cell_n, life_lines_scripts());
}

void BM_SeqSeparators(benchmark::State& state)
{
  bm_crowded<SeqWorkspace, SeqContext, SeqCanvas, Doc::separators>(state, g_cell_n, separators_scripts());
}

void BM_ClsConnectors(benchmark::State& state)
{
  bm_crowded<ClsWorkspace, ClsContext, ClsCanvas, Doc::connectors>(state, CELL_BOUND / 4, connectors_scripts());
}

void BM_ClsConnectorsBothWays(benchmark::State& state)
{
  bm_crowded<ClsWorkspace, ClsContext, ClsCanvas, Doc::connectors_both_ways>(state, CELL_BOUND / 4,
                                                                            both_ways_scripts());
}

void BM_ClsThreeClasses(benchmark::State& state)
{
  bm_crowded<ClsWorkspace, ClsContext, ClsCanvas, Doc::three_classes>(state, CELL_BOUND / 4,
                                                                     three_classes_scripts());
}

void BM_StmComposites(benchmark::State& state)
{
  bm_crowded<StmWorkspace, StmContext, StmCanvas, Doc::composites>(state, CELL_BOUND / 4, nested_scripts());
}

void BM_StmTransitions(benchmark::State& state)
{
  bm_crowded<StmWorkspace, StmContext, StmCanvas, Doc::transitions>(state, CELL_BOUND / 4, nested_scripts());
}

void BM_StmBigComposite(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  bm_crowded<StmWorkspace, StmContext, StmCanvas, Doc::big_composite>(state, SIDE_SMALL, big_composite_scripts(n));
}

void BM_StmFanRight(benchmark::State& state)
{
  bm_crowded<StmWorkspace, StmContext, StmCanvas, Doc::fan_right>(state, CELL_BOUND / 4, fan_scripts(false));
}

void BM_StmFanDown(benchmark::State& state)
{
  bm_crowded<StmWorkspace, StmContext, StmCanvas, Doc::fan_down>(state, CELL_BOUND / 4, fan_scripts(true));
}

void register_benchmarks()
{
  struct Sizes {
    const char* name;
    void (*fn)(benchmark::State&);
    int small;
    int large;
  };
  const Sizes all[] = {
    {"BM_SeqMessages", BM_SeqMessages, g_cell_n, 4 * g_cell_n},
    {"BM_SeqLifeLines", BM_SeqLifeLines, g_cell_n, 4 * g_cell_n},
    {"BM_SeqSeparators", BM_SeqSeparators, g_cell_n, 4 * g_cell_n},
    {"BM_ClsConnectors", BM_ClsConnectors, CELL_BOUND / 4, CELL_BOUND},
    {"BM_ClsConnectorsBothWays", BM_ClsConnectorsBothWays, CELL_BOUND / 4, CELL_BOUND},
    {"BM_ClsThreeClasses", BM_ClsThreeClasses, CELL_BOUND / 4, CELL_BOUND},
    {"BM_StmComposites", BM_StmComposites, CELL_BOUND / 4, CELL_BOUND},
    {"BM_StmTransitions", BM_StmTransitions, CELL_BOUND / 4, CELL_BOUND},
    {"BM_StmBigComposite", BM_StmBigComposite, SIDE_SMALL, SIDE_LARGE},
    {"BM_StmFanRight", BM_StmFanRight, CELL_BOUND / 4, CELL_BOUND},
    {"BM_StmFanDown", BM_StmFanDown, CELL_BOUND / 4, CELL_BOUND},
    {"BM_SeqCrowdedPastesAndInsertions", BM_SeqCrowdedPastesAndInsertions, g_cell_n, 4 * g_cell_n},
  };
  for (const Sizes& b : all)
    benchmark::RegisterBenchmark(b.name, b.fn)
      ->Arg(b.small)
      ->Arg(b.large)
      ->Iterations(g_runs)
      ->Unit(benchmark::kMillisecond);
}

void print_table()
{
  std::printf("\nMedian of each run, in ms, at n and 4 n (n = %d elements in a sequence cell, %d in a\n"
              "state-machine cell or connectors at the class; the composite: %d and %d cells a side), with\n"
              "the ratio; goals: at most %.1f times as long, and within %.0f ms at 4 n:\n",
              g_cell_n, CELL_BOUND / 4, SIDE_SMALL, SIDE_LARGE, GROWTH, BUDGET_MS);
  std::printf("%-58s %10s %10s %8s  %-11s %10s %10s %8s\n", "", "n", "4 n", "ratio", "goals", "work n", "work 4 n",
              "ratio");
  int missed = 0;
  for (const std::string& figure : figure_order()) {
    const auto& by_column = runs().at(figure);
    const auto small = by_column.find(0);
    const auto large = by_column.find(1);
    if (small == by_column.end() || large == by_column.end()) {
      std::printf("%-58s (missing)\n", figure.c_str());
      ++missed;
      continue;
    }
    const double a = median(small->second);
    const double b = median(large->second);
    const double ratio = a > 0.0 ? b / a : 0.0;
    // A figure too small to time well at n grows by its noise: the budget
    // alone speaks for it.
    const bool grows = ratio > GROWTH && b > 2.0;
    const bool slow = b > BUDGET_MS;
    missed += grows || slow;
    std::printf("%-58s %10.2f %10.2f %8.2f  %-11s", figure.c_str(), a, b, ratio,
                grows || slow ? (grows && slow ? "GROWS, SLOW" : grows ? "GROWS" : "SLOW") : "met");
    // The work beside the time, where the figure's keys counted it.
    const auto work = figure_work().find(figure);
    if (work != figure_work().end() && work->second.count(0) && work->second.count(1)) {
      const double wa = median(work->second.at(0));
      const double wb = median(work->second.at(1));
      std::printf(" %10.0f %10.0f %8.2f", wa, wb, wa > 0.0 ? wb / wa : 0.0);
    }
    std::printf("\n");
  }
  std::printf("\nThe pastes refused at both sizes: processor time (ms) and work, at n and 4 n, with the ratio:\n");
  std::printf("%-58s %10s %10s %8s %10s %10s %8s\n", "", "cpu n", "cpu 4 n", "ratio", "work n", "work 4 n", "ratio");
  for (const auto& [figure, by_column] : refused_cpu()) {
    const auto& work = refused_work().at(figure);
    if (!by_column.count(0) || !by_column.count(1) || !work.count(0) || !work.count(1))
      continue;
    const double a = median(by_column.at(0));
    const double b = median(by_column.at(1));
    const double wa = median(work.at(0));
    const double wb = median(work.at(1));
    std::printf("%-58s %10.2f %10.2f %8.2f %10.0f %10.0f %8.2f\n", figure.c_str(), a, b, a > 0.0 ? b / a : 0.0, wa,
                wb, wa > 0.0 ? wb / wa : 0.0);
  }
  std::printf("\n%d figure(s) missed a goal.\n", missed);
}

} // namespace

int main(int argc, char** argv)
{
  const Display display(argc, argv);
  if (const char* runs = std::getenv("VELKARO_CROWDED_RUNS"); runs && std::atoi(runs) > 0)
    g_runs = std::atoi(runs);
  if (const char* clock = std::getenv("VELKARO_CROWDED_CLOCK"))
    g_cpu_clock = std::string(clock) == "cpu";
  if (const char* n = std::getenv("VELKARO_CROWDED_N"); n && std::atoi(n) > 0)
    g_cell_n = std::min(std::atoi(n), CELL_BOUND / 4);
  register_benchmarks();
  if (!run_benchmarks(argc, argv))
    return 1;
  print_table();
  return 0;
}
