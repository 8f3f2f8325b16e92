// The cell modes: the key table, key scripts through the test kind's cell
// mode, the dry-run tests, the search along a row, the start of a resize,
// the text insertion that merges with the typing after it, and the pointer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cell_range.h"
#include "common/point.h"
#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/modes/cell_mode.h"
#include "ctrl/context.h"
#include "ctrl/mode_scripts_for_test.h"
#include "ctrl/modes/range_mode.h"
#include "ctrl/modes/select_cell_mode.h"
#include "model/element.h"
#include "model/workspace.h"
#include "support/log_capture.h"

namespace velkaro::test {
namespace {

// The default mode is taken by a reference dynamic_cast, so a kit whose default mode is of another
// type throws std::bad_cast and fails the test at once.
CtrlCellMode& cell_mode(KindKit& kit) { return dynamic_cast<CtrlCellMode&>(*kit.ctx->get_default_mode()); }

// The log without the canvas's lines.
Log mode_log(KindKit& kit)
{
  // Drops every line that starts with "canvas:" and keeps the rest in their order. For example,
  // "canvas:redraw" is dropped and "CELL MODE:on_exit" is kept.
  Log lines;
  // rfind with a start position of 0 can match only at index 0, so the test at the next line is a
  // prefix check.
  for (auto& line : kit.take_log())
    if (line.rfind("canvas:", 0) != 0)
      lines.push_back(std::move(line));
  return lines;
}

// True only when the name appears exactly once among the names the context reports as actionable
// at the current cursor cell.
bool actionable(KindKit& kit, const char* name) { return kit.ctx->enum_actionable_name().count(name) == 1; }

TEST(CellMode, EveryActionHasItsNameKeysAndDescription)
{
  KindKit kit = cell_kit();
  auto& cell = cell_mode(kit);
  EXPECT_EQ(cell.get_name(), "CELL MODE");
  // Each row gives an action's name, its keys in order, its description and two flags, and the
  // table is compared with what the mode binds.
  expect_key_table(cell, {
                           {"copy", {"y", "<C-c>"}, "Yank element", false, true},
                           {"cut", {"x", "<C-x>", "<Del>"}, "Delete current cell element and copy", true, true},
                           {"paste", {"p", "<C-v>"}, "Paste", true, true},
                           {"insert-element", {"i"}, "Insert", true, false},
                           {"append-element", {"a"}, "Append", true, false},
                           {"insert-to-next-element", {"I"}, "Insert to Next Element", true, false},
                           {"append-to-next-element", {"A"}, "Append to Next Element", true, false},
                           {"change-to-selectmode", {"v"}, "Change to Select Cell Mode", false, false},
                           {"resize", {"R"}, "Resize", false, false},
                           {"change", {"r", "c", "<Enter>"}, "Change", false, true},
                           {"show-all", {"<Tab>"}, "Show all elements", false, false},
                           {"append-text", {"tt", "T"}, "Append new text", true, true},
                         });
  // Its own base and 2D sets, newest first.
  const auto& included = cell.get_included_modes();
  // Exactly two included modes, the 2D set at index 0 and the base set at index 1.
  ASSERT_EQ(included.size(), 2u);
  EXPECT_EQ(included[0]->get_name(), "2D MODE");
  EXPECT_EQ(included[1]->get_name(), "BASE MODE");
  // The select-cell mode's base set, at index 1, is compared by pointer with the cell mode's, so
  // one instance shared between modes would fail here.
  const auto other = kit.ctx->get_mode(typeid(CtrlSelectCellMode));
  EXPECT_NE(other->get_included_modes()[1], included[1]) << "each mode makes its own instances";
}

// --- Key scripts

TEST(CellMode, KeyScripts)
{
  // Two texts on row 1 with the empty cell (2,1) between them, the start of most scripts.
  const Layout two = {"a@1,1", "b@3,1"};
  // Each script holds its name, start layout, cursor, keys, the expected layout, cursor and mode
  // name, and the steps it should leave. For example, "xjjp" cuts a at (1,1), moves two rows down
  // to (1,3) and pastes there, which gives two steps and leaves the cursor at (1,3).
  const KeyScript scripts[] = {
    {"tt on an empty cell: a text and the text mode", two, {2, 1}, "tt", {"a@1,1", "@2,1", "b@3,1"}, {2, 1},
     "INSERT MODE (CELL)", 1},
    {"T does the same", two, {0, 0}, "T", {"@0,0", "a@1,1", "b@3,1"}, {0, 0}, "INSERT MODE (CELL)", 1},
    {"tt on an occupied cell does nothing", two, {1, 1}, "tt", two, {1, 1}, "CELL MODE", 0},
    {"i: the kind's insertion", two, {2, 2}, "i", {"a@1,1", "b@3,1", "M:i@2,2"}, {2, 2}, "CELL MODE", 1},
    {"a: the kind's append", two, {0, 1}, "a", {"a@1,1", "b@3,1"}, {0, 1}, "CELL MODE", 0},
    {"a where it can append", two, {1, 0}, "a", {"M:a@2,0", "a@1,1", "b@3,1"}, {1, 0}, "CELL MODE", 1},
    {"I that does nothing records nothing", two, {0, 0}, "I", two, {0, 0}, "CELL MODE", 0},
    {"x cuts, p pastes", two, {1, 1}, "xjjp", {"b@3,1", "a@1,3"}, {1, 3}, "CELL MODE", 2},
    {"y copies, nothing recorded", two, {1, 1}, "yjp", {"a@1,1", "b@3,1", "a@1,2"}, {1, 2}, "CELL MODE", 1},
    {"c changes the text", two, {3, 1}, "c", {"a@1,1", "M:changed@3,1"}, {3, 1}, "CELL MODE", 1},
    {"o, axis h: a row below", two, {1, 0}, "o", {"a@1,2", "b@3,2"}, {1, 0}, "CELL MODE", 1},
    {"O: a row at the cursor", two, {1, 1}, "O", {"a@1,2", "b@3,2"}, {1, 1}, "CELL MODE", 1},
    {"dd: the cursor's row", {"a@1,1", "b@3,2"}, {0, 1}, "dd", {"b@3,1"}, {0, 1}, "CELL MODE", 1},
    {"<space>o: a column", two, {1, 1}, "<space>o", {"a@1,1", "b@4,1"}, {1, 1}, "CELL MODE", 1},
    {"<space>dd: the cursor's column", two, {1, 5}, "<space>dd", {"b@2,1"}, {1, 5}, "CELL MODE", 1},
    {"l over the cells, w to the next element", two, {0, 1}, "lw", two, {3, 1}, "CELL MODE", 0},
    {"v: the select-cell mode", two, {1, 1}, "v", two, {1, 1}, "SELECT CELL MODE", 0},
    {"v l l dd removes the block", {"a@0,0", "b@1,0", "c@2,0", "d@3,0", "e@1,1"}, {1, 0}, "vlldd",
     {"a@0,0", "e@1,0"}, {3, 0}, "CELL MODE", 1},
    {"<Tab>: the move-view mode", two, {1, 1}, "<Tab>", two, {1, 1}, "MOVE VIEW MODE", 0},
    {"<Esc> stays in the cell mode", two, {1, 1}, "<Esc>", two, {1, 1}, "CELL MODE", 0},
    {"<F1> with no help to show ends", two, {1, 1}, "<F1>", two, {1, 1}, "CELL MODE", 0},
  };
  // Every script gets a fresh kit, so no script sees another's document, cursor or undo history.
  for (const KeyScript& s : scripts)
    run_key_script(cell_kit(), s, ScriptDocument::texts);
}

TEST(CellMode, EveryKeyThatChangesTheDocumentMarksItModifiedAndTellsOnce)
{
  struct KeyCase {
    const char* what;
    CellPos cursor;
    // Pressed before the document counts as saved.
    const char* before;
    const char* keys;
    // The steps the keys leave (recorded, undone or redone).
    int steps;
  };
  // Each case starts from a@1,1, b@3,1 and the mark r@5,5, so R at (5,5) has something to resize.
  const KeyCase cases[] = {
    {"x cuts a text", {1, 1}, "", "x", 1},
    {"<C-x> cuts", {1, 1}, "", "<C-x>", 1},
    {"<Del> cuts", {3, 1}, "", "<Del>", 1},
    {"x on an empty cell", {2, 2}, "", "x", 0},
    {"p pastes", {1, 1}, "yj", "p", 1},
    {"<C-v> pastes", {1, 1}, "yj", "<C-v>", 1},
    {"i inserts", {2, 2}, "", "i", 1},
    {"a appends", {1, 0}, "", "a", 1},
    {"tt adds a text", {2, 2}, "", "tt", 1},
    {"T adds a text", {2, 2}, "", "T", 1},
    {"c changes", {3, 1}, "", "c", 1},
    {"r changes", {3, 1}, "", "r", 1},
    {"<Enter> changes", {3, 1}, "", "<Enter>", 1},
    // Each preview of the range mode but the first undoes the one before
    // and records anew.
    {"R and a wider range resize", {5, 5}, "", "Rl<Enter>", 3},
    {"o opens a row", {1, 0}, "", "o", 1},
    {"O opens a row", {1, 1}, "", "O", 1},
    {"dd removes a row", {0, 1}, "", "dd", 1},
    {"<space>o opens a column", {1, 1}, "", "<space>o", 1},
    {"<space>dd removes a column", {1, 5}, "", "<space>dd", 1},
    {"v l l dd removes a block", {1, 1}, "", "vlldd", 1},
    {"u undoes a cut", {1, 1}, "x", "u", 1},
    {"<C-z> undoes a cut", {1, 1}, "x", "<C-z>", 1},
    {"<C-r> redoes a cut", {1, 1}, "xu", "<C-r>", 1},
    {"<C-Z> redoes a cut", {1, 1}, "xu", "<C-Z>", 1},
    {"y copies", {1, 1}, "", "y", 0},
    {"I does nothing", {1, 1}, "", "I", 0},
    {"moves", {1, 1}, "", "lwhjk", 0},
    {"u with nothing to undo", {1, 1}, "", "u", 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " [" + c.before + "|" + c.keys + "]");
    KindKit kit = cell_kit();
    auto& ctx = *kit.ctx;
    put_layout(*kit.ws, {"a@1,1", "b@3,1"});
    put_marks(*kit.ws, {"r@5,5"});
    ctx.set_pos(c.cursor);
    // The "before" keys run first and the saved document is captured after them. Undo and redo
    // cases therefore start from the cut state.
    press_keys(ctx, c.before);
    const std::string saved = document_of(*kit.ws);
    // Cleared after the "before" keys, so only the keys under test can set the flag.
    kit.ws->modified = false;
    int updates = 0;
    // Connected after the "before" keys, so their updates are not counted.
    kit.ws->signal_updated().connect([&] { ++updates; });

    press_keys(ctx, c.keys);
    const bool changed = document_of(*kit.ws) != saved;
    // A case changes the document exactly when it leaves a step. Steps also count the update
    // signals: "u undoes a cut" changes the document back and signals once.
    EXPECT_EQ(changed, c.steps > 0);
    EXPECT_EQ(kit.ws->modified, changed);
    EXPECT_EQ(updates, c.steps);
  }
}

TEST(CellMode, EscapeLeavesAndReentersTheCellMode)
{
  KindKit kit = cell_kit();
  kit.watch();
  // A new kit starts in the cell mode.
  EXPECT_TRUE(kit.ctx->in_cell_mode);
  press_keys(*kit.ctx, "<Esc>");
  EXPECT_EQ(mode_log(kit), (Log{"CELL MODE:on_exit", "CELL MODE:on_enter", "update-mode:CELL MODE",
                                 "notify:now-mode"}));
  EXPECT_TRUE(kit.ctx->in_cell_mode);
  press_keys(*kit.ctx, "v");
  // After "v" the select-cell mode is current.
  EXPECT_FALSE(kit.ctx->in_cell_mode) << "only while a cell mode is current";
}

TEST(CellMode, ForceQuitAsksTheWindowToDestroyItself)
{
  KindKit kit = cell_kit();
  put_layout(*kit.ws, {"a@0,0"});
  kit.ws->modified = true;
  EXPECT_TRUE(press_keys(*kit.ctx, "ZZ"));
  EXPECT_EQ(mode_log(kit), (Log{"window:destroy"})) << "no delete request, so no save question";
}

// --- Text

TEST(CellMode, TextInsertionMergesWithTheTypingAfterIt)
{
  KindKit kit = cell_kit();
  auto& ctx = *kit.ctx;
  put_layout(*kit.ws, {"a@0,0"});
  const std::string start = document_of(*kit.ws);
  ctx.set_pos({2, 1});

  press_keys(ctx, "tt");
  // The assert guards the cast below, which would throw if "tt" had left another mode current.
  ASSERT_EQ(mode_name(kit), "INSERT MODE (CELL)");
  const auto& stack = ctx.get_action_proc()->get_undo_stack();
  // The stack holds the insertion as its only step.
  ASSERT_EQ(stack.size(), 1u) << "the insertion's own step";

  // Typing goes through the test's text-mode double rather than key presses.
  auto& text_mode = dynamic_cast<CellTextModeDouble&>(*ctx.get_now_mode());
  text_mode.type("hi");
  press_keys(ctx, "<Esc>");
  EXPECT_EQ(mode_name(kit), "CELL MODE");
  EXPECT_EQ(layout_of(*kit.ws), (Layout{"a@0,0", "hi@2,1"}));
  // The stack still holds one step after the typing and the escape.
  EXPECT_EQ(undo_steps(kit), 1u) << "the typing merged into the insertion";
  const std::string typed = document_of(*kit.ws);

  // Once the text mode is left the next edit is a step of its own.
  press_keys(ctx, "O");
  EXPECT_EQ(undo_steps(kit), 2u);
  // This undo takes back only the "O", which restores the document as it was right after the
  // typing.
  press_keys(ctx, "u");
  EXPECT_EQ(document_of(*kit.ws), typed);

  press_keys(ctx, "u");
  EXPECT_EQ(document_of(*kit.ws), start) << "one undo takes the text with what was typed";
  press_keys(ctx, "<C-r>");
  EXPECT_EQ(document_of(*kit.ws), typed) << "and redo brings both back";
}

TEST(CellMode, TextInsertionIsActionableOnlyOnAnEmptyCellAndTheTestChangesNothing)
{
  KindKit kit = cell_kit();
  auto& ctx = *kit.ctx;
  put_layout(*kit.ws, {"a@1,1"});
  // "O" opens a row at the cursor and moves a from (1,1) to (1,2). The next checks use (1,2) as
  // the occupied cell and (0,0) as an empty one, and the step gives the undo count below a base of
  // one.
  press_keys(ctx, "O");
  const std::string before = document_of(*kit.ws);

  ctx.set_pos({1, 2});
  EXPECT_FALSE(actionable(kit, "append-text"));
  ctx.set_pos({0, 0});
  EXPECT_TRUE(actionable(kit, "append-text"));
  // The test ran the insertion on a scratch copy only.
  EXPECT_EQ(document_of(*kit.ws), before);
  EXPECT_EQ(mode_name(kit), "CELL MODE");
  // Still the one step of "O": the dry run added none.
  EXPECT_EQ(undo_steps(kit), 1u);
  // Nothing of the trial is left open: the next edit is a step of its own.
  press_keys(ctx, "O");
  EXPECT_EQ(undo_steps(kit), 2u);
}

TEST(CellMode, EditingATextHandsTheCursorRequestToTheTextMode)
{
  KindKit kit = cell_kit();
  auto& ctx = *kit.ctx;
  put_layout(*kit.ws, {"a@1,1"});
  // A mark, not a text, at (2,1), next to the text at (1,1).
  ASSERT_TRUE(place(*kit.ws, KindMark::create("m"), 2, 1));
  auto& cell = cell_mode(kit);

  ctx.set_pos({2, 1});
  // The mark's cell counts as having no text, and mod_text returns false without switching modes.
  EXPECT_FALSE(cell.mod_text(1, true)) << "no text there";
  EXPECT_EQ(mode_name(kit), "CELL MODE");
  ctx.set_pos({3, 1});
  EXPECT_FALSE(cell.mod_text(1, true)) << "nothing there";
  EXPECT_TRUE(mode_log(kit).empty());

  ctx.set_pos({1, 1});
  EXPECT_TRUE(cell.mod_text(2, true));
  // The cursor request reaches the text mode before the cell mode exits, so the text mode has it
  // when it is entered.
  EXPECT_EQ(mode_log(kit), (Log{"INSERT MODE (CELL):request_cursor 2 true", "CELL MODE:on_exit",
                                 "INSERT MODE (CELL):on_enter"}));
  // Entering the text mode on an existing text records nothing.
  EXPECT_EQ(undo_steps(kit), 0u);
}

// --- Change

TEST(CellMode, ChangeIsActionableWhenADryRunOfTheKindsChangeSucceeds)
{
  KindKit kit = cell_kit();
  auto& ctx = *kit.ctx;
  put_layout(*kit.ws, {"a@1,1"});
  const std::string before = document_of(*kit.ws);

  ctx.set_pos({1, 1});
  EXPECT_TRUE(actionable(kit, "change"));
  ctx.set_pos({2, 1});
  EXPECT_FALSE(actionable(kit, "change"));
  EXPECT_EQ(document_of(*kit.ws), before) << "the trial changed only the scratch copy";
  // The trial at (2,1) left the cursor where it was.
  EXPECT_EQ(ctx.get_now_cell(), (CellPos{2, 1}));

  // Each key gets a fresh kit with a@1,1, so the two changes do not stack.
  for (const char* keys : {"r", "<Enter>"}) {
    KindKit k = cell_kit();
    put_layout(*k.ws, {"a@1,1"});
    k.ctx->set_pos({1, 1});
    press_keys(*k.ctx, keys);
    EXPECT_EQ(layout_of(*k.ws), (Layout{"M:changed@1,1"})) << keys;
  }
}

// --- Search along the row

TEST(CellMode, SeekNextToLooksAtTheNext98CellsOfTheRow)
{
  struct Case {
    const char* what;
    CellPos cursor;
    int32_t dh;
    bool enabled;
    std::optional<CellPos> found;
    CellPos ws_cursor;
  };
  // The search looks at 98 cells from the cursor in steps of dh and leaves the workspace cursor on
  // the last cell it looked at. From column 2 the target at 100 is 98 away and is found; from
  // column 1 the search stops at 1+98=99. With dh=2 from 1 it visits only odd columns up to 197
  // and so never lands on 100. Going left from 3, the search ends at 3−98=−95.
  const Case cases[] = {
    {"98 columns right", {2, 4}, 1, true, CellPos{100, 4}, {100, 4}},
    {"99 columns right", {1, 4}, 1, true, std::nullopt, {99, 4}},
    {"to the left", {120, 4}, -1, true, CellPos{100, 4}, {100, 4}},
    {"two at a time, passing it", {1, 4}, 2, true, std::nullopt, {197, 4}},
    {"off the grid to the left", {3, 4}, -1, true, std::nullopt, {-95, 4}},
    {"switched off", {2, 4}, 1, false, std::nullopt, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KindKit kit = cell_kit();
    auto& ctx = *kit.ctx;
    // "other" is on row 5, so a search along row 4 never counts it.
    put_layout(*kit.ws, {"far@100,4", "other@3,5"});
    // A cursor value no search sets, so the switched-off case shows the workspace cursor was never
    // written.
    kit.ws->cursor = {-1, -1};
    ctx.set_pos(c.cursor);
    const auto range = cell_mode(kit).seek_next_to(c.dh, c.enabled);
    if (c.found) {
      ASSERT_TRUE(range);
      EXPECT_EQ(range->start, c.cursor);
      EXPECT_EQ(range->end, *c.found) << "in that order, not normalised";
    } else {
      EXPECT_FALSE(range);
    }
    EXPECT_EQ(kit.ws->cursor, c.ws_cursor);
    // The context's own cell never moves, whatever the search does.
    EXPECT_EQ(ctx.get_now_cell(), c.cursor);
  }
}

// --- Resize

TEST(CellMode, ResizeStartsOnTheOneResizableElement)
{
  KindKit kit = cell_kit();
  auto& ctx = *kit.ctx;
  auto& ws = *kit.ws;
  const auto mark = ResizableMark::create("r");
  // With dh=1 the mark covers (1,1) and (2,1), which is why the cursor at (2,1) below finds it.
  mark->dh = 1;
  ASSERT_TRUE(place(ws, mark, 1, 1));
  ASSERT_TRUE(place(ws, KindMark::create("plain"), 4, 1));

  ctx.set_pos({4, 1});
  EXPECT_FALSE(cell_mode(kit).resize()) << "nothing resizable";
  ctx.set_pos({6, 1});
  EXPECT_FALSE(cell_mode(kit).resize()) << "nothing at all";
  // Neither failed attempt set an element to edit.
  EXPECT_EQ(ctx.edit_elm, nullptr);
  EXPECT_TRUE(mode_log(kit).empty());

  ctx.set_pos({2, 1});
  press_keys(ctx, "R");
  EXPECT_EQ(ctx.edit_elm, mark) << "the element covering the cursor cell";
  EXPECT_EQ(mode_log(kit), (Log{"CELL MODE:on_exit", "RANGE MODE:enter_for ResizableMark",
                                 "RANGE MODE:on_enter mode=4 edit=ResizableMark"}));
  EXPECT_EQ(mode_name(kit), "RANGE MODE");
  // The far corner is column 1+dh=2 on row 1.
  EXPECT_EQ(ctx.get_now_cell(), (CellPos{2, 1})) << "on the element's far corner";
  // Entering records nothing, and settling an unchanged resize leaves no
  // step either.
  EXPECT_EQ(undo_steps(kit), 0u);
  // Enter settles the resize with its range unchanged.
  press_keys(ctx, "<Enter>");
  EXPECT_EQ(mode_name(kit), "CELL MODE");
  EXPECT_EQ(undo_steps(kit), 0u);
  EXPECT_EQ(layout_of(ws), (Layout{"M:r@1,1", "M:plain@4,1"}));
}

TEST(CellMode, ResizeOfACellWithSeveralResizableElementsDoesNothingAndSaysSo)
{
  KindKit kit = cell_kit();
  auto& ctx = *kit.ctx;
  const auto first = ResizableMark::create("r1");
  ASSERT_TRUE(place(*kit.ws, first, 1, 1));
  // A second resizable mark in the same cell, so the cursor cell has two candidates.
  ASSERT_TRUE(place(*kit.ws, ResizableMark::create("r2"), 1, 1));
  ctx.set_pos({1, 1});

  std::vector<std::string> debug;
  {
    // Captures debug-level messages while both attempts run.
    test::LogCapture log(G_LOG_LEVEL_DEBUG);
    press_keys(ctx, "R");
    // Run where a step would be recorded: nothing happened, so nothing is.
    EXPECT_FALSE(ctx.with_diff_if([&] { return cell_mode(kit).resize(); }));
    debug = log.debug;
  }

  // One message for the "R" key and one for the direct call inside with_diff_if, each at the same
  // source line.
  EXPECT_EQ(debug, (std::vector<std::string>(2, "mode_cell:49: todo is called!!!!!!!!!!!")));
  EXPECT_EQ(mode_name(kit), "CELL MODE");
  // Neither attempt set an element to edit.
  EXPECT_EQ(ctx.edit_elm, nullptr);
  EXPECT_EQ(undo_steps(kit), 0u);
}

// --- Pointer

TEST(CellMode, ClicksPutTheCursorOnTheClickedCellAndTheRightOneOpensTheMenu)
{
  KindKit kit = cell_kit();
  auto& ctx = *kit.ctx;
  auto& cell = cell_mode(kit);
  // A left press moves the cursor to the cell under the point.
  EXPECT_TRUE(cell.on_press_left_button(centre_of(*kit.ws, {3, 2})));
  EXPECT_EQ(ctx.get_now_cell(), (CellPos{3, 2}));
  // Empties the log, so the last line checked below comes from the right click.
  kit.take_log();

  EXPECT_TRUE(cell.on_press_right_button(centre_of(*kit.ws, {1, 4})));
  EXPECT_EQ(ctx.get_now_cell(), (CellPos{1, 4})) << "moved before the menu opened";
  const Log log = kit.take_log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "menu:show CELL MODE");
}

TEST(CellMode, DragOverTwoCellsEntersTheSelectCellModeFromTheStartCell)
{
  KindKit kit = cell_kit();
  auto& ctx = *kit.ctx;
  auto& cell = cell_mode(kit);
  const auto start = centre_of(*kit.ws, {2, 3});
  // A point 2 px right of and 1 px below the centre stays in the same cell, so no selection
  // starts.
  const auto near = Point(start.get_x() + 2, start.get_y() + 1);
  EXPECT_FALSE(cell.on_drag_with_left_button(start, near)) << "within one cell";
  EXPECT_EQ(mode_name(kit), "CELL MODE");

  // The cursor is put far away to show that the selection starts from the drag's start cell, not
  // from the cursor.
  ctx.set_pos({7, 7});
  EXPECT_TRUE(cell.on_drag_with_left_button(start, centre_of(*kit.ws, {5, 1})));
  EXPECT_EQ(mode_name(kit), "SELECT CELL MODE");
  ASSERT_TRUE(ctx.selected_range);
  // The drag runs from (2,3) to (5,1), and the range is held by its lowest and highest corners,
  // (2,1)-(5,3). The current cell is the drag's end.
  EXPECT_EQ(ctx.selected_range->to_string(), "(2, 1)-(5, 3)");
  EXPECT_EQ(ctx.get_now_cell(), (CellPos{5, 1}));

  // Further drag events go to the select-cell mode.
  auto& select = dynamic_cast<CtrlSelectCellMode&>(*ctx.get_now_mode());
  EXPECT_TRUE(select.on_drag_with_left_button(start, centre_of(*kit.ws, {0, 0})));
  // The range stays anchored at the start cell (2,3), so dragging to (0,0) gives (0,0)-(2,3).
  EXPECT_EQ(ctx.selected_range->to_string(), "(0, 0)-(2, 3)");
}

} // namespace
} // namespace velkaro::test
