// The state-machine editor driven by keys and pointer events on a real
// canvas: the insert popup on empty cells and transition ends, transitions
// started on states and stretched in the range mode, paths continued,
// composites over a selection, texts, and what the cell mode leaves alone.
// The keys reach the canvas as a script sends them, without a current GTK
// event, and the popup still comes up at the cursor cell.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "common/cell_range.h"
#include "ctrl/text/mode_text.h"
#include "ctrl/undo/action_processor.h"
#include "model/document_for_test.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "stm/insert_list.h"
#include "stm/range_mode.h"
#include "stm/doc/text_element.h"
#include "stm/exporting_cnavas.h"
#include "stm/stm_draw_for_test.h"
#include "stm/stm_modes_for_test.h"
#include "support/log_capture.h"

namespace velkaro::test {
namespace {

const std::vector<std::string> kConcurrentMenu = {
  "_Concurrent",  "_Begin State", "_Sink State", "_Entry State", "E_xit State", "Te_rminate Node",
  "H_istory",     "C_onditional Pseudo State",   "J_unction",
};

// Picks the item labelled label of the popup that is up, as Return does.
void choose(const std::string& label)
{
  StmVKMenu* menu = shown_popup();
  ASSERT_NE(menu, nullptr) << "no popup to choose " << label << " from";
  ASSERT_NO_FATAL_FAILURE(choose_item(*menu, label));
  EXPECT_EQ(shown_popup(), nullptr);
}

TEST(StmEditor, InsertOnAnEmptyCellPopsUpTheMenuAtTheCursorCellAndRecordsNothing)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  kit.go(2, 1);
  StmVKMenu* menu = kit.popup_by_keys("i");
  ASSERT_NE(menu, nullptr) << "a script's key must bring the popup up too";
  EXPECT_EQ(labels_of(*menu), kConcurrentMenu);
  EXPECT_EQ(kit.undo_steps(), 0u);
  EXPECT_EQ(kit.mode_name(), "CELL MODE");

  // The menu's top-left corner is the cursor cell's bottom-right corner on
  // the screen.
  int wx = 0;
  int wy = 0;
  kit.harness->window.get_window()->get_origin(wx, wy);
  int cx = 0;
  int cy = 0;
  ASSERT_TRUE(kit.canvas->translate_coordinates(kit.harness->window, 0, 0, cx, cy));
  const Rectangle cell = kit.ws->grid->get_rect(2, 1);
  const auto at = StmInsertList::screen_position(*kit.ctx);
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->first, wx + cx + int(cell.x + cell.width));
  EXPECT_EQ(at->second, wy + cy + int(cell.y + cell.height));
  int mx = 0;
  int my = 0;
  gtk_widget_get_toplevel(GTK_WIDGET(menu->gobj()));
  gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(menu->gobj()))), &mx, &my);
  EXPECT_EQ(mx, at->first);
  EXPECT_EQ(my, at->second);

  // Escape dismisses it, leaving nothing behind.
  menu_keys(*menu, "<Esc>");
  settle();
  EXPECT_EQ(shown_popup(), nullptr);
  EXPECT_EQ(kit.undo_steps(), 0u);
  EXPECT_TRUE(kit.cells().empty());
}

TEST(StmEditor, ThePopupIsWalkedWithHjklWithoutWrapping)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* keys;
    const char* selected;
  };
  const Case cases[] = {
    {"j", "_Concurrent"},        {"l", "_Concurrent"},  {"k", "J_unction"},      {"h", "J_unction"},
    {"jj", "_Begin State"},      {"jjk", "_Concurrent"}, {"jk", "_Concurrent"},  {"kj", "J_unction"},
    {"kk", "C_onditional Pseudo State"}, {"<C-j>", "_Concurrent"}, {"<C-l>l", "_Begin State"},
    {"J", ""},                   {"jjjjjjjjjjjj", "J_unction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    StmKit kit;
    StmVKMenu* menu = kit.popup_by_keys("i");
    ASSERT_NE(menu, nullptr);
    menu_keys(*menu, c.keys);
    EXPECT_EQ(selected_label(*menu), c.selected);
  }
}

