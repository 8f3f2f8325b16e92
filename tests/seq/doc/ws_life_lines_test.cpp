// The sequence workspace's operations on life lines and execution
// execution specifications, as tables over small fixtures: each case's cell dump
// afterwards, its signals, and undo and redo of its record.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq/doc/seq_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// A life line at column x: its head on row 0 and cells on rows 1 to cells,
// the last one stopped when stop is set.
void life(SeqWorkspace& ws, int32_t x, int32_t cells = 5, bool stop = false)
{
  // A sideways delta of 1 asks for a stop. For example, life(ws, 1, 5, true) passes range(1, 0, 2,
  // 5), giving cells on rows 1 to 5 with the stop on (1, 5).
  const CellRange r = range(x, 0, x + (stop ? 1 : 0), cells);
  ASSERT_TRUE(ws.add_lifeline({x, 0}, &r));
}

void box_cell(SeqWorkspace& ws, int32_t y, int32_t level, bool top)
{
  // Puts a box straight into column 1 at row y, with the level and top flag the caller gives.
  put(ws, SeqExecSpec::create(level, top), 1, y);
}

std::shared_ptr<SeqLifeLine> ll(SeqWorkspace& ws, int32_t y, int32_t x = 1)
{
  return at<SeqLifeLine>(ws, x, y);
}

std::shared_ptr<SeqExecSpec> es(SeqWorkspace& ws, int32_t y, int32_t level)
{
  // The extra argument picks the box of that level out of the boxes sharing the cell.
  return at<SeqExecSpec>(ws, 1, y, level);
}

