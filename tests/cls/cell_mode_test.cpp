// The class-diagram cell modes driven by keys and pointer events on a real
// canvas: the key table of "CELL MODE", classes added and cut, the focused
// connector picked by its band and cut, double clicks, drags into the
// select-cell mode and the select-cell mode's copy, cut and paste.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cls/cell_mode.h"
#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/class_element.h"
#include "cls/doc/cls_ws_for_test.h"
#include "cls/doc/connectors.h"
#include "cls/doc/workspace.h"
#include "cls/route/segment.h"
#include "cls/route/segment_layouter.h"
#include "common/cell_range.h"
#include "common/rectangle.h"
#include "ctrl/mode_scripts_for_test.h"
#include "ctrl/undo/action_processor.h"
#include "model/document_for_test.h"
#include "model/grid.h"
#include "model/text_element.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

using test::ClsKit;

// Two classes at (1, 1) and (5, 1) and an association between them, drawn
// outside the history.
std::shared_ptr<ClsAbstractConnectorElement> two_classes_joined(ClsKit& kit)
{
  test::cls_put_class(*kit.ws, 1, 1, "A");
  test::cls_put_class(*kit.ws, 5, 1, "B");
  return test::cls_draw(*kit.ws, "association", {1, 1}, {5, 1});
}

// A point 4 units beside the middle of the connector's first segment,
// across its line.
Point beside(ClsKit& kit, const ClsAbstractConnectorElement& con, double by = 4.0)
{
  const Rectangle r = con.get_segments().front()->get_rect(*kit.ws->grid);
  const double cx = r.x + r.width / 2;
  const double cy = r.y + r.height / 2;
  return r.width >= r.height ? Point(cx, cy + by) : Point(cx + by, cy);
}

TEST(ClsCellMode, KeyTable)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  using test::ExpectedAction;
  const std::optional<std::string> none;
  test::expect_key_table(kit.mode<ClsCellMode>(),
                         {
                           {"insert-class", {"c"}, "Add a Class Element", false, true},
                           {"insert-element", {"i"}, none, false, false},
                           {"append-text", {"a"}, none, true, false},
                           {"insert-text-to-start", {"I"}, none, false, false},
                           {"change-to-normalmode", {"<CR>"}, none, false, false},
                           {"connect-association", {"R"}, none, false, true},
                           {"connect-dependency", {"D"}, none, false, true},
                           {"connect-aggregation", {"A"}, none, false, true},
                           {"connect-composition", {"C"}, none, false, true},
                           {"connect-generalization", {"G"}, none, false, true},
                           {"change-to-selectcellmode", {"v"}, none, false, false},
                           {"change-to-selectconnectormode", {"r"}, none, false, false},
                           {"copy", {"y", "<C-c>"}, "Yank elemenet", false, true},
                           {"cut", {"x", "<C-x>", "<Del>"}, "Remove elemenet", false, true},
                           {"paste", {"p", "<C-v>"}, "Paste elemenet", true, true},
                           {"show-all", {"<Tab>"}, "Show all element", false, false},
                         });
}

TEST(ClsCellMode, ActionableNamesFollowTheCursorCell)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 2, 2);
  auto names = kit.ctx->enum_actionable_name();
  EXPECT_TRUE(names.count("insert-class"));
  EXPECT_FALSE(names.count("connect-association"));
  EXPECT_FALSE(names.count("cut"));
  EXPECT_FALSE(names.count("paste"));
  kit.go(2, 2);
  names = kit.ctx->enum_actionable_name();
  EXPECT_FALSE(names.count("insert-class"));
  EXPECT_TRUE(names.count("connect-generalization"));
  EXPECT_TRUE(names.count("copy"));
  kit.keys("y");
  EXPECT_TRUE(kit.ctx->enum_actionable_name().count("paste"));
}

