#include "view/exporting_cnavas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#include <glibmm/ustring.h>

#include "common/check.h"
#include "common/i18n.h"
#include "ctrl/context.h"
#include "model/element_cells.h"
#include "model/expanded_cells.h"
#include "model/grid.h"
#include "model/text_measure.h"
#include "model/workspace.h"
#include "view/color_map.h"
#include "view/drawer.h"
#include "view/drawer_context.h"
#include "view/png_writer.h"
#include "view/ws_drawer.h"

namespace velkaro {
namespace {

// The side of an image surface cairo makes at most: the widest piece of a
// band, and the tallest band.
constexpr int MAX_SIDE = 32767;
// The bytes of one row of pixels must fit in an int, as cairo and the
// writer count them.
static_assert(ViewExportingCnavas::MAX_SIDE_PIXELS <= std::numeric_limits<int>::max() / 4);

// v truncated toward zero, within [lo, hi].
template <class Int>
Int truncated(double v, Int lo, Int hi)
{
  return v <= double(lo) ? lo : v >= double(hi) ? hi : static_cast<Int>(v);
}

int to_int(double v) { return truncated(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()); }

// A length in pixels as int64_t (the far corner of a hostile document lies
// beyond an int when its lines are tall).
int64_t to_pixels(double v) { return truncated<int64_t>(v, 0, int64_t(1) << 60); }

// How far the drawers' ink may reach beyond the cells of the element they
// draw, in canvas units: a line's half width and its antialiased edge past
// the cell edge it runs along, with room to spare for a drawing that stands
// out of a cell lower than it (a self message's loop in a low row). A
// part's drawers look at the part grown by this much, so that every element
// whose ink falls in the part is drawn there, wherever the part is cut; the
// recording keeps only the part.
constexpr int INK_REACH = 32;

// What the drawers of columns by rows pixels from canvas point (x, y) look
// at: those canvas units, to whole units outwards (the point may lie between
// them), grown by the ink's reach.
cairo_rectangle_int_t drawn_around(double x, double y, int columns, int rows)
{
  const double left = std::floor(x);
  const double top = std::floor(y);
  const int width = static_cast<int>(std::ceil(x + columns) - left);
  const int height = static_cast<int>(std::ceil(y + rows) - top);
  return {static_cast<int>(left) - INK_REACH, static_cast<int>(top) - INK_REACH, width + 2 * INK_REACH,
          height + 2 * INK_REACH};
}

} // namespace

Rectangle ViewExportingCnavas::whole_rect(const ModelWorkspace& ws)
{
  const Rectangle cells = ws.grid->get_range_rect(ws.get_drawn_range());
  return {cells.x - EDGE_INK, cells.y - EDGE_INK, cells.width + 2 * EDGE_INK, cells.height + 2 * EDGE_INK};
}

bool ViewExportingCnavas::check_ctrl(const CtrlContext* ctrl)
{
  VK_CHECK_VAL(ctrl != nullptr, false);
  return true;
}

ViewExportingCnavas::ViewExportingCnavas(const std::shared_ptr<CtrlContext>& ctrl, const Rectangle& rect)
  : ctrl(ctrl), ws(ctrl->get_ws()), dc(ViewDrawerContext::create()), m_x(rect.x), m_y(rect.y),
    m_width(to_pixels(rect.width)), m_height(to_pixels(rect.height))
{
  rect.debug_print("");
  // An image too large is refused before anything is drawn; its context
  // must still hold ints.
  dc->update_rect = {to_int(rect.x), to_int(rect.y), to_int(rect.width), to_int(rect.height)};
  dc->color_map = ViewColorMap::create_light();
  // A picture of the diagram: no cursor, caret or selection of the editor.
  dc->shows_editor = false;
  // The bands are ARGB32 images.
  dc->settles_repeats = true;
}

ViewExportingCnavas::~ViewExportingCnavas() = default;

ViewExportingCnavas::DrawerList ViewExportingCnavas::new_drawers() { return {}; }

bool ViewExportingCnavas::export_png(const std::string& file_path)
{
  if (file_path.empty())
    return fail(file_path, _("no file name is given"));
  std::string error;
  const std::unique_ptr<ViewPngWriter> png = draw_all(error);
  if (!png || !write_file(file_path, *png, error))
    return fail(file_path, error);
  m_last_error.clear();
  return true;
}

bool ViewExportingCnavas::export_png_stream(cairo_write_func_t write, void* closure)
{
  std::string error;
  const std::unique_ptr<ViewPngWriter> png = draw_all(error);
  if (png) {
    const cairo_status_t status = png->write(write, closure);
    if (status == CAIRO_STATUS_SUCCESS) {
      m_last_error.clear();
      return true;
    }
    error = cairo_status_to_string(status);
  }
  m_last_error = Glib::ustring::compose(_("Cannot export: %1"), error);
  return false;
}

std::unique_ptr<ViewPngWriter> ViewExportingCnavas::draw_all(std::string& error)
{
  const cairo_rectangle_int_t& all = dc->update_rect;
  if (m_width <= 0 || m_height <= 0) {
    error = Glib::ustring::compose(_("an image of %1 by %2 pixels cannot be made (%3)"), all.width, all.height,
                                   cairo_status_to_string(CAIRO_STATUS_INVALID_SIZE));
    return nullptr;
  }
  if (!within_limits(m_width, m_height)) {
    error = Glib::ustring::compose(
      _("the image would be %1 by %2 pixels, larger than an export makes (at most %3 pixels, and at most %4 on a "
        "side)"),
      m_width, m_height, MAX_PIXELS, MAX_SIDE_PIXELS);
    return nullptr;
  }
  // The writer's choice, unless a test set its own; a band of a narrow
  // image would otherwise be taller than cairo makes an image.
  const int band_rows = std::min(m_band_rows > 0 ? m_band_rows : ViewPngWriter::band_height_for(all.width, all.height),
                                 MAX_SIDE);
  // Grey samples first (an export in the light palette is grey); a band
  // that needs more tells which, and the image is drawn again with those.
  auto samples = ViewPngWriter::Samples::grey;
  for (;;) {
    auto png = std::make_unique<ViewPngWriter>(all.width, all.height, samples, true, 0, band_rows);
    if (!draw_bands(*png, error))
      return nullptr;
    const cairo_status_t status = png->finish();
    if (png->get_needed() != samples) {
      samples = png->get_needed();
      continue;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
      error = cairo_status_to_string(status);
      return nullptr;
    }
    return png;
  }
}

std::unique_ptr<ModelElementCells::SharedPart> ViewExportingCnavas::share_covering(
  const cairo_rectangle_int_t& area) const
{
  const auto cells = ws ? ws->get_cells() : nullptr;
  if (!cells || !ws->grid)
    return nullptr;
  const auto range = ViewWsDrawer::cells_around(*ws->grid, area);
  return range ? std::make_unique<ModelElementCells::SharedPart>(*cells, *range) : nullptr;
}

bool ViewExportingCnavas::draw_bands(ViewPngWriter& png, std::string& error)
{
  // No main-loop iteration runs while it draws: no font changes.
  const ModelTextMeasure::Steady steady;
  const cairo_rectangle_int_t& all = dc->update_rect;
  // Every band is a part of one drawing: what a drawer works out about the
  // whole (what the drawing did before the band) it finds there.
  // Its area is the one drawing of the whole image would look at.
  const auto whole = std::make_shared<ViewWholeDrawing>(drawn_around(m_x, m_y, all.width, all.height));
  // Held while the bands are drawn: the walk of every band finds the
  // covering map of what the image shows built already, instead of building
  // a part of its own.
  const auto covering = share_covering(whole->rect);
  const int piece_columns =
    m_piece_columns > 0 ? std::min(m_piece_columns, MAX_SIDE) : MAX_SIDE;
  for (int i = 0; i < png.band_count() && png.get_needed() == png.get_samples(); ++i) {
    const int y0 = png.band_y(i);
    // Drawn here, into the writer's buffer; its threads compress it.
    png.submit_render([&](const ViewPngWriter::Buffer& buffer) {
      // What the drawers leave untouched stays transparent.
      std::memset(buffer.data, 0, static_cast<size_t>(buffer.stride) * static_cast<size_t>(buffer.rows));
      // A band wider than cairo's images is drawn in pieces side by side.
      for (int x0 = 0; x0 < all.width; x0 += piece_columns) {
        const int columns = std::min(piece_columns, all.width - x0);
        if (!draw_piece(x0, y0, columns, buffer.rows, buffer.data + size_t(x0) * 4, buffer.stride, whole, error))
          return false;
      }
      return true;
    });
    if (!error.empty())
      return false;
  }
  return true;
}

bool ViewExportingCnavas::draw_piece(int x0, int y0, int columns, int rows, unsigned char* data, int stride,
                                     const std::shared_ptr<ViewWholeDrawing>& whole, std::string& error)
{
  const std::shared_ptr<cairo_surface_t> image(
    cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, columns, rows, stride), cairo_surface_destroy);
  const auto part = ViewDrawerContext::create();
  part->update_rect = drawn_around(m_x + x0, m_y + y0, columns, rows);
  part->cr = Cairo::RefPtr<Cairo::Context>(new Cairo::Context(cairo_create(image.get()), true));
  cairo_translate(part->cr->cobj(), -(m_x + x0), -(m_y + y0));
  part->zoom = dc->zoom;
  // On the pixels as the canvas draws: its lines cover whole pixels.
  part->fit_to_pixels();
  part->color_map = dc->color_map;
  part->shows_editor = dc->shows_editor;
  part->settles_repeats = dc->settles_repeats;
  part->whole = whole;
  try {
    // No save or restore between drawers: one drawer's style carries over.
    for (const auto& drawer : new_drawers())
      drawer->draw_for(part, ctrl);
  } catch (const std::exception& e) {
    // cairomm throws where cairo reports an error.
    error = Glib::ustring::compose(_("drawing failed (%1)"), e.what());
    return false;
  }
  cairo_status_t status = part->get_status();
  if (status == CAIRO_STATUS_SUCCESS)
    status = cairo_surface_status(image.get());
  // The pixels are in the buffer once the context is gone.
  part->cr.clear();
  cairo_surface_flush(image.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    error = Glib::ustring::compose(_("drawing failed (%1)"), cairo_status_to_string(status));
    return false;
  }
  return true;
}

bool ViewExportingCnavas::fail(const std::string& file_path, const std::string& error)
{
  m_last_error = Glib::ustring::compose(_("Cannot export %1: %2"), file_path, error);
  g_debug("exporter: %s", m_last_error.c_str());
  return false;
}

} // namespace velkaro
