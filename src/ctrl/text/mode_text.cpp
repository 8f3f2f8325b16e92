// CtrlATextModeRoot: making, entering and leaving a text mode.

#include "ctrl/text/mode_text.h"

#include <cassert>

#include <cairo.h>

#include "common/point.h"
#include "common/rectangle.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/keys/action_row.h"
#include "ctrl/modes/base_mode.h"
#include "ctrl/ports/icanvas.h"
#include "ctrl/text/text_editor_insert.h"
#include "model/grid.h"
#include "model/text_element.h"
#include "model/workspace.h"

namespace velkaro {

namespace {

// The base mode's actions as text editing has them.
const CtrlActionRows<CtrlATextModeRoot>& base_replacement_rows()
{
  static const CtrlActionRows<CtrlATextModeRoot> rows = {
    // The cursor moves, switched off: keys the editor does not bind (the
    // keypad arrows, the next and previous element's "w" and "b" in the
    // insert role) must not move the cursor cell away from the edited
    // text, whose typing would then go nowhere.
    ctrl_do_nothing_row<CtrlATextModeRoot>("up"),
    ctrl_do_nothing_row<CtrlATextModeRoot>("down"),
    ctrl_do_nothing_row<CtrlATextModeRoot>("left"),
    ctrl_do_nothing_row<CtrlATextModeRoot>("right"),
    ctrl_do_nothing_row<CtrlATextModeRoot>("next-element"),
    ctrl_do_nothing_row<CtrlATextModeRoot>("prev-element"),
    // Undo and redo in the normal role only.
    ctrl_replacement_row<CtrlATextModeRoot>("undo",
                                            [](CtrlATextModeRoot& m) {
                                              m.step_history(true);
                                              return true;
                                            }),
    ctrl_replacement_row<CtrlATextModeRoot>("redo",
                                            [](CtrlATextModeRoot& m) {
                                              m.step_history(false);
                                              return true;
                                            }),
  };
  return rows;
}

} // namespace

CtrlATextModeRoot::CtrlATextModeRoot(CtrlContext& ctrl) : CtrlMode(ctrl)
{
  include(CtrlBaseMode::create(ctrl));
  ctrl_register_rows(*this, *this, base_replacement_rows());
}

void CtrlATextModeRoot::construct()
{
  const auto editor = new_text_editor();
  assert(editor && "a text mode needs an editor");
  include(editor);
  editor->signal_update().connect(sigc::mem_fun(*this, &CtrlATextModeRoot::on_update_cb));
  editor->signal_exit_request().connect(sigc::mem_fun(*this, &CtrlATextModeRoot::on_exit_req));
  editor->signal_enter_request().connect(sigc::mem_fun(*this, &CtrlATextModeRoot::on_enter_req));
  editor->signal_overstep_cursor_limit().connect(
    sigc::mem_fun(*this, &CtrlATextModeRoot::on_overstep_cursor_limit_cb));
}

CtrlTextEditorContextParts CtrlATextModeRoot::editor_parts() const { return editor_parts_for(get_ctrl()); }

CtrlTextEditorContextParts CtrlATextModeRoot::editor_parts_for(CtrlContext& ctrl)
{
  // The link, not the context: the editor must not keep the context alive,
  // and it may outlive it for a moment.
  const std::shared_ptr<const CtrlContextLink> link = ctrl.get_link();
  CtrlTextEditorContextLink editor_link;
  editor_link.get_now_text_elm = [link]() -> std::shared_ptr<CtrlITextEditable> {
    return link->ctx ? link->ctx->get_now_text_elm() : nullptr;
  };
  editor_link.get_canvas = [link]() -> Gtk::Widget* {
    const auto canvas = link->ctx ? link->ctx->get_canvas() : nullptr;
    return canvas ? canvas->get_widget() : nullptr;
  };
  editor_link.get_zoom = [link] {
    const auto canvas = link->ctx ? link->ctx->get_canvas() : nullptr;
    return canvas ? canvas->get_zoom() : 1.0;
  };
  // Null while the context is still being constructed (modes are made
  // there); the editor only observes it.
  return {ctrl.weak_from_this().lock(), std::move(editor_link), ctrl.get_action_proc(), ctrl.get_ws(),
          ctrl.get_store()};
}

std::shared_ptr<CtrlTextEditorWithAction> CtrlATextModeRoot::new_text_editor()
{
  return CtrlTextEditorInsert::create_with_ctrl(editor_parts());
}

CtrlTextEditorWithAction& CtrlATextModeRoot::editor()
{
  const auto editor = get_text_editor();
  assert(editor && "a text mode always has its editor");
  // The mode's included handlers own it.
  return *editor;
}

std::shared_ptr<CtrlTextEditorWithAction> CtrlATextModeRoot::get_text_editor()
{
  for (const auto& handler : get_included_modes())
    if (auto editor = std::dynamic_pointer_cast<CtrlTextEditorWithAction>(handler))
      return editor;
  return nullptr;
}

CtrlATextModeRoot& CtrlATextModeRoot::req_cursor(int32_t dir, bool to_end)
{
  m_req_dir = dir;
  m_req_to_end = to_end;
  return *this;
}

std::shared_ptr<ModelTextElement> CtrlATextModeRoot::get_text_elm() const
{
  return has_ctrl() ? get_ctrl().get_now_text_elm() : nullptr;
}

std::string CtrlATextModeRoot::get_text() const
{
  const auto text = get_text_elm();
  return text ? text->get_text() : std::string();
}

std::shared_ptr<ModelTextElement> CtrlATextModeRoot::get_edited_text() const
{
  return m_crossed_text ? m_crossed_text : get_text_elm();
}

bool CtrlATextModeRoot::get_is_enterable() const { return get_text_elm() != nullptr; }

bool CtrlATextModeRoot::keeps_empty_text(const ModelTextElement&) const { return false; }

bool CtrlATextModeRoot::now_mode_is(std::type_index type) const
{
  const auto& now = get_ctrl().get_now_mode();
  return now && std::type_index(typeid(*now)) == type;
}

bool CtrlATextModeRoot::change_to_mode(std::type_index type, const CtrlContext::Prepare& prepare)
{
  return get_ctrl().change_to(
    type, [type](const CtrlMode& mode) { return std::type_index(typeid(mode)) == type; }, prepare);
}

CtrlContext::Prepare CtrlATextModeRoot::cursor_request(int32_t dir, bool to_end)
{
  return [dir, to_end](CtrlMode& mode) {
    if (auto* text_mode = dynamic_cast<CtrlATextMode*>(&mode))
      text_mode->req_cursor(dir, to_end);
  };
}

// --- Entering

void CtrlATextModeRoot::on_enter()
{
  auto& ctrl = get_ctrl();
  if (const auto text = get_text_elm())
    m_was_empty = text->get_text().empty();
  if (!m_run)
    m_run = std::make_unique<CtrlUndoGroup>(ctrl.get_action_proc());
  auto& ed = editor();
  const std::shared_ptr<CtrlITextEditable> ite = ed.get_ite();
  apply_cursor_request(*ite);
  // Pointer points then reach the editor relative to the edited cell.
  Point offset;
  offset.sub(ctrl.get_now_cell_top_left_pt());
  ed.set_mouse_offset_pt(offset);
  ensure_cursor_location(*ite);
  ed.activate();
  ctrl.update_view();
}

void CtrlATextModeRoot::apply_cursor_request(CtrlITextEditable& ite)
{
  auto& ed = editor();
  if (m_req_dir == 1 && m_req_to_end) {
    ed.move_cursor_at_eol();
  } else if (m_req_dir == 1) {
    const std::string text = ite.get_text();
    const int32_t i = ite.get_cursor_index();
    if (i >= 0 && static_cast<size_t>(i) < text.size() && text[static_cast<size_t>(i)] != '\n')
      ite.set_cursor_index(ite.get_next_char());
  } else if (m_req_dir == -1 && m_req_to_end) {
    ed.move_cursor_at_sol();
  }
  m_req_dir = 0;
  m_req_to_end = false;
}

void CtrlATextModeRoot::ensure_cursor_location(CtrlITextEditable& ite)
{
  const cairo_rectangle_int_t now = ite.get_cursor_location();
  if (now.x != 0 || now.y != 0 || now.width != 0 || now.height != 0)
    return;
  const CellPos cell = get_ctrl().get_now_cell();
  const Rectangle r = get_ws()->grid->get_rect(cell.x, cell.y);
  cairo_rectangle_int_t rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                             static_cast<int>(r.height)};
  ite.set_cursor_location(rect, get_zoom());
}

