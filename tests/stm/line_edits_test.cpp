// Rows and columns opened or deleted in the state-machine editor: a
// transition or a concurrency line that a line change runs through is
// stretched or shortened with it, so it still joins what it joined; a
// deletion that would cut it loose (the line holds where it ends) is
// refused, and the window says why; and so is an opening that would push
// an element out of the grid. Each change is one step that undoes back to
// the start.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cell_range.h"
#include "model/document_for_test.h"
#include "stm/doc/transaction.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_paths_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// Begin state (1,1) -> sink (5,1) along row 1; a path from the begin state
// down column 1 to (1,4), then right to an exit state at (4,4); a
// concurrency line down column 7 over rows 1..5.
void build(StmWorkspace& ws)
{
  ASSERT_TRUE(ws.insert_elm({1, 1}, "beginstate"));
  ASSERT_TRUE(ws.insert_elm({5, 1}, "sinkstate"));
  ASSERT_TRUE(ws.insert_elm({4, 4}, "exit"));
  const auto across = ws.insert_elm_4_edit({1, 1}, "transaction");
  ASSERT_NE(ws.resize(across, CellRange{{1, 1}, {5, 1}}, {1, 1}), nullptr);
  const auto down = ws.insert_elm_4_edit({1, 1}, "transaction");
  ASSERT_NE(ws.resize(down, CellRange{{1, 1}, {1, 4}}, {1, 1}), nullptr);
  const auto right = ws.insert_elm_4_edit({1, 4}, "transaction");
  ASSERT_NE(ws.resize(right, CellRange{{1, 4}, {4, 4}}, {1, 4}), nullptr);
  const auto bar = ws.insert_elm_4_edit({7, 1}, "concurrent");
  ASSERT_NE(ws.resize(bar, CellRange{{7, 1}, {7, 5}}, {7, 1}), nullptr);
  ws.clear_in_process();
}

TEST(StmLineEdits, ALineThroughATransitionStretchesOrShortensIt)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellPos at;
    const char* keys;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
    {"a column opened between the begin state and the sink", {3, 3}, "<space>o<space>",
     {"1,1: beginstate transaction(0,3) transaction(5,0)", "6,1: sinkstate", "8,1: concurrent(0,4)",
      "1,4: transaction(4,0)^", "5,4: exit"}},
    {"a column inserted at the sink's", {5, 3}, "<space>O<space>",
     {"1,1: beginstate transaction(0,3) transaction(5,0)", "6,1: sinkstate", "8,1: concurrent(0,4)",
      "1,4: transaction(3,0)^", "4,4: exit"}},
    {"a row opened under the begin state", {3, 1}, "o",
     {"1,1: beginstate transaction(4,0) transaction(0,4)", "5,1: sinkstate", "7,1: concurrent(0,5)",
      "1,5: transaction(3,0)^", "4,5: exit"}},
    {"a column deleted under the transition", {3, 0}, "<space>dd<space>",
     {"1,1: beginstate transaction(0,3) transaction(3,0)", "4,1: sinkstate", "6,1: concurrent(0,4)",
      "1,4: transaction(2,0)^", "3,4: exit"}},
    {"a row deleted under the path", {3, 2}, "dd",
     {"1,1: beginstate transaction(4,0) transaction(0,2)", "5,1: sinkstate", "7,1: concurrent(0,3)",
      "1,3: transaction(3,0)^", "4,3: exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    build(*kit.ws);
    const std::string start = kit.doc();
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    expect_one_step(kit, start, c.cells, c.name);
  }
}

// A line that holds where a transition or a concurrency line ends, or a
// state one ends at, is kept: deleting it would leave the line ending in
// empty space. So is one whose removal would turn a line element onto the
// other axis (fault: a transition stretched four columns wide and five rows
// down turned right when one of its rows was deleted, and the transition
// going on from its end was cut loose).
TEST(StmLineEdits, ALineWhoseRemovalWouldCutATransitionLooseIsNotDeleted)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellPos at;
    const char* keys;
    const char* alert;
    // The cells of the document, when not the one build() makes.
    const char* cells = nullptr;
  };
  const Case cases[] = {
    {"the sink's column", {5, 0}, "<space>dd<space>",
     "No column is deleted there: a transition or a concurrency line ends in it."},
    {"the exit state's row", {5, 4}, "dd", "No row is deleted there: a transition or a concurrency line ends in it."},
    {"the concurrency line's last row", {8, 5}, "dd",
     "No row is deleted there: a transition or a concurrency line ends in it."},
    {"a row of a line running down", {1, 3}, "dd", "No row is deleted there: a transition or a concurrency line would turn.",
     R"(<cell h="1" v="1"><transaction h="1" v="1" width="4" height="5"/></cell>)"
     R"(<cell h="1" v="6"><transaction h="1" v="6" height="2" pi="0" pv="1"/></cell>)"},
    {"a column of a line running right", {3, 1}, "<space>dd<space>",
     "No column is deleted there: a transition or a concurrency line would turn.",
     R"(<cell h="1" v="1"><transaction h="1" v="1" width="5" height="5"/></cell>)"
     R"(<cell h="6" v="1"><transaction h="6" v="1" width="2" pi="0" ph="1"/></cell>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    if (c.cells) {
      std::string error;
      ASSERT_TRUE(load_text(*kit.ws,
                            std::string(R"(<?xml version="1.0"?><workspace><element_cells>)") + c.cells +
                              "</element_cells></workspace>",
                            &error))
        << error;
    } else {
      build(*kit.ws);
    }
    expect_paths_joined(*kit.ws, "before");
    const std::string start = kit.doc();
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    EXPECT_EQ(kit.doc(), start);
    EXPECT_EQ(kit.undo_steps(), 0u);
    EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{c.alert});
    expect_paths_joined(*kit.ws, "after");
  }
}

