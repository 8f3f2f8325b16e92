// bench_block_edit: edits of large blocks, each at two sizes in one run (N
// and 4 N), so that the cost of one against the other shows how it grows.
//
//  1. N texts one a row (column 0, rows 1..N), N = 2,000 and 8,000, free
//     texts of a sequence workspace (two never share a cell, so a paste over
//     them cuts them), edited through a controller context with the generic
//     cell mode and select-cell mode, each key as the canvas would pass it
//     on (no drawing): the
//     block selected ("v" and the cursor on its last cell) and cut ("x"),
//     the cut undone ("u") and redone ("C-r"); the block yanked ("y"), then
//     pasted onto empty cells beside it and over itself one row down ("p"),
//     each paste undone, and onto itself where it stands (a paste that
//     changes nothing, which no step keeps); "i", "a" and "dd" in the
//     select-cell mode on the one cell
//     above the column (the column moves down or up), each undone and
//     redone.
//  2. The sequence editor on the generated diagrams of 500 and 2,000
//     messages (seq_diagram.h), each key followed by the redraw of a
//     1280x1024 page: on the vertical axis, "dd" on the first life line's
//     column (the life line, its boxes and what starts from it go), its
//     undo and redo; and "dd" on an empty column, one just opened right of
//     that life line ("o", which carries the lines of what crosses it into
//     it), with its undo.
//  3. Blocks across the whole width of the used cells from about the middle
//     row on (the first row past it where the first block is taken), each
//     followed by the redraw of a 1280x1024 page and undone: on
//     the sequence diagrams of 500 and 2,000 messages 125 rows deleted,
//     opened and appended ("v..dd", "v..i", "v..a"); on the class diagrams
//     of 250 and 1,000 classes on a grid (cls_diagram.h) 16 and 64 rows
//     deleted and 64 opened. Beside them, for scale, one row deleted and
//     one opened by the line edits ("dd", "O").
//  4. Pastes refused on the generated sequence diagrams of 250, 500, 1,000
//     and 2,000 messages, each key followed by the redraw of a 1280x1024
//     page: a block yanked from row 40 pasted near the top, where it is
//     refused, the paste tried whole and taken back; 10 columns of 18 rows
//     (refused at the first copies), and the whole width of a quarter as
//     many rows as messages (refused once the copies of its first columns
//     are down). Beside them the same blocks pasted onto empty cells right
//     of the diagram and undone, and the redraw alone. Each figure in wall
//     time, processor time and work (the links followed, the elements
//     looked at, the grid edges moved and the index's work).
//
// Each iteration runs every figure at N and then at 4 N, each size on its
// document loaded afresh, so that the ratio compares passes made moments
// apart, not one size's passes with the other's made seconds later on a
// machine whose speed drifts. After the benchmarks a table gives the
// median of each figure at N and 4 N with their ratio, and the goals: at
// most about 4.5 times as long at 4 N, within 200 ms at 8,000 texts and
// within 100 ms at 2,000 messages and at 1,000 classes; part 5 gives its
// four sizes with the growth from 250 to 1,000 and from 500 to 2,000
// messages (its section of the table is the fifth, after the class
// diagrams of part 3), and holds a refused paste to a frame, 16.7 ms, at
// 2,000.
//
// Needs a display for part 2 (run it under xvfb-run). VELKARO_BENCH_KEEP
// names a folder that keeps the sequence diagrams. VELKARO_BLOCK_TEXTS sets
// part 1's N (2,000 by default, at most 250,000), so that the growth can be
// followed over smaller and larger blocks; the budget stays the one at
// 8,000.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <glib.h>

#include "bench_context.h"
#include "bench_display.h"
#include "bench_folder.h"
#include "bench_timing.h"
#include "bench_work.h"
#include "cls/canvas.h"
#include "cls/context.h"
#include "cls/doc/workspace.h"
#include "cls_diagram.h"
#include "common/cell_range.h"
#include "ctrl/context.h"
#include "ctrl/keys/key_action_map_key_pattern.h"
#include "ctrl/modes/select_cell_mode.h"
#include "ctrl/undo/action_processor.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/grid_list.h"
#include "model/workspace.h"
#include "seq/canvas.h"
#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "seq_diagram.h"