TEST(StmEditor, ChoosingAPointKindPlacesItAsOneUndoStep)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<std::pair<std::string, std::string>> kinds = {
    {"_Begin State", "beginstate"}, {"_Sink State", "sinkstate"},   {"_Entry State", "entry"},
    {"E_xit State", "exit"},        {"Te_rminate Node", "terminate"}, {"H_istory", "history"},
    {"C_onditional Pseudo State", "conditional"}, {"J_unction", "junction"},
  };
  for (const auto& [label, name] : kinds) {
    SCOPED_TRACE(label);
    StmKit kit;
    kit.go(3, 2);
    ASSERT_NE(kit.popup_by_keys("i"), nullptr);
    choose(label);
    EXPECT_EQ(kit.cells(), (std::vector<std::string>{"3,2: " + name}));
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_FALSE(kit.ws->elm_at({3, 2})->in_process);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    kit.undo(1);
    EXPECT_TRUE(kit.cells().empty());
    kit.redo(1);
    EXPECT_EQ(kit.cells(), (std::vector<std::string>{"3,2: " + name}));
  }
}

TEST(StmEditor, ThePopupItemsTakeTheCursorCellOfTheirActivation)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  kit.go(1, 1);
  ASSERT_NE(kit.popup_by_keys("i"), nullptr);
  // The grab keeps the keys from the diagram; a cursor moved by other means
  // is where the state goes.
  kit.go(4, 4);
  choose("H_istory");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"4,4: history"}));
}

TEST(StmEditor, ATransitionStartsOnAStateStretchesInTheRangeModeAndSettles)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  put_state(*kit.ws, "beginstate", 1, 1);
  const std::string before = kit.doc();
  kit.go(1, 1);
  kit.keys("i");
  EXPECT_EQ(shown_popup(), nullptr);
  EXPECT_EQ(kit.mode_name(), "RANGE MODE");
  kit.keys("lll");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(3,0)"}));
  kit.keys("<Enter>");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(3,0)"}));
  const auto tr = stm_at<StmTransaction>(*kit.ws, 1, 1);
  ASSERT_NE(tr, nullptr);
  EXPECT_TRUE(tr->get_is_start());
  EXPECT_FALSE(tr->in_process);
  EXPECT_EQ(kit.undo_steps(), 1u);
  kit.undo(1);
  EXPECT_EQ(kit.doc(), before);

  // "a" at the end of the path goes on at once, as a child of the first.
  kit.redo(1);
  kit.go(4, 1);
  kit.keys("a");
  EXPECT_EQ(shown_popup(), nullptr);
  EXPECT_EQ(kit.mode_name(), "RANGE MODE");
  kit.keys("jj<Enter>");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(3,0)", "4,1: transaction(0,2)^"}));
  const auto next = stm_at<StmTransaction>(*kit.ws, 4, 1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->get_parent(), stm_at<StmTransaction>(*kit.ws, 1, 1));
  EXPECT_EQ(kit.undo_steps(), 2u);
  kit.undo(2);
  EXPECT_EQ(kit.doc(), before);
}

TEST(StmEditor, InsertAtATransitionEndOffersTheTransitionItemFirst)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  put_state(*kit.ws, "beginstate", 1, 1);
  kit.go(1, 1);
  kit.keys("ill<Enter>");
  kit.go(3, 1);
  StmVKMenu* menu = kit.popup_by_keys("i");
  ASSERT_NE(menu, nullptr);
  auto labels = kConcurrentMenu;
  labels.front() = "_Transaction";
  EXPECT_EQ(labels_of(*menu), labels);
  EXPECT_EQ(kit.undo_steps(), 1u);

  // The line item starts a turn of the path in the range mode.
  choose("_Transaction");
  EXPECT_EQ(kit.mode_name(), "RANGE MODE");
  EXPECT_EQ(kit.undo_steps(), 2u);
  kit.keys("j<Enter>");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(2,0)", "3,1: transaction(0,1)^"}));
  EXPECT_EQ(kit.undo_steps(), 2u);

  // A point kind ends the path on a new state at the turn's end.
  kit.go(3, 2);
  ASSERT_NE(kit.popup_by_keys("i"), nullptr);
  choose("_Sink State");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(2,0)", "3,1: transaction(0,1)^",
                                                   "3,2: sinkstate"}));
  EXPECT_EQ(kit.undo_steps(), 3u);
}

