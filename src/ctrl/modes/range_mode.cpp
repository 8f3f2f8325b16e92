#include "ctrl/modes/range_mode.h"

#include <algorithm>

#include <glibmm/main.h>
#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/check.h"
#include "common/i18n.h"
#include "ctrl/ports/imain_view.h"
#include "ctrl/undo/undo_preview.h"
#include "ctrl/keys/action_row.h"
#include "model/element.h"
#include "model/workspace.h"

namespace velkaro {

namespace {

using Mode = CtrlRangeMode;
using Rows = CtrlActionRows<Mode>;

const Rows& key_rows()
{
  static const Rows rows = {
    {"settle-move", {"<Enter>"}, N_("Settle"), CtrlRecord::none,
     [](Mode& m) {
       m.settle();
       return true;
     }},
    // The included sets' actions that would record an action of their own
    // on top of the preview, whose next undo would then take back the wrong
    // step.
    ctrl_switched_off_row<Mode>("undo"),
    ctrl_switched_off_row<Mode>("redo"),
    ctrl_switched_off_row<Mode>("append-line"),
    ctrl_switched_off_row<Mode>("insert-line"),
    ctrl_switched_off_row<Mode>("delete-line"),
    ctrl_switched_off_row<Mode>("insert-col"),
    ctrl_switched_off_row<Mode>("insert-row"),
    ctrl_switched_off_row<Mode>("delete-col"),
    ctrl_switched_off_row<Mode>("delete-row"),
  };
  return rows;
}

bool starts_from_stored_element(CtrlRangeModeModes mode)
{
  return mode == CtrlRangeModeModes::change || mode == CtrlRangeModeModes::change_selected ||
         mode == CtrlRangeModeModes::resize;
}

} // namespace

CtrlRangeMode::CtrlRangeMode(CtrlContext& ctrl) : CtrlASelectCellMode(ctrl)
{
  ctrl_register_rows(*this, *this, key_rows());
}

void CtrlRangeMode::update_element(CellPos) {}

void CtrlRangeMode::on_enter_for(ModelElementKind) {}

// --- Entering and leaving

void CtrlRangeMode::on_enter()
{
  CtrlASelectCellMode::on_enter();
  m_long_pressed = false;
  m_released = false;
  start_long_press_timer();

  auto& ctx = get_ctrl();
  // Without an element there is nothing to preview, and no undo of the
  // mode may touch the user's own steps.
  VK_CHECK(ctx.edit_elm);
  // An insertion's preview begins with the step that inserted the element
  // (running now, when a key or a menu item did); the mouse sub-mode opens
  // its preview with the first range, after the insertion.
  if (mode != CtrlRangeModeModes::mouse)
    m_preview = std::make_unique<CtrlUndoPreview>(ctx.get_action_proc(), mode == CtrlRangeModeModes::insert);
  on_enter_for(ctx.edit_elm->get_kind());
  if (starts_from_stored_element(mode)) {
    ctx.now_cell_to(ctx.edit_elm);
    anchor = ctx.get_now_cell();
    if (mode == CtrlRangeModeModes::resize) {
      // Resizing pulls the far corner.
      anchor = anchor.add(ctx.edit_elm->get_deltapos());
      ctx.set_pos(anchor);
    }
    if (const auto range = get_range()) {
      range->start = anchor;
      range->end = anchor;
    }
  }
  ctx.edit_elm->set_in_process(true);
  m_shown = ctx.get_now_cell();
  ctx.update_view();
}

void CtrlRangeMode::on_exit()
{
  // A timer of this visit must not mark a long press in a later one.
  m_long_press.disconnect();
  auto& ctx = get_ctrl();
  // Not settled: the last preview (for an insertion, the insertion) goes,
  // leaving no trace in the history either: a redo must not bring back
  // what was cancelled.
  m_preview.reset();
  get_ws()->clear_in_process();
  ctx.edit_elm = nullptr;
  mode = CtrlRangeModeModes::insert;
  CtrlASelectCellMode::on_exit();
}

void CtrlRangeMode::start_long_press_timer()
{
  const auto& main_view = get_ctrl().get_main_view();
  const int interval = main_view ? std::max(0, main_view->get_long_press_time()) : DEFAULT_LONG_PRESS_MS;
  // The connection is cut when the mode is left or destroyed (or a new
  // timer takes its place), so this never outlives the mode.
  m_long_press = Glib::signal_timeout().connect([this] { return long_press_cb(); }, static_cast<unsigned>(interval),
                                                LONG_PRESS_PRIORITY);
}

bool CtrlRangeMode::long_press_cb()
{
  if (!m_released)
    m_long_pressed = true;
  return false;
}

// --- Range and preview

void CtrlRangeMode::update_range()
{
  auto& ctx = get_ctrl();
  if (!get_range())
    return;
  if (mode == CtrlRangeModeModes::resize && ctx.edit_elm) {
    const CellPos now = ctx.get_now_cell();
    const CellPos& pos = ctx.edit_elm->pos;
    if (now.x < pos.x || now.y < pos.y) {
      ctx.show_refusal(why_not_stretched_there());
      return;
    }
  }
  CtrlASelectCellMode::update_range();
  on_update_range();
  preview();
}

std::string CtrlRangeMode::why_not_stretched_there() const
{
  const auto& edit = get_ctrl().edit_elm;
  VK_CHECK_VAL(edit != nullptr, std::string());
  const ModelElement& elm = *edit;
  const char* runs = nullptr;
  if (elm.dh < 0 && elm.dv < 0)
    runs = N_("Nothing is resized there: %1 runs left and up from its cell, and is stretched only right of and below it.");
  else if (elm.dh < 0)
    runs = N_("Nothing is resized there: %1 runs left from its cell, and is stretched only right of and below it.");
  else if (elm.dv < 0)
    runs = N_("Nothing is resized there: %1 runs up from its cell, and is stretched only right of and below it.");
  // As a file may hold it: its far corner, where the cursor starts, lies
  // left of or above its cell already.
  if (runs)
    if (const auto& ws = get_ws(); ws && elm.stored)
      return Glib::ustring::compose(_(runs), ws->describe(edit));
  return Glib::ustring::compose(_("Nothing is resized there: the element stretches only right of and below its cell %1."),
                                elm.pos.to_string());
}

void CtrlRangeMode::preview()
{
  auto& ctx = get_ctrl();
  if (!ctx.edit_elm)
    return;
  const CellPos epos = ctx.get_epos();
  if (mode == CtrlRangeModeModes::mouse)
    mode = CtrlRangeModeModes::insert;
  if (!m_preview)
    m_preview = std::make_unique<CtrlUndoPreview>(ctx.get_action_proc(), false);
  m_preview->take_back();
  if (ctx.get_epos().get_is_valid())
    ctx.edit_elm->set_in_process(true);
  if (!with_diff([this, epos] { update_element(epos); }) && m_shown.get_is_valid() &&
      m_shown != ctx.get_now_cell()) {
    // Refused whole (the alert says why): the extent shown before, which
    // stood, is drawn again from where the element was.
    ctx.set_pos(m_shown);
    CtrlASelectCellMode::update_range();
    on_update_range();
    with_diff([this, epos] { update_element(epos); });
  }
  m_shown = ctx.get_now_cell();
  if (!ctx.edit_elm) {
    // The kind dropped the element: leaving takes its preview back too.
    ctx.change_to_cell_mode();
  }
}

// --- Settle and cancel

void CtrlRangeMode::settle()
{
  auto& ctx = get_ctrl();
  if (ctx.edit_elm) {
    const auto range = get_range();
    const bool one_cell = range && range->start == range->end;
    if (one_cell && mode == CtrlRangeModeModes::insert && !get_keeps_point_insertion()) {
      // An element that must reach somewhere, settled where it started: as
      // a cancelled insertion, nothing stored and no step.
      cancel();
      return;
    }
    if (one_cell && mode != CtrlRangeModeModes::insert) {
      // An unchanged edit leaves no undo step: its preview goes.
      if (!get_is_minor_change() && m_preview)
        m_preview->take_back();
    } else {
      // A last preview that stores nothing (an extent the kind refuses)
      // leaves no step of the insertion or the change.
      preview();
    }
    if (m_preview)
      m_preview->keep();
  }
  // Released first, so that leaving the mode takes nothing back.
  m_preview.reset();
  ctx.edit_elm = nullptr;
  ctx.change_to_cell_mode();
}

void CtrlRangeMode::cancel() { get_ctrl().change_to_cell_mode(); }

// --- Pointer

bool CtrlRangeMode::on_press_left_button(const Point& pt)
{
  CtrlASelectCellMode::on_press_left_button(pt);
  m_released = true;
  m_long_pressed = false;
  return true;
}

bool CtrlRangeMode::on_release_left_button(const Point&)
{
  if (mode == CtrlRangeModeModes::mouse) {
    const CellPos back = return_pos;
    auto& ctx = get_ctrl();
    settle();
    ctx.set_pos(back);
    return true;
  }
  m_released = true;
  if (m_long_pressed)
    settle();
  return true;
}

bool CtrlRangeMode::on_double_press_left_button(const Point&)
{
  settle();
  return true;
}

bool CtrlRangeMode::on_press_right_button(const Point&)
{
  cancel();
  return true;
}

} // namespace velkaro
