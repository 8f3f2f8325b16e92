#pragma once
// Runs of two connectors drawn on one pixel row or column, read from
// pixels: each connector of a class diagram is drawn alone, as an export
// draws it (its lines on whole pixels: ViewDrawerContext::fit_to_pixels),
// on an image of what it paints, and each of its straight runs is found on
// the pixel row (column, for a run down a column of cells) that its ink
// covers over the most of the run's length, among those around the run's
// position. Two runs of different connectors on one pixel row (column)
// whose inked pixels there have more than `over` pixels in common are
// drawn as one line. For targets that link the class editor.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cls/connector_drawer_base.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/connectors.h"
#include "cls/doc/workspace.h"
#include "cls/route/segment.h"
#include "cls_diagram.h"
#include "ctrl/context.h"
#include "model/grid.h"
#include "view/color_map.h"
#include "view/drawer_context.h"

namespace velkaro {

// Two runs on one pixel line: the line (a pixel row when along_row, else a
// column) and the pixels along it that both cover.
struct ClsRunsOnOnePixelLine {
  bool along_row = false;
  int line = 0;
  int from = 0;
  int to = 0;

  std::string text() const
  {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d from %d to %d", along_row ? "pixel row" : "pixel column", line, from, to);
    return buf;
  }
};

namespace cls_drawn_runs_detail {

// Draws one connector, on the pixels as an export draws.
class OneConnectorDrawer : public ClsConnectorDrawerBase {
public:
  explicit OneConnectorDrawer(const ClsAbstractConnectorElement& con) : m_con(con) {}
  void draw() override
  {
    get_dc()->fit_to_pixels();
    draw_connector(m_con);
  }

private:
  const ClsAbstractConnectorElement& m_con;
};

// A straight run as drawn: its pixel line and the inked pixels along it.
struct PixelRun {
  const ClsAbstractConnectorElement* owner;
  int first;
  int last;
};

} // namespace cls_drawn_runs_detail

// The pairs of runs of ctx's class diagram (ws) drawn on one pixel line
// over more than `over` pixels, line by line.
inline std::vector<ClsRunsOnOnePixelLine> cls_runs_on_one_pixel_line(const std::shared_ptr<CtrlContext>& ctx,
                                                                      const ClsWorkspace& ws, int over = 10)
{
  using cls_drawn_runs_detail::PixelRun;
  // The runs of each pixel line: (along a row, the pixel row or column).
  std::map<std::pair<bool, int>, std::vector<PixelRun>> lines;
  const auto palette = ViewColorMap::create_light();
  for (const auto& c : *ws.get_connectors()) {
    Rectangle bounds;
    if (!ClsConnectorDrawerBase::get_drawn_bounds(*c, *ws.grid, bounds))
      continue;
    // Whole pixels of the canvas: the image's pixel (i, j) is the canvas's
    // (x0 + i, y0 + j).
    const int x0 = static_cast<int>(std::floor(bounds.x));
    const int y0 = static_cast<int>(std::floor(bounds.y));
    const int w = static_cast<int>(std::ceil(bounds.get_right())) - x0 + 1;
    const int h = static_cast<int>(std::ceil(bounds.get_bottom())) - y0 + 1;
    const auto dc = ViewDrawerContext::create_make_surface(Rectangle{double(x0), double(y0), double(w), double(h)});
    dc->color_map = palette;
    dc->shows_editor = false;
    dc->cr->set_source_rgb(1, 1, 1);
    dc->cr->paint();
    cls_drawn_runs_detail::OneConnectorDrawer drawer(*c);
    drawer.draw_for(dc, ctx);
    dc->surface->flush();
    const unsigned char* data = dc->surface->get_data();
    const int stride = dc->surface->get_stride();
    // Canvas pixel (x, y) holds ink: not white (any line colour has little
    // blue on the light palette).
    const auto inked = [&](int x, int y) {
      const int i = x - x0;
      const int j = y - y0;
      if (i < 0 || j < 0 || i >= w || j >= h)
        return false;
      const uint32_t px = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(j) * stride)[i];
      return (px & 0xff) < 0x80;
    };
    for (const auto& s : c->get_segments()) {
      if (s->start == s->end)
        continue;
      const ClsDrawnRun r = cls_drawn_run(ws, *s);
      const bool along_row = r.along_row;
      const double across = r.across;
      const int a = static_cast<int>(std::ceil(r.from));
      const int b = static_cast<int>(std::floor(r.to));
      if (b - a < 2)
        continue;
      const auto ink_at = [&](int line, int along) { return along_row ? inked(along, line) : inked(line, along); };
      // The pixel line its ink covers over the most of its length.
      int best = 0;
      int best_count = -1;
      for (int line = static_cast<int>(std::floor(across)) - 2; line <= static_cast<int>(std::floor(across)) + 2; ++line) {
        int count = 0;
        for (int t = a; t <= b; ++t)
          count += ink_at(line, t) ? 1 : 0;
        if (count > best_count) {
          best = line;
          best_count = count;
        }
      }
      if (2 * best_count < b - a + 1)
        continue;
      int first = a;
      int last = b;
      while (first <= last && !ink_at(best, first))
        ++first;
      while (last >= first && !ink_at(best, last))
        --last;
      lines[{along_row, best}].push_back({c.get(), first, last});
    }
  }
  std::vector<ClsRunsOnOnePixelLine> found;
  for (auto& [line, runs] : lines) {
    std::sort(runs.begin(), runs.end(), [](const PixelRun& x, const PixelRun& y) { return x.first < y.first; });
    for (size_t i = 0; i < runs.size(); ++i)
      for (size_t j = i + 1; j < runs.size() && runs[j].first + over <= runs[i].last; ++j) {
        const int to = std::min(runs[i].last, runs[j].last);
        if (to - runs[j].first + 1 > over && runs[i].owner != runs[j].owner)
          found.push_back({line.first, line.second, runs[j].first, to});
      }
  }
  return found;
}

} // namespace velkaro