namespace velkaro {
namespace {

using bench::Clock;
using bench::median;
using bench::ms_since;
using bench::note;
using bench::runs;
using bench::model_work_so_far;
using bench::process_cpu_ms;

// Part 1's N, the smaller of its two sizes.
int32_t g_texts = 2000;

// --- 1. Blocks of texts. -----------------------------------------------------

class BlockContext : public CtrlContext {
public:
  BlockContext(Key key, std::shared_ptr<ModelWorkspace> ws) : CtrlContext(key, std::move(ws), "bench")
  {
    set_modes({std::make_shared<bench::CopyCellMode>(*this), std::make_shared<CtrlSelectCellMode>(*this)});
  }
  std::string get_name() const override { return "BlockContext"; }
};

// The keys of pattern, each pressed on the current mode as the key binder
// passes it on; then the main-loop work they scheduled runs (untimed where
// a caller times the keys alone).
void press(CtrlContext& ctx, const char* pattern)
{
  const CtrlKeyActionMapKeyPattern keys(pattern);
  for (const auto& key : keys.get_keys()) {
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.keyval = key.get_keyval();
    event.state = key.get_state();
    // Held: the key may switch modes.
    const auto mode = ctx.get_now_mode();
    (void)mode->key_press(event);
  }
}

void drain()
{
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

struct Texts {
  int32_t n;
  std::shared_ptr<ModelWorkspace> ws;
  std::shared_ptr<BlockContext> ctx;

  // The keys pressed and timed alone (ms).
  double stroke(const char* pattern)
  {
    drain();
    const auto start = Clock::now();
    press(*ctx, pattern);
    const double ms = ms_since(start);
    drain();
    return ms;
  }
  // The select-cell mode over the cells from -> to.
  void select(const CellPos& from, const CellPos& to)
  {
    ctx->set_pos(from);
    press(*ctx, "v");
    ctx->set_pos(to);
    if (const auto mode = std::dynamic_pointer_cast<CtrlSelectCellMode>(ctx->get_now_mode()))
      mode->update_range();
  }
  // The elements stored, and the rows from the first to the last.
  std::string shape() const
  {
    size_t elms = 0;
    ws->get_cells()->foreach([&elms](int32_t, int32_t, const ModelWorkspace::ElementPtr& head) {
      head->foreach([&elms](const ModelWorkspace::ElementPtr&) { ++elms; });
      return true;
    });
    return std::to_string(elms) + " in " + ws->get_cells()->get_exists_range()->to_string();
  }
};

// The document of n texts, written once in a folder of the run; "" when it
// could not be made.
const std::string& texts_document(int32_t n)
{
  static bench::Documents<int32_t> documents;
  return documents.path(n, "texts-" + std::to_string(n) + ".xml", [n](const std::string& p) {
    std::ofstream out(p);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace>\n <element_cells>\n";
    for (int32_t y = 1; y <= n; ++y)
      out << "  <cell h=\"0\" v=\"" << y << "\"><seq_text>text " << y << "</seq_text></cell>\n";
    out << " </element_cells>\n</workspace>\n";
    if (!out)
      std::fprintf(stderr, "cannot write %s\n", p.c_str());
    return static_cast<bool>(out);
  });
}

Texts make_texts(int32_t n)
{
  Texts t{n, ModelWorkspace::create<SeqWorkspace>(), nullptr};
  const std::string& path = texts_document(n);
  if (path.empty() || !t.ws->load(path))
    return t;
  t.ctx = CtrlContext::create<BlockContext>(t.ws);
  t.ctx->change_to_cell_mode();
  return t;
}

const char* const BLOCK_FIGURES[] = {
  "cut of the block (v..x)",    "cut undone (u)",           "cut redone (C-r)",
  "yank of the block (v..y)",   "paste onto empty cells (p)", "paste undone (u)",
  "paste over the block (p)",   "paste over undone (u)",    "insert above (v i)",
  "insert undone (u)",          "insert redone (C-r)",      "append above (v a)",
  "append undone (u)",          "append redone (C-r)",      "delete above (v dd)",
  "delete undone (u)",          "delete redone (C-r)",      "paste onto itself (p)",
};

// Every figure once over t, noted under its size; "" when the keys did
// what they should and gave the block back, else what went wrong.
std::string block_pass(Texts& t, const std::string& before)
{
  const int32_t n = t.n;
  const auto fig = [&t, n](int i, const char* keys) { note(BLOCK_FIGURES[i], n, t.stroke(keys)); };
  const size_t steps = t.ctx->get_action_proc()->get_undo_stack().size();
  const CellPos first{0, 1};
  const CellPos last{0, n};
  t.select(first, last);
  fig(0, "x");
  if (t.ws->elm_at(first))
    return "the cut left the block";
  fig(1, "u");
  fig(2, "<C-r>");
  press(*t.ctx, "u");
  t.select(first, last);
  fig(3, "y");
  t.ctx->set_pos({2, 1});
  fig(4, "p");
  if (!t.ws->elm_at({2, n}))
    return "the paste left empty cells";
  fig(5, "u");
  t.ctx->set_pos({first.x, first.y + 1});
  fig(6, "p");
  fig(7, "u");
  // What the paste leaves is the block as it was.
  t.ctx->set_pos(first);
  const size_t kept = t.ctx->get_action_proc()->get_undo_stack().size();
  fig(17, "p");
  if (t.ctx->get_action_proc()->get_undo_stack().size() > kept)
    press(*t.ctx, "u");
  // The one cell above the column, along the columns (the default axis).
  const std::pair<const char*, int> blocks[] = {{"i", 8}, {"a", 11}, {"dd", 14}};
  for (const auto& [keys, at] : blocks) {
    t.select({0, 0}, {0, 0});
    fig(at, keys);
    fig(at + 1, "u");
    fig(at + 2, "<C-r>");
    press(*t.ctx, "u");
  }
  drain();
  if (t.ctx->get_action_proc()->get_undo_stack().size() != steps || t.shape() != before)
    return "the keys did not give the block back";
  return "";
}

// Both sizes in every iteration, one after the other: whatever else the
// machine does during the run slows both alike rather than passing for a
// growth from one size to the other (run one size after the other, as the
// benchmark library runs its arguments, the larger one met a machine
// busier or calmer by half than the smaller one had). Each pass has its
// document loaded afresh and alone, as in the editor: two documents in
// one heap spread each other's elements over more pages.
void BM_BlockEdits(benchmark::State& state)
{
  const int32_t sizes[] = {g_texts, 4 * g_texts};
  for (auto _ : state) {
    for (const int32_t n : sizes) {
      Texts t = make_texts(n);
      if (!t.ctx) {
        state.SkipWithError("the texts did not load");
        return;
      }
      const std::string why = block_pass(t, t.shape());
      if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
      }
    }
  }
}

BENCHMARK(BM_BlockEdits)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- 2. Columns of the sequence diagram. ------------------------------------

const std::string& diagram(int messages)
{
  static bench::Documents<int> documents;
  return documents.path(messages, "seq-" + std::to_string(messages) + ".xml", [messages](const std::string& p) { return seq_write_diagram(messages, p); });
}

using Scene = bench::EditorScene<SeqWorkspace, SeqContext, SeqCanvas>;

const char* const COLUMN_FIGURES[] = {
  "life line's column removed (dd)", "column removal undone (u)", "column removal redone (C-r)",
  "empty column removed (dd)",       "empty column undone (u)",
};

// A diagram of so many messages in the editor, its first life line's cell
// halfway down and the used range it had when loaded.
struct Columns {
  int messages = 0;
  std::unique_ptr<Scene> scene;
  CellPos life_line;
  std::string before;
};

// The scene of the diagram of messages, on the vertical axis; null scene
// with why when it could not be made.
Columns make_columns(int messages, std::string& why)
{
  Columns c;
  c.messages = messages;
  const std::string& path = diagram(messages);
  if (path.empty()) {
    why = "no diagram";
    return c;
  }
  auto s = std::make_unique<Scene>(path);
  if (!s->loaded) {
    why = s->ws->get_last_error();
    return c;
  }
  const CellRange used = *s->ws->get_cells()->get_exists_range();
  c.life_line = {SeqDiagramColumns::life_line(0), used.end.y / 2};
  s->go(c.life_line);
  if (!s->ctx->get_is_virtical())
    s->keys("<space>");
  c.before = s->ws->get_cells()->get_exists_range()->to_string();
  c.scene = std::move(s);
  return c;
}

// Every figure once over c, noted when noted is set; "" when each key did
// its change and the undos gave the diagram back, else what went wrong.
std::string column_pass(Columns& c, bool noted)
{
  Scene& s = *c.scene;
  const auto fig = [&s, &c, noted](int i, const char* keys) {
    const double ms = s.stroke(keys);
    if (noted)
      note(COLUMN_FIGURES[i], c.messages, ms);
  };
  const size_t steps = s.undo_steps();
  s.go(c.life_line);
  fig(0, "dd");
  const bool removed = s.undo_steps() == steps + 1;
  fig(1, "u");
  fig(2, "<C-r>");
  s.keys("u");
  // A column opened right of the life line ("o"): nothing is anchored
  // there but the lines of what crosses it.
  s.go(c.life_line);
  s.keys("o");
  const bool opened = s.undo_steps() == steps + 1;
  s.go({c.life_line.x + 1, c.life_line.y});
  fig(3, "dd");
  fig(4, "u");
  s.keys("u");
  if (!removed || !opened || s.undo_steps() != steps)
    return "a removal was refused";
  if (s.ws->get_cells()->get_exists_range()->to_string() != c.before)
    return "the undo did not give the diagram back";
  return "";
}

// Both diagrams in every iteration, one after the other, each loaded
// afresh and alone (as the blocks above). The timed pass follows one
// untimed: the first redraws of a diagram just opened make the layouts of
// the texts they bring into view, which later keys find made.
void BM_ColumnDelete(benchmark::State& state)
{
  if (bench::skipped_without_display(state))
    return;
  for (auto _ : state) {
    for (const int messages : {500, 2000}) {
      std::string why;
      Columns c = make_columns(messages, why);
      if (c.scene)
        why = column_pass(c, false);
      if (why.empty())
        why = column_pass(c, true);
      if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
      }
    }
  }
}

BENCHMARK(BM_ColumnDelete)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- 3. Blocks across the whole width. --------------------------------------

// A block of rows across the whole used width: its keys and the figures of
// the keys and of their undo.
struct WideBlock {
  int32_t rows;
  const char* keys;
  const char* figure;
  const char* undone;
};

const WideBlock WIDE_SEQ_BLOCKS[] = {
  {125, "dd", "125 rows deleted (v..dd)", "125 rows' deletion undone (u)"},
  {125, "i", "125 rows opened (v..i)", "125 rows' opening undone (u)"},
  {125, "a", "125 rows appended (v..a)", "125 rows' appending undone (u)"},
};

const WideBlock WIDE_CLS_BLOCKS[] = {
  {16, "dd", "16 rows deleted (v..dd)", "16 rows' deletion undone (u)"},
  {64, "dd", "64 rows deleted (v..dd)", "64 rows' deletion undone (u)"},
  {64, "i", "64 rows opened (v..i)", "64 rows' opening undone (u)"},
};

// The line edits that make such a change, for scale.
const char* const LINE_FIGURES[] = {"one row deleted (dd)", "one row opened (O)"};

// The figures of blocks, then of the line edits, in the table's order.
template <size_t N>
std::vector<const char*> wide_figures(const WideBlock (&blocks)[N])
{
  std::vector<const char*> figures;
  for (const WideBlock& b : blocks) {
    figures.push_back(b.figure);
    figures.push_back(b.undone);
  }
  for (const char* line : LINE_FIGURES)
    figures.push_back(line);
  return figures;
}

// The select-cell mode over the cells from -> to of scene s.
template <class Scene>
void select_cells(Scene& s, const CellPos& from, const CellPos& to)
{
  s.go(from);
  s.keys("v");
  s.ctx->set_pos(to);
  if (const auto mode = std::dynamic_pointer_cast<CtrlSelectCellMode>(s.ctx->get_now_mode()))
    mode->update_range();
  bench::settle();
}

// Each block of blocks, keyed and undone, and one row deleted and opened by
// the line edits (each undone), on scene s of the document of size n,
// noted when noted is set; the blocks start on the first column and on the
// first row past the middle where the first of them is taken. "" when each key did its change and the undos
// gave the document back.
template <class Scene, size_t N>
std::string wide_pass(Scene& s, int n, const WideBlock (&blocks)[N], bool noted)
{
  const auto fig = [&s, n, noted](const char* figure, const char* keys) {
    const double ms = s.stroke(keys);
    if (noted)
      note(figure, n, ms);
  };
  const CellRange used = *s.ws->get_cells()->get_exists_range();
  const std::string before = used.to_string();
  const size_t steps = s.undo_steps();
  // From the first row past the middle where the first block is taken
  // (where it takes no frame's edge nor leaves a frame too short), found
  // untimed.
  CellPos from{0, used.end.y / 2};
  for (; from.y < used.end.y; ++from.y) {
    select_cells(s, from, {used.end.x, from.y + blocks[0].rows - 1});
    s.keys(blocks[0].keys);
    if (s.undo_steps() == steps + 1)
      break;
    s.keys("<Esc>");
  }
  s.keys("u");
  for (const WideBlock& b : blocks) {
    select_cells(s, from, {used.end.x, from.y + b.rows - 1});
    fig(b.figure, b.keys);
    if (s.undo_steps() != steps + 1)
      return std::string(b.figure) + " was refused";
    fig(b.undone, "u");
  }
  const char* const line_keys[] = {"dd", "O"};
  for (size_t i = 0; i < std::size(line_keys); ++i) {
    s.go(from);
    fig(LINE_FIGURES[i], line_keys[i]);
    s.keys("u");
  }
  if (s.undo_steps() != steps)
    return "a line edit was refused";
  if (s.ws->get_cells()->get_exists_range()->to_string() != before)
    return "the undo did not give the document back";
  return "";
}

// Both sizes in every iteration, each loaded afresh, with an untimed pass
// first (as the columns above).
template <class Scene, size_t N>
void run_wide(benchmark::State& state, const std::string& (*document)(int), const int (&sizes)[2],
              const WideBlock (&blocks)[N])
{
  if (bench::skipped_without_display(state))
    return;
  for (auto _ : state) {
    for (const int n : sizes) {
      Scene s(document(n));
      std::string why = s.loaded ? "" : "the document did not load";
      if (why.empty())
        why = wide_pass(s, n, blocks, false);
      if (why.empty())
        why = wide_pass(s, n, blocks, true);
      if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
      }
    }
  }
}

