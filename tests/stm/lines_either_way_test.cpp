// A row or column opened or deleted through a transition or a concurrency
// line stretches or shrinks it whichever way it runs from its anchor: right
// or down as the keys draw them, left or up as a file may hold them. A
// path keeps reaching what goes on from its end, a deletion where it ends
// is refused, and one where it starts takes it alone.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/document_for_test.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_paths_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

std::string stm_document(const std::string& cells)
{
  return R"(<?xml version="1.0"?><workspace><element_cells>)" + cells + "</element_cells></workspace>";
}

// A begin state with a transition four cells long, running one way, and a
// transition going on from its end two cells across to a sink.
const char* const kRight =
  R"(<cell h="2" v="2"><beginstate h="2" v="2"/><transaction h="2" v="2" width="4"/></cell>)"
  R"(<cell h="6" v="2"><transaction h="6" v="2" height="2" pi="1" ph="2"/></cell>)"
  R"(<cell h="6" v="4"><sinkstate h="6" v="4"/></cell>)";
const char* const kLeft =
  R"(<cell h="6" v="2"><beginstate h="6" v="2"/><transaction h="6" v="2" width="-4"/></cell>)"
  R"(<cell h="2" v="2"><transaction h="2" v="2" height="2" pi="1" ph="6"/></cell>)"
  R"(<cell h="2" v="4"><sinkstate h="2" v="4"/></cell>)";
const char* const kDown =
  R"(<cell h="2" v="2"><beginstate h="2" v="2"/><transaction h="2" v="2" height="4"/></cell>)"
  R"(<cell h="2" v="6"><transaction h="2" v="6" width="2" pi="1" pv="2"/></cell>)"
  R"(<cell h="4" v="6"><sinkstate h="4" v="6"/></cell>)";
const char* const kUp =
  R"(<cell h="2" v="6"><beginstate h="2" v="6"/><transaction h="2" v="6" height="-4"/></cell>)"
  R"(<cell h="2" v="2"><transaction h="2" v="2" width="2" pi="1" pv="6"/></cell>)"
  R"(<cell h="4" v="2"><sinkstate h="4" v="2"/></cell>)";

const char* const kNoColumn = "No column is deleted there: a transition or a concurrency line ends in it.";
const char* const kNoRow = "No row is deleted there: a transition or a concurrency line ends in it.";

using Cells = std::vector<std::string>;

struct LineEdit {
  const char* name;
  const char* doc;
  // The line: column x of (x, 0) or row y of (0, y).
  CellPos at;
  const char* keys;
  // The cells afterwards; empty for a refusal.
  Cells cells;
  const char* refusal = nullptr;
};

// Opens the edit's document and presses its keys on its line: the paths
// stay joined, and the edit leaves its cells in one step
// (expect_one_step()), or is refused, leaving the cells and the history as
// they were.
void expect_line_edit(const LineEdit& c)
{
  SCOPED_TRACE(c.name);
  StmKit kit;
  std::string error;
  ASSERT_TRUE(load_text(*kit.ws, stm_document(c.doc), &error)) << error;
  expect_paths_joined(*kit.ws, "before");
  const Cells before = kit.cells();
  const std::string start = kit.doc();
  kit.go(c.at.x, c.at.y);
  kit.keys(c.keys);
  expect_paths_joined(*kit.ws, "after");
  if (!c.refusal) {
    expect_one_step(kit, start, c.cells, c.name);
    return;
  }
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.cells(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
  EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{c.refusal});
}