TEST(StmEditor, InsertOnAStateATransitionEndsOnOffersThePopupBeforeTheState)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  put_state(*kit.ws, "beginstate", 1, 1);
  put_state(*kit.ws, "sinkstate", 3, 1);
  kit.go(1, 1);
  kit.keys("ill<Enter>");
  const std::string before = kit.doc();
  const size_t steps = kit.undo_steps();
  kit.go(3, 1);
  StmVKMenu* menu = kit.popup_by_keys("i");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(labels_of(*menu).front(), "_Transaction");
  // The cell anchors the sink state: a point kind places nothing, and
  // leaves no empty step behind.
  choose("_Begin State");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), steps);
}

TEST(StmEditor, ADoubleClickWhereInsertPopsUpTheMenuDoesOnlyThatAndTheItemIsInsertedAsFromInsert)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    bool on_a_path_end;  // (3, 1), where a transition from a state ends
    const char* label;   // "" dismisses the popup
    const char* keys;    // afterwards
    std::vector<std::string> cells;
  };
  const std::vector<std::string> path = {"1,1: beginstate transaction(2,0)"};
  const Case cases[] = {
    {"concurrency line", false, "_Concurrent", "jj<Enter>", {"3,1: concurrent(0,2)"}},
    {"point kind", false, "_Begin State", "", {"3,1: beginstate"}},
    {"dismissed", false, "", "", {}},
    {"turn of a path", true, "_Transaction", "jj<Enter>", {path[0], "3,1: transaction(0,2)^"}},
    {"state ending a path", true, "_Sink State", "", {path[0], "3,1: sinkstate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    if (c.on_a_path_end) {
      put_state(*kit.ws, "beginstate", 1, 1);
      kit.go(1, 1);
      kit.keys("ill<Enter>");
    }
    const size_t steps = kit.undo_steps();
    StmVKMenu* menu = kit.popup_by_double_press({3, 1});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(labels_of(*menu).front(), c.on_a_path_end ? "_Transaction" : "_Concurrent");
    // Nothing else happened: no text, no transition, nothing recorded.
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.cells(), c.on_a_path_end ? path : std::vector<std::string>{});
    EXPECT_EQ(kit.undo_steps(), steps);

    if (*c.label) {
      choose(c.label);
    } else {
      // Escape takes the menu down at once.
      menu_keys(*menu, "<Esc>");
      EXPECT_EQ(shown_popup(), nullptr);
    }
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.cells(), c.cells);
    EXPECT_EQ(kit.undo_steps(), steps + (*c.label ? 1 : 0));
    EXPECT_EQ(kit.doc().find("<stm_text"), std::string::npos) << kit.doc();
  }
}

