/*
 * Builds the drawing-test fixtures. The kit's cursor is parked away from them, and elements are
 * stored by hand and taken out of process one by one. A context's picture is exported to a PNG in
 * a temporary directory and read back as a probe.
 */
#include "stm/stm_draw_for_test.h"

#include "stm/doc/elms.h"
#include "stm/exporting_cnavas.h"

namespace velkaro::test {

StmDrawKit::StmDrawKit()
{
  ctx->set_pos({40, 40});
}

std::shared_ptr<ModelElement> StmDrawKit::add(const std::string& name, int32_t x, int32_t y, int32_t dh, int32_t dv)
{
  auto elm = StmElms::make(name);
  EXPECT_TRUE(elm) << name;
  if (!elm)
    return nullptr;
  elm->dh = dh;
  elm->dv = dv;
  ws->move_hv(x, y);
  EXPECT_TRUE(ws->store(elm)) << name;
  // finish() still clears any in-process flag left elsewhere and lays everything out.
  elm->in_process = false;
  return elm;
}

void StmDrawKit::finish()
{
  ws->clear_in_process();
  ws->update_layout_all();
}

StmProbe exported(const std::shared_ptr<CtrlContext>& ctx, const Rectangle& rect)
{
  TempDir dir;
  const std::string path = dir.file("exported.png");
  const auto exporter = ViewExportingCnavas::create<StmExportingCnavas>(ctx, rect);
  EXPECT_TRUE(exporter->export_png(path)) << exporter->get_last_error();
  // The probe carries rect's corner, so it is read at canvas coordinates.
  return StmProbe{Cairo::ImageSurface::create_from_png(path), rect.x, rect.y};
}

} // namespace velkaro::test