// The sequence diagrams of 500 and 2,000 messages: blocks of 125 rows.
const int WIDE_SEQ_SIZES[2] = {500, 2000};

void BM_WideSeqBlocks(benchmark::State& state)
{
  run_wide<Scene>(state, diagram, WIDE_SEQ_SIZES, WIDE_SEQ_BLOCKS);
}

BENCHMARK(BM_WideSeqBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);

// Class diagrams of 250 and 1,000 classes on a grid (cls_diagram.h).
const int WIDE_CLS_SIZES[2] = {250, 1000};

using ClsScene = bench::EditorScene<ClsWorkspace, ClsContext, ClsCanvas>;

const std::string& cls_diagram(int classes)
{
  static bench::Documents<int> documents;
  return documents.path(classes, "cls-" + std::to_string(classes) + ".xml", [classes](const std::string& p) {
    std::string error;
    if (cls_write_diagram(cls_plan_diagram(classes, ClsPlacement::grid), p, error))
      return true;
    std::fprintf(stderr, "cannot write %s: %s\n", p.c_str(), error.c_str());
    return false;
  });
}

void BM_WideClsBlocks(benchmark::State& state)
{
  run_wide<ClsScene>(state, cls_diagram, WIDE_CLS_SIZES, WIDE_CLS_BLOCKS);
}