TEST(StmEditor, ATextModeLeftWithANewTextStillEmptyLeavesNoTextAndNoStep)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    void (*enter)(StmKit& kit);
    const char* leave;  // keys; "" leaves by a click on another cell
  };
  const Case cases[] = {
    {"append, escape", [](StmKit& kit) { kit.keys("a"); }, "<Esc>"},
    {"append to the end, escape", [](StmKit& kit) { kit.keys("A"); }, "<Esc>"},
    {"append-text, escape", [](StmKit& kit) { kit.keys("tt"); }, "<Esc>"},
    {"T, typed and rubbed out", [](StmKit& kit) { kit.keys("Tab<BS><BS>"); }, "<Esc>"},
    {"append, a click elsewhere", [](StmKit& kit) { kit.keys("a"); }, ""},
    // Inside a composite insert pops up nothing, so the double click goes
    // on to append.
    {"double click inside a composite", [](StmKit& kit) { kit.double_press({3, 3}); }, "<Esc>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_TRUE(kit.ws->insert_multi_elm("composite", CellRange{{2, 2}, {4, 4}}));
    kit.ws->clear_in_process();
    const std::string before = kit.doc();
    kit.go(3, 3);
    c.enter(kit);
    ASSERT_EQ(kit.mode_name(), "INSERT MODE (CELL)");
    ASSERT_EQ(kit.cells(), (std::vector<std::string>{"2,2: composite(2,2)", "3,3: stm_text:"}));
    if (*c.leave)
      kit.keys(c.leave);
    else
      kit.click({6, 6});
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), 0u);
    EXPECT_EQ(kit.redo_steps(), 0u);
  }
}

TEST(StmEditor, AnEmptyTextBesideALineElementGoesWhenTheTextModeIsLeft)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    const char* line;
    const char* text;
    const char* keys;
    std::vector<std::string> cells;
    size_t steps;
  };
  const Case cases[] = {
    // As a double click on an empty cell used to leave it, and saved.
    {"hidden before a concurrency line", "concurrent", "", "c<Esc>", {"2,1: concurrent(0,2)"}, 1},
    // A path continued from a text's cell, then the text rubbed out: the
    // emptying and the removal are one step.
    {"emptied before a transition", "transaction", "go", "c0D<Esc>", {"2,1: transaction(0,2)"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_TRUE(kit.ws->add_text({2, 1}));
    const auto text = stm_at<StmTextElement>(*kit.ws, 2, 1);
    text->set_text(c.text);
    kit.ws->may_updated(text);
    const auto line = kit.ws->insert_elm_4_edit({2, 1}, c.line);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(kit.ws->resize(line, CellRange{{2, 1}, {2, 3}}, {2, 1}), nullptr);
    kit.ws->clear_in_process();
    const std::string before = kit.doc();
    kit.go(2, 1);
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.cells(), c.cells);
    EXPECT_EQ(kit.doc().find("<stm_text"), std::string::npos) << kit.doc();
    EXPECT_EQ(kit.undo_steps(), c.steps);
    kit.undo(c.steps);
    EXPECT_EQ(kit.doc(), before);
  }
}

TEST(StmEditor, InsertInsideACompositeOrOnATransitionsMiddleDoesNothing)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  ASSERT_TRUE(kit.ws->insert_multi_elm("composite", CellRange{{0, 0}, {3, 3}}));
  put_state(*kit.ws, "beginstate", 1, 5);
  kit.ws->clear_in_process();
  kit.go(1, 5);
  kit.keys("illll<Enter>");
  const std::string before = kit.doc();
  const size_t steps = kit.undo_steps();
  for (const CellPos cell : {CellPos{2, 2}, CellPos{3, 5}}) {
    SCOPED_TRACE(cell.to_string());
    kit.go(cell.x, cell.y);
    kit.keys("i");
    EXPECT_EQ(shown_popup(), nullptr);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), steps);
  }
}

TEST(StmEditor, CopyAndCutTakeNothing)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  put_state(*kit.ws, "junction", 1, 1);
  const std::string before = kit.doc();
  kit.go(1, 1);
  kit.keys("yx<Del><C-x><C-c>p");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
  EXPECT_FALSE(kit.ctx->get_has_yanked());
}

TEST(StmEditor, TextsAreAddedWithAppendAndEditedWithChange)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  kit.go(2, 0);
  kit.keys("a");
  EXPECT_EQ(kit.mode_name(), "INSERT MODE (CELL)");
  kit.keys("go<Esc><Esc>");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"2,0: stm_text:go"}));
  kit.keys("c");
  EXPECT_EQ(kit.mode_name(), "NORMAL MODE (TEXT)");
  kit.keys("<Esc>");
  // "c" on a cell without a text does nothing.
  put_state(*kit.ws, "exit", 4, 0);
  kit.go(4, 0);
  kit.keys("c");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.undo_steps(), 1u);
}

