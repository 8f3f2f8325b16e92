/*
 * Holds the cell mode's key table and the operations behind it, while each diagram kind supplies
 * insert, append, copy_ and change_. Insertion keys run through insert_saying_why(), which clears
 * the workspace's refusal, runs the insertion, and shows the refusal when nothing was done and
 * this mode is still current. insert_text() and mod_text() hand off to the in-cell text mode, and
 * a drag across cells hands off to the select-cell mode with its anchor set. on_enter() and
 * on_exit() set and clear the context's in_cell_mode around the base behaviour.
 */
#include "ctrl/modes/cell_mode.h"

#include <glibmm/ustring.h>

#include "common/i18n.h"
#include "common/any.h"
#include "common/point.h"
#include "ctrl/modes/base_mode.h"
#include "ctrl/text/icell_text_mode.h"
#include "ctrl/modes/mode_2d.h"
#include "ctrl/keys/action_row.h"
#include "ctrl/modes/move_view_mode.h"
#include "ctrl/modes/select_cell_mode.h"
#include "model/text_element.h"
#include "model/workspace.h"

namespace velkaro {

namespace {

using Mode = CtrlCellMode;
using Rows = CtrlActionRows<Mode>;

// In registration order: an earlier row keeps a key a later one claims.
const Rows& key_rows()
{
  // Each row gives a name, default keys, a translatable description, whether a run is recorded as
  // a history step (CtrlRecord::diff), the action, and an optional actionable test; rows without
  // that last function have no test.
  static const Rows rows = {
    {"copy", {"y", "<C-c>"}, N_("Yank element"), CtrlRecord::none, [](Mode& m) { return m.copy(); },
     [](Mode& m) { return m.check_copy(); }},
    {"cut", {"x", "<C-x>", "<Del>"}, N_("Delete current cell element and copy"), CtrlRecord::diff,
     [](Mode& m) { return m.remove(); }, [](Mode& m) { return m.check_copy(); }},
    {"paste", {"p", "<C-v>"}, N_("Paste"), CtrlRecord::diff, [](Mode& m) { return m.paste(); },
     [](Mode& m) { return m.get_ctrl().get_has_yanked(); }},
    {"insert-element", {"i"}, N_("Insert"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_saying_why([&m] { return m.insert(); }); }},
    {"append-element", {"a"}, N_("Append"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_saying_why([&m] { return m.append(); }); }},
    {"insert-to-next-element", {"I"}, N_("Insert to Next Element"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_saying_why([&m] { return m.insert_shift(); }); }},
    {"append-to-next-element", {"A"}, N_("Append to Next Element"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_saying_why([&m] { return m.append_shift(); }); }},
    {"change-to-selectmode", {"v"}, N_("Change to Select Cell Mode"), CtrlRecord::none,
     [](Mode& m) { return m.change_to<CtrlSelectCellMode>(); }},
    {"resize", {"R"}, N_("Resize"), CtrlRecord::none, [](Mode& m) { return m.resize(); }},
    {"change", {"r", "c", "<Enter>"}, N_("Change"), CtrlRecord::none, [](Mode& m) { return m.change(); },
     [](Mode& m) { return m.can_change(); }},
    {"show-all", {"<Tab>"}, N_("Show all elements"), CtrlRecord::none,
     [](Mode& m) { return m.change_to<CtrlMoveViewMode>(); }},
    {"append-text", {"tt", "T"}, N_("Append new text"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_saying_why([&m] { return m.insert_text(); }); },
     // A cell that holds an element takes no new text: known without a dry
     // run, which would copy a chain of thousands first.
     [](Mode& m) { return !m.get_ctrl().get_now_elm() && m.get_ctrl().do_test([&m] { return m.insert_text(); }); }},
  };
  return rows;
}

} // namespace

CtrlCellMode::CtrlCellMode(CtrlContext& ctrl) : CtrlACellMode(ctrl)
{
  include(CtrlBaseMode::create(ctrl));
  include(Ctrl2DMode::create(ctrl));
  // Base is included before 2D, so the 2D keys are asked before the base ones, and this mode's own
  // rows before both.
  ctrl_register_rows(*this, *this, key_rows());
}

bool CtrlCellMode::check_copy() { return get_ctrl().get_check_copy(); }

bool CtrlCellMode::paste() { return get_ctrl().paste(); }

bool CtrlCellMode::insert_saying_why(const std::function<bool()>& insertion)
{
  auto& ctx = get_ctrl();
  const auto ws = get_ws();
  // Cleared first, so a refusal left by an earlier action is never shown for this one.
  ws->set_refusal({});
  // The insertion may switch modes, which is why the current mode is checked afterwards.
  const bool done = insertion();
  // A key handed on to another mode (a text mode, the range or select
  // mode) was no refusal.
  if (!done && ctx.get_now_mode().get() == this && !ws->get_refusal().empty())
    ctx.show_refusal(Glib::ustring::compose(_("Nothing is inserted: %1."), ws->get_refusal()));
  // The insertion's result is returned whether or not a refusal was shown.
  return done;
}

bool CtrlCellMode::insert_text()
{
  auto& ctx = get_ctrl();
  // The cell is checked here, before the workspace is asked; the refusal set here is what
  // insert_saying_why() shows.
  if (ctx.get_now_elm()) {
    get_ws()->set_refusal(_("a new text goes only on an empty cell"));
    return false;
  }
  // On failure, whatever refusal the workspace kept is left for the caller to show.
  if (!get_ws()->add_text(ctx.get_now_cell()))
    return false;
  // The text mode's typing run begins with this step: one undo takes back
  // the text with what was typed.
  change_to<CtrlICellTextMode>();
  return true;
}

bool CtrlCellMode::mod_text(int kind, bool to_end)
{
  auto& ctx = get_ctrl();
  const auto head = ctx.get_now_elm();
  // A cell with no element, or with no text element in its chain, gives false with no switch.
  if (!head || !head->has<ModelTextElement>(ANY_ROLE))
    return false;
  // The cursor request reaches the text mode through change_to()'s prepare callback, with kind and
  // to_end captured by value.
  change_to<CtrlICellTextMode>([kind, to_end](CtrlICellTextMode& text) { text.request_cursor(kind, to_end); });
  return true;
}

void CtrlCellMode::on_enter()
{
  CtrlACellMode::on_enter();
  // Set after the base entry and cleared after the base exit, so the flag covers only the time
  // this mode is current.
  get_ctrl().in_cell_mode = true;
}

void CtrlCellMode::on_exit()
{
  CtrlACellMode::on_exit();
  get_ctrl().in_cell_mode = false;
}

bool CtrlCellMode::on_drag_with_left_button(const Point& start_pt, const Point& now_pt)
{
  auto& ctx = get_ctrl();
  const CellPos from = ctx.point_to_cell_pos(start_pt);
  const CellPos to = ctx.point_to_cell_pos(now_pt);
  // A drag that stays in one cell, e.g. from (2, 3) to (2, 3), is left unhandled.
  if (from == to)
    return false;
  // If the switch fails, there is no selection and the drag is unhandled.
  if (!change_to<CtrlSelectCellMode>())
    return false;
  // Held: the selection's update may switch again.
  if (const auto select = std::dynamic_pointer_cast<CtrlSelectCellMode>(ctx.get_now_mode())) {
    select->anchor = from;
    // The cursor moves before update_range(), so a drag from (1, 1) to (3, 2) yields the range (1,
    // 1)-(3, 2).
    ctx.set_pos(to);
    select->update_range();
  }
  return true;
}

} // namespace velkaro