TEST(ClsCellMode, ClassAddedAsOneStepAndUndone)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  const std::string empty = kit.doc();
  kit.go(2, 3);
  kit.keys("c");
  EXPECT_TRUE(std::dynamic_pointer_cast<ClsClassElement>(kit.ws->elm_at({2, 3})));
  EXPECT_EQ(kit.undo_steps(), 1u);
  const std::string one = kit.doc();
  // An occupied cell refuses a second class and records nothing.
  kit.keys("c");
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_EQ(kit.doc(), one);
  kit.keys("u");
  EXPECT_EQ(kit.doc(), empty);
  EXPECT_EQ(kit.undo_steps(), 0u);
  kit.keys("<C-r>");
  EXPECT_EQ(kit.doc(), one);
  // "i" on an empty cell adds a class too, on a class it types into it.
  kit.go(4, 3);
  kit.keys("i");
  EXPECT_TRUE(std::dynamic_pointer_cast<ClsClassElement>(kit.ws->elm_at({4, 3})));
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  kit.keys("i");
  EXPECT_EQ(kit.mode_name(), "INSERT MODE (DIRECT)");
  kit.keys("<Esc>");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
}

TEST(ClsCellMode, CutOfAClassYanksItAndPasteBringsItElsewhere)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 1, 1, "Shape");
  kit.go(1, 1);
  kit.keys("x");
  EXPECT_EQ(kit.ws->elm_at({1, 1}), nullptr);
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_TRUE(kit.ws->get_has_yanked());
  kit.go(3, 2);
  kit.keys("p");
  const auto pasted = std::dynamic_pointer_cast<ClsClassElement>(kit.ws->elm_at({3, 2}));
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->name_elem->get_text(), "Shape");
  EXPECT_EQ(kit.undo_steps(), 2u);
  kit.keys("uu");
  EXPECT_TRUE(kit.ws->elm_at({1, 1}));
  EXPECT_EQ(kit.ws->elm_at({3, 2}), nullptr);
}

// Fault: cutting a class where n connectors end grew the group of
// parallel segments of every segment of each connector over all of them,
// and took each connector out of the set and each segment into the new
// layout by a walk of the others: a time in the square of n (ten seconds
// for ten thousand). Now each group is grown once and the set is walked
// once: four times the connectors, about four times the segments looked
// at, by "x" and by "vx" alike, and by their undo; undo gives the document
// back. The runs also leave the line they share in one pass: taken out
// connector by connector, each moved those after it down the line, the
// square of n again (15 times the segments looked at, at 4 times n).
// Removing the class's row ("dd") renewed the group its runs were spread
// in once per run that left it, walking the whole group each time: the
// square of n as well.
TEST(ClsCellMode, CutOfAClassWhereManyConnectorsEndLooksAtEachSegmentOnce)
{
  VELKARO_REQUIRE_GTK();
  const auto looked_at = [](int n, const char* keys) {
    ClsKit kit;
    std::string error;
    EXPECT_TRUE(test::load_text(*kit.ws, test::cls_connectors_from_b_to_a(n), &error)) << error;
    const std::string before = test::document_of(*kit.ws);
    // Cut, undone and cut again: the undo gives the connectors back to a
    // layout made anew.
    const auto work = [] { return ClsSegmentLayouter::get_segments_looked_at() + ClsWorkspace::get_group_members_walked(); };
    const uint64_t start = work();
    for (int round = 0; round < 2; ++round) {
      kit.go(1, 1);
      kit.keys(keys);
      EXPECT_EQ(kit.ws->elm_at({1, 1}), nullptr);
      EXPECT_EQ(kit.ws->get_connectors()->size(), 0u);
      EXPECT_EQ(kit.undo_steps(), 1u);
      kit.keys("u");
      EXPECT_EQ(test::document_of(*kit.ws), before);
    }
    return work() - start;
  };
  for (const char* keys : {"x", "vx", "dd"}) {
    SCOPED_TRACE(keys);
    const uint64_t few = looked_at(150, keys);
    const uint64_t many = looked_at(600, keys);
    EXPECT_LT(many, 8 * few + 64) << few << " segments looked at, then " << many;
  }
}

