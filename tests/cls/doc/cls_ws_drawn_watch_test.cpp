// The check the class random scripts make after every input, that every
// connector joining two elements which was drawn before, or which the input
// added, is drawn after it (test::ClsDrawnWatch): edits made on the
// workspace, outside any step, which refuses nothing, show that it catches
// each way a connector is lost, and lets alone what loses none.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cls/doc/cls_ws_for_test.h"

namespace velkaro::test {
namespace {

TEST(ClsDrawnWatch, CatchesAConnectorAnEditLeftDrawnNowhere)
{
  struct Case {
    const char* name;
    // Builds the document, then makes the edit the watch looks at.
    std::function<void(ClsWorkspace&)> build;
    std::function<void(ClsWorkspace&)> edit;
    const char* lost;
  };
  const auto walled = [](ClsWorkspace& ws) {
    for (const CellPos p : {CellPos{2, 2}, CellPos{5, 2}, CellPos{2, 1}, CellPos{1, 2}, CellPos{3, 2}})
      cls_put_class(ws, p.x, p.y);
    cls_draw(ws, "association", {2, 2}, {5, 2});
  };
  const Case cases[] = {
    {"the column between two joined classes closed",
     [](ClsWorkspace& ws) {
       cls_put_class(ws, 1, 1);
       cls_put_class(ws, 3, 1);
       cls_draw(ws, "generalization", {1, 1}, {3, 1});
     },
     [](ClsWorkspace& ws) { ws.remove_line(CellDir::h, 2); }, "generalization (1, 1)-(2, 1) joins neighbouring cells\n"},
    {"the last side of a joined class closed", walled, [](ClsWorkspace& ws) { ws.add_class({2, 3}); },
     "association (2, 2)-(5, 2) has no route\n"},
    {"a connector drawn from a walled-in class",
     [](ClsWorkspace& ws) {
       for (const CellPos p : {CellPos{2, 2}, CellPos{2, 1}, CellPos{1, 2}, CellPos{3, 2}, CellPos{2, 3}, CellPos{6, 6}})
         cls_put_class(ws, p.x, p.y);
     },
     [](ClsWorkspace& ws) { cls_draw(ws, "dependency", {2, 2}, {6, 6}); }, "dependency (2, 2)-(6, 6) (added) has no route\n"},
    {"a class added away from the routes", walled, [](ClsWorkspace& ws) { ws.add_class({7, 7}); }, ""},
    {"a class added across the route, which goes round it", walled, [](ClsWorkspace& ws) { ws.add_class({4, 2}); },
     ""},
    {"the free text a connector ends at emptied and gone",
     [](ClsWorkspace& ws) {
       cls_put_class(ws, 1, 1);
       const auto text = ModelTextElement::create();
       text->set_text("note");
       ws.add_text({5, 3}, text);
       cls_draw(ws, "dependency", {1, 1}, {5, 3});
     },
     [](ClsWorkspace& ws) { ws.remove_all(ws.elm_at({5, 3}), false); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ws = new_cls_ws();
    c.build(*ws);
    const ClsDrawnWatch watch(*ws);
    ASSERT_EQ(watch.lost(*ws), "");
    c.edit(*ws);
    EXPECT_EQ(watch.lost(*ws), c.lost);
  }
}

} // namespace
} // namespace velkaro::test
