/*
 * Carries out the select-cell mode's keys on the selected block: copy and cut go through the
 * context, while opening and removing cells go through the workspace. Each action reads the range
 * before it switches to the cell mode, because that switch drops the selection. When the workspace
 * refuses a block, the mode stays and the reason is reported through tell_refusal. Cut and the
 * three block actions are recorded as diffs; copy records nothing.
 */
#include "ctrl/modes/select_cell_mode.h"

#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/i18n.h"
#include "ctrl/keys/iaction_handler.h"
#include "ctrl/keys/action_row.h"
#include "model/workspace.h"

namespace velkaro {

namespace {

using Mode = CtrlSelectCellMode;
using Rows = CtrlActionRows<Mode>;

// In registration order: an earlier row keeps a key a later one claims.
const Rows& key_rows()
{
  static const Rows rows = {
    {"copy", {"y", "<C-c>"}, N_("Yank element"), CtrlRecord::none,
     [](Mode& m) {
       m.copy();
       return true;
     },
     [](Mode& m) { return m.check_copy(); }},
    {"cut", {"x", "<C-x>", "<Del>"}, N_("Delete current cell element and copy"), CtrlRecord::diff,
     [](Mode& m) { return m.remove(); }, [](Mode& m) { return m.check_copy(); }},
    {"range-insert", {"i"}, N_("Insert"), CtrlRecord::diff, [](Mode& m) { return m.insert(); }},
    {"range-append", {"a"}, N_("Append"), CtrlRecord::diff, [](Mode& m) { return m.append(); }},
    {"range-delete", {"dd"}, N_("Delete selected lines"), CtrlRecord::diff, [](Mode& m) { return m.remove_range(); }},
    ctrl_replacement_row<Mode>("cancel", [](Mode& m) { m.cancel(); return true; }),
    ctrl_switched_off_row<Mode>("undo"),
    ctrl_switched_off_row<Mode>("redo"),
  };
  return rows;
}

} // namespace

CtrlSelectCellMode::CtrlSelectCellMode(CtrlContext& ctrl) : CtrlASelectCellMode(ctrl)
{
  ctrl_register_rows(*this, *this, key_rows());
}

// Actionability of both "copy" and "cut" is decided by the context alone; this mode adds no test
// of its own.
bool CtrlSelectCellMode::check_copy() { return get_ctrl().get_check_copy(); }

void CtrlSelectCellMode::copy()
{
  auto& ctx = get_ctrl();
  ctx.copy(nullptr, false);
  // Copying ends the selection as well, so the next key acts in the cell mode.
  ctx.change_to_cell_mode();
}

bool CtrlSelectCellMode::remove()
{
  auto& ctx = get_ctrl();
  ctx.remove(nullptr);
  ctx.change_to_cell_mode();
  // True even when nothing was cut, so the diff is still taken and a change-free cut leaves
  // whatever the recorder makes of an empty diff.
  return true;
}

// Both share open_cells: at_selection true opens cells at the block, false just after it.
bool CtrlSelectCellMode::insert() { return open_cells(true); }

bool CtrlSelectCellMode::append() { return open_cells(false); }

bool CtrlSelectCellMode::open_cells(bool at_selection)
{
  auto& ctx = get_ctrl();
  // Held: the switch to the default mode drops the context's selection.
  const auto range = get_range();
  if (!range)
    return false;
  // Refused, the block changed nothing: the selection stays for another try.
  if (!get_ws()->insert_range(*range, ctx.get_now_dir(), at_selection)) {
    tell_refusal(_("No cells are opened there"));
    return false;
  }
  // The switch comes only after success, so a refused block keeps both the mode and the selection.
  ctx.change_to_cell_mode();
  return true;
}

bool CtrlSelectCellMode::remove_range()
{
  auto& ctx = get_ctrl();
  const auto range = get_range();
  if (!range)
    return false;
  // A refusal here takes the same path as in open_cells, with the mode and selection kept.
  if (!get_ws()->remove_range(*range, ctx.get_now_dir())) {
    tell_refusal(_("The block is not deleted"));
    return false;
  }
  ctx.change_to_cell_mode();
  return true;
}

void CtrlSelectCellMode::tell_refusal(const std::string& what)
{
  const std::string& why = get_ws()->get_refusal();
  // With a workspace reason "r" this shows "The block is not deleted: r."; with an empty reason it
  // shows "The block is not deleted.".
  get_ctrl().show_refusal(why.empty() ? what + "." : std::string(Glib::ustring::compose("%1: %2.", what, why)));
}

void CtrlSelectCellMode::cancel()
{
  auto& ctx = get_ctrl();
  // The anchor is where the selection began, so cancelling puts the cursor back there before the
  // selection is dropped.
  ctx.set_pos(anchor);
  ctx.change_to_cell_mode();
}

} // namespace velkaro