// At most MAX_AT_CELL connectors end at one class: a document with more is
// refused with the line of the connector past the bound, the open document
// kept; on a class that many end at, a new connector and a paste that
// would bring one more are not made, and the window says why.
TEST(ClsCellMode, AtMostTheBoundOfConnectorsEndAtAClass)
{
  VELKARO_REQUIRE_GTK();
  constexpr int MAX = ClsConnectors::MAX_AT_CELL;
  // Classes A at (1, 1), B at (9, 5) and C at (1, 5); n connectors from B
  // end at A, each on a line of its own.
  const auto document = [](int n) {
    return test::cls_connectors_from_b_to_a(n, R"(<cell h="1" v="5"><class><name>C</name></class></cell>)");
  };
  ClsKit kit;
  std::string error;
  ASSERT_TRUE(test::load_text(*kit.ws, document(MAX), &error)) << error;
  const std::string full = test::document_of(*kit.ws);
  EXPECT_FALSE(test::load_text(*kit.ws, document(MAX + 1), &error));
  EXPECT_NE(error.find("line " + std::to_string(MAX + 2) + ": more than " + std::to_string(MAX) +
                       " connectors end at the cell (1, 1)"),
            std::string::npos)
    << error;
  EXPECT_EQ(test::document_of(*kit.ws), full);
  // A connector from C to A.
  kit.go(1, 5);
  kit.keys("Akkkk<CR>");
  EXPECT_EQ(kit.command_bar->refusals,
            std::vector<std::string>{"No connector is made: 4096 connectors end at the cell (1, 1) already."});
  kit.keys("<Esc>");
  // B yanked with its connectors and pasted on an empty cell: they would
  // end at A too.
  kit.go(9, 5);
  kit.keys("y");
  kit.go(9, 9);
  kit.keys("p");
  EXPECT_EQ(kit.command_bar->refusals.back(),
            "Nothing is pasted there: more than 4096 connectors would end at the cell (1, 1).");
  EXPECT_EQ(test::document_of(*kit.ws), full);
  EXPECT_EQ(kit.undo_steps(), 0u);
}

// Fault: a connector or a paste refused at the bound said that the
// connectors would end "at one class" or "at one of its classes", which a
// user had to find among the classes the connector joins or the pasted
// ones reach: the refusal names the cell at the bound, wherever the
// cursor stands.
TEST(ClsCellMode, ARefusalAtTheBoundOfConnectorsNamesTheFullCell)
{
  VELKARO_REQUIRE_GTK();
  constexpr int MAX = ClsConnectors::MAX_AT_CELL;
  struct Case {
    const char* name;
    CellPos from;
    const char* yank_keys;
    CellPos to;
    const char* keys;
    const char* refusal;
  };
  // Classes A at (1, 1), B at (9, 5) and C at (1, 5); MAX connectors from
  // B end at A.
  const Case cases[] = {
    {"a connector from C ending at A", {1, 5}, "", {1, 5}, "Akkkk<CR>",
     "No connector is made: 4096 connectors end at the cell (1, 1) already."},
    {"a connector from A ending at C", {1, 1}, "", {1, 1}, "Ajjjj<CR>",
     "No connector is made: 4096 connectors end at the cell (1, 1) already."},
    {"B pasted on an empty cell", {9, 5}, "y", {9, 9}, "p",
     "Nothing is pasted there: more than 4096 connectors would end at the cell (1, 1)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClsKit kit;
    std::string error;
    ASSERT_TRUE(test::load_text(
      *kit.ws, test::cls_connectors_from_b_to_a(MAX, R"(<cell h="1" v="5"><class><name>C</name></class></cell>)"),
      &error))
      << error;
    const std::string opened = test::document_of(*kit.ws);
    kit.go(c.from.x, c.from.y);
    kit.keys(c.yank_keys);
    kit.go(c.to.x, c.to.y);
    kit.keys(c.keys);
    ASSERT_FALSE(kit.command_bar->refusals.empty());
    EXPECT_EQ(kit.command_bar->refusals.back(), c.refusal);
    kit.keys("<Esc>");
    EXPECT_EQ(test::document_of(*kit.ws), opened);
    EXPECT_EQ(kit.undo_steps(), 0u);
  }
}

TEST(ClsCellMode, CutOfAnEmptyCellRecordsNothingAndEmptiesTheYankBuffer)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 1, 1);
  kit.go(1, 1);
  kit.keys("y");
  EXPECT_TRUE(kit.ws->get_has_yanked());
  EXPECT_EQ(kit.undo_steps(), 0u);
  kit.go(4, 4);
  kit.keys("x");
  EXPECT_EQ(kit.undo_steps(), 0u);
  EXPECT_FALSE(kit.ws->get_has_yanked());
  EXPECT_FALSE(kit.ctx->enum_actionable_name().count("paste"));
  // A paste with nothing yanked adds nothing and records nothing.
  const std::string before = kit.doc();
  kit.keys("p");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
}

