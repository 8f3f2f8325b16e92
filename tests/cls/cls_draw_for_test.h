#pragma once
// Helpers of the class-diagram drawing tests: a context over a class
// document with one plain mode, drawers drawn in order on a real image
// surface (optionally with an update rectangle smaller than the image, to
// see what a drawer paints outside it), and probes of the ink at canvas
// coordinates (view/draw_kit_for_test.h); a diagram exported to PNG through
// the class exporter and read back for the same probes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/workspace.h"
#include "cls/exporting_cnavas.h"
#include "common/rectangle.h"
#include "model/grid.h"
#include "view/draw_kit_for_test.h"
#include "view/png_reader_for_test.h"

namespace velkaro::test {

using ClsImage = DrawImage;

// A context with one plain mode over ws.
inline std::shared_ptr<PlainDrawContext> cls_draw_context(const std::shared_ptr<ModelWorkspace>& ws)
{
  return CtrlContext::create<PlainDrawContext>(ws, "cls", "ClsDrawContext");
}

// A context over a fresh class document; its cursor away from every
// fixture.
struct ClsDrawKit {
  ClsDrawKit() { ctx->set_pos({60, 60}); }

  Rectangle cell(int32_t x, int32_t y) const { return ws->grid->get_rect(x, y); }

  // Draws drawers in order over image (canvas units; the image's pixel
  // (0, 0) is its corner), each between cairo save and restore, on the
  // palette's background, with update (default: the image) as the update
  // rectangle the drawers are bound with.
  ClsImage draw(const std::vector<std::shared_ptr<ViewDrawer>>& drawers, const Rectangle& image,
                const std::shared_ptr<ViewColorMap>& palette = ViewColorMap::create_light(),
                const std::optional<Rectangle>& update = std::nullopt, bool shows_editor = true)
  {
    return draw_on_background(ctx, drawers, image, palette, update, shows_editor);
  }

  std::shared_ptr<ClsWorkspace> ws = ModelWorkspace::create<ClsWorkspace>();
  std::shared_ptr<PlainDrawContext> ctx = cls_draw_context(ws);
};

// Probes of an image drawn from origin (ox, oy), over the white background
// of the light palette: ink is 1 for a pixel whose blue is 0 (black, and
// the focused connector's colour alike).
using ClsProbe = InkProbe<blue_ink>;

// The PNG file exported from all, read back for probing.
inline ClsProbe cls_png_probe(const std::string& file, const Rectangle& all)
{
  const PngImage png = read_png(file);
  EXPECT_TRUE(png.ok()) << png.error;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, png.width(), png.height());
  surface->flush();
  unsigned char* data = surface->get_data();
  const int stride = surface->get_stride();
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      const Pixel p = png.at(x, y);
      // Premultiplied ARGB in native order; the export is opaque.
      auto* px = reinterpret_cast<uint32_t*>(data + y * stride) + x;
      *px = (uint32_t(p.a) << 24) | (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | uint32_t(p.b);
    }
  surface->mark_dirty();
  return {surface, all.x, all.y};
}

// The rectangle all of ctx's class document exported to the file, read back.
inline ClsProbe cls_export_probe(const std::shared_ptr<CtrlContext>& ctx, const Rectangle& all,
                                 const std::string& file)
{
  const auto exporter = ViewExportingCnavas::create<ClsExportingCnavas>(ctx, all);
  EXPECT_TRUE(exporter);
  EXPECT_TRUE(exporter && exporter->export_png(file)) << (exporter ? exporter->get_last_error() : "");
  return cls_png_probe(file, all);
}

} // namespace velkaro::test
