// What the class workspace draws after an edit is what the document it
// saves draws once read from its file, given the routes the edit left (a
// route is searched when its connector is drawn or moved, and may be
// searched otherwise on reading): the spreading of the runs on a line
// depends on the runs that lie on it, not on the edits that brought them
// there. The floating connector leaves nothing behind; a connector routed
// again leaves no run spread for it; a connector keeps the element at its
// end cell, whichever way that element came or went. Adding a class routes
// again the connectors that cross it, and lays out again what their routes
// and its lines change, and nothing else.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/cls_ws_for_test.h"
#include "cls_diagram.h"
#include "model/text_element.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

using test::cls_draw;
using test::cls_drawn;
using test::cls_put_class;
using test::cls_record;
using test::cls_reopened;
using test::cls_ws_shot;
using test::new_cls_ws;

// The pixel offset of a connector's run from (a) to (b) across its line.
double run_at(const ClsAbstractConnectorElement& c, const CellPos& a, const CellPos& b)
{
  for (const auto& s : c.get_segments())
    if (s->start == a && s->end == b)
      return s->get_pos();
  ADD_FAILURE() << "no run " << a.to_string() << "-" << b.to_string();
  return -1;
}

// The floating connector passes beside an association on its way: once it
// ends elsewhere, or is dropped, the association lies where it lies alone,
// whichever way the cursor went.
TEST(ClsWorkspaceDrawnAsSaved, TheFloatingConnectorLeavesNothingBehind)
{
  const std::vector<CellPos> along_then_down = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1},
                                                {8, 1}, {9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}};
  const std::vector<CellPos> down_then_along = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 5}, {3, 5},
                                                {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}};
  std::string drawn;
  for (const auto* path : {&along_then_down, &down_then_along})
    for (const bool fixed : {true, false}) {
      SCOPED_TRACE(std::string(path == &along_then_down ? "along, then down" : "down, then along") +
                   (fixed ? ", fixed" : ", dropped"));
      const auto ws = new_cls_ws();
      for (const CellPos& c : {CellPos{1, 1}, CellPos{5, 1}, CellPos{9, 5}})
        cls_put_class(*ws, c.x, c.y);
      const auto association = cls_draw(*ws, "association", {1, 1}, {5, 1});
      ASSERT_NE(association, nullptr);
      const double alone = run_at(*association, {1, 1}, {5, 1});
      EXPECT_EQ(alone, ws->grid->v->get_size(1) / 2);
      ASSERT_TRUE(ws->new_floating_connector({1, 1}, "dependency"));
      for (const CellPos& p : *path)
        ASSERT_TRUE(ws->update_floating_connector(p));
      if (fixed) {
        ASSERT_TRUE(ws->fix_floating_connector());
      } else {
        ws->rm_floating_connector();
      }
      EXPECT_EQ(run_at(*association, {1, 1}, {5, 1}), alone);
      EXPECT_EQ(cls_drawn(*cls_reopened(*ws)), cls_drawn(*ws));
      if (fixed) {
        if (drawn.empty())
          drawn = cls_drawn(*ws);
        EXPECT_EQ(cls_drawn(*ws), drawn) << "the same document drawn otherwise";
      }
    }
}

// A range cut takes a connector out of a column its neighbour shares with
// another: that neighbour is routed again, out of the row it ran in beside
// an association, which is left alone there and lies in the middle of it.
TEST(ClsWorkspaceDrawnAsSaved, AConnectorRoutedAgainLeavesNoRunSpreadForIt)
{
  const auto ws = new_cls_ws();
  for (int32_t x = 0; x < 4; ++x)
    cls_put_class(*ws, x, 0);
  const auto text = ModelTextElement::create();
  text->set_text("t0");
  ASSERT_TRUE(ws->add_text({1, 2}, text));
  const auto association = cls_draw(*ws, "association", {0, 0}, {3, 0});
  const auto beside = cls_draw(*ws, "dependency", {1, 2}, {0, 0});
  ASSERT_NE(cls_draw(*ws, "dependency", {1, 2}, {1, 0}), nullptr);
  ASSERT_EQ(test::cls_route_cells(*association),
            (std::vector<CellPos>{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}}));
  ASSERT_EQ(test::cls_route_cells(*beside), (std::vector<CellPos>{{1, 2}, {1, 1}, {0, 1}, {0, 0}}));
  const double shared = run_at(*association, {0, 1}, {3, 1});
  const auto before = cls_ws_shot(*ws);
  const auto d = cls_record(*ws, [&] { ws->rm_class_range({{1, 0}, {2, 0}}); });
  ASSERT_EQ(ws->get_connectors()->size(), 2u);
  ASSERT_EQ(test::cls_route_cells(*beside), (std::vector<CellPos>{{1, 2}, {1, 1}, {1, 0}, {0, 0}}));
  const double alone = run_at(*association, {0, 1}, {3, 1});
  EXPECT_NE(alone, shared);
  EXPECT_EQ(alone, ws->grid->v->get_size(1) / 2);
  EXPECT_EQ(cls_drawn(*cls_reopened(*ws)), cls_drawn(*ws));
  test::expect_cls_undo_redo(*ws, *d, before, cls_ws_shot(*ws));
}

