// A row or column deleted under the transition a path starts with takes
// that transition, and only what else the line holds: the transitions
// going on from it (at its end, or branching off along it), drawn by keys
// or through the insert popup, stay where they are and stand on their own,
// each the start of a path of its own; and so does what a file names the
// child of the transition elsewhere (a composite state, a state, a text).
// One undo brings back the deleted transition with what went on from it
// joined to it again.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/document_for_test.h"
#include "stm/doc/transaction.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_paths_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// A begin state at (1, 1) with a path right to a sink at (6, 1), and a
// junction on it at (3, 1) from which a branch runs down to an exit at
// (3, 4).
const StmDrawing kBranchDown = {
  {{"beginstate", {1, 1}}, {"junction", {3, 1}}, {"sinkstate", {6, 1}}, {"exit", {3, 4}}},
  {{{1, 1}, "illlll<Enter>"}, {{3, 1}, "ijjj<Enter>"}},
};

// A begin state at (1, 1) with a path right to (4, 1) that turns there,
// through the insert popup, down to a sink at (4, 4).
const StmDrawing kTurnByPopup = {
  {{"beginstate", {1, 1}}, {"sinkstate", {4, 4}}},
  {{{1, 1}, "illl<Enter>"}, {{4, 1}, "popup jjj<Enter>"}},
};

// A begin state at (1, 1) with a path down to (1, 4) that turns there
// right to an exit at (4, 4).
const StmDrawing kTurnDownRight = {
  {{"beginstate", {1, 1}}, {"exit", {4, 4}}},
  {{{1, 1}, "ijjj<Enter>"}, {{1, 4}, "alll<Enter>"}},
};

// Fault: the deletion took the deleted transition's descendants with it,
// wherever they lay: the branch in column 3, between two states that
// stay, went with column 1.
TEST(StmStandingPaths, WhatGoesOnFromADeletedTransitionStaysAndStandsOnItsOwn)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    const StmDrawing& drawing;
    std::vector<std::string> drawn;
    CellPos at;
    const char* keys;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
    {"a branch, the path's first column deleted", kBranchDown,
     {"1,1: beginstate transaction(5,0)", "3,1: junction transaction(0,3)^", "6,1: sinkstate", "3,4: exit"},
     {1, 1}, "<space>dd<space>",
     {"2,1: junction transaction(0,3)", "5,1: sinkstate", "2,4: exit"}},
    {"a turn drawn through the popup, the path's first column deleted", kTurnByPopup,
     {"1,1: beginstate transaction(3,0)", "4,1: transaction(0,3)^", "4,4: sinkstate"},
     {1, 3}, "<space>dd<space>",
     {"3,1: transaction(0,3)", "3,4: sinkstate"}},
    {"a turn, the path's first row deleted", kTurnDownRight,
     {"1,1: beginstate transaction(0,3)", "1,4: transaction(3,0)^", "4,4: exit"},
     {3, 1}, "dd",
     {"1,3: transaction(3,0)", "4,3: exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_NO_FATAL_FAILURE(draw_by_keys(kit, c.drawing));
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    ASSERT_EQ(kit.cells(), c.drawn);
    const size_t steps = kit.undo_steps();
    const std::string drawn = kit.doc();
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.cells(), c.cells);
    EXPECT_EQ(kit.undo_steps(), steps + 1);
    EXPECT_TRUE(kit.command_bar->refusals.empty());
    expect_paths_joined(*kit.ws, "after the deletion");
    // Saved without the parent it had, and read back alike.
    EXPECT_EQ(kit.doc().find("pi="), std::string::npos) << kit.doc();
    kit.expect_reads_back_alike("after the deletion");
    const std::string after = kit.doc();

    // One undo joins the path again; redo cuts it loose again.
    kit.undo(1);
    EXPECT_EQ(kit.cells(), c.drawn);
    EXPECT_EQ(kit.doc(), drawn);
    expect_paths_joined(*kit.ws, "undone");
    kit.redo(1);
    EXPECT_EQ(kit.cells(), c.cells);
    EXPECT_EQ(kit.doc(), after);
  }
}