// --- Leaving

void CtrlATextModeRoot::on_exit()
{
  // A return to the normal role is only for the mode it was asked in.
  m_exit_idle.disconnect();
  auto& ctrl = get_ctrl();
  editor().deactivate();
  auto* next = dynamic_cast<CtrlATextModeRoot*>(ctrl.get_next_mode().get());
  hand_over_text(next);
  if (!next)
    remove_empty_text();
  if (!next || !leaves_empty_text())
    m_run.reset();
  else if (next != this)
    next->m_run = std::move(m_run);
  ctrl.update_view();
}

void CtrlATextModeRoot::step_history(bool back)
{
  if (!now_mode_is(get_normal_mode()))
    return;
  if (!leaves_empty_text()) {
    back ? undo() : redo();
    survive();
    return;
  }
  // The empty text goes first, as leaving removes it, inside the typing
  // run: stepped while it stood, the history would keep a step that ends
  // with it, and a redo would bring it back where no mode removes it.
  const auto proc = get_ctrl().get_action_proc();
  const auto newest = [&proc] {
    const auto& undo_stack = proc->get_undo_stack();
    return undo_stack.empty() ? nullptr : undo_stack.back();
  };
  const auto run_step = newest();
  get_ctrl().change_to_cell_mode();
  if (!back)
    redo();
  // The run's step is still the newest only when the text held something
  // before the run; a text the run added went with its step, and the undo
  // is done.
  else if (run_step && newest() == run_step)
    undo();
}

