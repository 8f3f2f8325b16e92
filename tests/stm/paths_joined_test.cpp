// Transition paths drawn with the keys stay joined: two transitions that
// leave one state are two paths, each with its arrow head; a transition
// arriving at a state keeps its head whatever leaves the state; a resized
// transition leaves what goes on from it, at its end or along it, where it
// is, still leaving it, or is refused where that would be cut loose. Each
// is checked in the cells, in the saved document, and in the exported
// picture, where the heads, the paths and the empty cells must and must not
// be inked.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/directions.h"
#include "model/grid.h"
#include "stm/doc/transaction.h"
#include "stm/points_drawer.h"
#include "stm/stm_draw_for_test.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_paths_for_test.h"
#include "stm/stm_resize_watch_for_test.h"
#include "support/test_env.h"
#include "view/random_scripts_for_test.h"

namespace velkaro::test {
namespace {

// The picture of cells (0, 0) to (6, 6).
StmProbe picture(StmKit& kit)
{
  kit.context().change_to_cell_mode();
  return exported(kit.ctx, kit.ws->grid->get_range_rect(CellRange{{0, 0}, {6, 6}}));
}

Point centre_of(StmKit& kit, int32_t x, int32_t y) { return StmPointsDrawer::center(kit.ws->grid->get_rect(x, y)); }

// How much ink the two wings of an arrow head arriving at cell (x, y)
// moving dir hold: the head's tip stands 10 before the cell's centre, its
// wings run back 7.5 and out 3.75 on either side. The smaller of the two.
double head_ink(StmKit& kit, const StmProbe& probe, int32_t x, int32_t y, MovingDir dir)
{
  const Point c = centre_of(kit, x, y);
  const double ux = dir == MovingDir::right ? 1 : dir == MovingDir::left ? -1 : 0;
  const double uy = dir == MovingDir::down ? 1 : dir == MovingDir::up ? -1 : 0;
  double least = 1;
  for (const double side : {3.0, -3.0}) {
    // Six back from the tip, three out: on the wing, off the line.
    const double px = c.get_x() - 16 * ux + side * uy;
    const double py = c.get_y() - 16 * uy + side * ux;
    least = std::min(least, probe.spot(px, py));
  }
  return least;
}

// The ink of the path's line halfway between the centres of two cells in
// one row or column.
double line_ink(StmKit& kit, const StmProbe& probe, CellPos a, CellPos b)
{
  const Point p = centre_of(kit, a.x, a.y);
  const Point q = centre_of(kit, b.x, b.y);
  return probe.spot((p.get_x() + q.get_x()) / 2, (p.get_y() + q.get_y()) / 2);
}

// A path from a begin state at (1, 1) to a sink at (5, 1), and a branch
// down from a junction on it at (3, 1) to (3, 4).
void branch(StmKit& kit)
{
  put_state(*kit.ws, "beginstate", 1, 1);
  put_state(*kit.ws, "sinkstate", 5, 1);
  kit.go(1, 1);
  kit.keys("illll<Enter>");
  put_state(*kit.ws, "junction", 3, 1);
  kit.go(3, 1);
  kit.keys("ijjj<Enter>");
}

// Fault: the second transition drawn from a state was stored as a child of
// the first one (it starts on a cell the first covers), whose end flag then
// turned false: the first one lost its arrow head in the picture and was
// written with the second as its continuation ("pi").
TEST(StmPaths, TwoTransitionsLeavingOneStateAreTwoPathsEachWithItsHead)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  put_state(*kit.ws, "beginstate", 1, 1);
  put_state(*kit.ws, "sinkstate", 5, 1);
  put_state(*kit.ws, "exit", 1, 5);
  kit.go(1, 1);
  kit.keys("illl<Enter>");
  kit.go(1, 1);
  kit.keys("ijjj<Enter>");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(3,0) transaction(0,3)", "5,1: sinkstate",
                                                    "1,5: exit"}));
  EXPECT_EQ(kit.doc().find("pi="), std::string::npos) << kit.doc();
  EXPECT_EQ(kit.undo_steps(), 2u);
  expect_paths_joined(*kit.ws, "after two transitions from one state");
  kit.expect_reads_back_alike("after two transitions from one state");

  const StmProbe probe = picture(kit);
  EXPECT_GT(head_ink(kit, probe, 4, 1, MovingDir::right), 0.4) << "the first transition's head";
  EXPECT_GT(head_ink(kit, probe, 1, 4, MovingDir::down), 0.4) << "the second transition's head";
  EXPECT_GT(line_ink(kit, probe, {2, 1}, {3, 1}), 0.5);
  EXPECT_GT(line_ink(kit, probe, {1, 2}, {1, 3}), 0.5);

  // A third, drawn again from the state, leaves both their heads.
  kit.go(1, 1);
  kit.keys("ijj<Enter>");
  expect_paths_joined(*kit.ws, "after a third one");
  for (const auto& tr : kit.ws->elm_at({1, 1})->extract<StmTransaction>(ANY_ROLE)) {
    EXPECT_EQ(tr->get_parent(), nullptr);
    EXPECT_TRUE(tr->get_is_end());
  }
}