// Fault: only a line element with a positive extension followed a line
// edit: a left- or up-running transition kept its extension, so its path
// ended a cell short of what went on from it (opened) or poked a cell past
// it (deleted), and the column or row where it ended was deleted.
TEST(StmLinesEitherWay, ALineEditThroughATransitionStretchesOrShrinksItWhicheverWayItRuns)
{
  VELKARO_REQUIRE_GTK();
  const char* const open_col = "<space>O<space>";
  const char* const del_col = "<space>dd<space>";
  const LineEdit cases[] = {
    // Right.
    {"right, opened before it", kRight, {1, 0}, open_col,
     {"3,2: beginstate transaction(4,0)", "7,2: transaction(0,2)^", "7,4: sinkstate"}},
    {"right, opened at its start", kRight, {2, 0}, open_col,
     {"3,2: beginstate transaction(4,0)", "7,2: transaction(0,2)^", "7,4: sinkstate"}},
    {"right, opened through it", kRight, {4, 0}, open_col,
     {"2,2: beginstate transaction(5,0)", "7,2: transaction(0,2)^", "7,4: sinkstate"}},
    {"right, opened at its end", kRight, {6, 0}, open_col,
     {"2,2: beginstate transaction(5,0)", "7,2: transaction(0,2)^", "7,4: sinkstate"}},
    {"right, deleted before it", kRight, {1, 0}, del_col,
     {"1,2: beginstate transaction(4,0)", "5,2: transaction(0,2)^", "5,4: sinkstate"}},
    {"right, deleted at its start", kRight, {2, 0}, del_col, {"5,2: transaction(0,2)", "5,4: sinkstate"}},
    {"right, deleted through it", kRight, {4, 0}, del_col,
     {"2,2: beginstate transaction(3,0)", "5,2: transaction(0,2)^", "5,4: sinkstate"}},
    {"right, deleted at its end", kRight, {6, 0}, del_col, {}, kNoColumn},
    // Left.
    {"left, opened before it", kLeft, {1, 0}, open_col,
     {"3,2: transaction(0,2)^", "7,2: beginstate transaction(-4,0)", "3,4: sinkstate"}},
    {"left, opened at its start", kLeft, {6, 0}, open_col,
     {"2,2: transaction(0,2)^", "7,2: beginstate transaction(-5,0)", "2,4: sinkstate"}},
    {"left, opened through it", kLeft, {4, 0}, open_col,
     {"2,2: transaction(0,2)^", "7,2: beginstate transaction(-5,0)", "2,4: sinkstate"}},
    {"left, opened at its end", kLeft, {2, 0}, open_col,
     {"3,2: transaction(0,2)^", "7,2: beginstate transaction(-4,0)", "3,4: sinkstate"}},
    {"left, deleted before it", kLeft, {1, 0}, del_col,
     {"1,2: transaction(0,2)^", "5,2: beginstate transaction(-4,0)", "1,4: sinkstate"}},
    {"left, deleted at its start", kLeft, {6, 0}, del_col, {"2,2: transaction(0,2)", "2,4: sinkstate"}},
    {"left, deleted through it", kLeft, {4, 0}, del_col,
     {"2,2: transaction(0,2)^", "5,2: beginstate transaction(-3,0)", "2,4: sinkstate"}},
    {"left, deleted at its end", kLeft, {2, 0}, del_col, {}, kNoColumn},
    // Down.
    {"down, opened before it", kDown, {0, 1}, "O",
     {"2,3: beginstate transaction(0,4)", "2,7: transaction(2,0)^", "4,7: sinkstate"}},
    {"down, opened at its start", kDown, {0, 2}, "O",
     {"2,3: beginstate transaction(0,4)", "2,7: transaction(2,0)^", "4,7: sinkstate"}},
    {"down, opened through it", kDown, {0, 4}, "O",
     {"2,2: beginstate transaction(0,5)", "2,7: transaction(2,0)^", "4,7: sinkstate"}},
    {"down, opened at its end", kDown, {0, 6}, "O",
     {"2,2: beginstate transaction(0,5)", "2,7: transaction(2,0)^", "4,7: sinkstate"}},
    {"down, deleted before it", kDown, {0, 1}, "dd",
     {"2,1: beginstate transaction(0,4)", "2,5: transaction(2,0)^", "4,5: sinkstate"}},
    {"down, deleted at its start", kDown, {0, 2}, "dd", {"2,5: transaction(2,0)", "4,5: sinkstate"}},
    {"down, deleted through it", kDown, {0, 4}, "dd",
     {"2,2: beginstate transaction(0,3)", "2,5: transaction(2,0)^", "4,5: sinkstate"}},
    {"down, deleted at its end", kDown, {0, 6}, "dd", {}, kNoRow},
    // Up.
    {"up, opened before it", kUp, {0, 1}, "O",
     {"2,3: transaction(2,0)^", "4,3: sinkstate", "2,7: beginstate transaction(0,-4)"}},
    {"up, opened at its start", kUp, {0, 6}, "O",
     {"2,2: transaction(2,0)^", "4,2: sinkstate", "2,7: beginstate transaction(0,-5)"}},
    {"up, opened through it", kUp, {0, 4}, "O",
     {"2,2: transaction(2,0)^", "4,2: sinkstate", "2,7: beginstate transaction(0,-5)"}},
    {"up, opened at its end", kUp, {0, 2}, "O",
     {"2,3: transaction(2,0)^", "4,3: sinkstate", "2,7: beginstate transaction(0,-4)"}},
    {"up, deleted before it", kUp, {0, 1}, "dd",
     {"2,1: transaction(2,0)^", "4,1: sinkstate", "2,5: beginstate transaction(0,-4)"}},
    {"up, deleted at its start", kUp, {0, 6}, "dd", {"2,2: transaction(2,0)", "4,2: sinkstate"}},
    {"up, deleted through it", kUp, {0, 4}, "dd",
     {"2,2: transaction(2,0)^", "4,2: sinkstate", "2,5: beginstate transaction(0,-3)"}},
    {"up, deleted at its end", kUp, {0, 2}, "dd", {}, kNoRow},
  };
  for (const LineEdit& c : cases)
    expect_line_edit(c);
}

// Fault: a concurrency line drawn from a composite's right (bottom) edge to
// its left (top) edge stayed as long as it was when a column (row) opened
// or deleted inside the composite stretched or shrank the composite.
TEST(StmLinesEitherWay, AConcurrencyLineRunningLeftOrUpKeepsReachingItsCompositesEdge)
{
  VELKARO_REQUIRE_GTK();
  const char* const across =
    R"(<cell h="2" v="2"><composite h="2" v="2" width="4" height="3"/></cell>)"
    R"(<cell h="6" v="3"><concurrent h="6" v="3" width="-4"/></cell>)";
  const char* const down =
    R"(<cell h="2" v="2"><composite h="2" v="2" width="3" height="4"/></cell>)"
    R"(<cell h="3" v="6"><concurrent h="3" v="6" height="-4"/></cell>)";
  const LineEdit cases[] = {
    {"a column opened", across, {4, 0}, "<space>O<space>", {"2,2: composite(5,3)", "7,3: concurrent(-5,0)"}},
    {"a column deleted", across, {4, 0}, "<space>dd<space>", {"2,2: composite(3,3)", "5,3: concurrent(-3,0)"}},
    {"a row opened", down, {0, 4}, "O", {"2,2: composite(3,5)", "3,7: concurrent(0,-5)"}},
    {"a row deleted", down, {0, 4}, "dd", {"2,2: composite(3,3)", "3,5: concurrent(0,-3)"}},
  };
  for (const LineEdit& c : cases)
    expect_line_edit(c);
}

} // namespace
} // namespace velkaro::test
