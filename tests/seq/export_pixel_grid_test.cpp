// Every line an export draws across or down lies on the pixel grid, as the
// window draws it: one row (or column) of dark ink, never two grey ones, in
// the pixel whose centre the line's middle passes nearest, wherever the
// line falls between whole canvas units: a message under a label of two
// lines (the rows below start between whole units), the first stretch of a
// found message beside its dot, the sides of execution specifications, a
// fragment's frame.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "seq/exporting_cnavas.h"
#include "seq/seq_draw_for_test.h"
#include "view/pixels_for_test.h"

namespace velkaro::test {
namespace {

using K = SeqMsgTypeTypes;

// Life lines a (column 1), b (3), c (5) down to row 9, boxes on a and b; a
// call under a label of two lines in row 1, a call back and an
// asynchronous message in the rows below it, a "loop" fragment over rows 4 to 7 with a
// call inside, a found message into a in row 8, its dot drawn after the
// messages above it.
void build_grid_diagram(SeqWorkspace& ws)
{
  named_life_line(ws, 1, 0, 9, "a");
  named_life_line(ws, 3, 0, 9, "b");
  named_life_line(ws, 5, 0, 9, "c");
  box(ws, 1, 1, 3);
  box(ws, 3, 1, 2);
  message(ws, 1, 3, 1, K::SYNCHRONOUS, {"open(name,\nmode)"});
  message(ws, 3, 1, 2, K::SYNCHRONOUS);
  message(ws, 1, 5, 3, K::ASYNCHRONOUS);
  fragment(ws, 0, 4, 6, 7, "loop");
  message(ws, 3, 5, 5, K::SYNCHRONOUS);
  message(ws, 0, 1, 8, K::FOUND);
}

// What the pixels across a line show at one place along it: "" when exactly
// one pixel is dark (ink at least 0.9), every other of the seven around it
// blank (at most 0.1), and that pixel's centre lies within half a pixel of
// the line's centre c (image coordinates, where pixel p spans p to p + 1);
// else the inks seen.
std::string ink_across(const DrawImage& image, bool vertical, int along, double c)
{
  const int centre = static_cast<int>(std::floor(c));
  std::string seen;
  int dark = 0;
  int grey = 0;
  int dark_at = 0;
  for (int p = centre - 3; p <= centre + 3; ++p) {
    const double v = vertical ? ink(image, p, along) : ink(image, along, p);
    seen.append(" ").append(std::to_string(p)).append(":").append(std::to_string(std::lround(v * 100)));
    if (v >= 0.9) {
      ++dark;
      dark_at = p;
    } else if (v > 0.1) {
      ++grey;
    }
  }
  if (dark == 1 && grey == 0 && std::abs(dark_at + 0.5 - c) <= 0.5)
    return "";
  return "line at " + std::to_string(c) + ", inks (%):" + seen;
}

TEST(ExportPixelGrid, EveryLineAcrossOrDownIsOneRowOrColumnOfDarkInk)
{
  VELKARO_REQUIRE_GTK();
  SeqDrawKit k;
  build_grid_diagram(*k.ws);
  k.finish();
  // The rows below the label start between whole canvas units.
  const Rectangle below = k.cell(0, 2);
  ASSERT_NE(below.y, std::floor(below.y));
  // As the window exports the whole diagram.
  const Rectangle rect = ViewExportingCnavas::whole_rect(*k.ws);
  TempDir dir;
  const DrawImage image = k.export_png(rect, dir, "pixel-grid.png");
  ASSERT_EQ(image->get_width(), static_cast<int>(rect.width));

  const auto liney = [&](int32_t row) { return k.cell(0, row).get_bottom() - 8.75; };
  const auto xmid = [&](int32_t column) { return k.cell(column, 0).get_xmid(); };
  struct Line {
    std::string what;
    bool vertical;
    // The line's centre and a stretch along it, in canvas units.
    double at;
    double from;
    double to;
  };
  const Rectangle frame = k.cell(0, 4);
  const Line lines[] = {
    {"the call under the two-line label", false, liney(1), xmid(1) + 10, xmid(3) - 22},
    {"the call back", false, liney(2), xmid(1) + 22, xmid(3) - 10},
    {"the asynchronous message", false, liney(3), xmid(1) + 10, xmid(5) - 22},
    {"the call in the fragment", false, liney(5), xmid(3) + 10, xmid(5) - 22},
    {"the found message beside its dot", false, liney(8), xmid(0) + 2, k.cell(0, 8).get_right() - 2},
    {"the found message's line into a", false, liney(8), k.cell(1, 8).x + 2, xmid(1) - 22},
    {"the frame's top", false, frame.y, frame.get_right() + 2, k.cell(6, 4).x - 2},
    {"the frame's left side", true, frame.x, k.cell(0, 5).y + 2, k.cell(0, 6).get_bottom()},
    {"a's box, left side", true, xmid(1) - 6.4, liney(1) + 8, liney(2) - 8},
    {"b's box, right side", true, xmid(3) + 6.4, liney(1) + 8, liney(2) - 8},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.what);
    const double origin_across = l.vertical ? rect.x : rect.y;
    const double origin_along = l.vertical ? rect.y : rect.x;
    // The image's pixel p shows canvas point origin + p at its centre.
    const double c = l.at - origin_across + 0.5;
    int probed = 0;
    for (double t = l.from; t <= l.to; t += 3) {
      // Where a life line, its boxes or an arrowhead near it cross or come
      // close, more than the line is there.
      if (!l.vertical && std::min({std::abs(t - xmid(1)), std::abs(t - xmid(3)), std::abs(t - xmid(5))}) < 22)
        continue;
      ++probed;
      EXPECT_EQ(ink_across(image, l.vertical, static_cast<int>(std::floor(t - origin_along + 0.5)), c), "")
        << "at " << t;
    }
    EXPECT_GT(probed, 2);
  }
}

} // namespace
} // namespace velkaro::test