TEST(ClsCellMode, GStartsAGeneralizationAndNeverScrolls)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 1, 1);
  test::cls_put_class(*kit.ws, 1, 9);
  // On an empty cell "G" is refused and the cursor stays where it is (the
  // 2D set's scroll to the bottom would move it to the last used row).
  kit.go(3, 2);
  kit.keys("G");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.cursor(), (CellPos{3, 2}));
  kit.go(1, 1);
  kit.keys("G");
  EXPECT_EQ(kit.mode_name(), "CONNECT MODE");
  EXPECT_EQ(kit.cursor(), (CellPos{1, 1}));
  EXPECT_EQ(kit.ws->get_floating_connector()->get_serializing_type_name(), std::string("generalization"));
}

TEST(ClsCellMode, PressBesideAConnectorFocusesItAndXRemovesIt)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  const auto con = two_classes_joined(kit);
  ASSERT_FALSE(con->get_segments().empty());
  const std::string joined = kit.doc();

  const Point pt = beside(kit, *con);
  kit.press_pt(pt);
  kit.release_pt(pt);
  EXPECT_EQ(kit.ctx->get_focused_connector(), con);
  EXPECT_TRUE(con->focus);
  EXPECT_EQ(kit.cursor(), kit.ctx->point_to_cell_pos(pt));
  kit.keys("x");
  EXPECT_EQ(kit.ws->get_connectors()->size(), 0u);
  EXPECT_TRUE(kit.ws->elm_at({1, 1}));
  EXPECT_TRUE(kit.ws->elm_at({5, 1}));
  EXPECT_EQ(kit.undo_steps(), 1u);
  // The removed connector is no longer the focused one: a second cut takes
  // nothing, and undo puts the connector back once.
  EXPECT_EQ(kit.ctx->get_focused_connector(), nullptr);
  kit.keys("x");
  EXPECT_EQ(kit.undo_steps(), 1u);
  kit.keys("u");
  EXPECT_EQ(kit.ws->get_connectors()->size(), 1u);
  EXPECT_EQ(kit.doc(), joined);
  EXPECT_FALSE(con->focus);
  kit.keys("<C-r>");
  EXPECT_EQ(kit.ws->get_connectors()->size(), 0u);
  kit.keys("u");
  EXPECT_EQ(kit.ws->get_connectors()->size(), 1u);
}

TEST(ClsCellMode, FocusOutlivesACursorMoveAndACutTakesTheConnector)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  const auto con = two_classes_joined(kit);
  kit.press_pt(beside(kit, *con, -3.0));
  EXPECT_EQ(kit.ctx->get_focused_connector(), con);
  kit.go(8, 8);
  EXPECT_TRUE(kit.ctx->get_check_copy());
  kit.keys("x");
  EXPECT_EQ(kit.ws->get_connectors()->size(), 0u);
  EXPECT_FALSE(kit.ctx->get_check_copy());
}