// A transition started on a state that another one passes over is a branch
// of it; the path it leaves keeps its head, which only a transition going
// on from its end takes away.
TEST(StmPaths, ABranchLeavingAlongAPathLeavesItsHead)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  branch(kit);
  ASSERT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(4,0)", "3,1: junction transaction(0,3)^",
                                                    "5,1: sinkstate"}));
  const auto first = stm_at<StmTransaction>(*kit.ws, 1, 1);
  EXPECT_TRUE(first->get_is_end());
  expect_paths_joined(*kit.ws, "after the branch");
  const StmProbe probe = picture(kit);
  EXPECT_GT(head_ink(kit, probe, 5, 1, MovingDir::right), 0.4) << "the path's head";
  EXPECT_GT(head_ink(kit, probe, 3, 4, MovingDir::down), 0.4) << "the branch's head";
}

// Fault: "R" on a transition that another goes on from moved that one
// whole with the end: on the first part of a path that turns, the second
// part was shifted off the state it arrived at (a sink beside its head); on
// a transition arriving at a junction, what left the junction was dragged
// off it, leaving the junction and the states after it cut loose and a
// head pointing into an empty cell. Before that, the end moved alone and
// left the next part floating. A resize changes the transition under edit
// alone: what goes on from it stays where it is, still leaving it, or the
// resize is refused naming it.
TEST(StmPaths, AResizeLeavesWhatGoesOnFromTheTransitionWhereItIs)
{
  VELKARO_REQUIRE_GTK();
  const StmDrawing turn = {{{"beginstate", {1, 1}}, {"sinkstate", {4, 4}}}, {{{1, 1}, "illl<Enter>"}, {{4, 1}, "ajjj<Enter>"}}};
  const StmDrawing junction = {{{"beginstate", {1, 1}}, {"junction", {4, 1}}, {"sinkstate", {4, 4}}},
                               {{{1, 1}, "illl<Enter>"}, {{4, 1}, "popup jjj<Enter>"}}};
  const std::string cut = "The transition is not resized: the transition leaving it at (4, 1) would be cut loose.";
  struct Case {
    const char* name;
    const StmDrawing* drawing;
    CellPos at;
    const char* keys;
    // Empty: refused, the document as it was.
    std::vector<std::string> cells;
    std::string refusal;
    // The column the old behaviour moved the second part to.
    int32_t dragged_to;
  };
  const Case cases[] = {
    {"a turn, the first part lengthened past it", &turn, {2, 1}, "Rl<Enter>",
     {"1,1: beginstate transaction(4,0)", "4,1: transaction(0,3)^", "4,4: sinkstate"}, "", 5},
    {"a turn, the first part shortened before it", &turn, {3, 1}, "Rh<Enter>", {}, cut, 3},
    {"a junction, the part arriving shortened off it", &junction, {2, 1}, "Rh<Enter>", {}, cut, 3},
    {"a junction, the part arriving lengthened past it", &junction, {3, 1}, "Rll<Enter>",
     {"1,1: beginstate transaction(5,0)", "4,1: junction transaction(0,3)^", "4,4: sinkstate"}, "", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_NO_FATAL_FAILURE(draw_by_keys(kit, {c.drawing->states, {}}));
    const std::string states = kit.doc();
    ASSERT_NO_FATAL_FAILURE(draw_by_keys(kit, {{}, c.drawing->strokes}));
    const std::string drawn = kit.doc();
    const auto first = stm_at<StmTransaction>(*kit.ws, 1, 1);
    const std::vector<std::string> arrivals = stm_arrivals(*kit.ws, first.get());
    EXPECT_EQ(arrivals, std::vector<std::string>{"(1, 1) -> (4, 4)"});
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    if (c.cells.empty()) {
      EXPECT_EQ(kit.doc(), drawn);
      EXPECT_EQ(kit.undo_steps(), 2u);
      EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{c.refusal});
    } else {
      EXPECT_EQ(kit.cells(), c.cells);
      EXPECT_EQ(kit.undo_steps(), 3u);
      EXPECT_TRUE(kit.command_bar->refusals.empty());
    }
    EXPECT_TRUE(kit.main_window->alerts.empty());
    EXPECT_EQ(stm_arrivals(*kit.ws, stm_at<StmTransaction>(*kit.ws, 1, 1).get()), arrivals);
    expect_paths_joined(*kit.ws, c.keys);
    kit.expect_reads_back_alike(c.keys);

    // The second part still runs down column 4 to its head on the sink;
    // nothing runs down the column the end went to.
    const StmProbe probe = picture(kit);
    EXPECT_GT(line_ink(kit, probe, {4, 2}, {4, 3}), 0.5);
    EXPECT_GT(head_ink(kit, probe, 4, 4, MovingDir::down), 0.4);
    EXPECT_LT(line_ink(kit, probe, {c.dragged_to, 2}, {c.dragged_to, 3}), 0.1) << "a part dragged with the end";
    EXPECT_LT(head_ink(kit, probe, c.dragged_to, 4, MovingDir::down), 0.1) << "a head beside the sink";
    expect_every_step_shows_a_change(kit, states);
  }
}