// Rows 1 to n of column 1 as plain life-line cells, after the head.
Lines plain(int32_t n, const Lines& more = {})
{
  // For example, plain(4, {"1,5: ll!"}) is a five-cell life line whose last cell is stopped.
  Lines lines{"1,0: head text^"};
  for (int32_t y = 1; y <= n; ++y)
    lines.push_back("1," + std::to_string(y) + ": ll");
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST(SeqWorkspaceLifeLines, AddLifeline)
{
  // The default line stores five cells. A text on row 3 cuts the cells at row 2. An element on the
  // head's cell, or right below it, refuses the line. range(1, 0, 2, 3) gives three cells and a
  // sideways delta of 1, so the last one is stopped. A range going upwards stores the head alone.
  // A head two rows above the bottom of the grid gets just the two cells left below it.
  const std::vector<OpCase> cases{
      {"on an empty column", [](SeqWorkspace&) {},
       [](SeqWorkspace& ws) { return ws.add_lifeline({1, 0}); }, true, plain(5), 1},
      {"an element three rows below ends it after two cells",
       [](SeqWorkspace& ws) { put(ws, SeqTextElement::create(), 1, 3); },
       [](SeqWorkspace& ws) { return ws.add_lifeline({1, 0}); }, true,
       Lines{"1,0: head text^", "1,1: ll", "1,2: ll", "1,3: text"}, 1},
      {"an occupied head cell refuses", [](SeqWorkspace& ws) { put(ws, SeqTextElement::create(), 1, 0); },
       [](SeqWorkspace& ws) { return ws.add_lifeline({1, 0}); }, false, std::nullopt, 0},
      {"an element right below the head refuses",
       [](SeqWorkspace& ws) { put(ws, SeqTextElement::create(), 1, 1); },
       [](SeqWorkspace& ws) { return ws.add_lifeline({1, 0}); }, false, std::nullopt, 0},
      {"outside the grid refuses", [](SeqWorkspace&) {},
       [](SeqWorkspace& ws) { return ws.add_lifeline({-1, 0}); }, false, std::nullopt, 0},
      {"a range gives the length, and a sideways range a stop", [](SeqWorkspace&) {},
       [](SeqWorkspace& ws) {
         const CellRange r = range(1, 0, 2, 3);
         return ws.add_lifeline({1, 0}, &r);
       },
       true, Lines{"1,0: head text^", "1,1: ll", "1,2: ll", "1,3: ll!"}, 1},
      {"a range upwards gives the head alone", [](SeqWorkspace&) {},
       [](SeqWorkspace& ws) {
         const CellRange r = range(1, 3, 1, 1);
         return ws.add_lifeline({1, 3}, &r);
       },
       true, Lines{"1,3: head text^"}, 1},
      {"the stop goes on the last cell stored",
       [](SeqWorkspace& ws) { put(ws, SeqTextElement::create(), 1, 3); },
       [](SeqWorkspace& ws) {
         // Four cells are asked for, but the text on row 3 stops them at row 2, so the stop goes
         // onto (1, 2).
         const CellRange r = range(1, 0, 2, 4);
         return ws.add_lifeline({1, 0}, &r);
       },
       true, Lines{"1,0: head text^", "1,1: ll", "1,2: ll!", "1,3: text"}, 1},
      {"at the bottom of the grid the cells end with it", [](SeqWorkspace&) {},
       [](SeqWorkspace& ws) { return ws.add_lifeline({1, CellPos::MAX - 2}); }, true,
       Lines{"1,65533: head text^", "1,65534: ll", "1,65535: ll"}, 1},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

TEST(SeqWorkspaceLifeLines, NewLifeLineIsNoLongerInProcess)
{
  const auto ws = test::new_ws();
  ASSERT_TRUE(ws->add_lifeline({1, 0}));
  EXPECT_FALSE(at<SeqLifeHead>(*ws, 1, 0)->get_is_in_process());
  // Row 5 is the last default cell, and it names the head stored on row 0.
  EXPECT_FALSE(ll(*ws, 5)->get_is_in_process());
  EXPECT_EQ(ll(*ws, 5)->get_head(), at<SeqLifeHead>(*ws, 1, 0));
}

TEST(SeqWorkspaceLifeLines, SetStop)
{
  // The second argument selects clearing only (true) or toggling (false). Clearing a cell that has
  // no stop returns false with no change, while clearing an existing stop succeeds. Toggling adds
  // or removes the stop. A cell that the workspace does not store is refused.
  const std::vector<OpCase> cases{
      {"only clearing a cell without stop", [](SeqWorkspace& ws) { life(ws, 1); },
       [](SeqWorkspace& ws) { return ws.set_stop(ll(ws, 5), true); }, false, std::nullopt, 0},
      {"adding a stop", [](SeqWorkspace& ws) { life(ws, 1); },
       [](SeqWorkspace& ws) { return ws.set_stop(ll(ws, 5), false); }, true, plain(4, {"1,5: ll!"}), 1},
      {"a second toggle removes it", [](SeqWorkspace& ws) { life(ws, 1, 5, true); },
       [](SeqWorkspace& ws) { return ws.set_stop(ll(ws, 5), false); }, true, plain(5), 1},
      {"only clearing an existing stop", [](SeqWorkspace& ws) { life(ws, 1, 5, true); },
       [](SeqWorkspace& ws) { return ws.set_stop(ll(ws, 5), true); }, true, plain(5), 1},
      {"a cell that is not stored", [](SeqWorkspace& ws) { life(ws, 1); },
       [](SeqWorkspace& ws) { return ws.set_stop(SeqLifeLine::create(), false); }, false, std::nullopt, 0},
      {"what is attached goes along to the new cell",
       [](SeqWorkspace& ws) {
         life(ws, 1);
         life(ws, 4);
         // Step -1 on a cell without boxes still makes level 0, which is the "es0T" on (1, 5) in
         // the expected dump.
         ASSERT_TRUE(ws.insert_execspec({1, 5}, -1, nullptr, true));
         int32_t right = 1;
         const CellRange r = range(1, 5, 4, 5);
         // The message runs from (1, 5) to the other line's last cell, (4, 5), with role 0. The
         // dump shows the box and the message still on the replaced cell.
         ASSERT_TRUE(ws.insert_message({1, 5}, right, &r, 0));
       },
       [](SeqWorkspace& ws) { return ws.set_stop(ll(ws, 5), false); }, true,
       Lines{"1,0: head text^", "4,0: head text^", "1,1: ll", "4,1: ll", "1,2: ll", "4,2: ll", "1,3: ll",
             "4,3: ll", "1,4: ll", "4,4: ll", "1,5: ll! es0T msg> sync", "2,5: ml>", "3,5: ml>",
             "4,5: ll ml>@0"},
       1},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

// A life-line cell replaced for its stop takes what hangs on it along: the
// message names the new cell, and deleting the life line leaves nothing.
TEST(SeqWorkspaceLifeLines, ReplacedCellKeepsItsFamily)
{
  const auto ws = test::new_ws();
  life(*ws, 1);
  life(*ws, 4);
  ASSERT_TRUE(ws->insert_execspec({1, 5}, -1, nullptr, true));
  int32_t right = 1;
  const CellRange r = range(1, 5, 4, 5);
  ASSERT_TRUE(ws->insert_message({1, 5}, right, &r, ANY_ROLE));
  // The stop replaces the cell on (1, 5), so the checks below read the new cell from the grid
  // again.
  ASSERT_TRUE(ws->set_stop(ll(*ws, 5), false));
  const auto cell = ll(*ws, 5);
  EXPECT_EQ(at<SeqMessage>(*ws, 1, 5)->get_ll(), cell);
  EXPECT_EQ(at<SeqMessage>(*ws, 1, 5)->get_tip(), at<SeqMsgLine>(*ws, 4, 5));
  // The two children are the box and the message, now hung on the new cell.
  EXPECT_EQ(cell->get_children().size(), 2u);
  // Removing the head must take every cell of its life line, the replaced one and what hangs on it
  // included. Only column 4 is left.
  ws->remove_all(at<SeqLifeHead>(*ws, 1, 0), false);
  EXPECT_EQ(test::dump(*ws), (Lines{"4,0: head text^", "4,1: ll", "4,2: ll", "4,3: ll", "4,4: ll", "4,5: ll"}));
}

TEST(SeqWorkspaceLifeLines, ModLifeline)
{
  const auto mod = [](int32_t x1, int32_t y1) {
    // Drags the last cell, (1, 5), to (x1, y1). The vertical delta changes the length, and x1 - 1
    // is the sideways delta that decides the stop.
    return [x1, y1](SeqWorkspace& ws) { return ws.mod_lifeline({1, 5}, range(1, 5, x1, y1)); };
  };
  // mod(1, 3) shortens by 2 to three cells. mod(1, 0) asks for more than the line has and keeps
  // one cell, which takes the stop. mod(0, 4) shortens by one with a sideways delta of -1, an odd
  // delta, so the new last cell on row 4 is stopped. mod(2, 8) lengthens by 3 with a delta of 1.
  // When a text on row 6 blocks lengthening, the delta of 1 still inverts the stop of the last
  // cell, on row 5.
  const std::vector<OpCase> cases{
      {"shortening by 2", [](SeqWorkspace& ws) { life(ws, 1); }, mod(1, 3), true, plain(3), 0},
      {"shortening by more than it has keeps the first cell, and the stop moves up",
       [](SeqWorkspace& ws) { life(ws, 1, 5, true); }, mod(1, 0), true,
       Lines{"1,0: head text^", "1,1: ll!"}, 0},
      {"shortening with an odd sideways delta toggles the new last cell's stop",
       [](SeqWorkspace& ws) { life(ws, 1); }, mod(0, 4), true, plain(3, {"1,4: ll!"}), 1},
      {"shortening drops what hung on the new last cell",
       [](SeqWorkspace& ws) {
         life(ws, 1);
         ASSERT_TRUE(ws.insert_execspec({1, 4}, 1, nullptr, true));
         // Two calls of step 1 on (1, 4) make levels 0 and 1 there. Shortening to row 4 removes
         // both.
         ASSERT_TRUE(ws.insert_execspec({1, 4}, 1, nullptr, true));
       },
       mod(1, 4), true, plain(4), 0},
      {"lengthening by 3 with a sideways delta of 1 stops the new last cell",
       [](SeqWorkspace& ws) { life(ws, 1); }, mod(2, 8), true, plain(7, {"1,8: ll!"}), 0},
      {"lengthening with an even sideways delta gives the stop to the new last cell",
       [](SeqWorkspace& ws) { life(ws, 1, 5, true); }, mod(3, 7), true,
       plain(4, {"1,5: ll!", "1,6: ll", "1,7: ll!"}), 0},
      {"lengthening that cannot store a cell inverts the stop of the last one",
       [](SeqWorkspace& ws) {
         life(ws, 1);
         put(ws, SeqTextElement::create(), 1, 6);
       },
       mod(2, 7), true, plain(4, {"1,5: ll!", "1,6: text"}), 0},
      {"an unchanged range", [](SeqWorkspace& ws) { life(ws, 1, 5, true); }, mod(1, 5), true,
       plain(4, {"1,5: ll!"}), 0},
      {"no life line at the cell",
       [](SeqWorkspace& ws) {
         life(ws, 1);
         put(ws, SeqTextElement::create(), 3, 5);
       },
       [](SeqWorkspace& ws) { return ws.mod_lifeline({3, 5}, range(3, 5, 3, 2)); }, false, std::nullopt, 0},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

TEST(SeqWorkspaceLifeLines, InsertExecspec)
{
  const auto insert = [](int32_t y, int32_t step, std::optional<CellRange> r) {
    // An empty optional passes nullptr as the range. The result is compared with nullptr because
    // insert_execspec returns the new box, not a bool.
    return [=](SeqWorkspace& ws) { return ws.insert_execspec({1, y}, step, r ? &*r : nullptr, true) != nullptr; };
  };
  // Six cells, so a range may reach past row 5 and be cut before the last cell on row 6.
  const auto six = [](SeqWorkspace& ws) { life(ws, 1, 6); };
  // Two runs of level 0: rows 1 to 3 and rows 4 to 5.
  const auto two_runs = [](SeqWorkspace& ws) {
    life(ws, 1, 6);
    box_cell(ws, 1, 0, true);
    box_cell(ws, 2, 0, false);
    box_cell(ws, 3, 0, false);
    box_cell(ws, 4, 0, true);
    box_cell(ws, 5, 0, false);
  };
  // Step 1 stacks one level above the deepest positive level and step -1 one below the lowest
  // negative level. With levels 0 and 1 on the cell, step 1 gives 2. With 0 and -1, step -1 gives
  // -2. On a cell without boxes either step gives 0.
  const std::vector<OpCase> cases{
      {"appending beside levels 0 and 1 makes level 2",
       [](SeqWorkspace& ws) {
         life(ws, 1);
         box_cell(ws, 2, 0, true);
         box_cell(ws, 2, 1, true);
       },
       insert(2, 1, std::nullopt), true, Lines{"1,0: head text^", "1,1: ll", "1,2: ll es0T es1T es2T", "1,3: ll", "1,4: ll", "1,5: ll"}, 1},
      {"inserting beside levels 0 and -1 makes level -2",
       [](SeqWorkspace& ws) {
         life(ws, 1);
         box_cell(ws, 2, 0, true);
         box_cell(ws, 2, -1, true);
       },
       insert(2, -1, std::nullopt), true, Lines{"1,0: head text^", "1,1: ll", "1,2: ll es0T es-1T es-2T", "1,3: ll", "1,4: ll", "1,5: ll"}, 1},
      {"inserting on a cell without any makes level 0", [](SeqWorkspace& ws) { life(ws, 1); },
       insert(2, -1, std::nullopt), true, Lines{"1,0: head text^", "1,1: ll", "1,2: ll es0T", "1,3: ll", "1,4: ll", "1,5: ll"}, 1},
      {"appending on a cell without any makes level 0", [](SeqWorkspace& ws) { life(ws, 1); },
       insert(2, 1, std::nullopt), true, Lines{"1,0: head text^", "1,1: ll", "1,2: ll es0T", "1,3: ll", "1,4: ll", "1,5: ll"}, 1},
      {"a range 3 rows down", six, insert(1, 1, range(1, 1, 1, 4)), true,
       Lines{"1,0: head text^", "1,1: ll es0T", "1,2: ll es0", "1,3: ll es0", "1,4: ll es0", "1,5: ll", "1,6: ll"}, 1},
      {"never on the last cell of the life line", six, insert(4, 1, range(1, 4, 1, 7)), true,
       Lines{"1,0: head text^", "1,1: ll", "1,2: ll", "1,3: ll", "1,4: ll es0T", "1,5: ll es0", "1,6: ll"}, 1},
      {"upwards the topmost cell takes the top flag", six, insert(4, 1, range(1, 4, 1, 2)), true,
       Lines{"1,0: head text^", "1,1: ll", "1,2: ll es0T", "1,3: ll es0", "1,4: ll es0", "1,5: ll", "1,6: ll"}, 1},
      {"a range without a vertical delta counts as upwards", six, insert(3, 1, range(1, 3, 3, 3)), true,
       Lines{"1,0: head text^", "1,1: ll", "1,2: ll", "1,3: ll es0T", "1,4: ll", "1,5: ll", "1,6: ll"}, 1},
      {"a nested run going down stops before the next run of its enclosing level", two_runs,
       insert(2, 1, range(1, 2, 1, 5)), true,
       Lines{"1,0: head text^", "1,1: ll es0T", "1,2: ll es0 es1T", "1,3: ll es0 es1", "1,4: ll es0T",
             "1,5: ll es0", "1,6: ll"},
       1},
      {"a nested run going up ends on its enclosing run's first cell", two_runs,
       insert(3, 1, range(1, 3, 1, 0)), true,
       Lines{"1,0: head text^", "1,1: ll es0T es1T", "1,2: ll es0 es1", "1,3: ll es0 es1", "1,4: ll es0T",
             "1,5: ll es0", "1,6: ll"},
       1},
      {"a cell without a life line", [](SeqWorkspace& ws) { life(ws, 1); }, insert(0, 1, std::nullopt), false,
       std::nullopt, 0},
      {"an empty cell", [](SeqWorkspace& ws) { life(ws, 1); },
       [](SeqWorkspace& ws) { return ws.insert_execspec({3, 3}, 1, nullptr, true) != nullptr; }, false,
       std::nullopt, 0},
      {"a step of 0 on a level that is there", [](SeqWorkspace& ws) {
         life(ws, 1);
         // With level 0 already on row 2, step 0 asks for a level that is there, and the call is
         // refused.
         box_cell(ws, 2, 0, true);
       },
       insert(2, 0, std::nullopt), false, std::nullopt, 0},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

TEST(SeqWorkspaceLifeLines, ModEs)
{
  // A three-cell run on rows 2 to 4 of a life line of six cells.
  const auto run = [](SeqWorkspace& ws) {
    life(ws, 1, 6);
    const CellRange r = range(1, 2, 1, 4);
    ASSERT_TRUE(ws.insert_execspec({1, 2}, 1, &r, true));
  };
  const auto mod = [](int32_t from, int32_t to) {
    // Picks the level-0 box on row from and drags it to row to; from is 2 for the run's top and 4
    // for its bottom.
    return [=](SeqWorkspace& ws) { return ws.mod_es(es(ws, from, 0), range(1, from, 1, to)); };
  };
  // Wraps the expected rows 2 to 5 between the fixed rows 1 and 6.
  const auto rows = [](const Lines& two_to_five) {
    Lines lines{"1,0: head text^", "1,1: ll"};
    lines.insert(lines.end(), two_to_five.begin(), two_to_five.end());
    lines.push_back("1,6: ll");
    return lines;
  };
  // Shrinking the top from row 2 to 3 moves the top flag to row 3. Dragging it past the run's end,
  // to row 7, removes the run. Growing the bottom to row 5 or the top to row 1 adds one cell.
  const std::vector<OpCase> cases{
      {"shrinking from the top by 1", run, mod(2, 3), true,
       rows({"1,2: ll", "1,3: ll es0T", "1,4: ll es0", "1,5: ll"}), 1},
      {"shrinking from the top by more than the run", run, mod(2, 7), true,
       rows({"1,2: ll", "1,3: ll", "1,4: ll", "1,5: ll"}), 1},
      {"shrinking from the bottom by 1", run, mod(4, 3), true,
       rows({"1,2: ll es0T", "1,3: ll es0", "1,4: ll", "1,5: ll"}), 1},
      {"growing the bottom by 1", run, mod(4, 5), true,
       rows({"1,2: ll es0T", "1,3: ll es0", "1,4: ll es0", "1,5: ll es0"}), 1},
      {"growing the top by 1", run, mod(2, 1),
       true, Lines{"1,0: head text^", "1,1: ll es0T", "1,2: ll es0", "1,3: ll es0", "1,4: ll es0", "1,5: ll", "1,6: ll"}, 1},
      {"a deeper level beside the next cell ends a shrink",
       [&](SeqWorkspace& ws) {
         run(ws);
         // A level-1 box starts on row 3. Shrinking the top from row 2 toward row 4 therefore
         // stops at row 3, which keeps the level-0 top beside it.
         box_cell(ws, 3, 1, true);
       },
       mod(2, 4), true, rows({"1,2: ll", "1,3: ll es0T es1T", "1,4: ll es0", "1,5: ll"}), 1},
      {"an unchanged range", run, mod(3, 3), true,
       rows({"1,2: ll es0T", "1,3: ll es0", "1,4: ll es0", "1,5: ll"}), 1},
      {"a execution specification that is not stored", run,
       [](SeqWorkspace& ws) { return ws.mod_es(SeqExecSpec::create(), range(1, 2, 1, 4)); }, false,
       std::nullopt, 0},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

TEST(SeqWorkspaceLifeLines, RmEs)
{
  // Level 0 on rows 1 to 5, level 1 on rows 2 and 3, level -1 on rows 3
  // and 4, level -2 on row 4.
  const auto nested = [](SeqWorkspace& ws) {
    life(ws, 1, 6);
    box_cell(ws, 1, 0, true);
    for (int32_t y = 2; y <= 5; ++y)
      box_cell(ws, y, 0, false);
    box_cell(ws, 2, 1, true);
    box_cell(ws, 3, 1, false);
    box_cell(ws, 3, -1, true);
    box_cell(ws, 4, -1, false);
    box_cell(ws, 4, -2, true);
  };
  // Removing level 0 from row 3 takes the whole level-0 run on rows 1 to 5. It also takes the
  // level -1 and -2 boxes on row 4, below that row. Level 1 and the level -1 top on row 3 stay.
  // Removing level -1 takes its two cells and the level -2 box on row 4, and leaves levels 0 and 1
  // whole.
  const std::vector<OpCase> cases{
      {"level 0 from its middle takes the nested levels below it", nested,
       [](SeqWorkspace& ws) { return ws.rm_es(es(ws, 3, 0)); }, true,
       Lines{"1,0: head text^", "1,1: ll", "1,2: ll es1T", "1,3: ll es1 es-1T", "1,4: ll", "1,5: ll", "1,6: ll"}, 1},
      {"level -1 takes level -2 beside it and leaves the others", nested,
       [](SeqWorkspace& ws) { return ws.rm_es(es(ws, 3, -1)); }, true,
       Lines{"1,0: head text^", "1,1: ll es0T", "1,2: ll es0 es1T", "1,3: ll es0 es1", "1,4: ll es0",
             "1,5: ll es0", "1,6: ll"},
       1},
      {"a execution specification that is not stored", nested,
       [](SeqWorkspace& ws) { return ws.rm_es(SeqExecSpec::create()); }, false, std::nullopt, 0},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

// The elements a record names as added and as removed.
size_t recorded(const ModelWorkspaceDiff& d)
{
  // Each added and each removed element counts once, whatever its cell.
  size_t n = 0;
  d.each_add([&n](int32_t, int32_t, const ModelElement::ElementPtr&) { ++n; });
  d.each_rm([&n](int32_t, int32_t, const ModelElement::ElementPtr&) { ++n; });
  return n;
}

// A life line whose last cell, (1, 3), holds count nested boxes, read from
// the document the workspace saves for them (nesting them one at a time
// walks the cell for each).
std::shared_ptr<SeqWorkspace> nested_boxes(int count)
{
  // Builds the saved document by hand, so the boxes arrive through one load. The head and text go
  // on (1, 0), life-line cells on rows 1 to 3, and count boxes on row 3, one per level 0 to count
  // - 1, each with its top flag.
  std::string doc = R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)"
                    R"(<cell h="1" v="0"><life_head/><seq_text pi="0"></seq_text></cell>)";
  for (int y = 1; y <= 3; ++y) {
    doc += "<cell h=\"1\" v=\"" + std::to_string(y) + "\"><life_line pi=\"0\" pv=\"0\" has_stop=\"false\"/>";
    for (int i = 0; y == 3 && i < count; ++i)
      doc += "<execution_specification role=\"" + std::to_string(i) + "\" top=\"true\"/>";
    doc += "</cell>";
  }
  doc += "</element_cells></workspace>\n";
  const auto ws = new_ws();
  std::string error;
  // EXPECT_TRUE rather than ASSERT_TRUE, since gtest's ASSERT macros only work in functions
  // returning void.
  EXPECT_TRUE(load_text(*ws, doc, &error)) << error;
  return ws;
}

// Fault: the stop was set by storing every box of the cell again, one after
// the other, each a walk of the cell: seconds for a cell of thousands. The
// boxes find the new life line in their cell; only the life line changes,
// and undo and redo give the documents back.
TEST(SeqWorkspaceLifeLines, AStopOnACellOfThousandsOfBoxesReplacesTheLifeLineAlone)
{
  const auto ws = nested_boxes(2000);
  const std::string before = document_of(*ws);
  const auto ll = at<SeqLifeLine>(*ws, 1, 3);
  const auto d = record_edit(*ws, [&] { EXPECT_TRUE(ws->set_stop(ll, false)); });
  // Two entries: the old life-line cell removed and the stopped one added. No box is re-stored.
  EXPECT_EQ(recorded(*d), 2u);
  const auto stopped = at<SeqLifeLine>(*ws, 1, 3);
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(stopped->has_stop);
  // All 2,000 boxes now hang on the new cell without being stored again.
  EXPECT_EQ(stopped->get_children().size(), 2000u);
  expect_undo_redo(*ws, *d, before, document_of(*ws));
}

// Fault: a row removed, its undo and redo, and a row opened under a cell of
// thousands of boxes each walked the cell for every box. Four times the
// boxes do about four times the work; undo gives each document back.
TEST(SeqWorkspaceLifeLines, RowsOpenedAndRemovedBesideACellOfThousandsOfBoxesInATimeOfTheirNumber)
{
  // Measures the workspace's work to remove a row, then to open one. Each edit is undone, redone
  // and undone, so the document must end as it started. The record's own visited entries are added
  // in.
  const auto work = [](int count) {
    const auto ws = nested_boxes(count);
    const std::string before = document_of(*ws);
    const uint64_t start = work_so_far(*ws);
    uint64_t records = 0;
    uint64_t comparing = 0;
    for (const bool removing : {true, false}) {
      const auto d = record_edit(*ws, [&] {
        // Removes the line at index 3 in the first pass and opens one at index 4 in the second.
        EXPECT_TRUE(removing ? ws->remove_line(CellDir::v, 3) : ws->insert_line(CellDir::v, 4));
      });
      // Undo, redo, then undo again, so each edit's record is applied in both directions and the
      // next pass starts from the first document.
      ws->patch(*d->reverse());
      ws->patch(*d);
      ws->patch(*d->reverse());
      records += d->get_entries_visited();
      // The document written to compare is left out of the work.
      const uint64_t writing = work_so_far(*ws);
      EXPECT_EQ(document_of(*ws), before) << (removing ? "row removed" : "row opened");
      // The work of writing the document for the comparison is measured and subtracted, so only
      // the edits and patches count.
      comparing += work_so_far(*ws) - writing;
    }
    return work_so_far(*ws) - start - comparing + records;
  };
  const uint64_t shorter = work(1000);
  // Four times the boxes. Work linear in the boxes grows about fourfold and stays under 6. Work
  // that walks the cell for each box grows about sixteenfold.
  const uint64_t longer = work(4000);
  EXPECT_GT(shorter, 0u);
  EXPECT_LT(longer, 6 * shorter) << "work " << shorter << ", then " << longer;
}

// Fault: a row removed under the top of a box stores a top copy of the
// box's next cell in its place, then the row's fragment takes its
// separator from in front of it. Redo stored the copy at the place it
// had before the separator went, behind the nested box: the cell's order,
// which is saved and drawn, came back changed.
TEST(SeqWorkspaceLifeLines, ARowRemovedAboveABoxRedoesTheOrderOfTheCellBelow)
{
  // Column 1 holds a life line through a fragment. Row 1 carries the fragment's top edge and the
  // first box. Row 2 carries a separator line, the box's continuation, and tops on levels -1 and
  // -2. The row removed is row 1.
  const std::string doc = R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)"
                          R"(<cell h="1" v="0"><life_head/><seq_text pi="0"></seq_text></cell>)"
                          R"(<cell h="0" v="1"><fragment/><seq_text pi="0"></seq_text></cell>)"
                          R"(<cell h="1" v="1"><fragment_line pi="0" ph="0" is_topleft="true" is_start="true")"
                          R"( is_end="true"/><life_line pi="0" pv="0" has_stop="false"/>)"
                          R"(<execution_specification top="true"/></cell>)"
                          R"(<cell h="2" v="1"><fragment_line pi="0" ph="0" is_topleft="true"/></cell>)"
                          R"(<cell h="3" v="1"><fragment_line role="1" pi="0" ph="0" is_start="true"/></cell>)"
                          R"(<cell h="0" v="2"><fragment_line role="1" pi="0" pv="1" is_topleft="true")"
                          R"( is_start="true"/><separator pi="0"/><seq_text pi="1"></seq_text></cell>)"
                          R"(<cell h="1" v="2"><separator-line pi="1" ph="0"/>)"
                          R"(<life_line pi="0" pv="0" has_stop="false"/><execution_specification/>)"
                          R"(<execution_specification role="-1" top="true"/>)"
                          R"(<execution_specification role="-2" top="true"/></cell>)"
                          R"(<cell h="2" v="2"><separator-line pi="1" ph="0"/></cell>)"
                          R"(<cell h="3" v="2"><fragment_line role="1" pi="0" ph="0" pv="1"/>)"
                          R"(<separator-line pi="1" ph="0"/></cell>)"
                          R"(<cell h="0" v="3"><fragment_line role="1" pi="0" pv="1" is_topleft="true")"
                          R"( is_end="true"/></cell>)"
                          R"(<cell h="1" v="3"><fragment_line pi="0" ph="0" pv="1" is_start="true" is_end="true"/>)"
                          R"(<life_line pi="0" pv="0" has_stop="true"/></cell>)"
                          R"(<cell h="2" v="3"><fragment_line pi="0" ph="0" pv="1"/></cell>)"
                          R"(<cell h="3" v="3"><fragment_line role="1" pi="0" ph="0" pv="1" is_end="true"/></cell>)"
                          R"(</element_cells></workspace>)"
                          "\n";
  const auto ws = new_ws();
  std::string error;
  ASSERT_TRUE(load_text(*ws, doc, &error)) << error;
  const std::string before = document_of(*ws);
  // The model's removal of the row, which takes a fragment whose edge the
  // row holds with its family (the sequence workspace's own refuses that
  // row, to keep the fragment's edge).
  const auto d = record_edit(*ws, [&] { EXPECT_TRUE(ws->ModelWorkspace::remove_line(CellDir::v, 1)); });
  const std::vector<std::string> cells = dump(*ws);
  // After the removal, cell (1, 1) must list the level-0 top before levels -1 and -2. The whole
  // dump is printed if it does not.
  EXPECT_NE(std::find(cells.begin(), cells.end(), "1,1: ll es0T es-1T es-2T"), cells.end()) << joined(cells);
  // Undo must give the first document back and redo the second, including the cell's order.
  expect_undo_redo(*ws, *d, before, document_of(*ws));
}

} // namespace
} // namespace velkaro::test
