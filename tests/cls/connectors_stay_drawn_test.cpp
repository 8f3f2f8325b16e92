// Keys that would leave a connector joining two elements drawn nowhere are
// refused, whatever the edit: the command bar names the connector, nothing
// changes, no step is recorded, and the document saved then, opened again,
// draws the connector in its export over every empty cell of its route. A
// column or row closed between two joined classes (the connector would
// join neighbouring cells, where its end shapes have no room), a class or a
// free text closing the last side of a joined class, a connector drawn
// from a class walled in (its route would find no way out).

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/cls_draw_for_test.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/cls_ws_for_test.h"
#include "cls/doc/connectors.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// The document as saved, opened in a fresh editor as a file is opened: the
// same document, and each of its connectors drawn, in the export, inside
// every empty cell its route crosses (at least one).
void expect_saved_connectors_drawn(ClsKit& kit, const CellPos& last)
{
  TempDir dir;
  const std::string saved = dir.file("saved.xml");
  std::ofstream(saved, std::ios::binary) << kit.doc();
  ClsKit opened;
  ASSERT_TRUE(opened.context().new_context(saved)) << opened.ws->get_last_error();
  EXPECT_EQ(opened.doc(), kit.doc());
  const Rectangle far = opened.ws->grid->get_rect(last.x, last.y);
  const Rectangle all{-12, -12, far.get_right() + 24, far.get_bottom() + 24};
  const ClsProbe p = cls_export_probe(opened.ctx, all, dir.file("saved.png"));
  ASSERT_FALSE(opened.ws->get_connectors()->get_members().empty());
  for (const auto& c : *opened.ws->get_connectors()) {
    SCOPED_TRACE(std::string(c->get_serializing_type_name()) + " from " + c->start.to_string());
    int crossed = 0;
    for (const CellPos& cell : cls_route_cells(*c)) {
      if (opened.ws->elm_at(cell))
        continue;
      const Rectangle r = opened.ws->grid->get_rect(cell.x, cell.y);
      EXPECT_GT(p.inked({r.x + 3, r.y + 3, r.width - 6, r.height - 6}), 0) << cell.to_string();
      ++crossed;
    }
    EXPECT_GT(crossed, 0) << "no empty cell of its route is drawn over";
  }
}

struct Case {
  const char* name;
  // Classes made with "c", in order, then keys at a cell each (the
  // connectors drawn).
  std::vector<CellPos> classes;
  std::vector<std::pair<CellPos, std::string>> setup;
  // The refused keys at a cell, and the mode they leave.
  CellPos at;
  const char* keys;
  const char* mode;
  const char* refusal;
};

TEST(ClsConnectorsStayDrawn, AKeyThatWouldLeaveAConnectorDrawnNowhereIsRefused)
{
  VELKARO_REQUIRE_GTK();
  const char* const between = "Nothing is changed: the generalization from (1, 1) to (3, 1) would join neighbouring "
                              "cells, with no room for its end shapes.";
  const char* const walled = "Nothing is changed: the association from (2, 2) to (5, 2) would find no route between "
                             "its ends.";
  const std::vector<CellPos> around = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}};
  const auto with = [](std::vector<CellPos> cells, std::vector<CellPos> more) {
    cells.insert(cells.end(), more.begin(), more.end());
    return cells;
  };
  const Case cases[] = {
    {"the column between deleted", {{1, 1}, {3, 1}}, {{{1, 1}, "Gll<CR>"}}, {2, 1}, "<C-space>dd", "CELL MODE",
     between},
    {"the column between deleted as a selection", {{1, 1}, {3, 1}}, {{{1, 1}, "Gll<CR>"}}, {2, 1}, "<C-space>vdd",
     "SELECT CELL MODE", between},
    {"the row between deleted", {{1, 1}, {1, 3}}, {{{1, 1}, "Gjj<CR>"}}, {1, 2}, "<S-space>dd", "CELL MODE",
     "Nothing is changed: the generalization from (1, 1) to (1, 3) would join neighbouring cells, with no room for "
     "its end shapes."},
    {"a class on the last side of eight", with({{2, 2}, {5, 2}}, around), {{{2, 2}, "Rlll<CR>"}}, {2, 3}, "c",
     "CELL MODE", walled},
    {"a class inserted on the last side", with({{2, 2}, {5, 2}}, around), {{{2, 2}, "Rlll<CR>"}}, {2, 3}, "i",
     "CELL MODE", walled},
    {"a free text typed on the last side", with({{2, 2}, {5, 2}}, around), {{{2, 2}, "Rlll<CR>"}}, {2, 3}, "ab<Esc>",
     "CELL MODE", walled},
    {"a connector drawn from a class walled in by five", {{2, 2}, {2, 1}, {1, 2}, {3, 2}, {2, 3}, {6, 6}, {5, 2}},
     {{{5, 2}, "Djjjjl<CR>"}}, {2, 2}, "Rlllljjjj<CR>", "CONNECT MODE",
     "Nothing is changed: the association from (2, 2) to (6, 6) would find no route between its ends."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClsKit kit;
    for (const CellPos& p : c.classes) {
      kit.go(p.x, p.y);
      kit.keys("c");
    }
    for (const auto& [at, keys] : c.setup) {
      kit.go(at.x, at.y);
      kit.keys(keys);
    }
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    ASSERT_EQ(kit.command_bar->refusals, std::vector<std::string>{});
    const size_t cons = kit.ws->get_connectors()->size();
    ASSERT_GT(cons, 0u);
    const std::string before = kit.doc();
    const size_t steps = kit.undo_steps();
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{c.refusal});
    EXPECT_EQ(kit.mode_name(), c.mode);
    EXPECT_EQ(kit.undo_steps(), steps);
    // The connector being drawn floats on, to the cursor; the selection
    // stays.
    EXPECT_EQ(kit.ws->get_floating_connector() != nullptr, kit.mode_name() == "CONNECT MODE");
    kit.keys("<Esc>");
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.ws->get_connectors()->size(), cons);
    EXPECT_EQ(cls_router_vs_fresh(*kit.ws), "");
    expect_saved_connectors_drawn(kit, {7, 7});
  }
}

// The edits beside those go on: a class on a diagonal of the walled-in
// class, a column closed where a connector runs but keeps a cell between
// its classes, a connector drawn from a class with one side open; each
// connector is drawn afterwards, and read back from the saved file.
TEST(ClsConnectorsStayDrawn, TheEditsBesideThemGoOn)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  for (const CellPos p : {CellPos{2, 2}, CellPos{6, 2}, CellPos{2, 1}, CellPos{1, 2}, CellPos{3, 2}, CellPos{1, 1},
                          CellPos{3, 3}, CellPos{2, 5}}) {
    kit.go(p.x, p.y);
    kit.keys("c");
  }
  kit.go(2, 2);
  kit.keys("Rllll<CR>");
  kit.go(2, 2);
  kit.keys("Gjjj<CR>");
  kit.go(4, 2);
  kit.keys("<C-space>dd");
  EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{});
  ASSERT_EQ(kit.ws->get_connectors()->size(), 2u);
  EXPECT_EQ(kit.ws->get_connectors()->get_members().front()->end, (CellPos{5, 2}));
  for (const auto& c : *kit.ws->get_connectors())
    EXPECT_TRUE(ClsWorkspace::is_drawn(*c)) << c->get_serializing_type_name();
  expect_saved_connectors_drawn(kit, {7, 7});
}

} // namespace
} // namespace velkaro::test