BENCHMARK(BM_WideClsBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- 4. Pastes refused on the sequence diagram. ----------------------------

// A yank's paste is decided by pasting it: a refused one puts its copies
// down until one cannot be, then takes them all back. Its cost, with the
// page redraw, on the generated diagrams of 250 to 2,000 messages, each
// size twice the one before, beside the paste of the same block onto
// empty cells (done, and undone) and the redraw alone.
const int PASTE_SIZES[] = {250, 500, 1000, 2000};

// The blocks, yanked from row 40 of the first column: 10 columns of 18
// rows (calls among the first life lines, their boxes and labels, the
// frames of an "alt" fragment), pasted at row 3, where the first copies
// meet a message line whose message lies beyond the pasted cells; and the
// whole used width of a quarter as many rows as messages, pasted at row 4,
// where the copies of the first columns go down (frames, their labels, the
// first life line's messages) before one meets a frame line of the
// "loop" fragment of row 2, which reaches beyond the pasted cells. Each
// block is pasted at once onto empty cells right of the diagram too.
struct PasteBlock {
  const char* refused;
  const char* done;
  const char* undone;
  // 0: the whole used width, and a quarter as many rows as messages.
  int32_t columns;
  int32_t rows;
  CellPos to;
};

const CellPos PASTE_FROM{0, 40};

const PasteBlock PASTE_BLOCKS[] = {
  {"10 x 18 block, refused (p)", "10 x 18 block onto empty cells (p)", "10 x 18 block's paste undone (u)", 10, 18,
   {0, 3}},
  {"N/4 rows, refused (p)", "N/4 rows onto empty cells (p)", "N/4 rows' paste undone (u)", 0, 0, {0, 4}},
};

const char* const PASTE_REDRAW = "page redraw alone (Esc)";

// The wall time, processor time and work of each figure, by size.
std::map<std::string, std::map<int, std::vector<double>>>& paste_cpu()
{
  static std::map<std::string, std::map<int, std::vector<double>>> all;
  return all;
}

std::map<std::string, std::map<int, std::vector<double>>>& paste_work()
{
  static std::map<std::string, std::map<int, std::vector<double>>> all;
  return all;
}

// Every figure once on scene s of the diagram of n messages, noted when
// noted is set; "" when each refused paste was refused, leaving the
// diagram and the undo history as they were, and each done paste was done
// and its undo gave the diagram back. why_refused gets the command bar's
// words of each refusal.
std::string paste_pass(Scene& s, int n, bool noted, std::vector<std::string>& why_refused)
{
  const auto fig = [&s, n, noted](const char* figure, const char* keys) {
    bench::settle();
    const uint64_t work = model_work_so_far(*s.ws);
    const double cpu = process_cpu_ms();
    const double ms = s.stroke(keys);
    if (noted) {
      note(figure, n, ms);
      paste_cpu()[figure][n].push_back(process_cpu_ms() - cpu);
      paste_work()[figure][n].push_back(static_cast<double>(model_work_so_far(*s.ws) - work));
    }
  };
  const CellRange used = *s.ws->get_cells()->get_exists_range();
  const std::string before = used.to_string();
  const size_t steps = s.undo_steps();
  why_refused.clear();
  for (const PasteBlock& b : PASTE_BLOCKS) {
    const CellPos from = PASTE_FROM;
    const CellPos last = b.columns > 0 ? CellPos{from.x + b.columns - 1, from.y + b.rows - 1}
                                       : CellPos{used.end.x, from.y + n / 4 - 1};
    // Selected up to its top-left cell, its origin wherever the cursor
    // ends a selection (as the commits before took it) or not.
    select_cells(s, last, from);
    s.keys("y");
    s.go(b.to);
    fig(b.refused, "p");
    if (s.undo_steps() != steps || s.ws->get_cells()->get_exists_range()->to_string() != before)
      return std::string(b.refused) + " was done";
    why_refused.push_back(s.ctx->get_refusal());
    // Right of the diagram, on rows of its own.
    s.go({used.end.x + 3, from.y});
    fig(b.done, "p");
    if (s.undo_steps() != steps + 1)
      return std::string(b.done) + " was refused";
    fig(b.undone, "u");
  }
  s.go({0, 3});
  fig(PASTE_REDRAW, "<Esc>");
  if (s.undo_steps() != steps || s.ws->get_cells()->get_exists_range()->to_string() != before)
    return "the undo did not give the diagram back";
  return "";
}

// Every size in every iteration, each loaded afresh, with an untimed pass
// first (as the columns above); the first iteration says what refused
// each paste.
void BM_RefusedPastes(benchmark::State& state)
{
  if (bench::skipped_without_display(state))
    return;
  bool told = false;
  for (auto _ : state) {
    for (const int messages : PASTE_SIZES) {
      Scene s(diagram(messages));
      std::vector<std::string> why_refused;
      std::string why = s.loaded ? "" : "the diagram did not load";
      if (why.empty())
        why = paste_pass(s, messages, false, why_refused);
      if (why.empty())
        why = paste_pass(s, messages, true, why_refused);
      if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
      }
      for (size_t i = 0; !told && i < why_refused.size(); ++i)
        std::fprintf(stderr, "%d messages, %s: %s\n", messages, PASTE_BLOCKS[i].refused, why_refused[i].c_str());
    }
    told = true;
  }
}

