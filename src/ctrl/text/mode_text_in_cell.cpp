// CtrlATextMode with its key tables, the in-cell family CtrlAGTextMode and
// its four modes.

#include <optional>

#include "common/check.h"
#include "common/text_range.h"
#include "ctrl/keys/action_row.h"
#include "ctrl/text/mode_text.h"
#include "ctrl/text/text_editor_normal.h"
#include "model/text_element.h"

namespace velkaro {

// --- CtrlATextMode

void CtrlATextMode::register_normal_keys()
{
  // Into the insert role with a cursor request, or into the visual role; in
  // registration order.
  static const CtrlActionRows<CtrlATextMode> rows = {
    {"insert-text", {"i"}, nullptr, CtrlRecord::none,
     [](CtrlATextMode& m) {
       // With no preparation no cursor request is set, so typing starts where the normal role left
       // the cursor.
       m.change_to_mode(m.get_insert_mode());
       return true;
     }},
    {"append-text", {"a"}, nullptr, CtrlRecord::none,
     [](CtrlATextMode& m) {
       // The request (1, false) moves the cursor past the character under it. If that character is
       // a line feed or the end of the text, the cursor stays.
       m.change_to_mode(m.get_insert_mode(), cursor_request(1, false));
       return true;
     }},
    {"insert-text-to-first", {"I"}, nullptr, CtrlRecord::none,
     [](CtrlATextMode& m) {
       // The request (-1, true) puts the cursor at the start of the line.
       m.change_to_mode(m.get_insert_mode(), cursor_request(-1, true));
       return true;
     }},
    {"append-text-to-last", {"A"}, nullptr, CtrlRecord::none,
     [](CtrlATextMode& m) {
       // The request (1, true) puts the cursor at the end of the line.
       m.change_to_mode(m.get_insert_mode(), cursor_request(1, true));
       return true;
     }},
    {"change-to-visualmode", {"v"}, nullptr, CtrlRecord::none,
     [](CtrlATextMode& m) {
       // The result of change_to_mode is ignored, so the key counts as handled even when the
       // switch does not happen.
       m.change_to_mode(m.get_visual_mode());
       return true;
     }},
    ctrl_replacement_row<CtrlATextMode>("cancel",
                                        [](CtrlATextMode& m) {
                                          // In the normal role, "cancel" goes straight to the cell
                                          // mode rather than through cancel().
                                          m.get_ctrl().change_to_cell_mode();
                                          return true;
                                        }),
  };
  // The table is built once per process (static) and registered on every mode that calls this
  // function.
  ctrl_register_rows(*this, *this, rows);
}

void CtrlATextMode::register_visual_keys()
{
  static const CtrlActionRows<CtrlATextMode> rows = {
    {"change-text", {"c"}, nullptr, CtrlRecord::none,
     [](CtrlATextMode& m) {
       // The cut asks to leave the visual role; here typing follows instead.
       m.set_exit_requests_ignored(true);
       m.cut();
       // The flag is reset before the switch, so edits made in later visual visits can schedule
       // the idle return again.
       m.set_exit_requests_ignored(false);
       // The insert role entered here keeps no cursor request, so typing starts where the cut left
       // the cursor.
       m.change_to_mode(m.get_insert_mode());
       return true;
     }},
  };
  ctrl_register_rows(*this, *this, rows);
}

void CtrlATextMode::cut() { get_text_editor()->cut(); }

bool CtrlATextMode::on_release_left_button(const Point&)
{
  // Only the visual role reacts to a release; the other roles leave it to the editor.
  if (!now_mode_is(get_visual_mode()))
    return false;
  // For a selection across several elements, only a release back in its start element with nothing
  // selected there ends it.
  if (start_text_elm) {
    const auto now = get_text_elm();
    if (start_text_elm == now && now->get_text_range()->get_size() == 0)
      cancel();
    return false;
  }
  // An empty range selects nothing, so the visual role is left rather than kept.
  const auto text = get_edited_text();
  if (text && text->get_text_range()->get_size() == 0)
    cancel();
  return false;
}

// --- CtrlAGTextMode

std::type_index CtrlAGTextMode::get_visual_mode() const { return typeid(CtrlVisualModeInCell); }

std::type_index CtrlAGTextMode::get_normal_mode() const { return typeid(CtrlNormalModeInCell); }

// The insert role is CtrlInsertModeNormal, so i, a, I, A and "c" lead to a mode whose "cancel"
// returns to the normal text mode.
std::type_index CtrlAGTextMode::get_insert_mode() const { return typeid(CtrlInsertModeNormal); }

// --- The in-cell modes

CtrlNormalModeInCell::CtrlNormalModeInCell(Key, CtrlContext& ctrl) : CtrlAGTextMode(ctrl) { register_normal_keys(); }

// The normal and visual modes take the normal editor; both insert modes keep the base typing
// editor.
std::shared_ptr<CtrlTextEditorWithAction> CtrlNormalModeInCell::new_text_editor()
{
  return CtrlTextEditorNormal::create_with_ctrl(editor_parts());
}

bool CtrlNormalModeInCell::on_double_press_left_button(const Point&)
{
  change_to<CtrlInsertModeNormal>();
  return false;
}

namespace {

// "cancel" leaving the role for the normal one (cancel()), or for the cell
// mode.
const CtrlActionRows<CtrlAGTextMode>& cancel_to_normal_rows()
{
  // Both CtrlInsertModeNormal and CtrlVisualModeInCell share this table.
  static const CtrlActionRows<CtrlAGTextMode> rows = {
    ctrl_replacement_row<CtrlAGTextMode>("cancel", [](CtrlAGTextMode& m) { m.cancel(); return true; }),
  };
  return rows;
}

const CtrlActionRows<CtrlAGTextMode>& cancel_to_cell_rows()
{
  static const CtrlActionRows<CtrlAGTextMode> rows = {
    ctrl_replacement_row<CtrlAGTextMode>("cancel",
                                         [](CtrlAGTextMode& m) {
                                           m.get_ctrl().change_to_cell_mode();
                                           return true;
                                         }),
  };
  return rows;
}

} // namespace

CtrlInsertModeNormal::CtrlInsertModeNormal(Key, CtrlContext& ctrl) : CtrlAGTextMode(ctrl)
{
  // The rows' actions take a CtrlAGTextMode, so that base is passed as their receiver.
  ctrl_register_rows(*this, static_cast<CtrlAGTextMode&>(*this), cancel_to_normal_rows());
}

CtrlInsertModeDirect::CtrlInsertModeDirect(Key, CtrlContext& ctrl) : CtrlAGTextMode(ctrl)
{
  ctrl_register_rows(*this, static_cast<CtrlAGTextMode&>(*this), cancel_to_cell_rows());
}

CtrlVisualModeInCell::CtrlVisualModeInCell(Key, CtrlContext& ctrl) : CtrlAGTextMode(ctrl)
{
  // Only the visual keys are registered here, not the normal ones, so i, a and v are not keys of
  // this mode.
  register_visual_keys();
  ctrl_register_rows(*this, static_cast<CtrlAGTextMode&>(*this), cancel_to_normal_rows());
}

std::shared_ptr<CtrlTextEditorWithAction> CtrlVisualModeInCell::new_text_editor()
{
  return CtrlTextEditorNormal::create_with_ctrl(editor_parts());
}

void CtrlVisualModeInCell::on_enter()
{
  CtrlAGTextMode::on_enter();
  // This runs after the base entry has applied any cursor request, so the selection anchors at the
  // cursor's final place.
  get_text_editor()->set_is_selecting(true);
}

void CtrlVisualModeInCell::on_exit()
{
  CtrlAGTextMode::on_exit();
  // This runs after the base exit, which may have removed an empty text; with no text left under
  // the cursor, nothing is cleared.
  if (const auto text = get_text_elm())
    text->foreach([](ModelTextElement& each) {
      each.get_text_range()->clear();
      return true;
    });
}

} // namespace velkaro