TEST(StmEditor, NextAndPreviousElementStopOnlyAtStates)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  ASSERT_TRUE(kit.ws->insert_multi_elm("composite", CellRange{{0, 2}, {1, 3}}));
  put_state(*kit.ws, "entry", 5, 0);
  put_state(*kit.ws, "exit", 1, 6);
  ASSERT_TRUE(kit.ws->add_text({3, 0}));
  kit.ws->clear_in_process();
  kit.go(0, 0);
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    kit.keys("w");
    seen.push_back(kit.cursor().to_string());
  }
  kit.keys("b");
  seen.push_back(kit.cursor().to_string());
  // Column by column: the exit state in column 1, then the entry state.
  EXPECT_EQ(seen, (std::vector<std::string>{"(1, 6)", "(5, 0)", "(5, 0)", "(1, 6)"}));
}

TEST(StmEditor, InsertCompositeOverASelectionReturnsToTheCellMode)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  kit.go(1, 1);
  kit.keys("vljj");
  EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
  kit.keys("I");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: composite(1,2)"}));
  EXPECT_EQ(in_process_count(*kit.ws), 0);
  EXPECT_EQ(kit.undo_steps(), 1u);
  kit.undo(1);
  EXPECT_TRUE(kit.cells().empty());
}

// A composite over more cells than a document may cover (its reader would
// refuse the saved file) is not made: nothing stored or recorded, the mode
// stays, and the window says why.
TEST(StmEditor, ACompositeOverMoreCellsThanADocumentHoldsIsRefusedWithAMessage)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  kit.go(0, 0);
  kit.keys("v");
  // Stretched as 2,100 presses of "l" and of "j" would.
  kit.go(2100, 2100);
  kit.ctx->selected_range = CellRange::create({0, 0}, {2100, 2100});
  ASSERT_EQ(kit.mode_name(), "SELECT CELL MODE");
  kit.keys("I");
  EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
  EXPECT_TRUE(kit.cells().empty());
  EXPECT_EQ(kit.undo_steps(), 0u);
  EXPECT_EQ(kit.command_bar->refusals,
            std::vector<std::string>{"No composite state is made there: the diagram would cover more than 4194304 cells."});
  // A smaller one is made and reads back.
  kit.keys("<Esc>");
  kit.go(0, 0);
  kit.keys("v");
  kit.go(1500, 1500);
  kit.ctx->selected_range = CellRange::create({0, 0}, {1500, 1500});
  kit.keys("I");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"0,0: composite(1500,1500)"}));
  kit.expect_reads_back("a composite of 1501 by 1501 cells");
}

TEST(StmEditor, ALineStretchedLeftOfItsStartIsBackWhenTheCursorReturns)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  put_state(*kit.ws, "beginstate", 3, 1);
  kit.go(3, 1);
  kit.keys("il");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"3,1: beginstate transaction(1,0)"}));
  kit.keys("hh");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"3,1: beginstate"}));
  kit.keys("hlll");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"3,1: beginstate transaction(1,0)"}));
  kit.keys("<Enter>");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"3,1: beginstate transaction(1,0)"}));
  EXPECT_EQ(kit.undo_steps(), 1u);
}

TEST(StmEditor, ResizeStretchesAComposite)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  ASSERT_TRUE(kit.ws->insert_multi_elm("composite", CellRange{{1, 1}, {2, 2}}));
  kit.ws->clear_in_process();
  kit.go(1, 1);
  kit.keys("R");
  EXPECT_EQ(kit.mode_name(), "RANGE MODE");
  EXPECT_EQ(kit.cursor(), (CellPos{2, 2}));
  kit.keys("lj<Enter>");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: composite(2,2)"}));
  EXPECT_EQ(kit.undo_steps(), 1u);
  kit.undo(1);
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: composite(1,1)"}));
}