void CtrlATextModeRoot::end_typing_run()
{
  // No step ends with a text that leaving would remove.
  if (!m_run || leaves_empty_text())
    return;
  m_run.reset();
  m_run = std::make_unique<CtrlUndoGroup>(get_ctrl().get_action_proc());
}

void CtrlATextModeRoot::hand_over_text(CtrlATextModeRoot* next)
{
  if (!m_crossed_text)
    return;
  if (next && next != this)
    next->adopt_text(m_crossed_text);
  if (next != this) {
    editor().set_ite(nullptr);
    m_crossed_text.reset();
  }
}

void CtrlATextModeRoot::adopt_text(const std::shared_ptr<ModelTextElement>& text)
{
  m_crossed_text = text;
  editor().set_ite(text);
}

bool CtrlATextModeRoot::leaves_empty_text() const
{
  const auto text = get_text_elm();
  if (!text || !text->get_text().empty() || keeps_empty_text(*text))
    return false;
  const auto head = get_ctrl().get_now_elm();
  return head && get_ws()->is_free_text(*head, *text);
}

void CtrlATextModeRoot::remove_empty_text()
{
  if (!leaves_empty_text())
    return;
  // Recorded while the typing run is open, so that it joins the step that
  // emptied the text (or added it) and no undo brings back an empty text.
  const auto ws = get_ws();
  const auto text = get_text_elm();
  with_diff([ws, text] {
    if (const auto pos = ws->remove_all(text, false)) {
      ws->update_layout(*pos);
      ws->signal_update();
    }
  });
}

} // namespace velkaro
