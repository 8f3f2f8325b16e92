// Rows and columns opened or deleted through a composite state: the
// composite stretches and shrinks with them, whichever way its extensions
// run, so that no state moves into it or out of it; its only row or column
// is not deleted, and the alert says why. Each change is one step that
// undoes back to the start, and the exported picture shows the frame where
// the composite now lies and not where it lay.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cell_range.h"
#include "model/grid.h"
#include "stm/doc/composite.h"
#include "stm/stm_draw_for_test.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_paths_for_test.h"
#include "support/test_env.h"
#include "view/random_scripts_for_test.h"

namespace velkaro::test {
namespace {

// Cells (x0, y0) to (x1, y1), corners included.
struct Box {
  int32_t x0, y0, x1, y1;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
  return out << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

// The composite of (2, 5) to (6, 8), drawn from its top-left corner (down)
// or from its bottom-right one (up: anchored there, negative extensions);
// a junction inside it on its last row, an entry state just below it, an
// exit state just right of it.
void build(StmWorkspace& ws, bool up)
{
  const CellRange down{{2, 5}, {6, 8}};
  ASSERT_TRUE(ws.insert_multi_elm("composite", up ? CellRange{down.end, down.start} : down));
  ASSERT_TRUE(ws.insert_elm({3, 8}, "junction"));
  ASSERT_TRUE(ws.insert_elm({3, 9}, "entry"));
  ASSERT_TRUE(ws.insert_elm({7, 6}, "exit"));
  ws.clear_in_process();
}

Box box_of(StmWorkspace& ws)
{
  Box box{-1, -1, -1, -1};
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    if (const auto c = head->seek<StmComposite>(ANY_ROLE))
      box = {std::min(x, x + c->dh), std::min(y, y + c->dv), std::max(x, x + c->dh), std::max(y, y + c->dv)};
    return true;
  });
  return box;
}

// The anchor cell of the element of the XML name; (-1, -1) when gone.
CellPos where(StmWorkspace& ws, const std::string& name)
{
  CellPos at{-1, -1};
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      if (e->tag == name)
        at = {x, y};
    });
    return true;
  });
  return at;
}

// The frame of box is drawn on its four sides, and on no side of stale
// (the box the composite would cover had it not followed the line) that
// is not one of box's.
void expect_frame(StmKit& kit, const Box& box, const Box& stale)
{
  const auto& grid = *kit.ws->grid;
  const Rectangle r = grid.get_range_rect(CellRange{{box.x0, box.y0}, {box.x1, box.y1}});
  const Rectangle s = grid.get_range_rect(CellRange{{stale.x0, stale.y0}, {stale.x1, stale.y1}});
  const StmProbe probe = exported(kit.ctx, grid.get_range_rect(CellRange{{0, 0}, {12, 12}}));
  const double xmid = r.get_xmid() + 0.5;
  const double ymid = r.get_ymid() + 0.5;
  EXPECT_GE(probe.hline(xmid, r.y), 0.75) << "top";
  EXPECT_GE(probe.hline(xmid, r.get_bottom()), 0.75) << "bottom";
  EXPECT_GE(probe.vline(r.x, ymid), 0.75) << "left";
  EXPECT_GE(probe.vline(r.get_right(), ymid), 0.75) << "right";
  if (s.y != r.y) {
    EXPECT_LE(probe.hline(xmid, s.y), 0.1) << "the top it had";
  }
  if (s.get_bottom() != r.get_bottom()) {
    EXPECT_LE(probe.hline(xmid, s.get_bottom()), 0.1) << "the bottom it had";
  }
  if (s.x != r.x) {
    EXPECT_LE(probe.vline(s.x, ymid), 0.1) << "the left side it had";
  }
  if (s.get_right() != r.get_right()) {
    EXPECT_LE(probe.vline(s.get_right(), ymid), 0.1) << "the right side it had";
  }
}