TEST(ClsCellMode, PressAwayFromConnectorsClearsTheFocus)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  const auto con = two_classes_joined(kit);
  kit.press_pt(beside(kit, *con));
  ASSERT_TRUE(con->focus);
  // Six units beside the line is outside its band.
  kit.press_pt(beside(kit, *con, 6.0 + 0.01));
  EXPECT_FALSE(con->focus);
  EXPECT_EQ(kit.ctx->get_focused_connector(), nullptr);
  kit.press({8, 8});
  EXPECT_EQ(kit.ctx->get_focused_connector(), nullptr);
}

TEST(ClsCellMode, OverlappingBandsPickTheFirstConnectorOfTheSet)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  const auto first = two_classes_joined(kit);
  const auto second = test::cls_draw(*kit.ws, "dependency", {5, 1}, {1, 1});
  ASSERT_EQ(kit.ws->get_connectors()->size(), 2u);
  // A point inside the bands of both: the midpoint between their lines.
  const Rectangle a = first->get_segments().front()->get_rect(*kit.ws->grid);
  const Rectangle b = second->get_segments().front()->get_rect(*kit.ws->grid);
  ASSERT_LT(std::abs(a.y - b.y), 10.0);
  kit.press_pt(Point(a.x + a.width / 2, (a.y + b.y) / 2));
  EXPECT_EQ(kit.ctx->get_focused_connector(), first);
  EXPECT_TRUE(first->focus);
  EXPECT_FALSE(second->focus);
}

TEST(ClsCellMode, DoubleClicks)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  kit.double_press({2, 2});
  EXPECT_TRUE(std::dynamic_pointer_cast<ClsClassElement>(kit.ws->elm_at({2, 2})));
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  kit.release({2, 2});
  kit.double_press({2, 2});
  EXPECT_EQ(kit.mode_name(), "INSERT MODE (DIRECT)");
  EXPECT_EQ(kit.undo_steps(), 1u);
}

TEST(ClsCellMode, AppendTextOnAnEmptyCellUndoesWithItsTyping)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  const std::string empty = kit.doc();
  kit.go(3, 3);
  kit.keys("a");
  EXPECT_EQ(kit.mode_name(), "INSERT MODE (DIRECT)");
  EXPECT_TRUE(std::dynamic_pointer_cast<ModelTextElement>(kit.ws->elm_at({3, 3})));
  kit.keys("xy<Esc>");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.ctx->get_now_text(), "xy");
  EXPECT_EQ(kit.undo_steps(), 1u);
  kit.keys("u");
  EXPECT_EQ(kit.doc(), empty);
  // On a class "a" types at the end of the active text; nothing recorded.
  test::cls_put_class(*kit.ws, 5, 5, "Name");
  kit.go(5, 5);
  kit.keys("a");
  EXPECT_EQ(kit.mode_name(), "INSERT MODE (DIRECT)");
  kit.keys("<Esc>");
  EXPECT_EQ(kit.undo_steps(), 0u);
}

TEST(ClsCellMode, DragIntoTheNextCellEntersTheSelectCellMode)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  kit.press({2, 2});
  {
    const Point c = kit.centre({2, 2});
    kit.drag_pt(Point(c.get_x() + 3, c.get_y() + 3));
  }
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  kit.drag_to({3, 2});
  EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
  EXPECT_EQ(kit.cursor(), (CellPos{3, 2}));
  ASSERT_TRUE(kit.ctx->selected_range);
  EXPECT_EQ(kit.ctx->selected_range->start, (CellPos{2, 2}));
  EXPECT_EQ(kit.ctx->selected_range->end, (CellPos{3, 2}));
}