BENCHMARK(BM_RefusedPastes)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- The table. -------------------------------------------------------------

void print_part(const char* title, const char* const* figures, size_t count, int small, int large, double budget)
{
  std::printf("\n%s\n%-36s %12s %12s %8s %10s\n", title, "", std::to_string(small).c_str(),
              std::to_string(large).c_str(), "ratio", "goals");
  for (size_t i = 0; i < count; ++i) {
    const auto figure = runs().find(figures[i]);
    if (figure == runs().end())
      continue;
    const auto at = [&figure](int n) { return figure->second.count(n) ? median(figure->second.at(n)) : -1.0; };
    const double a = at(small);
    const double b = at(large);
    if (a < 0.0 || b < 0.0) {
      std::printf("%-36s %12.2f %12.2f\n", figures[i], a, b);
      continue;
    }
    const double ratio = a > 0.0 ? b / a : 0.0;
    // A ratio of small figures says little: under a millisecond at 4 N the
    // growth goal counts as met.
    const bool grows = ratio <= 4.5 || b < 1.0;
    std::printf("%-36s %12.2f %12.2f %8.2f %10s\n", figures[i], a, b, ratio,
                grows && b <= budget ? "met" : "MISSED");
  }
}

// Part 4: each figure's medians at the four sizes, in wall time, processor
// time and work, with the growth over four times as many messages.
void print_pastes()
{
  std::vector<const char*> figures;
  for (const PasteBlock& b : PASTE_BLOCKS)
    for (const char* f : {b.refused, b.done, b.undone})
      figures.push_back(f);
  figures.push_back(PASTE_REDRAW);
  const auto med = [](const std::map<std::string, std::map<int, std::vector<double>>>& all, const char* figure,
                      int n) {
    const auto f = all.find(figure);
    if (f == all.end() || !f->second.count(n))
      return -1.0;
    return median(f->second.at(n));
  };
  std::printf("\n5. Pastes refused on the sequence diagram of N messages, and done, with a page redraw (goals: at "
              "most 4.5 times as long at 4 N, a refused paste within 16.7 ms at 2,000):\n");
  for (const auto& [title, all] : {std::pair{"wall ms", &runs()}, std::pair{"processor ms", &paste_cpu()},
                                   std::pair{"work", &paste_work()}}) {
    std::printf("%-36s", title);
    for (const int n : PASTE_SIZES)
      std::printf(" %12d", n);
    std::printf(" %8s %8s %10s\n", "x 1000", "x 2000", "goals");
    for (const char* figure : figures) {
      std::printf("%-36s", figure);
      for (const int n : PASTE_SIZES)
        std::printf(" %12.*f", all == &paste_work() ? 0 : 2, med(*all, figure, n));
      const double a = med(*all, figure, PASTE_SIZES[0]);
      const double b = med(*all, figure, PASTE_SIZES[1]);
      const double c = med(*all, figure, PASTE_SIZES[2]);
      const double d = med(*all, figure, PASTE_SIZES[3]);
      const double grows = std::max(a > 0.0 ? c / a : 0.0, b > 0.0 ? d / b : 0.0);
      const bool refused = std::string(figure).find("refused") != std::string::npos;
      std::printf(" %8.2f %8.2f", a > 0.0 ? c / a : 0.0, b > 0.0 ? d / b : 0.0);
      if (all == &paste_work())
        std::printf(" %10s\n", grows <= 4.5 ? "met" : "MISSED");
      else
        std::printf(" %10s\n", grows <= 4.5 && (!refused || d <= 16.7) ? "met" : "MISSED");
    }
  }
}

