#pragma once
// Whether a whole-diagram export holds all the diagram's ink: the diagram
// is exported over its whole rectangle grown well beyond it, and the ink of
// that image outside the whole rectangle is counted.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <cairomm/surface.h>

#include "common/rectangle.h"
#include "ctrl/context.h"
#include "model/workspace.h"
#include "view/exporting_cnavas.h"
#include "view/pixels_for_test.h"

namespace velkaro::test {

// The pixels inked outside Exporter::whole_rect(ws) in an export reaching
// 40 canvas units beyond it on every side, written at path; -1 when that
// export fails.
template <class Exporter>
int ink_beyond_whole_rect(const std::shared_ptr<CtrlContext>& ctx, const ModelWorkspace& ws,
                          const std::string& path)
{
  constexpr int beyond = 40;
  const Rectangle whole = Exporter::whole_rect(ws);
  const Rectangle grown{whole.x - beyond, whole.y - beyond, whole.width + 2 * beyond, whole.height + 2 * beyond};
  const auto exporter = ViewExportingCnavas::create<Exporter>(ctx, grown);
  if (!exporter || !exporter->export_png(path))
    return -1;
  const auto image = Cairo::ImageSurface::create_from_png(path);
  const Pixel background = pixel_at(image, 0, 0);
  const int all = count_unlike(image, 0, 0, image->get_width(), image->get_height(), background);
  // Every pixel the whole rectangle meets, a part of one included.
  const int inside = count_unlike(image, beyond, beyond, static_cast<int>(std::ceil(whole.width)),
                                  static_cast<int>(std::ceil(whole.height)), background);
  return all - inside;
}

// ink_beyond_whole_rect() of every document of a fuzz corpus directory that
// reads and whose whole rectangle is small enough to draw quickly (not the
// documents reaching the grid's far corner); make gives an empty workspace
// of the kind, context its editor context.
template <class Exporter, class Workspace, class Context>
void expect_whole_rect_holds_all_ink(const std::filesystem::path& dir, const std::string& png)
{
  int drawn = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    const auto ws = ModelWorkspace::create<Workspace>();
    if (!ws->load(entry.path().string()))
      continue;
    const Rectangle whole = Exporter::whole_rect(*ws);
    if (whole.width * whole.height > 4e6)
      continue;
    ++drawn;
    EXPECT_EQ(ink_beyond_whole_rect<Exporter>(Context::create(ws), *ws, png), 0);
  }
  EXPECT_GE(drawn, 2);
}

} // namespace velkaro::test