// The ink of a path's line arriving at cell (x, y) moving dir, 8 before
// its centre: inside the circle a pulled-back end stops on, outside the
// discs of the figures (at most 6.7).
double ink_near_centre(StmKit& kit, const StmProbe& probe, int32_t x, int32_t y, MovingDir dir)
{
  const Point c = centre_of(kit, x, y);
  const double ux = dir == MovingDir::right ? 1 : dir == MovingDir::left ? -1 : 0;
  const double uy = dir == MovingDir::down ? 1 : dir == MovingDir::up ? -1 : 0;
  const double px = c.get_x() - 8 * ux - 0.5 * std::abs(ux);
  const double py = c.get_y() - 8 * uy - 0.5 * std::abs(uy);
  return ux != 0 ? probe.hline(px, py) : probe.vline(px, py);
}

// Fault: a transition started on a state where another one ended became
// that one's continuation, and the one it went on from lost its arrow head
// and ran into the state's centre; with two arriving, the one chosen as
// parent lost it, the other kept it. A transition arriving at a state has
// its head there whatever leaves the state; one going on from a turn on an
// empty cell is the same path, with one head at its end.
TEST(StmPaths, ATransitionArrivingAtAStateKeepsItsHeadWhateverLeavesIt)
{
  VELKARO_REQUIRE_GTK();
  struct Arrival {
    CellPos at;
    MovingDir dir;
    bool head;
    // The figure there leaves the way in bare 8 before its centre (a
    // choice's diamond reaches out to 10 along it).
    bool bare = true;
  };
  struct Case {
    const char* name;
    StmDrawing drawing;
    std::vector<Arrival> arrivals;
  };
  const Case cases[] = {
    {"two arriving at a junction, one leaving",
     {{{"beginstate", {1, 3}}, {"entry", {4, 0}}, {"junction", {4, 3}}, {"sinkstate", {7, 3}}},
      {{{1, 3}, "illl<Enter>"}, {{4, 0}, "ijjj<Enter>"}, {{4, 3}, "popup lll<Enter>"}}},
     {{{4, 3}, MovingDir::right, true}, {{4, 3}, MovingDir::down, true}, {{7, 3}, MovingDir::right, true}}},
    {"one arriving at a junction, one appended",
     {{{"beginstate", {1, 1}}, {"junction", {4, 1}}, {"sinkstate", {4, 4}}},
      {{{1, 1}, "illl<Enter>"}, {{4, 1}, "ajjj<Enter>"}}},
     {{{4, 1}, MovingDir::right, true}, {{4, 4}, MovingDir::down, true}}},
    {"one arriving at a choice, one leaving",
     {{{"beginstate", {1, 1}}, {"conditional", {4, 1}}, {"exit", {4, 4}}},
      {{{1, 1}, "illl<Enter>"}, {{4, 1}, "popup jjj<Enter>"}}},
     {{{4, 1}, MovingDir::right, true, false}, {{4, 4}, MovingDir::down, true}}},
    {"a turn on an empty cell",
     {{{"beginstate", {1, 1}}, {"sinkstate", {4, 4}}},
      {{{1, 1}, "illl<Enter>"}, {{4, 1}, "ajjj<Enter>"}}},
     {{{4, 1}, MovingDir::right, false}, {{4, 4}, MovingDir::down, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_NO_FATAL_FAILURE(draw_by_keys(kit, c.drawing));
    expect_paths_joined(*kit.ws, c.name);
    kit.expect_reads_back_alike(c.name);

    kit.context().change_to_cell_mode();
    const StmProbe probe = exported(kit.ctx, kit.ws->grid->get_range_rect(CellRange{{0, 0}, {8, 8}}));
    for (const Arrival& a : c.arrivals) {
      const std::string where = "arriving at " + a.at.to_string();
      if (a.head) {
        EXPECT_GT(head_ink(kit, probe, a.at.x, a.at.y, a.dir), 0.4) << where << ": no head";
        if (a.bare) {
          EXPECT_LT(ink_near_centre(kit, probe, a.at.x, a.at.y, a.dir), 0.3) << where << ": runs into the centre";
        }
      } else {
        EXPECT_LT(head_ink(kit, probe, a.at.x, a.at.y, a.dir), 0.1) << where << ": a head at the turn";
        EXPECT_GT(ink_near_centre(kit, probe, a.at.x, a.at.y, a.dir), 0.5) << where << ": stops short of the turn";
      }
    }
  }
}

// A resize that would leave a branch off the path is refused, and the alert
// says why; pulled back to the branch, the branch goes on from its end.
TEST(StmPaths, AResizeThatWouldCutABranchLooseIsRefused)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  branch(kit);
  const std::string start = kit.doc();
  kit.go(2, 1);
  kit.keys("Rhhh<Enter>");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.doc(), start);
  EXPECT_EQ(kit.undo_steps(), 2u);
  EXPECT_EQ(kit.command_bar->refusals,
            std::vector<std::string>{"The transition is not resized: the transition leaving it at (3, 1) would be cut loose."});
  expect_paths_joined(*kit.ws, "after the refused resize");

  kit.go(2, 1);
  kit.keys("Rhh<Enter>");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(2,0)", "3,1: junction transaction(0,3)^",
                                                    "5,1: sinkstate"}));
  EXPECT_EQ(kit.undo_steps(), 3u);
  expect_paths_joined(*kit.ws, "after the resize to the branch");
}

} // namespace
} // namespace velkaro::test
