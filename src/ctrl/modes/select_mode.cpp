/*
 * Steps through a list of candidate elements and marks the one at sel_index as in process, which
 * highlights it. The cursor keys and pointer gestures move the mark, and Enter, "x" or a left
 * click settles as a recorded diff. Cancel or a right click returns to the cell mode. The base
 * mode's keys stay available, except undo and redo, which are switched off. Entering resets the
 * index to the first candidate and calls on_enter_switch; leaving clears every in-process mark in
 * the workspace.
 */
#include "ctrl/modes/select_mode.h"

#include <cmath>

#include "common/check.h"
#include "common/point.h"
#include "ctrl/context.h"
#include "ctrl/modes/base_mode.h"
#include "ctrl/keys/action_row.h"
#include "model/element.h"
#include "model/workspace.h"

namespace velkaro {

namespace {

using Mode = CtrlSelectMode;
using Rows = CtrlActionRows<Mode>;

const Rows& key_rows()
{
  static const Rows rows = {
    ctrl_replacement_row<Mode>("up", [](Mode& m) { m.above(); return true; }),
    ctrl_replacement_row<Mode>("down", [](Mode& m) { m.below(); return true; }),
    ctrl_replacement_row<Mode>("left", [](Mode& m) { m.left(); return true; }),
    ctrl_replacement_row<Mode>("right", [](Mode& m) { m.right(); return true; }),
    ctrl_replacement_row<Mode>("cancel", [](Mode& m) { m.cancel(); return true; }),
    ctrl_switched_off_row<Mode>("undo"),
    ctrl_switched_off_row<Mode>("redo"),
    {"settle-select", {"x", "<Enter>"}, N_("Settle"), CtrlRecord::diff, [](Mode& m) { return m.settle(); }},
  };
  return rows;
}

} // namespace

CtrlSelectMode::CtrlSelectMode(CtrlContext& ctrl) : CtrlACellMode(ctrl)
{
  include(CtrlBaseMode::create(ctrl));
  ctrl_register_rows(*this, *this, key_rows());
}

// An empty candidate list or an index out of range gives null, which makes highlight_selected a
// no-op.
CtrlSelectMode::ElementPtr CtrlSelectMode::get_selected() const
{
  if (sel_index < 0 || static_cast<std::size_t>(sel_index) >= candidates.size())
    return nullptr;
  return candidates[static_cast<std::size_t>(sel_index)];
}

void CtrlSelectMode::cancel()
{
  // Only del and yank take the highlight off here; on_exit clears all in-process marks in any
  // case.
  if (mode == CtrlSelectModeModes::del || mode == CtrlSelectModeModes::yank)
    highlight_selected(false);
  auto& ctx = get_ctrl();
  ctx.change_to_cell_mode();
  ctx.update_view();
}

void CtrlSelectMode::left() { step(-1); }

void CtrlSelectMode::right() { step(1); }

void CtrlSelectMode::step(int delta)
{
  // The old mark goes before the index may change, so that only one candidate stays highlighted.
  highlight_selected(false);
  const int next = sel_index + delta;
  // Clamped at both ends: from index 0 with delta -1, next is -1, the index stays 0 and the same
  // element is marked again.
  if (next >= 0 && static_cast<std::size_t>(next) < candidates.size())
    sel_index = next;
  highlight_selected(true);
  get_ctrl().update_view();
}

void CtrlSelectMode::highlight_selected(bool on)
{
  if (const auto selected = get_selected())
    selected->set_in_process(on);
}

// --- Mode

void CtrlSelectMode::on_enter()
{
  CtrlACellMode::on_enter();
  aux = 0;
  sel_index = 0;
  // A gesture origin left over from an earlier visit must not count toward the first move of this
  // one.
  m_move_origin.reset();
  on_enter_switch();
  highlight_selected(true);
  get_ctrl().update_view();
}

void CtrlSelectMode::on_exit()
{
  get_ws()->clear_in_process();
  CtrlACellMode::on_exit();
}

bool CtrlSelectMode::on_press_left_button(const Point&)
{
  // Recorded like the key: a change left out of the undo history would
  // leave the recorded steps patching a document that no longer matches;
  // and as after the key, a settling that changed nothing (a yank) leaves
  // no step.
  with_diff_if([this] { return settle(); });
  return true;
}

bool CtrlSelectMode::on_press_right_button(const Point&)
{
  cancel();
  return true;
}

// Motion adds up from the first bef until its Manhattan distance reaches GESTURE_STEP. From (10,
// 10) to (13, 5) gives dx 3 and dy -5, a distance of 8; if that reaches the step, dx > 0 steps
// right and the origin restarts.
bool CtrlSelectMode::on_pointer_move(const Point& bef, const Point& now)
{
  // A copy: the binder reports bef again and must find it unchanged.
  if (!m_move_origin)
    m_move_origin = bef;
  const double dx = now.get_x() - m_move_origin->get_x();
  const double dy = now.get_y() - m_move_origin->get_y();
  // False: too small a motion is left unhandled.
  if (std::abs(dx) + std::abs(dy) < GESTURE_STEP)
    return false;
  m_move_origin.reset();
  // Purely vertical motion goes right when downward or still and left when upward, so every
  // gesture picks exactly one direction.
  if (dx > 0 || (dx == 0 && dy >= 0))
    right();
  else
    left();
  return true;
}

} // namespace velkaro