TEST(ClsSelectCellMode, CopyCutAndPasteThroughTheClassWorkspace)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 1, 1, "A");
  test::cls_put_class(*kit.ws, 3, 1, "B");
  test::cls_draw(*kit.ws, "aggregation", {1, 1}, {3, 1});
  const std::string start = kit.doc();

  kit.go(1, 1);
  kit.keys("vlly");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_TRUE(kit.ws->get_has_yanked());
  EXPECT_EQ(kit.undo_steps(), 0u);

  // "p" pastes at the cursor and keeps the mode.
  kit.go(1, 4);
  kit.keys("vp");
  EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
  EXPECT_TRUE(kit.ws->elm_at({1, 4}));
  EXPECT_TRUE(kit.ws->elm_at({3, 4}));
  EXPECT_EQ(kit.ws->get_connectors()->size(), 2u);
  EXPECT_EQ(kit.undo_steps(), 1u);
  kit.keys("<Esc>");

  // "x" cuts the range with its connector as one step.
  kit.go(1, 4);
  kit.keys("vllx");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.ws->elm_at({1, 4}), nullptr);
  EXPECT_EQ(kit.ws->get_connectors()->size(), 1u);
  EXPECT_EQ(kit.undo_steps(), 2u);
  kit.keys("uu");
  EXPECT_EQ(kit.doc(), start);
}

// A cut of a range that holds no element leaves the document as it was and
// records no step: the next "u" takes back what came before it.
TEST(ClsSelectCellMode, ACutOfARangeWithoutElementsRecordsNothing)
{
  VELKARO_REQUIRE_GTK();
  for (const char* cut : {"x", "<Del>", "<C-x>"}) {
    SCOPED_TRACE(cut);
    ClsKit kit;
    kit.go(1, 1);
    kit.keys("c");
    ASSERT_EQ(kit.undo_steps(), 1u);
    const std::string before = kit.doc();
    kit.go(4, 4);
    kit.keys(std::string("vlj") + cut);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), 1u);
    kit.keys("u");
    EXPECT_EQ(kit.ws->elm_at({1, 1}), nullptr);
  }
}

TEST(ClsSelectCellMode, DWaitsForASecondKey)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 1, 1);
  test::cls_put_class(*kit.ws, 1, 3);
  kit.go(1, 1);
  kit.keys("vd");
  EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
  EXPECT_TRUE(kit.ws->elm_at({1, 1}));
  // "dd" removes the selected row (the axis is h: rows).
  kit.keys("d");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_TRUE(kit.ws->elm_at({1, 2}));
  EXPECT_EQ(kit.ws->elm_at({1, 1}), nullptr);
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_EQ(test::cls_router_vs_fresh(*kit.ws), "");
}

TEST(ClsSelectCellMode, LineKeysMoveClassesWithTheirConnectors)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 1, 1);
  test::cls_put_class(*kit.ws, 4, 3);
  test::cls_draw(*kit.ws, "composition", {1, 1}, {4, 3});
  const std::string start = kit.doc();
  // Two rows opened at rows 2 and 3: the lower class and the connector's
  // end move down by two.
  kit.go(0, 2);
  kit.keys("vji");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_TRUE(kit.ws->elm_at({4, 5}));
  EXPECT_EQ(kit.ws->get_connectors()->get_members().front()->end, (CellPos{4, 5}));
  EXPECT_EQ(test::cls_router_vs_fresh(*kit.ws), "");
  EXPECT_EQ(kit.undo_steps(), 1u);
  // With the axis v, "a" opens columns after the selection.
  kit.ctx->set_now_dir(CellDir::v);
  kit.go(2, 0);
  kit.keys("va");
  EXPECT_TRUE(kit.ws->elm_at({5, 5}));
  EXPECT_TRUE(kit.ws->elm_at({1, 1}));
  EXPECT_EQ(test::cls_router_vs_fresh(*kit.ws), "");
  kit.keys("uu");
  EXPECT_EQ(kit.doc(), start);
}

} // namespace
} // namespace velkaro