// "i<Enter>" on a state that a transition leaves: the new transition is
// settled where it started, of no length. It is no element: nothing is
// stored and no step recorded, as a cancelled insertion, and the transition
// there keeps its place and its arrow head.
TEST(StmEditor, ATransitionSettledWithoutLengthIsNotStored)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  put_state(*kit.ws, "beginstate", 1, 1);
  put_state(*kit.ws, "exit", 5, 1);
  kit.go(1, 1);
  kit.keys("illll<Enter>");
  ASSERT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(4,0)", "5,1: exit"}));
  const auto first = stm_at<StmTransaction>(*kit.ws, 1, 1);
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->get_is_end());
  const std::string one = kit.doc();
  ASSERT_EQ(kit.undo_steps(), 1u);
  for (const char* keys : {"i<Enter>", "a<Enter>", "ilh<Enter>"}) {
    SCOPED_TRACE(keys);
    kit.go(1, 1);
    kit.keys(keys);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.doc(), one);
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_TRUE(first->get_is_end());
    EXPECT_TRUE(first->get_children().empty());
  }
  kit.expect_reads_back("after the transitions of no length");
}

// Keys that change nothing record nothing, so that the next "u" takes back
// what the user did before them: a cut or a delete over a range, a paste
// of a range that held nothing, a transition stretched left of its start
// and settled there, a composite pulled left of its anchor.
TEST(StmEditor, KeysThatChangeNothingRecordNoStep)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    const char* keys;
  };
  const Case cases[] = {
    {"x over a range", "vjlx"},
    {"<Del> over a range", "vjl<Del>"},
    {"p after a range y", "vjly<Esc>p"},
    {"a transition stretched left and settled", "<Esc>ihh<Enter>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    put_state(*kit.ws, "beginstate", 4, 4);
    ASSERT_TRUE(kit.ws->insert_multi_elm("composite", CellRange{{7, 7}, {8, 8}}));
    kit.ws->clear_in_process();
    // One step of the user's own first.
    kit.go(1, 1);
    kit.keys("I");
    kit.keys("<Esc>");
    kit.go(10, 10);
    kit.keys("vlI");
    ASSERT_EQ(kit.undo_steps(), 1u);
    const std::string before = kit.doc();
    kit.go(4, 4);
    kit.keys(c.keys);
    kit.keys("<Esc>");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), 1u);
  }
  // The composite pulled left of its anchor.
  StmKit kit;
  ASSERT_TRUE(kit.ws->insert_multi_elm("composite", CellRange{{7, 7}, {8, 8}}));
  kit.ws->clear_in_process();
  const std::string before = kit.doc();
  kit.go(7, 7);
  kit.keys("Rhhhh<Enter>");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
}

