// Blocks of the select-cell mode and pastes over occupied cells, on the
// large generated diagram and on small ones, as a user keys them: nothing
// outside what the user selected or covers is lost, every element keeps
// its parts and labels (the saved document reads back as the same
// document), and a refusal changes nothing, records no step and says why.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq/seq_modes_for_test.h"
#include "seq_diagram.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

using Cols = SeqDiagramColumns;

// How many elements of each type the document holds.
std::map<std::string, int> census(ModelWorkspace& ws)
{
  std::map<std::string, int> counts;
  ws.get_cells()->foreach([&](int32_t, int32_t, const ElementPtr& head) {
    head->foreach([&](const ElementPtr& e) { ++counts[e->get_type_name()]; });
    return true;
  });
  return counts;
}

// The kit's document becomes the generated diagram of n messages, saved.
void generate(SeqKit& kit, int n)
{
  seq_generate_diagram(*kit.ws, n);
  kit.ws->clear_in_process();
  kit.ws->modified = false;
}

// Keys that select a block from the cursor: right columns - 1 times, down
// rows - 1 times.
std::string select_keys(int columns, int rows)
{
  return "v" + std::string(static_cast<size_t>(columns - 1), 'l') + std::string(static_cast<size_t>(rows - 1), 'j');
}

struct RefusedBlock {
  std::string name;
  CellPos cursor;
  int columns;
  int rows;
  std::string key;
  std::string alert;
};

// One selected cell among the message lines and texts of the large
// diagram's first rows, and a 3 x 4 block among its life lines, cannot open
// or close cells without tearing what crosses them: before, such a block
// deleted both fragments of the first rows and moved message labels a row
// away from their arrows.
TEST(SeqBlocks, ABlockThatWouldTearAnElementApartChangesNothingAndSaysWhy)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<RefusedBlock> cases{
      {"one cell, insert", {3, 4}, 1, 1, "i",
       "No cells are opened there: the message at (14, 4) reaches outside the block's columns."},
      {"one cell, append", {3, 4}, 1, 1, "a",
       "No cells are opened there: the message at (2, 5) reaches outside the block's columns."},
      {"3 x 4, insert", {1, 3}, 3, 4, "i",
       "No cells are opened there: the fragment at (1, 2) reaches outside the block's columns."},
      {"3 x 4, delete", {1, 3}, 3, 4, "dd",
       "The block is not deleted: the fragment at (1, 2) reaches outside the block's columns."},
  };
  SeqKit kit;
  generate(kit, 500);
  const std::string before = kit.doc();
  LogCapture log;
  // A refused block changes nothing: the cases run one after another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit.keys("<Esc>");
    kit.go(c.cursor.x, c.cursor.y);
    kit.keys(select_keys(c.columns, c.rows));
    kit.keys(c.key);
    EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), 0u);
    EXPECT_FALSE(kit.ws->modified);
    ASSERT_FALSE(kit.main_window->alerts.empty());
    EXPECT_EQ(kit.main_window->alerts.back(), c.alert);
    EXPECT_EQ(log.criticals, LogCapture::Lines{});
  }
}

// Rows opened across the whole width of the large diagram inside its first
// fragments: the life lines, their boxes and the frames stretch over the
// new row, everything below it moves down whole with its labels, and
// nothing is lost. Closing the new row again gives the diagram back.
TEST(SeqBlocks, RowsOpenedAcrossTheWholeDiagramKeepEveryElementWhole)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  generate(kit, 60);
  const std::string before = kit.doc();
  const auto counts = census(*kit.ws);
  kit.go(0, 4);
  kit.keys(select_keys(Cols::ALT_RIGHT + 1, 2));
  kit.keys("i");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.undo_steps(), 1u);
  auto grown = census(*kit.ws);
  // Two new cells for each life line and for each edge of the two frames
  // and the box crossing the rows: nothing else comes, nothing goes.
  for (const char* kind : {"SeqLifeHead", "SeqMessage", "SeqMsgType", "SeqMsgLine", "SeqFragment",
                           "SeqSeparator", "SeqSepLine", "SeqTextElement"})
    EXPECT_EQ(grown[kind], counts.at(kind)) << kind;
  EXPECT_EQ(grown["SeqLifeLine"], counts.at("SeqLifeLine") + 2 * Cols::LIFE_LINES);
  EXPECT_EQ(grown["SeqFragLine"], counts.at("SeqFragLine") + 2 * 4);
  EXPECT_GT(grown["SeqExecSpec"], counts.at("SeqExecSpec"));
  kit.expect_reads_back_alike("rows opened");

  kit.go(0, 4);
  kit.keys(select_keys(Cols::ALT_RIGHT + 1, 2));
  kit.keys("dd");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(census(*kit.ws), counts);
  kit.expect_reads_back_alike("rows closed");
  kit.undo(2);
  EXPECT_EQ(kit.doc(), before);
}

