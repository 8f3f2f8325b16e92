/*
 * Shows the whole diagram zoomed to fit and lets the user move, by keys or pointer, a viewport
 * rectangle the size of the page at the user's saved zoom. on_enter() saves the canvas's page
 * position and zoom and then fits the view. Each move changes view_x and view_y, which
 * moved_check() clamps to the page before a redraw. Leaving restores the saved zoom and moves the
 * canvas offsets to view_x and view_y. cancel() first puts the saved position back, while settle()
 * keeps the moved one and pulls the cursor into view.
 */
#include "ctrl/modes/move_view_mode.h"

#include <algorithm>

#include "common/check.h"
#include "common/point.h"
#include "ctrl/modes/base_mode.h"
#include "ctrl/ports/icanvas.h"
#include "ctrl/keys/action_row.h"

namespace velkaro {

namespace {

using Mode = CtrlMoveViewMode;
using Rows = CtrlActionRows<Mode>;

const Rows& key_rows()
{
  // The base set's cursor and cancel actions are taken over here, and its zoom actions are
  // switched off.
  static const Rows rows = {
    ctrl_replacement_row<Mode>("up", [](Mode& m) { m.move_up(); return true; }),
    ctrl_replacement_row<Mode>("down", [](Mode& m) { m.move_down(); return true; }),
    ctrl_replacement_row<Mode>("left", [](Mode& m) { m.move_left(); return true; }),
    ctrl_replacement_row<Mode>("right", [](Mode& m) { m.move_right(); return true; }),
    ctrl_replacement_row<Mode>("cancel", [](Mode& m) { m.cancel(); return true; }),
    // The overview has its own zoom; the user's is restored on leaving.
    ctrl_switched_off_row<Mode>("zoom-in"),
    ctrl_switched_off_row<Mode>("zoom-out"),
    ctrl_switched_off_row<Mode>("zoom-reset"),
    {"settle", {"<Enter>", "<Tab>"}, N_("Settle"), CtrlRecord::none,
     [](Mode& m) {
       m.settle();
       return true;
     }},
  };
  return rows;
}

} // namespace

CtrlMoveViewMode::CtrlMoveViewMode(CtrlContext& ctrl) : CtrlMode(ctrl)
{
  include(CtrlBaseMode::create(ctrl));
  ctrl_register_rows(*this, *this, key_rows());
}

double CtrlMoveViewMode::saved_extent(bool horizontal) const
{
  const auto& canvas = get_ctrl().get_canvas();
  // With no canvas the extent is 0.
  if (!canvas)
    return 0;
  const double page = horizontal ? canvas->get_page_width() : canvas->get_page_height();
  // The page extent at the fitted zoom is scaled to what the saved zoom will show: a page width of
  // 800 at zoom 0.5 with a saved zoom of 2.0 gives 200.
  return page * canvas->get_zoom() / m_saved_zoom;
}

double CtrlMoveViewMode::get_width() const { return saved_extent(true); }

double CtrlMoveViewMode::get_height() const { return saved_extent(false); }

void CtrlMoveViewMode::move_up()
{
  view_y -= get_ystep();
  moved_check();
}

void CtrlMoveViewMode::move_down()
{
  view_y += get_ystep();
  moved_check();
}

void CtrlMoveViewMode::move_left()
{
  view_x -= get_xstep();
  moved_check();
}

void CtrlMoveViewMode::move_right()
{
  view_x += get_xstep();
  moved_check();
}

void CtrlMoveViewMode::moved_check()
{
  auto& ctx = get_ctrl();
  if (const auto& canvas = ctx.get_canvas()) {
    // Each upper bound is applied last, so it wins over the lower one.
    view_y = std::max(view_y, 0.0);
    view_y = std::min(view_y, canvas->get_page_height() - get_height());
    view_x = std::max(view_x, 0.0);
    view_x = std::min(view_x, canvas->get_page_width() - get_width());
  }
  // The view is redrawn even without a canvas.
  ctx.update_view();
}

void CtrlMoveViewMode::settle()
{
  auto& ctx = get_ctrl();
  // Switching first runs on_exit(), which applies the saved zoom and the new offsets; only then is
  // the cursor pulled into view along both axes.
  ctx.change_to_cell_mode();
  if (const auto canvas = ctx.get_canvas()) {
    canvas->pull_cursor(CellDir::h);
    canvas->pull_cursor(CellDir::v);
  }
}

void CtrlMoveViewMode::cancel()
{
  // The saved position is restored before the switch, so on_exit() moves the canvas back to where
  // it was.
  view_x = m_saved_x;
  view_y = m_saved_y;
  get_ctrl().change_to_cell_mode();
}

// --- Mode

void CtrlMoveViewMode::on_enter()
{
  CtrlMode::on_enter();
  auto& ctx = get_ctrl();
  if (const auto& canvas = ctx.get_canvas()) {
    // Position and zoom are saved before zoom_fit() changes the canvas.
    m_saved_x = view_x = canvas->get_page_x();
    m_saved_y = view_y = canvas->get_page_y();
    m_saved_zoom = canvas->get_zoom();
    canvas->zoom_fit();
  }
  ctx.update_view();
}

void CtrlMoveViewMode::on_exit()
{
  CtrlMode::on_exit();
  auto& ctx = get_ctrl();
  if (const auto& canvas = ctx.get_canvas()) {
    // The zoom is restored before the offsets are set, so the offsets apply at the user's zoom.
    canvas->set_zoom(m_saved_zoom);
    // The offsets are set even when the canvas refused the zoom.
    canvas->set_offset(CellDir::h, view_x);
    canvas->set_offset(CellDir::v, view_y);
  }
  ctx.update_view();
}

// --- Pointer

bool CtrlMoveViewMode::on_press_left_button(const Point& pt)
{
  // Centres the viewport on the point: (500, 300) with a width of 200 and a height of 100 gives
  // (400, 250) before clamping.
  view_x = pt.get_x() - get_width() / 2;
  view_y = pt.get_y() - get_height() / 2;
  moved_check();
  return true;
}

bool CtrlMoveViewMode::on_drag_with_left_button(const Point&, const Point& now_pt)
{
  // Each drag step centres the viewport again on the pointer.
  on_press_left_button(now_pt);
  return true;
}

bool CtrlMoveViewMode::on_release_left_button(const Point&)
{
  // A release settles, so a single click both centres the view and leaves the mode.
  settle();
  return true;
}

bool CtrlMoveViewMode::on_double_press_left_button(const Point&)
{
  // A double press settles in the same way as a release.
  settle();
  return true;
}

} // namespace velkaro
