/*
 * Keeps a rectangular cell selection from a fixed anchor cell to the cursor cell, stored in the
 * context's selected_range. On entry the anchor is the cursor cell and the range covers just that
 * cell. After that, every cursor step, element step, left press or drag moves the cursor and calls
 * update_range(), which rewrites both corners. Leaving clears the range. m_pressing is set on
 * entry, so presses and drags extend the selection until the first release; after that, a left
 * press returns to the cell mode.
 */
#include "ctrl/modes/aselect_cell_mode.h"

#include "common/cell_range.h"
#include "common/point.h"
#include "ctrl/keys/action_row.h"
#include "ctrl/modes/base_mode.h"
#include "ctrl/modes/mode_2d.h"

namespace velkaro {

namespace {

using Mode = CtrlASelectCellMode;
using Rows = CtrlActionRows<Mode>;

// The cursor keys of the included sets move the selection's free corner.
const Rows& key_rows()
{
  // These rows take over the included sets' actions of the same names, so each cursor or element
  // step here also redraws the selection.
  static const Rows rows = {
    ctrl_replacement_row<Mode>("up", [](Mode& m) { return m.move_active_cell(MovingDir::up); }),
    ctrl_replacement_row<Mode>("down", [](Mode& m) { return m.move_active_cell(MovingDir::down); }),
    ctrl_replacement_row<Mode>("left", [](Mode& m) { return m.move_active_cell(MovingDir::left); }),
    ctrl_replacement_row<Mode>("right", [](Mode& m) { return m.move_active_cell(MovingDir::right); }),
    ctrl_replacement_row<Mode>("next-element",
                               [](Mode& m) {
                                 // The element step moves the cursor first, so update_range() then
                                 // ends the range at the new cursor cell.
                                 m.get_ctrl().next_elm();
                                 m.update_range();
                                 return true;
                               }),
    ctrl_replacement_row<Mode>("prev-element",
                               [](Mode& m) {
                                 m.get_ctrl().prev_elm();
                                 m.update_range();
                                 return true;
                               }),
  };
  return rows;
}

} // namespace

CtrlASelectCellMode::CtrlASelectCellMode(CtrlContext& ctrl) : CtrlMode(ctrl)
{
  include(CtrlBaseMode::create(ctrl));
  include(Ctrl2DMode::create(ctrl));
  ctrl_register_rows(*this, *this, key_rows());
}

void CtrlASelectCellMode::update_range()
{
  auto& ctx = get_ctrl();
  const auto range = get_range();
  // With no range (none set, or cleared by on_exit()), nothing changes, not even the context's
  // cell position.
  if (!range)
    return;
  // The corners may come in either order, e.g. anchor (5, 5) with cursor (2, 3);
  // ensure_consistency() runs only once both are set.
  range->start = anchor;
  range->end = ctx.get_now_cell();
  range->ensure_consistency();
  ctx.update_cell_pos();
}

bool CtrlASelectCellMode::move_active_cell(MovingDir dir)
{
  // The result is true even when move_pos() cannot move, so the key still counts as handled.
  get_ctrl().move_pos(dir);
  update_range();
  return true;
}

std::shared_ptr<CellRange> CtrlASelectCellMode::get_range() const { return get_ctrl().selected_range; }

void CtrlASelectCellMode::set_range(const std::shared_ptr<CellRange>& range) { get_ctrl().selected_range = range; }

void CtrlASelectCellMode::on_enter()
{
  CtrlMode::on_enter();
  auto& ctx = get_ctrl();
  // The anchor is taken before the range is made, so a cursor at (3, 4) gives the one-cell range
  // (3, 4)-(3, 4).
  anchor = ctx.get_now_cell();
  // Set on every entry, so a drag already in progress keeps extending the selection until its
  // release clears this.
  m_pressing = true;
  set_range(CellRange::create(anchor, anchor));
  ctx.update_view();
}

void CtrlASelectCellMode::on_exit()
{
  CtrlMode::on_exit();
  // With the range gone, later update_range() calls do nothing.
  set_range(nullptr);
  get_ctrl().update_view();
}

bool CtrlASelectCellMode::on_press_left_button(const Point& pt)
{
  auto& ctx = get_ctrl();
  // The cursor moves to the pressed cell in both cases: while pressing, the selection grows to it;
  // after a release, the press leaves for the cell mode at that cell.
  ctx.set_pos_by_pt(pt);
  if (m_pressing)
    update_range();
  else
    ctx.change_to_cell_mode();
  return true;
}

bool CtrlASelectCellMode::on_drag_with_left_button(const Point&, const Point& now_pt)
{
  if (!m_pressing)
    return false;
  auto& ctx = get_ctrl();
  const CellPos cell = ctx.point_to_cell_pos(now_pt);
  const auto range = get_range();
  // A drag inside the one cell that is both corners changes nothing and is reported unhandled.
  if (range && cell == range->start && cell == range->end)
    return false;
  ctx.set_pos(cell);
  update_range();
  return true;
}

bool CtrlASelectCellMode::on_release_left_button(const Point&)
{
  // Only the flag changes; the range and the mode stay as they are.
  m_pressing = false;
  return true;
}

} // namespace velkaro