// Columns closed between two life lines over their whole height: the life
// line on the right moves left, and both messages between them shrink, the
// one going left keeping its tip on the first life line. Before, the
// message going left moved whole, its tip out of the grid, and the block
// was refused.
TEST(SeqBlocks, ColumnsClosedBetweenLifeLinesShrinkTheMessagesEitherWay)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  add_two_life_lines(*kit.ws);
  const std::string before = kit.doc();
  kit.go(2, 1);
  kit.keys("<C-space>");
  kit.keys(select_keys(2, 7));
  kit.keys("dd");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_TRUE(at<SeqLifeHead>(*kit.ws, 3, 1));
  EXPECT_TRUE(at<SeqTextElement>(*kit.ws, 6, 2));
  const auto right = at<SeqMessage>(*kit.ws, 1, 3, 1);
  const auto left = at<SeqMessage>(*kit.ws, 3, 5, -1);
  ASSERT_TRUE(right);
  ASSERT_TRUE(left);
  EXPECT_EQ(right->get_tip(), at<SeqMsgLine>(*kit.ws, 3, 3));
  EXPECT_EQ(left->get_tip(), at<SeqMsgLine>(*kit.ws, 1, 5));
  EXPECT_TRUE(at<SeqMsgLine>(*kit.ws, 2, 3));
  EXPECT_TRUE(at<SeqMsgLine>(*kit.ws, 2, 5));
  EXPECT_FALSE(at<SeqMsgLine>(*kit.ws, 4, 3));
  EXPECT_FALSE(at<SeqMsgLine>(*kit.ws, 4, 5));
  kit.expect_reads_back_alike("columns closed");
  kit.keys("u");
  EXPECT_EQ(kit.doc(), before);
}

// The random script's keys "tm vljjjl" and "i" on its small diagram: the
// block would take the box and the message of the first life line away
// from the message lines crossing it. Before, the insert went through and
// left texts whose saved parent was no more in the document.
TEST(SeqBlocks, TheRandomScriptsBlockOverAMessageIsRefused)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  add_two_life_lines(*kit.ws);
  add_fragment(*kit.ws, 0, 9, 6, 12);
  ASSERT_TRUE(kit.ws->insert_separator({0, 11}));
  kit.ws->clear_in_process();
  const std::string before = kit.doc();
  kit.go(1, 3);
  kit.keys("tm");
  kit.keys("vljjjl");
  kit.keys("i");
  EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
  EXPECT_EQ(kit.doc(), before);
  ASSERT_FALSE(kit.main_window->alerts.empty());
  EXPECT_EQ(kit.main_window->alerts.back(),
            "No cells are opened there: the message at (1, 3) reaches outside the block's columns.");
  kit.expect_reads_back_alike("tm vljjjli");
}

struct StopCase {
  std::string name;
  CellPos cursor;
  bool vertical;
  std::string keys;
  // The life line's cells afterwards, from its first: "ll", or "ll!" for a
  // stopped one.
  std::vector<std::string> cells;
};