// Fault: a composite kept its rows and columns while a line was opened or
// deleted through it, so the entry state below it moved in, the junction
// on its last row fell out, and the exit state right of it moved in.
TEST(StmCompositeLines, ACompositeStretchesAndShrinksWithALineThroughIt)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellPos at;
    const char* keys;
    Box box;
    // Where the composite would lie had it kept its extensions.
    Box stale;
    CellPos junction, entry, exit;
  };
  const Case cases[] = {
    {"an empty row inside deleted", {4, 7}, "dd", {2, 5, 6, 7}, {2, 5, 6, 8}, {3, 7}, {3, 8}, {7, 6}},
    {"its first row deleted", {4, 5}, "dd", {2, 5, 6, 7}, {2, 5, 6, 8}, {3, 7}, {3, 8}, {7, 5}},
    {"its last row deleted", {4, 8}, "dd", {2, 5, 6, 7}, {2, 5, 6, 8}, {-1, -1}, {3, 8}, {7, 6}},
    {"a row opened inside", {4, 6}, "o", {2, 5, 6, 9}, {2, 5, 6, 8}, {3, 9}, {3, 10}, {7, 6}},
    {"a row opened above it", {4, 5}, "O", {2, 6, 6, 9}, {2, 6, 6, 9}, {3, 9}, {3, 10}, {7, 7}},
    {"a row opened below it", {4, 8}, "o", {2, 5, 6, 8}, {2, 5, 6, 8}, {3, 8}, {3, 10}, {7, 6}},
    {"a column inside deleted", {4, 7}, "<space>dd", {2, 5, 5, 8}, {2, 5, 6, 8}, {3, 8}, {3, 9}, {6, 6}},
    {"its first column deleted", {2, 7}, "<space>dd", {2, 5, 5, 8}, {2, 5, 6, 8}, {2, 8}, {2, 9}, {6, 6}},
    {"its last column deleted", {6, 7}, "<space>dd", {2, 5, 5, 8}, {2, 5, 6, 8}, {3, 8}, {3, 9}, {6, 6}},
    {"a column opened inside", {4, 7}, "<space>o", {2, 5, 7, 8}, {2, 5, 6, 8}, {3, 8}, {3, 9}, {8, 6}},
    {"a column opened left of it", {2, 7}, "<space>O", {3, 5, 7, 8}, {3, 5, 7, 8}, {4, 8}, {4, 9}, {8, 6}},
  };
  for (const bool up : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (up ? ", drawn upwards" : ", drawn downwards"));
      StmKit kit;
      build(*kit.ws, up);
      const std::string start = kit.doc();
      StmCompositeWatch watch(kit);
      kit.go(c.at.x, c.at.y);
      watch.note();
      kit.keys(c.keys);
      EXPECT_EQ(kit.mode_name(), "CELL MODE");
      EXPECT_EQ(box_of(*kit.ws), c.box);
      EXPECT_EQ(where(*kit.ws, "junction"), c.junction);
      EXPECT_EQ(where(*kit.ws, "entry"), c.entry);
      EXPECT_EQ(where(*kit.ws, "exit"), c.exit);
      EXPECT_EQ(kit.undo_steps(), 1u);
      EXPECT_TRUE(kit.main_window->alerts.empty());
      EXPECT_TRUE(kit.command_bar->refusals.empty());
      watch.check(c.name);
      kit.expect_reads_back(c.name);
      expect_frame(kit, c.box, c.stale);
      expect_every_step_shows_a_change(kit, start);
    }
  }
}

// Its only row or column is not deleted: the composite would be gone, and
// what lies in it with it.
TEST(StmCompositeLines, TheOnlyRowOrColumnOfACompositeIsNotDeleted)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellRange range;
    const char* keys;
    const char* alert;
  };
  const Case cases[] = {
    {"a composite of one row", {{2, 5}, {6, 5}}, "dd", "No row is deleted there: a composite state has no other row."},
    {"a composite of one column", {{4, 3}, {4, 7}}, "<space>dd",
     "No column is deleted there: a composite state has no other column."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_TRUE(kit.ws->insert_multi_elm("composite", c.range));
    kit.ws->clear_in_process();
    const std::string start = kit.doc();
    kit.go(4, 5);
    kit.keys(c.keys);
    EXPECT_EQ(kit.doc(), start);
    EXPECT_EQ(kit.undo_steps(), 0u);
    EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{c.alert});
  }
}

} // namespace
} // namespace velkaro::test
