// The free text of a state machine: centred in its cell both ways and
// drawn by the single-text drawer the diagram kinds share, on a real image
// surface.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stm/doc/text_element.h"
#include "stm/stm_draw_for_test.h"
#include "stm/stm_modes_for_test.h"
#include "stm/exporting_cnavas.h"
#include "model/document_for_test.h"
#include "view/single_text_drawer.h"

namespace velkaro::test {
namespace {

TEST(StmFreeText, ATextAddedInACellIsCentredAndDrawnInsideIt)
{
  VELKARO_REQUIRE_GTK();
  StmDrawKit k;
  ASSERT_TRUE(k.ws->add_text({1, 1}));
  const auto text = std::dynamic_pointer_cast<StmTextElement>(k.ws->elm_at({1, 1}));
  ASSERT_TRUE(text);
  text->set_text("Wait");
  k.ws->may_updated(text);
  k.finish();
  const Rectangle cell = k.cell(1, 1);
  const Rectangle r = text->get_rect();
  EXPECT_NEAR(r.x + r.width / 2, cell.width / 2, 0.5);
  EXPECT_NEAR(r.y + r.height / 2, cell.height / 2, 0.5);
  // The cell holds the text with 5 to spare on each side, and is no
  // smaller than the grid's smallest line.
  EXPECT_GE(cell.width, std::max(30.0, r.width + 10) - 0.01);
  EXPECT_GE(cell.height, std::max(30.0, r.height + 10) - 0.01);

  const StmProbe probe{k.draw({std::make_shared<ViewSingleTextDrawer>()}, {0, 0, 200, 120})};
  const Rectangle box{cell.x + r.x, cell.y + r.y, r.width, r.height};
  EXPECT_GT(probe.inked(box), 0);
  EXPECT_EQ(probe.inked({0, 0, 200, 120}), probe.inked(box));
}

// The rows and columns 0 to 12 of the editor's grid against those of its
// saved document opened again.
void expect_grid_reopens(StmKit& kit, const std::string& where)
{
  const auto opened = ModelWorkspace::create<StmWorkspace>();
  std::string error;
  ASSERT_TRUE(load_text(*opened, kit.doc(), &error)) << error;
  for (int32_t i = 0; i <= 12; ++i) {
    EXPECT_EQ(kit.ws->grid->h->get(i), opened->grid->h->get(i)) << where << ": column " << i;
    EXPECT_EQ(kit.ws->grid->v->get(i), opened->grid->v->get(i)) << where << ": row " << i;
  }
}

// Fault: a text stretched over two rows, typed to three lines, grew only
// the row of its anchor cell; the second row kept its size while typing,
// after the text mode was left and after undo and redo, and the saved file
// opened again with both rows grown, drawn otherwise. The need of an
// element over several lines is spread over all of them, whichever line's
// layout measured it.
TEST(StmFreeText, ATextOverTwoRowsGrowsBothAsItsSavedFileOpens)
{
  VELKARO_REQUIRE_GTK();
  for (const char* typing : {"ijjj<Enter>ll<Enter>", "Ax<Enter>y<Enter>z"}) {
    SCOPED_TRACE(typing);
    StmKit kit;
    kit.go(8, 5);
    kit.keys("Tjjj<Esc>");
    kit.keys("Rj<Enter>");
    ASSERT_EQ(kit.cells(), std::vector<std::string>{"8,5: stm_text:jjj"});
    ASSERT_EQ(kit.ws->elm_at({8, 5})->dv, 1);
    kit.go(8, 5);
    kit.keys(typing);
    ASSERT_NE(kit.mode_name(), "CELL MODE");
    expect_grid_reopens(kit, "while typing");
    kit.keys("<Esc>");
    expect_grid_reopens(kit, "after Esc");
    // Both rows share the three lines' height.
    const auto text = std::dynamic_pointer_cast<ModelTextElement>(kit.ws->elm_at({8, 5}));
    ASSERT_TRUE(text);
    const double share = (text->get_rect().height + 10) / 2;
    EXPECT_GT(share, 30);
    EXPECT_DOUBLE_EQ(kit.ws->grid->v->get_size(5), share);
    EXPECT_DOUBLE_EQ(kit.ws->grid->v->get_size(6), share);
    expect_picture_reopens<StmExportingCnavas>(kit, "after Esc");
    const std::string after = kit.doc();
    const size_t steps = kit.undo_steps();
    kit.undo(steps);
    expect_grid_reopens(kit, "undone");
    kit.redo(steps);
    EXPECT_EQ(kit.doc(), after);
    expect_grid_reopens(kit, "redone");
    expect_picture_reopens<StmExportingCnavas>(kit, "redone");
  }
}

} // namespace
} // namespace velkaro::test
