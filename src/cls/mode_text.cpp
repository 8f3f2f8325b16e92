// ClsAInClassMode and the four class-diagram text modes; the visual mode's
// selection, copy, cut and paste are in mode_text_visual.cpp.

#include "cls/mode_text.h"

#include "cls/actions.h"
#include "cls/context.h"
#include "cls/doc/class_element.h"
#include "cls/doc/workspace.h"
#include "common/rectangle.h"
#include "common/text_range.h"
#include "ctrl/keys/action_row.h"
#include "ctrl/text/text_editor_normal.h"
#include "ctrl/text/text_editor_with_action.h"
#include "ctrl/undo/action_processor.h"
#include "model/text_element.h"

namespace velkaro {

namespace {

// A function-local static, built once and shared by every mode that calls register_block_keys();
// each row reports true even when its action was refused, so the key is taken either way.
const CtrlActionRows<ClsAInClassMode>& block_rows()
{
  static const CtrlActionRows<ClsAInClassMode> rows = {
    {"insert-block", {"<S-Enter>"}, N_("Insert block"), CtrlRecord::none,
     [](ClsAInClassMode& m) {
       m.add_block();
       return true;
     }},
    {"delete-block", {"<S-Del>"}, N_("Delete block"), CtrlRecord::none,
     [](ClsAInClassMode& m) {
       m.rm_block();
       return true;
     }},
  };
  return rows;
}

} // namespace

// --- ClsAInClassMode

ClsAInClassMode::ClsAInClassMode(CtrlContext& ctrl) : CtrlATextMode(ctrl) {}

ClsContext& ClsAInClassMode::get_cls_ctrl() const { return get_ctrl().get_c<ClsContext>(); }

const std::shared_ptr<ClsWorkspace>& ClsAInClassMode::get_cls_ws() const { return get_cls_ctrl().get_cls_ws(); }

void ClsAInClassMode::register_block_keys() { ctrl_register_rows(*this, *this, block_rows()); }

std::type_index ClsAInClassMode::get_visual_mode() const { return typeid(ClsVisualModeInClass); }

std::type_index ClsAInClassMode::get_normal_mode() const { return typeid(ClsNormalModeInClass); }

std::type_index ClsAInClassMode::get_insert_mode() const { return typeid(ClsInsertModeNormal); }

std::shared_ptr<ClsClassElement> ClsAInClassMode::get_editing_klass() const
{
  // Null when the now-element is not a class, as for a free text; callers use this to tell the two
  // apart.
  return std::dynamic_pointer_cast<ClsClassElement>(get_ctrl().get_now_elm());
}

CellPos ClsAInClassMode::get_editing_cell_pos() const { return get_ctrl().get_now_cell(); }

// With a class, pt is moved from window to cell coordinates and tested against each shown
// compartment's rectangle; the walk stops at the first that contains it, so with none the result
// is null.
ClsAInClassMode::TextPtr ClsAInClassMode::get_text_elem_at(const Point& pt) const
{
  const auto klass = get_editing_klass();
  if (!klass)
    return get_text_elm();
  Point in_cell = pt;
  get_ctrl().translate_pt_wnd_to_cell(in_cell);
  TextPtr found;
  klass->foreach_shown_text_elem([&](const TextPtr& text, const Rectangle& div) {
    if (!div.contains_xy(in_cell))
      return true;
    found = text;
    return false;
  });
  return found;
}

// Moves the editing mark only when before held it and the edited text has since changed; with
// before equal to now, or null, nothing changes.
void ClsAInClassMode::follow_active(const TextPtr& before)
{
  const auto now = get_text_elm();
  if (!before || before == now || !before->get_is_editing())
    return;
  before->set_is_editing(false);
  if (now)
    now->set_is_editing(true);
}

// A null telm, or the one already edited, returns before the view update; a telm outside the
// edited class still clears the old range but is not made active.
void ClsAInClassMode::change_active_text_elem(const TextPtr& telm)
{
  const auto before = get_text_elm();
  if (!telm || telm == before)
    return;
  if (before)
    before->get_text_range()->clear();
  if (const auto klass = get_editing_klass(); klass && klass->has_text_elem(*telm)) {
    klass->active_text_elem = telm;
    follow_active(before);
  }
  get_ctrl().update_view();
}

bool ClsAInClassMode::add_block()
{
  return run_block_action(std::make_shared<ClsInsertBlockInClass>(get_cls_ws(), get_editing_cell_pos()));
}

bool ClsAInClassMode::rm_block()
{
  return run_block_action(std::make_shared<ClsRemoveBlockInClass>(get_cls_ws(), get_editing_cell_pos()));
}

// before is read ahead of execute() because the action may make another compartment active;
// follow_active() then moves the mark onto it.
bool ClsAInClassMode::run_block_action(const std::shared_ptr<CtrlAction>& action)
{
  const auto before = get_text_elm();
  // A step of its own: neither the typing before it nor the typing after
  // it joins it.
  end_typing_run();
  const bool done = get_ctrl().get_action_proc()->execute(action);
  end_typing_run();
  follow_active(before);
  return done;
}

void ClsAInClassMode::on_enter()
{
  // entry_pt is dropped on every path, so a click from an earlier entry never redirects a later
  // one.
  if (!get_text_elm()) {
    entry_pt.reset();
    return;
  }
  // The compartment under the click is made active before the base entry, so the base enters with
  // it as the edited text.
  if (entry_pt) {
    if (const auto text = get_text_elem_at(*entry_pt))
      change_active_text_elem(text);
    entry_pt.reset();
  }
  CtrlATextMode::on_enter();
}

bool ClsAInClassMode::on_press_left_button(const Point& pt)
{
  if (change_to_cell_mode_if_need(pt))
    return true;
  // Returning false leaves the press to the editor, which places the cursor in the compartment
  // just made active.
  if (const auto text = get_text_elem_at(pt))
    change_active_text_elem(text);
  return false;
}

CellPos ClsAInClassMode::get_text_pos(const std::shared_ptr<ModelTextElement>& elm)
{
  std::shared_ptr<ClsClassElement> klass;
  // Preset to {-1, -1}; kept only when no class holds elm, in which case the base decides the
  // position.
  CellPos pos{-1, -1};
  if (elm && get_cls_ws()->get_klass_has_text_elem(*elm, klass, pos))
    return pos;
  return CtrlATextMode::get_text_pos(elm);
}

void ClsAInClassMode::on_update_cb(const std::shared_ptr<CtrlITextEditable>& ite, bool text_changed)
{
  const auto klass = get_editing_klass();
  // An update from a compartment of the edited class other than the current one makes it active
  // first, so the base handler treats it as the edited text.
  if (klass && ite != std::static_pointer_cast<CtrlITextEditable>(get_text_elm()))
    if (const auto text = std::dynamic_pointer_cast<ModelTextElement>(ite); text && klass->has_text_elem(*text))
      klass->active_text_elem = text;
  CtrlATextMode::on_update_cb(ite, text_changed);
}

void ClsAInClassMode::on_overstep_cursor_limit_cb(int dx, int dy, int x)
{
  const auto klass = get_editing_klass();
  if (!klass)
    return;
  TextPtr next;
  // Negative dx or dy goes to the compartment above, positive to the one below; with both 0, next
  // stays null and nothing moves.
  if (dx < 0 || dy < 0)
    next = klass->get_upper_text_elem();
  else if (dx > 0 || dy > 0)
    next = klass->get_lower_text_elem();
  if (!next)
    return;
  change_active_text_elem(next);
  // x carries the horizontal position, so the cursor keeps its column in the new compartment.
  get_text_editor()->take_over_cursor(dx, dy, x);
  get_ctrl().update_view();
}

bool ClsAInClassMode::keeps_empty_text(const ModelTextElement& text) const
{
  const auto klass = get_editing_klass();
  // False for a free text, so only class compartments survive being emptied.
  return klass && klass->has_text_elem(text);
}

// --- The modes

std::shared_ptr<ClsNormalModeInClass> ClsNormalModeInClass::create(ClsContext& ctrl)
{
  return create_mode<ClsNormalModeInClass>(ctrl);
}

ClsNormalModeInClass::ClsNormalModeInClass(Key, CtrlContext& ctrl) : ClsAInClassMode(ctrl)
{
  register_normal_keys();
  register_block_keys();
}

std::shared_ptr<CtrlTextEditorWithAction> ClsNormalModeInClass::new_text_editor()
{
  return CtrlTextEditorNormal::create_with_ctrl(editor_parts());
}

bool ClsNormalModeInClass::on_double_press_left_button(const Point&)
{
  // Returns false, so the press still goes on after the switch.
  change_to<ClsInsertModeNormal>();
  return false;
}

std::shared_ptr<ClsInsertModeNormal> ClsInsertModeNormal::create(ClsContext& ctrl)
{
  return create_mode<ClsInsertModeNormal>(ctrl);
}

// Replaces "cancel" with cancel(), leaving typing for the normal mode.
ClsInsertModeNormal::ClsInsertModeNormal(Key, CtrlContext& ctrl) : ClsAInClassMode(ctrl)
{
  static const CtrlActionRows<ClsInsertModeNormal> rows = {
    ctrl_replacement_row<ClsInsertModeNormal>("cancel", [](ClsInsertModeNormal& m) { m.cancel(); return true; }),
  };
  ctrl_register_rows(*this, *this, rows);
  register_block_keys();
}

std::shared_ptr<ClsInsertModeDirect> ClsInsertModeDirect::create(ClsContext& ctrl)
{
  return create_mode<ClsInsertModeDirect>(ctrl);
}

// The ClsInsertModeNormal constructor runs first, registering its cancel row and the block keys;
// the rows below then replace "cancel" with the return to the cell mode and add <C-v>, which has
// no label.
ClsInsertModeDirect::ClsInsertModeDirect(Key key, CtrlContext& ctrl) : ClsInsertModeNormal(key, ctrl)
{
  static const CtrlActionRows<ClsInsertModeDirect> rows = {
    ctrl_replacement_row<ClsInsertModeDirect>("cancel",
                                              [](ClsInsertModeDirect& m) {
                                                m.get_ctrl().change_to_cell_mode();
                                                return true;
                                              }),
    {"paste", {"<C-v>"}, nullptr, CtrlRecord::none,
     [](ClsInsertModeDirect& m) {
       m.get_text_editor()->paste();
       return true;
     }},
  };
  ctrl_register_rows(*this, *this, rows);
}

} // namespace velkaro