// A text stands where the editor puts a line element or a composite too: a
// path continued from the text's cell, a composite made over a selection
// that starts on it. Every text of a state machine is free, so the text is
// still drawn there (it was not: only a text alone in its cell was), and
// the saved document opens again.
TEST(StmEditor, ATextWhereAPathContinuesOrACompositeIsMadeIsDrawnAndReadsBack)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    const char* keys;  // at the text's cell (4, 1)
    std::vector<std::string> cells;
  };
  const Case cases[] = {
    {"a path continued from the text's cell", "ajj<Enter>",
     {"1,1: beginstate transaction(3,0)", "4,1: stm_text:Wait transaction(0,2)^"}},
    {"a composite over a selection from the text's cell", "vljjI",
     {"1,1: beginstate transaction(3,0)", "4,1: stm_text:Wait composite(1,2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    kit.go(4, 1);
    kit.keys("aWait<Esc><Esc>");
    put_state(*kit.ws, "beginstate", 1, 1);
    kit.go(1, 1);
    kit.keys("illl<Enter>");
    kit.go(4, 1);
    kit.keys(c.keys);
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    ASSERT_EQ(kit.cells(), c.cells);
    kit.expect_reads_back(c.name);

    // The ink inside the text's box, exported, with the text and with the
    // same text emptied.
    const auto text = stm_at<StmTextElement>(*kit.ws, 4, 1);
    ASSERT_TRUE(text);
    const auto inked = [&] {
      const Rectangle cell = kit.ws->grid->get_rect(4, 1);
      const Rectangle r = text->get_rect();
      const Rectangle box{cell.x + r.x, cell.y + r.y, r.width, r.height};
      const Rectangle all = kit.ws->grid->get_range_rect(CellRange{{0, 0}, {6, 4}});
      TempDir dir;
      const auto exporter = ViewExportingCnavas::create<StmExportingCnavas>(kit.ctx, all);
      EXPECT_TRUE(exporter->export_png(dir.file("text.png"))) << exporter->get_last_error();
      const StmProbe probe{Cairo::ImageSurface::create_from_png(dir.file("text.png")), all.x, all.y};
      return probe.inked(box);
    };
    const int with_text = inked();
    text->set_text("");
    kit.ws->may_updated(text);
    EXPECT_GT(with_text, inked() + 10);
  }
}

TEST(StmEditor, TheRangeModeLeavesAnUnknownElementAloneWithAWarning)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  put_state(*kit.ws, "history", 1, 1);
  const std::string before = kit.doc();
  kit.go(1, 1);
  kit.ctx->edit_elm = kit.ws->elm_at({1, 1});
  LogCapture log;
  ASSERT_TRUE(kit.ctx->change_to<StmRangeMode>([](StmRangeMode& m) { m.mode = CtrlRangeModeModes::resize; }));
  kit.keys("lj");
  EXPECT_EQ(log.warnings, (LogCapture::Lines{"mode_range:30: unknown update type : StmHistory",
                                             "mode_range:30: unknown update type : StmHistory"}));
  kit.keys("<Esc>");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
}

// Fault: a row opened or removed in a composite over side x side cells
// laid the composite out at each of its lines and, each time, took its
// need out of all its lines and put it back: a time in the square of its
// side (half a second for the largest a document may hold). Now each
// layout asks its rectangle once, and four times the side costs about
// four times as much, in it and beside it; undo gives the document back.
TEST(StmEditor, ARowOpenedOrRemovedThroughALargeCompositeCostsItsLinesOnce)
{
  VELKARO_REQUIRE_GTK();
  // The needs moved through lines by keys pressed at cell.
  const auto moved = [](int32_t side, const CellPos& cell, const char* keys) {
    StmKit kit;
    std::string error;
    EXPECT_TRUE(load_text(*kit.ws,
                          R"(<workspace><element_cells><cell h="0" v="0"><composite width=")" + std::to_string(side - 1) +
                            R"(" height=")" + std::to_string(side - 1) + R"("/></cell></element_cells></workspace>)",
                          &error))
      << error;
    const std::string before = document_of(*kit.ws);
    kit.go(cell.x, cell.y);
    const uint64_t start = kit.ws->get_cells()->get_needs_moved();
    kit.keys(keys);
    const uint64_t cost = kit.ws->get_cells()->get_needs_moved() - start;
    EXPECT_EQ(kit.undo_steps(), 1u);
    kit.keys("u");
    EXPECT_EQ(document_of(*kit.ws), before);
    return cost;
  };
  for (const char* keys : {"o", "O", "dd"}) {
    for (const bool beside : {false, true}) {
      SCOPED_TRACE(std::string(keys) + (beside ? " beside it" : " in it"));
      const uint64_t small = moved(64, {beside ? 66 : 5, 5}, keys);
      const uint64_t large = moved(256, {beside ? 258 : 5, 5}, keys);
      EXPECT_LT(large, 8 * small + 64) << small << " needs moved, then " << large;
    }
  }
}

} // namespace
} // namespace velkaro::test
