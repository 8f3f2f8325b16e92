// A sequence export cut into bands of any height gives the pixels of one
// band over the whole image, with lines lying at the cuts: a fragment's top
// line inked in the last row of the band above its cells, its bottom line
// and separator, a message line with its arrowhead across the cut; whatever
// the image's margins and width.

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
using Image = Cairo::RefPtr<Cairo::ImageSurface>;

// Life lines a (column 1), b (3), c (5) down to row 12; messages with texts
// in rows 1 to 3 (their rows are a text's height taller than the others,
// so the rows below start between whole canvas units); an "alt" fragment
// over rows 5 to 11 with a separator in row 8, a call with its text, a
// reply with its text, a self message and an asynchronous message inside.
constexpr int32_t FRAME_TOP = 5;
constexpr int32_t CALL_ROW = 6;
constexpr int32_t SEPARATOR_ROW = 8;
constexpr int32_t FRAME_BOTTOM = 11;
constexpr int32_t LAST_ROW = 12;

void build(SeqWorkspace& ws)
{
  named_life_line(ws, 1, 0, LAST_ROW, "a");
  named_life_line(ws, 3, 0, LAST_ROW, "b");
  named_life_line(ws, 5, 0, LAST_ROW, "c");
  message(ws, 1, 3, 1, K::SYNCHRONOUS, {"open()"});
  message(ws, 3, 5, 2, K::ASYNCHRONOUS, {"log(x)"});
  message(ws, 3, 1, 3, K::REPLY, {"(ok)"});
  fragment(ws, 0, FRAME_TOP, 6, FRAME_BOTTOM, "alt");
  message(ws, 1, 3, CALL_ROW, K::SYNCHRONOUS, {"get(key)"});
  message(ws, 3, 1, 7, K::REPLY, {"value"});
  separator(ws, 0, SEPARATOR_ROW, 6, "[else]", 2);
  message(ws, 3, 3, 9, K::SYNCHRONOUS);
  message(ws, 1, 5, 10, K::ASYNCHRONOUS, {"put(key)", "", ""});
}

TEST(ExportInBands, EveryBandHeightGivesThePixelsOfOneBand)
{
  VELKARO_REQUIRE_GTK();
  SeqDrawKit k;
  build(*k.ws);
  k.finish();
  const double frame_top = k.cell(0, FRAME_TOP).y;
  // Cut a quarter of a pixel below its middle, the frame's top line is
  // inked in the last row of the band above the cut, which holds a quarter
  // of a unit of its cells alone (the rows with texts above it end between
  // whole canvas units).
  ASSERT_NE(frame_top, static_cast<int>(frame_top));
  const double call_line = k.cell(3, CALL_ROW).get_bottom() - 8.75;
  const double separator = k.cell(0, SEPARATOR_ROW).y + 35.0 / 22.0;
  const double frame_bottom = k.cell(0, FRAME_BOTTOM).get_ymid();
  // The top edge of an image in which the cut before pixel row cut lies a
  // quarter of a pixel below canvas y (pixel row p is centred on canvas
  // top + p): a line along y is inked in row cut - 1.
  const auto cut_below = [](double y, int cut) { return y - cut + 0.75; };
  const Rectangle all = k.up_to(6, LAST_ROW);
  // The canvas point at the image's top-left pixel; the image reaches 12
  // units beyond the diagram on the right and at the bottom.
  struct Placement {
    std::string what;
    double left;
    double top;
  };
  const Placement placements[] = {
    {"the frame's top line above the cut at row 230", 0, cut_below(frame_top, 230)},
    {"the frame's top line above the cut at row 231 (7 x 33)", -12, cut_below(frame_top, 231)},
    {"the call's line above the cut at row 231, its arrowhead across", -40.5, cut_below(call_line, 231)},
    {"the separator above the cut at row 230", -3, cut_below(separator, 230)},
    {"the frame's bottom line above the cut at row 231", -12, cut_below(frame_bottom, 231)},
    {"a margin of 12", -12, -12},
    {"a margin of 7.5", -7.5, -7.5},
  };
  TempDir dir;
  const std::string path = dir.file("bands.png");
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.what);
    const Rectangle rect{p.left, p.top, all.get_right() + 12 - p.left, all.get_bottom() + 12 - p.top};
    ASSERT_GT(rect.height, 240);
    const auto exporter = ViewExportingCnavas::create<SeqExportingCnavas>(k.ctx, rect);
    const auto export_in = [&](int rows) {
      exporter->set_band_rows(rows);
      EXPECT_TRUE(exporter->export_png(path)) << exporter->get_last_error();
      return Cairo::ImageSurface::create_from_png(path);
    };
    const Image one = export_in(static_cast<int>(rect.height));
    keep_png(path, "bands-" + std::to_string(&p - placements) + ".png");
    for (const int rows : {1, 7, 230}) {
      SCOPED_TRACE("bands of " + std::to_string(rows) + " rows");
      EXPECT_EQ(image_differences(export_in(rows), one), "");
    }
  }
  // The frame's top line lies in the last row above the cut, none of it
  // below (between life lines, in column 2).
  const int x = static_cast<int>(std::floor(k.cell(2, FRAME_TOP).get_xmid() + 0.5));
  const Image above = k.export_png({0, cut_below(frame_top, 230), all.get_right(), 240}, dir, "cut.png");
  EXPECT_GE(ink(above, x, 229), 0.9);
  EXPECT_LE(ink(above, x, 230), 0.1);
}