// A free text that connectors end at leaves through the base operations
// (emptied in a text mode): the connectors keep ending at its cell, now
// empty, as the document read from its file has them: no element there,
// and no route to a cell that is no terminal. A text stored there again
// takes them back.
TEST(ClsWorkspaceDrawnAsSaved, ConnectorsKeepTheElementAtTheirEndCell)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1);
  const auto text = ModelTextElement::create();
  text->set_text("note");
  ASSERT_TRUE(ws->add_text({5, 3}, text));
  const auto con = cls_draw(*ws, "dependency", {1, 1}, {5, 3});
  ASSERT_NE(con, nullptr);
  ASSERT_FALSE(con->get_segments().empty());
  const auto before = cls_ws_shot(*ws);
  const auto gone = cls_record(*ws, [&] { ws->remove_all(text, false); });
  EXPECT_EQ(con->end_elem, nullptr);
  EXPECT_TRUE(con->get_segments().empty());
  EXPECT_EQ(cls_drawn(*cls_reopened(*ws)), cls_drawn(*ws));
  const auto emptied = cls_ws_shot(*ws);
  test::expect_cls_undo_redo(*ws, *gone, before, emptied);

  const auto again = ModelTextElement::create();
  again->set_text("back");
  const auto back = cls_record(*ws, [&] { ASSERT_TRUE(ws->add_text({5, 3}, again)); });
  EXPECT_EQ(con->end_elem, again);
  EXPECT_FALSE(con->get_segments().empty());
  EXPECT_EQ(cls_drawn(*cls_reopened(*ws)), cls_drawn(*ws));
  test::expect_cls_undo_redo(*ws, *back, emptied, cls_ws_shot(*ws));
}

// A class added on the empty crossing beside the middle class of generated
// diagrams of two sizes: only the connectors crossing its cell are searched
// again (every other keeps the route searched for it), and of the runs
// that only end on the class's row or column, those on lines the routes
// round it leave alone keep the layout that placed them; the diagram is
// drawn as its saved document.
TEST(ClsWorkspaceDrawnAsSaved, AClassAddedRoutesAgainOnlyTheConnectorsCrossingIt)
{
  test::TempDir dir;
  for (const int n : {25, 100}) {
    SCOPED_TRACE(std::to_string(n) + " classes");
    std::string error;
    ASSERT_TRUE(cls_write_diagram(cls_plan_diagram(n, ClsPlacement::grid), dir.file("d.xml"), error)) << error;
    const auto ws = new_cls_ws();
    ASSERT_TRUE(ws->load(dir.file("d.xml"))) << ws->get_last_error();
    const int32_t side = 2 * ((test::cls_class_cells(*ws).back().x + 1) / 4);
    const CellPos at{side, side};
    ASSERT_EQ(ws->elm_at(at), nullptr);
    const auto crossing = ws->connectors_through(at);
    ASSERT_FALSE(crossing.empty());

    struct Was {
      std::shared_ptr<const ClsRoute> route;
      ClsAbstractConnectorElement::Segments segments;
    };
    std::map<const ClsAbstractConnectorElement*, Was> was;
    std::map<const ClsSegment*, std::shared_ptr<const ClsGroupLayout>> placed;
    for (const auto& c : *ws->get_connectors()) {
      was[c.get()] = {c->searched_route, c->get_segments()};
      for (const auto& s : c->get_segments())
        placed[s.get()] = s->last_layout;
    }
    // The lines the routes round the class leave or take, and its own.
    std::set<std::pair<bool, int32_t>> touched = {{true, at.x}, {false, at.y}};
    const auto touch = [&touched](const ClsAbstractConnectorElement& c) {
      for (const auto& s : c.get_segments())
        touched.insert({s->get_hv() == CellDir::v, s->get_cell_pos_orth()});
    };
    for (const auto& c : crossing)
      touch(*c);

    cls_record(*ws, [&] { ASSERT_TRUE(ws->add_class(at)); });
    for (const auto& c : crossing)
      touch(*c);
    size_t kept_layouts = 0;
    for (const auto& c : *ws->get_connectors()) {
      if (std::find(crossing.begin(), crossing.end(), c) != crossing.end())
        continue;
      EXPECT_EQ(c->searched_route, was[c.get()].route) << c->start.to_string() << "-" << c->end.to_string();
      EXPECT_EQ(c->get_segments(), was[c.get()].segments);
      for (const auto& s : c->get_segments()) {
        const bool ends_there = s->start.x == at.x || s->end.x == at.x || s->start.y == at.y || s->end.y == at.y;
        if (!ends_there || touched.count({s->get_hv() == CellDir::v, s->get_cell_pos_orth()}))
          continue;
        EXPECT_EQ(s->last_layout, placed[s.get()]) << "laid out again: " << s->start.to_string() << "-"
                                                   << s->end.to_string();
        kept_layouts += s->last_layout == placed[s.get()];
      }
    }
    EXPECT_GT(kept_layouts, 0u);
    EXPECT_TRUE(ws->connectors_through(at).empty());
    EXPECT_EQ(test::cls_layout_problems(*ws), "");
    EXPECT_EQ(cls_drawn(*cls_reopened(*ws)), cls_drawn(*ws));
  }
}

} // namespace
} // namespace velkaro