// Rows closed by dd, in the cell mode or over a selection, that take the
// stopped last cell of a life line: the stop goes on to the new last cell,
// as a life line shortened in the range mode keeps it. Before, the life
// line lost its stop. Columns closed in a vertical context take the life
// line whole.
TEST(SeqBlocks, RowsClosedOverTheLastCellOfALifeLineKeepItsStop)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<StopCase> cases{
      {"dd on the last row", {1, 4}, false, "dd", {"ll", "ll", "ll!"}},
      {"dd on a middle row", {1, 2}, false, "dd", {"ll", "ll", "ll!"}},
      {"a selected last cell closed", {1, 4}, false, "vdd", {"ll", "ll", "ll!"}},
      {"the last two rows closed", {1, 3}, false, "vjdd", {"ll", "ll!"}},
      {"the last rows closed across the box", {0, 2}, false, "vllljjdd", {"ll!"}},
      {"the column closed", {1, 3}, true, "dd", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    const auto head = life_line(*kit.ws, 1, 0, 4, true);
    const CellRange run = range(1, 2, 1, 3);
    ASSERT_TRUE(add_exec_spec(*kit.ws, 1, 2, 1, &run));
    const std::string before = kit.doc();
    if (c.vertical)
      kit.ctx->set_now_dir(CellDir::v);
    kit.go(c.cursor.x, c.cursor.y);
    kit.keys(c.keys);
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    std::vector<std::string> cells;
    for (int32_t y = 1; const auto ll = at<SeqLifeLine>(*kit.ws, 1, y); ++y)
      cells.push_back(ll->has_stop ? "ll!" : "ll");
    EXPECT_EQ(cells, c.cells);
    kit.expect_reads_back_alike(c.name);
    kit.undo(1);
    EXPECT_EQ(kit.doc(), before);
    kit.redo(1);
    kit.expect_reads_back_alike(c.name + ", redone");
  }
}

// A paste removes what stands in its way only when all that goes with it
// lies inside the cells the paste covers; otherwise nothing is pasted, no
// step is recorded and the alert says why.
TEST(SeqPaste, WhatStandsInTheWayGoesOnlyWhenItLiesInsideThePastedCells)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  life_line(*kit.ws, 1, 1, 6);
  const CellRange run = range(1, 3, 1, 4);
  ASSERT_TRUE(add_exec_spec(*kit.ws, 1, 3, 1, &run));
  put(*kit.ws, SeqTextElement::create_with_text(nullptr, "note"), 8, 2);
  put(*kit.ws, SeqTextElement::create_with_text(nullptr, "other"), 8, 6);
  kit.ws->clear_in_process();
  const std::string before = kit.doc();
  kit.go(8, 2);
  kit.keys("y");
  // On a life line's cell: its cut would take the cells below with it.
  kit.go(1, 4);
  kit.keys("p");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
  ASSERT_FALSE(kit.main_window->alerts.empty());
  EXPECT_EQ(kit.main_window->alerts.back(),
            "Nothing is pasted: the life-line cell at (1, 4) is in the way, and it goes only with the life-line "
            "cell at (1, 5), outside the pasted cells.");
  // Over a free text, which lies inside the pasted cell: replaced.
  kit.go(8, 6);
  kit.keys("p");
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_EQ(at<SeqTextElement>(*kit.ws, 8, 6)->get_text(), "note");
  // On empty cells.
  kit.go(10, 10);
  kit.keys("p");
  EXPECT_EQ(kit.undo_steps(), 2u);
  EXPECT_EQ(at<SeqTextElement>(*kit.ws, 10, 10)->get_text(), "note");
  kit.expect_reads_back_alike("pasted");
}

// A block of the large diagram pasted near its top: before, the paste cut
// what stood in the way of each copy with everything its cut took along,
// thousands of life-line and message cells far below the pasted block.
TEST(SeqPaste, ABlockPastedOverTheLargeDiagramRemovesNothingBeyondIt)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  generate(kit, 500);
  const std::string before = kit.doc();
  kit.go(0, 40);
  kit.keys(select_keys(10, 18));
  kit.keys("y");
  kit.go(0, 3);
  kit.keys("p");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
  ASSERT_FALSE(kit.main_window->alerts.empty());
  EXPECT_EQ(kit.main_window->alerts.back().rfind("Nothing is pasted: ", 0), 0u) << kit.main_window->alerts.back();
}

} // namespace
} // namespace velkaro::test
