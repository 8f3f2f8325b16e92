// Connectors of the class workspace and the floating connector: started at
// a class, moved cell by cell with its extra terminal, fixed or dropped;
// connectors removed with the segments beside them spread again.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/cls_ws_for_test.h"
#include "cls/doc/workspace_diff.h"
#include "cls/route/router.h"
#include "cls/route/segment_layouter.h"
#include "support/log_capture.h"

namespace velkaro {
namespace {

using test::cls_draw;
using test::cls_record;
using test::cls_put_class;
using test::cls_ws_shot;
using test::new_cls_ws;

// Positions of each segment of each connector.
std::vector<double> connector_positions(const ClsWorkspace& ws)
{
  std::vector<double> out;
  // Set order first, then each connector's segment order, so the indices tests use are stable.
  for (const auto& c : *ws.get_connectors())
    for (const auto& s : c->get_segments())
      out.push_back(s->get_pos());
  return out;
}

TEST(ClsWorkspaceConnectors, AFloatingConnectorStartsOnlyAtAnElement)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 2, 2);
  // An empty cell cannot start a connector.
  EXPECT_FALSE(ws->new_floating_connector({5, 5}, "association"));
  EXPECT_EQ(ws->get_floating_connector(), nullptr);
  ASSERT_TRUE(ws->new_floating_connector({2, 2}, "composition"));
  const auto f = ws->get_floating_connector();
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->get_serializing_type_name(), "composition");
  EXPECT_EQ(f->get_grid(), ws->grid);
  EXPECT_EQ(f->start_elem, ws->elm_at({2, 2}));
  // No segments exist until the end moves off the start.
  EXPECT_TRUE(f->get_segments().empty());
  EXPECT_EQ(ws->get_floating_start(), (CellPos{2, 2}));
  EXPECT_EQ(ws->get_floating_end(), (CellPos{2, 2}));
  // The start cell is registered once more while it floats.
  EXPECT_EQ(ws->get_router()->get_term_count({2, 2}), 2);
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");

  // While one connector floats, no other can start, neither at an empty cell nor at a class.
  EXPECT_FALSE(ws->new_floating_connector({5, 5}, "association"));
  EXPECT_EQ(ws->get_floating_connector(), f);
  {
    test::LogCapture log;
    EXPECT_FALSE(ws->new_floating_connector({2, 2}, "realization"));
    // The refused start at a class logs exactly one critical message.
    EXPECT_EQ(log.criticals.size(), 1u);
  }
  EXPECT_EQ(ws->get_floating_connector(), f);
  // The floating connector is kept outside the connector set.
  EXPECT_TRUE(ws->get_connectors()->empty());
}

TEST(ClsWorkspaceConnectors, TheFloatingEndIsATerminalOnlyWhileItIsThere)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 2, 2);
  cls_put_class(*ws, 8, 6);
  const auto before = cls_ws_shot(*ws);
  // Drawing is no step of the undo history.
  const auto d = cls_record(*ws, [&] {
    ASSERT_TRUE(ws->new_floating_connector({2, 2}, "dependency"));
    ASSERT_TRUE(ws->update_floating_connector({6, 2}));
  });
  EXPECT_TRUE(d->get_is_empty());
  const auto f = ws->get_floating_connector();
  // Ending on an empty cell leaves end_elem null.
  EXPECT_EQ(f->end, (CellPos{6, 2}));
  EXPECT_EQ(f->end_elem, nullptr);
  ASSERT_FALSE(f->get_segments().empty());
  EXPECT_EQ(f->get_segments().back()->end, (CellPos{6, 2}));
  // The extra terminal follows the end: (2, 2) drops back to its one class registration and (6, 2)
  // gains one.
  EXPECT_EQ(ws->get_router()->get_term_count({6, 2}), 1);
  EXPECT_EQ(ws->get_router()->get_term_count({2, 2}), 1);
  for (const auto& s : f->get_segments())
    EXPECT_TRUE(ws->get_layouter()->contains(s));
  EXPECT_EQ(test::cls_route_problems(*f, [](const CellPos&) { return false; }), "");

  // On the class at (8, 6) the end is counted twice, once for the class and once for the floating
  // end, and end_elem picks the class up.
  ASSERT_TRUE(ws->update_floating_connector({8, 6}));
  EXPECT_EQ(ws->get_router()->get_term_count({6, 2}), 0);
  EXPECT_EQ(ws->get_router()->get_term_count({8, 6}), 2);
  EXPECT_EQ(f->end_elem, ws->elm_at({8, 6}));
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");

  // Outside the grid it stays where it was.
  EXPECT_FALSE(ws->update_floating_connector({-1, 3}));
  EXPECT_EQ(ws->get_floating_end(), (CellPos{8, 6}));

  // Dropped: the segments leave the layouter and the extra terminal goes.
  const auto segs = f->get_segments();
  EXPECT_TRUE(ws->rm_floating_connector());
  EXPECT_EQ(ws->get_floating_connector(), nullptr);
  for (const auto& s : segs)
    EXPECT_FALSE(ws->get_layouter()->contains(s));
  EXPECT_EQ(ws->get_router()->get_term_count({8, 6}), 1);
  // Dropping when nothing floats still returns true.
  EXPECT_TRUE(ws->rm_floating_connector());
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), before);
  // Without a floating connector nothing moves.
  EXPECT_FALSE(ws->update_floating_connector({3, 3}));
  EXPECT_FALSE(ws->fix_floating_connector());
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), before);
}