// What hangs on a transition that stands on its own once its parent went
// stays with it: a path of three parts keeps its last two joined when its
// first goes, and the turn keeps its place in its cell, before a second
// path leaving the same junction.
TEST(StmStandingPaths, APathCutLooseKeepsItsOwnTurnsAndItsPlacesInItsCells)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  std::string error;
  ASSERT_TRUE(load_text(*kit.ws,
                        R"(<?xml version="1.0"?><workspace><element_cells>)"
                        R"(<cell h="1" v="1"><beginstate h="1" v="1"/><transaction h="1" v="1" width="3"/></cell>)"
                        R"(<cell h="4" v="1"><junction h="4" v="1"/>)"
                        R"(<transaction h="4" v="1" height="3" pi="1" ph="1"/><transaction h="4" v="1" width="2"/></cell>)"
                        R"(<cell h="4" v="4"><transaction h="4" v="4" width="2" pi="1" pv="1"/></cell>)"
                        R"(<cell h="6" v="4"><sinkstate h="6" v="4"/></cell>)"
                        "</element_cells></workspace>",
                        &error))
    << error;
  ASSERT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(3,0)",
                                                    "4,1: junction transaction(0,3)^ transaction(2,0)",
                                                    "4,4: transaction(2,0)^", "6,4: sinkstate"}));
  expect_paths_joined(*kit.ws, "before");
  const std::string start = kit.doc();
  kit.go(1, 2);
  kit.keys("<space>dd<space>");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"3,1: junction transaction(0,3) transaction(2,0)",
                                                    "3,4: transaction(2,0)^", "5,4: sinkstate"}));
  EXPECT_EQ(kit.undo_steps(), 1u);
  expect_paths_joined(*kit.ws, "after the deletion");
  kit.expect_reads_back_alike("after the deletion");
  const auto turn = kit.ws->elm_at({3, 1})->get_next();
  ASSERT_TRUE(std::dynamic_pointer_cast<StmTransaction>(turn));
  EXPECT_FALSE(std::static_pointer_cast<StmTransaction>(turn)->get_is_end());
  kit.undo(1);
  EXPECT_EQ(kit.doc(), start);
}

// Fault: a composite state, a state or a text lying elsewhere that a file
// names the child of a transition went with the transition when the row
// or column it starts on was deleted, and the document was saved without
// them. Only what the deleted line holds goes; they stand on their own
// where they were, moved only by the line, and one undo brings them back
// under the transition.
TEST(StmStandingPaths, WhatAFileNamesTheChildOfADeletedTransitionStaysAndStandsOnItsOwn)
{
  VELKARO_REQUIRE_GTK();
  const std::string file =
    R"(<?xml version="1.0"?><workspace><element_cells>)"
    R"(<cell h="1" v="1"><beginstate h="1" v="1"/><transaction h="1" v="1" width="5"/></cell>)"
    R"(<cell h="3" v="4"><composite h="3" v="4" width="2" height="2" pi="1" ph="1" pv="1"/></cell>)"
    R"(<cell h="8" v="3"><exit h="8" v="3" pi="1" ph="1" pv="1"/></cell>)"
    R"(<cell h="6" v="8"><stm_text h="6" v="8" pi="1" ph="1" pv="1">far</stm_text></cell>)"
    "</element_cells></workspace>";
  struct Case {
    const char* name;
    CellPos at;
    const char* keys;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
    {"the transition's column deleted", {1, 0}, "<C-space>dd",
     {"7,3: exit", "2,4: composite(2,2)", "5,8: stm_text:far"}},
    {"the transition's row deleted", {0, 1}, "<S-space>dd",
     {"8,2: exit", "3,3: composite(2,2)", "6,7: stm_text:far"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    std::string error;
    ASSERT_TRUE(load_text(*kit.ws, file, &error)) << error;
    ASSERT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(5,0)", "8,3: exit",
                                                      "3,4: composite(2,2)", "6,8: stm_text:far"}));
    const std::string start = kit.doc();
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.cells(), c.cells);
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_TRUE(kit.command_bar->refusals.empty());
    EXPECT_EQ(kit.doc().find("pi="), std::string::npos) << kit.doc();
    kit.expect_reads_back_alike(c.name);
    kit.undo(1);
    EXPECT_EQ(kit.doc(), start);
  }
}

} // namespace
} // namespace velkaro::test
