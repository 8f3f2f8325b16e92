// The export of a selection through the window's keys: it holds the whole
// ink of what it shows within the selected cells, a frame's top and left
// sides along the selection's edges included, pixel for pixel as the
// export of the whole diagram draws them there.

#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "app/app_for_test.h"
#include "app/main_window.h"
#include "common/cell_range.h"
#include "model/grid.h"
#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "support/test_env.h"
#include "view/exporting_cnavas.h"
#include "view/png_reader_for_test.h"
#include "view/widgets_for_test.h"

namespace velkaro::test {
namespace {

// ":" then line, then Return.
void run_command(MainWindow& window, const std::string& line)
{
  press(window, GDK_KEY_colon, GDK_SHIFT_MASK);
  type_keys(window, line);
  press(window, GDK_KEY_Return);
}

// The number of dark pixels (grey below 64: not the half-inked grey of a
// line between two rows) in a row or column of image.
int dark_in_row(const PngImage& image, int y)
{
  int n = 0;
  for (int x = 0; x < image.width(); ++x)
    n += image.at(x, y).r < 64;
  return n;
}

int dark_in_column(const PngImage& image, int x)
{
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    n += image.at(x, y).r < 64;
  return n;
}

using ExportSelection = MainWindowFixture;

TEST_F(ExportSelection, AFragmentsTopAndLeftSidesAreInTheSelectionsFirstRowAndColumn)
{
  VELKARO_REQUIRE_GTK();
  const auto window = make_window();
  window->show_all();
  frame(*window);
  // A fragment over columns 4 to 12, rows 11 to 19: from (0, 0) to its
  // corner, a selection to the opposite corner, "I".
  type_keys(*window, "llll" + std::string(11, 'j') + "v" + std::string(8, 'l') + std::string(8, 'j') + "I");
  const auto& ws = *window->get_ws();
  ASSERT_TRUE(ws.get_cells()->get_exists_range());
  const CellRange used = *ws.get_cells()->get_exists_range();
  ASSERT_EQ(used.start.x, 4);
  ASSERT_EQ(used.start.y, 11);
  ASSERT_EQ(used.end.x, 12);
  ASSERT_EQ(used.end.y, 19);
  const std::string whole_path = dir.file("whole.png");
  run_command(*window, "xp " + whole_path);

  // Exactly the fragment's cells, selected from its bottom-right corner.
  window->get_ctrl()->set_pos({12, 19});
  type_keys(*window, "v" + std::string(8, 'h') + std::string(8, 'k'));
  const std::string selection_path = dir.file("selection.png");
  run_command(*window, "xp " + selection_path);

  const PngImage whole = read_png(whole_path);
  const PngImage selection = read_png(selection_path);
  ASSERT_TRUE(whole.ok()) << whole.error;
  ASSERT_TRUE(selection.ok()) << selection.error;
  const Rectangle cells = ws.grid->get_range_rect(CellRange{{4, 11}, {12, 19}});
  ASSERT_EQ(selection.width(), static_cast<int>(cells.width));
  ASSERT_EQ(selection.height(), static_cast<int>(cells.height));
  // The frame's top runs from the left edge to the middle of the last
  // column, its left side from the top edge to the middle of the last row.
  const Rectangle last = ws.grid->get_rect(12, 19);
  EXPECT_GE(dark_in_row(selection, 0), static_cast<int>(last.get_xmid() - cells.x));
  EXPECT_GE(dark_in_column(selection, 0), static_cast<int>(last.get_ymid() - cells.y));
  // The whole export starts its margin of ink before the fragment's corner:
  // the selection is its part over the selected cells, pixel for pixel.
  const Rectangle all = ViewExportingCnavas::whole_rect(ws);
  const int dx = static_cast<int>(cells.x - all.x);
  const int dy = static_cast<int>(cells.y - all.y);
  ASSERT_EQ(dx, cells.x - all.x);
  ASSERT_EQ(dy, cells.y - all.y);
  ASSERT_GE(whole.width(), selection.width() + dx);
  ASSERT_GE(whole.height(), selection.height() + dy);
  int differing = 0;
  for (int y = 0; y < selection.height(); ++y)
    for (int x = 0; x < selection.width(); ++x)
      differing += !(selection.at(x, y) == whole.at(x + dx, y + dy));
  EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace velkaro::test