// Opening a row or column inside the block of a line element that covers
// nearly as many lines across its axis as along it never turns it: the
// insertion stretches a line only along its axis.
TEST(StmLineEdits, OpeningsInsideALineKeepItsAxis)
{
  VELKARO_REQUIRE_GTK();
  const char* docs[] = {
    R"(<cell h="1" v="1"><transaction h="1" v="1" width="4" height="5"/></cell>)"
    R"(<cell h="1" v="6"><transaction h="1" v="6" height="2" pi="0" pv="1"/></cell>)",
    R"(<cell h="1" v="1"><transaction h="1" v="1" width="5" height="5"/></cell>)"
    R"(<cell h="6" v="1"><transaction h="6" v="1" width="2" pi="0" ph="1"/></cell>)",
  };
  for (const char* doc : docs) {
    for (const char* keys : {"o", "O", "<space>o<space>", "<space>O<space>"}) {
      SCOPED_TRACE(std::string(keys) + " in " + doc);
      StmKit kit;
      std::string error;
      ASSERT_TRUE(load_text(*kit.ws,
                            std::string(R"(<?xml version="1.0"?><workspace><element_cells>)") + doc +
                              "</element_cells></workspace>",
                            &error))
        << error;
      const auto line = std::dynamic_pointer_cast<StmTransaction>(kit.ws->elm_at({1, 1}));
      ASSERT_TRUE(line);
      const CellDir axis = line->get_dir();
      kit.go(3, 3);
      kit.keys(keys);
      EXPECT_EQ(line->get_dir(), axis);
      expect_paths_joined(*kit.ws, keys);
    }
  }
}

// Fault: "v" over a block, then "i", "a" or "dd", went back to the cell
// mode having changed nothing, recorded nothing and said nothing: nothing
// of a state machine moves with a block. The alert says why, and the
// selection stays.
TEST(StmLineEdits, BlockKeysSayWhyTheyChangeNothing)
{
  VELKARO_REQUIRE_GTK();
  const std::string why = "a state machine opens and deletes only whole rows and columns (o, O and dd in the cell mode).";
  struct Case {
    const char* keys;
    std::string alert;
  };
  const Case cases[] = {
    {"vlji", "No cells are opened there: " + why},
    {"vlja", "No cells are opened there: " + why},
    {"vljdd", "The block is not deleted: " + why},
    {"<space>vlji", "No cells are opened there: " + why},
    {"<space>vljdd", "The block is not deleted: " + why},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    StmKit kit;
    build(*kit.ws);
    const std::string start = kit.doc();
    kit.go(2, 2);
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
    EXPECT_EQ(kit.doc(), start);
    EXPECT_EQ(kit.undo_steps(), 0u);
    EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{c.alert});
  }
}

// Fault: "o" and "O" beside the grid's last row or column, where the line
// would push a text out of the grid, changed nothing and said nothing. The
// command bar names the text, or the grid's end for a line past it.
TEST(StmLineEdits, ALineThatWouldPushAnElementOutOfTheGridSaysSo)
{
  VELKARO_REQUIRE_GTK();
  const std::string row = "No row is opened there: the text \"down\" at (2, 65535) would be pushed out of the grid.";
  const std::string column =
    "No column is opened there: the text \"right\" at (65535, 3) would be pushed out of the grid.";
  struct Case {
    CellPos at;
    const char* keys;
    std::string refusal;
  };
  const Case cases[] = {
    {{2, 10}, "o", row},
    {{2, 10}, "O", row},
    {{2, 10}, "<C-space>o", column},
    {{2, 10}, "<C-space>O", column},
    {{4, 65535}, "o", "No row is opened there: the grid ends at row 65535."},
    {{65535, 5}, "<C-space>o", "No column is opened there: the grid ends at column 65535."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    StmKit kit;
    std::string error;
    ASSERT_TRUE(load_text(*kit.ws,
                          R"(<?xml version="1.0"?><workspace><element_cells>)"
                          R"(<cell h="65535" v="3"><stm_text h="65535" v="3">right</stm_text></cell>)"
                          R"(<cell h="2" v="65535"><stm_text h="2" v="65535">down</stm_text></cell>)"
                          "</element_cells></workspace>",
                          &error))
      << error;
    const std::string start = kit.doc();
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.doc(), start);
    EXPECT_EQ(kit.undo_steps(), 0u);
    EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{c.refusal});
    kit.expect_reads_back_alike(c.keys);
  }
}

} // namespace
} // namespace velkaro::test