void print_table()
{
  std::printf("\nMedian of each run, in ms; ratio of 4 N to N; goals: ratio at most 4.5, and the budget at 4 N.\n");
  // The budget holds up to 8,000 texts; past them only the growth counts.
  print_part("1. Blocks of N texts (budget 200 ms at 8,000):", BLOCK_FIGURES, std::size(BLOCK_FIGURES), g_texts,
             4 * g_texts, 4 * g_texts <= 8000 ? 200.0 : HUGE_VAL);
  print_part("2. Columns of the sequence diagram of N messages, with a page redraw (budget 100 ms at 2,000):",
             COLUMN_FIGURES, std::size(COLUMN_FIGURES), 500, 2000, 100.0);
  const auto seq = wide_figures(WIDE_SEQ_BLOCKS);
  print_part("3. Rows across the whole sequence diagram of N messages, with a page redraw (budget 100 ms at 2,000):",
             seq.data(), seq.size(), WIDE_SEQ_SIZES[0], WIDE_SEQ_SIZES[1], 100.0);
  const auto cls = wide_figures(WIDE_CLS_BLOCKS);
  print_part("4. Rows across the whole class diagram of N classes, with a page redraw (budget 100 ms at 1,000):",
             cls.data(), cls.size(), WIDE_CLS_SIZES[0], WIDE_CLS_SIZES[1], 100.0);
  print_pastes();
}

} // namespace
} // namespace velkaro

int main(int argc, char** argv)
{
  const velkaro::bench::Display display(argc, argv);
  if (const char* texts = std::getenv("VELKARO_BLOCK_TEXTS"); texts && std::atoi(texts) > 0)
    velkaro::g_texts = std::min(std::atoi(texts), 250000);
  if (!velkaro::bench::run_benchmarks(argc, argv))
    return 1;
  velkaro::print_table();
  return 0;
}
