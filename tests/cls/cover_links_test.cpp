// The cover watch on the class kind (test::watch_cls_cover()): the
// connectors, kept outside the cells, are checked as the elements are. What
// it lets pass and what it fails.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/route/segment.h"
#include "common/point.h"
#include "common/rectangle.h"
#include "ctrl/cover_watch_for_test.h"
#include "ctrl/gdk_events_for_test.h"
#include "model/grid.h"
#include "model/text_element.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

// Classes at (1, 1), (5, 1), (1, 5) and (5, 5); an association from (1, 1)
// to (5, 1) and a dependency from (1, 5) to (5, 5).
void start_document(test::ClsKit& kit)
{
  auto& ws = *kit.ws;
  for (const CellPos& at : {CellPos{1, 1}, CellPos{5, 1}, CellPos{1, 5}, CellPos{5, 5}})
    ASSERT_TRUE(ws.add_class(at));
  const auto connect = [&ws](const CellPos& from, const CellPos& to, size_t kind) {
    ASSERT_TRUE(ws.new_floating_connector(from, ClsAbstractConnectorElement::type_names()[kind]));
    ASSERT_TRUE(ws.update_floating_connector(to));
    ASSERT_TRUE(ws.fix_floating_connector());
  };
  connect({1, 1}, {5, 1}, 0);
  connect({1, 5}, {5, 5}, 1);
  ws.update_layout_all();
  ASSERT_EQ(ws.get_connectors()->size(), 2u);
}

// The connector from cell to cell, or null.
std::shared_ptr<ClsAbstractConnectorElement> connector(test::ClsKit& kit, const CellPos& from, const CellPos& to)
{
  for (const auto& c : *kit.ws->get_connectors())
    if (c->start == from && c->end == to)
      return c;
  return nullptr;
}

TEST(ClsCoverWatch, PassesConnectorsMovedOrTakenWithWhatWasCoveredAndFailsOnesLostOrChangedElsewhere)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    // The input, between the watch's note() and check().
    std::function<void(test::ClsKit&)> input;
    // A piece of the failure it gives, or empty.
    const char* fails;
  };
  const std::vector<Case> cases = {
    {"a row opened above a connector moves it",
     [](test::ClsKit& kit) {
       kit.go(0, 3);
       kit.keys("O");
     },
     ""},
    {"a connector lost far from the cells an edit covers",
     [](test::ClsKit& kit) {
       kit.go(0, 3);
       kit.keys("O");
       ASSERT_TRUE(kit.ws->remove_connector(connector(kit, {1, 6}, {5, 6})));
     },
     "a link outside the cells the edit covers is gone or changed"},
    {"a connector's label changed far from the cells an edit covers",
     [](test::ClsKit& kit) {
       kit.go(0, 3);
       kit.keys("O");
       connector(kit, {1, 6}, {5, 6})->start_multiplicity->set_text("1..*");
     },
     "a link outside the cells the edit covers is gone or changed"},
    {"a class cut takes its connectors",
     [](test::ClsKit& kit) {
       kit.go(1, 1);
       kit.keys("x");
     },
     ""},
    {"a connector clicked is cut",
     [](test::ClsKit& kit) {
       const auto con = connector(kit, {1, 5}, {5, 5});
       ASSERT_FALSE(con->get_segments().empty());
       const Rectangle r = con->get_segments().front()->get_rect(*kit.ws->grid);
       const Point pt(r.x + r.width / 2, r.y + r.height / 2);
       kit.go(0, 0);
       kit.press_pt(pt);
       kit.release_pt(pt);
       kit.keys("x");
       ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
     },
     ""},
    {"a class yanked and pasted puts its connector down, to the class it ended at",
     [](test::ClsKit& kit) {
       kit.go(1, 1);
       kit.keys("y");
       kit.go(1, 8);
       kit.keys("p");
       ASSERT_TRUE(connector(kit, {1, 8}, {5, 1}));
     },
     ""},
    {"a paste without the connector its buffer holds",
     [](test::ClsKit& kit) {
       kit.go(1, 1);
       kit.keys("y");
       kit.go(1, 8);
       kit.keys("p");
       ASSERT_TRUE(kit.ws->remove_connector(connector(kit, {1, 8}, {5, 1})));
     },
     "the paste put down no"},
    {"a paste by <C-v> without the connector its buffer holds",
     [](test::ClsKit& kit) {
       kit.go(1, 1);
       kit.keys("y");
       kit.go(1, 8);
       kit.keys("<C-v>");
       ASSERT_TRUE(kit.ws->remove_connector(connector(kit, {1, 8}, {5, 1})));
     },
     "the paste put down no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClsKit kit;
    start_document(kit);
    test::CoverWatch cover(kit.context());
    test::watch_cls_cover(cover, kit);
    kit.before_key = [&cover, &kit] { cover.look(kit.pressing); };
    cover.note();
    c.input(kit);
    test::settle();
    if (HasFatalFailure())
      return;
    if (*c.fails)
      EXPECT_NONFATAL_FAILURE(cover.check(c.name), c.fails);
    else
      cover.check(c.name);
    kit.before_key = nullptr;
  }
}

} // namespace
} // namespace velkaro
