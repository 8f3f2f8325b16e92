/*
 * Records a text change as one undoable step. Each entry pairs a weakly held text with a shared
 * buffer holding the text before the change, the text after it, and the cursor after it. The
 * change is already made when the step is built, so execute only announces it. Undo and redo write
 * back the before or after text, lay stored elements out again, and announce through the editor's
 * update signal. take_in folds a later text step into this one, keeping each text's first before
 * and last after, so a typing run becomes one step.
 */
#include "ctrl/text/update_text_action.h"

#include <algorithm>
#include <limits>

#include <pangomm/layout.h>

#include "common/check.h"
#include "ctrl/text/text_editor.h"
#include "model/element.h"
#include "model/itext_editable.h"
#include "model/workspace.h"

namespace velkaro {

namespace {

int64_t byte_length(const std::string& text) { return static_cast<int64_t>(text.size()); }

bool same_owner(const std::weak_ptr<CtrlITextEditable>& a, const std::weak_ptr<CtrlITextEditable>& b)
{
  // owner_before compares control blocks, so two weak pointers match when they share ownership,
  // even after the text has expired.
  return !a.owner_before(b) && !b.owner_before(a);
}

// A stored text whose content undo or redo changed needs other line sizes:
// its lines are laid out again, as typing into it does.
void lay_out(const std::shared_ptr<ModelWorkspace>& ws, CtrlITextEditable& ite)
{
  // Only a stored ModelElement is laid out, and only when the step has a workspace.
  auto* elm = dynamic_cast<ModelElement*>(&ite);
  if (ws && elm && elm->stored)
    ws->may_updated(elm->shared_from_this());
}

} // namespace

std::shared_ptr<CtrlUpdateTextAction> CtrlUpdateTextAction::create(std::shared_ptr<ModelWorkspace> ws,
                                                                   CtrlTextEditor& te, const std::string& last_text)
{
  return std::make_shared<CtrlUpdateTextAction>(std::move(ws), te, last_text);
}

CtrlUpdateTextAction::CtrlUpdateTextAction(std::shared_ptr<ModelWorkspace> ws, CtrlTextEditor& te,
                                           const std::string& last_text)
  : CtrlAction(std::move(ws)), m_editor(te.weak_from_this())
{
  // The holder already has its new text, so after and cursor are read from it here.
  const std::shared_ptr<CtrlITextEditable> ite = te.get_ite();
  auto buf = std::make_shared<Buf>();
  buf->before = last_text;
  buf->after = ite->get_text();
  buf->cursor = ite->get_cursor_index();
  m_buffers.emplace_back(ite, std::move(buf));
}

bool CtrlUpdateTextAction::execute()
{
  announce();
  return true;
}

void CtrlUpdateTextAction::undo_own()
{
  for (const auto& [weak_ite, buf] : m_buffers) {
    const std::shared_ptr<CtrlITextEditable> ite = weak_ite.lock();
    if (!ite)
      continue;
    // For example, pasting "XY" at 0 into "ab" in the normal style records cursor 1 with the text
    // "XYab". Then d = 2 - 4 = -2, so 1 - 2 = -1, which is clamped to 0.
    const int64_t d = byte_length(buf->before) - byte_length(ite->get_text());
    // The recorded cursor less the net growth may fall before the start
    // (a paste at 0 in the normal style records the cursor on the last
    // pasted character); it is kept within the restored text.
    const int64_t cursor = std::clamp<int64_t>(buf->cursor + d, 0, byte_length(buf->before));
    ite->set_text(buf->before);
    // set_cursor_index takes int32, so the value is capped.
    ite->set_cursor_index(static_cast<int32_t>(std::min<int64_t>(cursor, std::numeric_limits<int32_t>::max())));
    lay_out(get_ws(), *ite);
  }
  announce();
}

void CtrlUpdateTextAction::redo_own()
{
  for (const auto& [weak_ite, buf] : m_buffers) {
    // Texts that no longer exist are skipped.
    if (const std::shared_ptr<CtrlITextEditable> ite = weak_ite.lock()) {
      ite->set_text(buf->after);
      ite->set_cursor_index(buf->cursor);
      lay_out(get_ws(), *ite);
    }
  }
  announce();
}

bool CtrlUpdateTextAction::get_takes_in() const { return true; }

bool CtrlUpdateTextAction::take_in(const std::shared_ptr<CtrlAction>& other)
{
  const auto text_action = std::dynamic_pointer_cast<CtrlUpdateTextAction>(other);
  if (!text_action)
    return false;
  for (const auto& [weak_ite, buf] : text_action->m_buffers) {
    const auto it = find(weak_ite);
    // A text new to this step joins it, sharing the other step's buffer object.
    if (it == m_buffers.end()) {
      m_buffers.emplace_back(weak_ite, buf);
      continue;
    }
    // before is kept, so undo returns to the start of the run.
    it->second->after = buf->after;
    it->second->cursor = buf->cursor;
    // The text changed last goes to the end: it is the one announced.
    std::rotate(it, it + 1, m_buffers.end());
  }
  return true;
}

bool CtrlUpdateTextAction::get_has_own_changes() const
{
  // A step whose texts all end as they began has no changes of its own.
  return std::any_of(m_buffers.begin(), m_buffers.end(),
                     [](const Entry& entry) { return entry.second->before != entry.second->after; });
}

std::shared_ptr<CtrlUpdateTextAction::Buf> CtrlUpdateTextAction::get_buffer(const CtrlITextEditable& ite) const
{
  for (const auto& [weak_ite, buf] : m_buffers) {
    // Matching is by the address of a live holder.
    if (weak_ite.lock().get() == &ite)
      return buf;
  }
  return nullptr;
}

std::vector<CtrlUpdateTextAction::Entry>::iterator CtrlUpdateTextAction::find(
  const std::weak_ptr<CtrlITextEditable>& ite)
{
  return std::find_if(m_buffers.begin(), m_buffers.end(),
                      [&ite](const Entry& entry) { return same_owner(entry.first, ite); });
}

void CtrlUpdateTextAction::announce() const
{
  const std::shared_ptr<CtrlTextEditor> editor = m_editor.lock();
  if (!editor)
    return;
  // Only the last entry whose text is still alive is announced, and only once.
  for (auto it = m_buffers.rbegin(); it != m_buffers.rend(); ++it) {
    if (const std::shared_ptr<CtrlITextEditable> ite = it->first.lock()) {
      editor->signal_update().emit(ite, true);
      return;
    }
  }
}

} // namespace velkaro