TEST(ClsWorkspaceConnectors, FixingNeedsAnotherElement)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 2, 2);
  cls_put_class(*ws, 8, 6);
  ASSERT_TRUE(ws->new_floating_connector({2, 2}, "generalization"));
  const auto f = ws->get_floating_connector();
  // Fixing is refused at the start cell, at an empty cell, and again after coming back to the
  // start; the connector keeps floating.
  EXPECT_FALSE(ws->fix_floating_connector());
  ws->update_floating_connector({5, 5});
  EXPECT_FALSE(ws->fix_floating_connector());
  ws->update_floating_connector({2, 2});
  EXPECT_FALSE(ws->fix_floating_connector());
  EXPECT_EQ(ws->get_floating_connector(), f);
  ws->update_floating_connector({8, 6});

  const auto before = cls_ws_shot(*ws);
  // Fixing moves the connector into the set and records it as added, unlike the drawing before it.
  const auto d = cls_record(*ws, [&] { EXPECT_TRUE(ws->fix_floating_connector()); });
  EXPECT_EQ(ws->get_floating_connector(), nullptr);
  EXPECT_EQ(ws->get_connectors()->get_members(), (ClsConnectors::Members{f}));
  ASSERT_NE(d->added_connectors, nullptr);
  EXPECT_EQ(d->added_connectors->get_members(), (ClsConnectors::Members{f}));
  // The extra registration goes on fixing, leaving the class's one.
  EXPECT_EQ(ws->get_router()->get_term_count({8, 6}), 1);
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");
  for (const auto& s : f->get_segments())
    EXPECT_TRUE(ws->get_layouter()->contains(s));
  EXPECT_FALSE(d->get_is_empty());
  // Undo takes the connector away; redo brings it back as it was.
  const auto after = cls_ws_shot(*ws);
  ws->patch(*d->reverse());
  EXPECT_TRUE(ws->get_connectors()->empty());
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");
  ws->patch(*d);
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), after);
}

TEST(ClsWorkspaceConnectors, RemovingOneOfThreeParallelConnectorsSpreadsTheOthers)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1);
  cls_put_class(*ws, 7, 1);
  const auto a = cls_draw(*ws, "association", {1, 1}, {7, 1});
  const auto b = cls_draw(*ws, "dependency", {1, 1}, {7, 1});
  const auto c = cls_draw(*ws, "aggregation", {7, 1}, {1, 1});
  // Related connectors are the others that share a spread with the given ones; given all three,
  // none are left.
  EXPECT_EQ(ws->enum_related_connectors({a}), (ClsWorkspace::Members{b, c}));
  EXPECT_EQ(ws->enum_related_connectors({a, c}), (ClsWorkspace::Members{b}));
  EXPECT_TRUE(ws->enum_related_connectors({a, b, c}).empty());
  const auto spread3 = connector_positions(*ws);
  ASSERT_EQ(spread3.size(), 3u);
  // The three runs get distinct offsets in ascending order.
  EXPECT_LT(spread3[0], spread3[1]);

  const auto d = cls_record(*ws, [&] { EXPECT_TRUE(ws->remove_connector(b)); });
  EXPECT_EQ(d->removed_connectors->get_members(), (ClsConnectors::Members{b}));
  // The removed connector's segments leave the layouter.
  for (const auto& s : b->get_segments())
    EXPECT_FALSE(ws->get_layouter()->contains(s));
  // The two left take the places of two drawn alone (which one lies lower
  // depends on which one the layout started from).
  const auto alone = new_cls_ws();
  cls_put_class(*alone, 1, 1);
  cls_put_class(*alone, 7, 1);
  cls_draw(*alone, "association", {1, 1}, {7, 1});
  cls_draw(*alone, "aggregation", {7, 1}, {1, 1});
  auto spread2 = connector_positions(*ws);
  auto want = connector_positions(*alone);
  std::sort(spread2.begin(), spread2.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(spread2, want);
  // The remaining pair moved from where the three-way spread had put them.
  EXPECT_NE(spread2[0], spread3[0]);

  // Removing a connector the set does not hold records it all the same.
  const auto e = cls_record(*ws, [&] { EXPECT_TRUE(ws->remove_connector(b)); });
  EXPECT_EQ(e->removed_connectors->get_members(), (ClsConnectors::Members{b}));
}

