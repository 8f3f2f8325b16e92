/*
 * Clicks and cursor moves go straight to the context, the next-element search walks the
 * workspace's working position along the cursor's row, and a resize hands the single resizable
 * element to the context before switching to the range mode.
 */
#include "ctrl/modes/acell_mode.h"

#include <glib.h>
#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/i18n.h"
#include "common/point.h"
#include "ctrl/modes/range_mode.h"
#include "model/exp_stack.h"
#include "model/workspace.h"

namespace velkaro {

CtrlACellMode::CtrlACellMode(CtrlContext& ctrl) : CtrlMode(ctrl) {}

bool CtrlACellMode::move_active_cell(MovingDir dir)
{
  get_ctrl().move_pos(dir);
  return true;
}

bool CtrlACellMode::on_press_left_button(const Point& pt)
{
  get_ctrl().set_pos_by_pt(pt);
  return true;
}

bool CtrlACellMode::on_press_right_button(const Point& pt)
{
  // Moves the cursor first, so the context menu opens with the cursor already on the clicked cell.
  on_press_left_button(pt);
  return CtrlMode::on_press_right_button(pt);
}

std::shared_ptr<CellRange> CtrlACellMode::seek_next_to(int32_t dh, bool enabled)
{
  if (!enabled)
    return nullptr;
  auto& ctx = get_ctrl();
  const auto& ws = get_ws();
  // Starts invalid, so that a search finding no element within SEEK_STEPS returns null; the cursor
  // cell itself is never checked. With dh = 2, the search looks at columns +2, +4, … +196.
  CellPos found{-1, -1};
  ws->move_to(ctx.get_now_cell());
  for (int step = 0; step < SEEK_STEPS; ++step) {
    ws->move_h(dh);
    if (ws->get_c_elm()) {
      found = ws->cursor;
      break;
    }
  }
  if (!found.get_is_valid())
    return nullptr;
  return CellRange::create(ctx.get_now_cell(), found);
}

bool CtrlACellMode::resize()
{
  auto& ctx = get_ctrl();
  const auto exp = ctx.get_now_exp();
  if (!exp)
    return false;
  const auto elms = exp->get_resizable_elms();
  if (elms.empty())
    return false;
  if (elms.size() > 1) {
    // Which element is meant cannot be told; nothing happens, so nothing
    // may be reported as done either.
    g_debug("mode_cell:49: todo is called!!!!!!!!!!!");
    ctx.show_refusal(Glib::ustring::compose(
      _("Nothing is resized: %1 elements here could be, and which one is meant cannot be told."), elms.size()));
    return false;
  }
  // Set before the switch, so the element is already in place when the range mode takes over.
  ctx.edit_elm = elms.front();
  change_to<CtrlRangeMode>([](CtrlRangeMode& range) { range.mode = CtrlRangeModeModes::resize; });
  return true;
}

} // namespace velkaro