// Exports of ranges that start at one cell agree, pixel for pixel, on the
// rows they share, whatever lies below the shorter: every line is drawn at
// the same pixel phase and in the same style. Rows 5 to 10 and 5 to 11 hold
// the fragment and the messages inside it; a found message further down
// (its cell holds no life line) draws its dot antialiased, and everything
// else stays crisp.
TEST(ExportOfARange, ExportsStartingAtOneCellAgreeOnTheRowsTheyShare)
{
  VELKARO_REQUIRE_GTK();
  SeqDrawKit k;
  build(*k.ws);
  message(*k.ws, 3, 4, LAST_ROW + 1, K::ASYNCHRONOUS);
  k.finish();
  TempDir dir;
  const auto export_rows = [&](int32_t first_col, int32_t first, int32_t last_col, int32_t last) {
    const Rectangle r = k.ws->grid->get_range_rect(CellRange{{first_col, first}, {last_col, last}});
    const auto exporter = ViewExportingCnavas::create<SeqExportingCnavas>(k.ctx, r);
    const std::string path = dir.file("rows.png");
    EXPECT_TRUE(exporter->export_png(path)) << exporter->get_last_error();
    return Cairo::ImageSurface::create_from_png(path);
  };
  for (const int32_t first_col : {0, 1}) {
    SCOPED_TRACE("from column " + std::to_string(first_col));
    const Image shorter = export_rows(first_col, FRAME_TOP, 6, FRAME_BOTTOM - 1);
    for (const int32_t last : {FRAME_BOTTOM, LAST_ROW, LAST_ROW + 1}) {
      SCOPED_TRACE("rows " + std::to_string(FRAME_TOP) + " to " + std::to_string(last));
      const Image taller = export_rows(first_col, FRAME_TOP, 6, last);
      ASSERT_GT(taller->get_height(), shorter->get_height());
      const Image top = Cairo::ImageSurface::create(taller->get_format(), shorter->get_width(), shorter->get_height());
      const auto cr = Cairo::Context::create(top);
      cr->set_source(taller, 0, 0);
      cr->set_operator(Cairo::OPERATOR_SOURCE);
      cr->paint();
      top->flush();
      EXPECT_EQ(image_differences(shorter, top), "");
    }
  }
}

} // namespace
} // namespace velkaro::test