TEST(ClsWorkspaceConnectors, AConnectorWithoutARouteStaysInTheSet)
{
  // A connector whose end class gets classes on all four sides: no route
  // reaches it any more.
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 2, 2);
  cls_put_class(*ws, 9, 9);
  const auto c = cls_draw(*ws, "association", {2, 2}, {9, 9});
  EXPECT_FALSE(c->get_segments().empty());
  for (const CellPos& p : {CellPos{9, 8}, CellPos{8, 9}, CellPos{10, 9}, CellPos{9, 10}})
    cls_put_class(*ws, p.x, p.y);
  // update_connector_route returns true even when no route is found; the connector then has no
  // segments but keeps its end cell.
  ASSERT_TRUE(ws->update_connector_route(c));
  EXPECT_TRUE(c->get_segments().empty());
  EXPECT_EQ(c->end, (CellPos{9, 9}));
  // Neither local nor full layout drops the unrouted connector from the set.
  ws->update_layout({2, 2});
  ws->update_layout_all();
  EXPECT_EQ(ws->get_connectors()->size(), 1u);
  EXPECT_EQ(test::cls_route_problems(*c, [](const CellPos&) { return false; }), "");
}

TEST(ClsWorkspaceConnectors, ConnectorsLeavingTheDocumentReleaseTheirSegments)
{
  auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1);
  cls_put_class(*ws, 6, 4);
  cls_put_class(*ws, 9, 1);
  auto c = cls_draw(*ws, "composition", {1, 1}, {6, 4});
  auto other = cls_draw(*ws, "association", {9, 1}, {6, 4});
  std::vector<std::weak_ptr<ClsSegment>> segs(c->get_segments().begin(), c->get_segments().end());
  ASSERT_FALSE(segs.empty());
  std::weak_ptr<ClsAbstractConnectorElement> gone = c;
  // Dropping the test's own reference means the workspace alone keeps c alive.
  c.reset();
  // Removing the class at (1, 1) takes c, so c and all its segments are freed.
  EXPECT_TRUE(ws->rm_pos({1, 1}));
  EXPECT_TRUE(gone.expired());
  for (const auto& s : segs)
    EXPECT_TRUE(s.expired());

  // Routed again, the old segments go too; nothing keeps itself alive once
  // the workspace and the last connector are let go.
  std::vector<std::weak_ptr<ClsSegment>> old(other->get_segments().begin(), other->get_segments().end());
  // Inserting row 0 shifts every class one row down, so (6, 4) becomes (6, 5); the route searched
  // again replaces every old segment.
  ws->insert_row(0);
  for (const auto& s : old)
    EXPECT_TRUE(s.expired());
  std::weak_ptr<ClsSegment> last = other->get_segments().front();
  std::weak_ptr<ModelElement> klass = ws->elm_at({6, 5});
  ws.reset();
  // The workspace is gone, but the segment lives on as long as other holds it.
  EXPECT_FALSE(last.expired());
  other.reset();
  // Once other is released, its segment and the class at (6, 5) are freed by then.
  EXPECT_TRUE(last.expired());
  EXPECT_TRUE(klass.expired());
}

TEST(ClsWorkspaceConnectors, TheYankBufferKeepsNothingOfAClosedDiagram)
{
  auto ws1 = new_cls_ws();
  cls_put_class(*ws1, 1, 1, "A");
  cls_put_class(*ws1, 3, 1, "B");
  cls_put_class(*ws1, 8, 1, "C");
  cls_draw(*ws1, "association", {1, 1}, {3, 1});
  cls_draw(*ws1, "dependency", {1, 1}, {8, 1});
  ASSERT_TRUE(ws1->yank({{1, 1}, {3, 1}}));
  std::vector<std::weak_ptr<ModelElement>> elements;
  // Returning true keeps foreach going over every cell.
  ws1->get_cells()->foreach([&](int32_t, int32_t, const ModelElement::ElementPtr& e) {
    elements.push_back(e);
    return true;
  });
  std::vector<std::weak_ptr<ClsSegment>> segs;
  for (const auto& c : *ws1->get_connectors())
    for (const auto& s : c->get_segments())
      segs.push_back(s);
  // Nothing of ws1 outlives it: the buffer keeps no reference to its elements or segments.
  ws1.reset();
  for (const auto& e : elements)
    EXPECT_TRUE(e.expired());
  for (const auto& s : segs)
    EXPECT_TRUE(s.expired());

  const auto ws2 = new_cls_ws();
  // A lands at (0, 0) and B at (2, 0); only the association comes along, because the dependency
  // ends at C, which was outside the yanked range.
  ASSERT_TRUE(ws2->paste_to({0, 0}));
  EXPECT_NE(ws2->elm_at({0, 0}), nullptr);
  EXPECT_NE(ws2->elm_at({2, 0}), nullptr);
  EXPECT_EQ(ws2->get_connectors()->size(), 1u);
}

} // namespace
} // namespace velkaro
