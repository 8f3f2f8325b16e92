// CtrlContext: the copy buffer with copy, cut and paste relative to the
// cursor, and the replacement of the document for new and open.

#include <optional>

#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/i18n.h"
#include "common/check.h"
#include "common/release_later.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/context.h"
#include "model/element_cells.h"
#include "model/paste_run.h"
#include "model/workspace.h"

namespace velkaro {

namespace {

// The flags with which the copy buffer asks the workspace what a range cut
// takes: no sliding, and the axis of rows.
constexpr bool COPY_SLIDE = false;
constexpr CellDir COPY_AXIS = CellDir::v;

// Some element of the chain from head is one that a range cut takes.
bool holds_cut_target(ModelWorkspace& ws, const ModelElement& head)
{
  for (auto elm = head.shared_from_this(); elm; elm = elm->get_next()) {
    if (ws.range_cut_target(*elm, COPY_SLIDE, COPY_AXIS))
      return true;
  }
  return false;
}

} // namespace

void CtrlContext::copy(const ElementPtr& elm, bool remove)
{
  const CellPos now = get_now_cell();
  let_go_of_yanked();
  m_yank_elms.emplace();
  m_yank_pos = now;
  const auto cells = m_ws->get_cells();
  if (elm) {
    m_yank_pos = cells->get_pos(elm);
    m_yank_elms->push_back(elm->copy_all(*cells, false));
    if (remove)
      m_ws->remove_all(elm, false);
    return;
  }
  // A selection, else the cursor cell: the copy takes what a range cut
  // takes there, and a cut removes exactly what was copied, no more.
  const auto range = selected_range ? selected_range : CellRange::create(now, now);
  if (!selected_range && !m_ws->elm_at(now)) {
    show_refusal(Glib::ustring::compose(_("Nothing is copied: the cell %1 holds nothing."), now.to_string()));
    return;
  }
  // The block's origin is its top-left cell, wherever the cursor ended the
  // selection: pasted with the cursor on that cell, the block lands where
  // it was, and a stretch of rows lands on the life lines of its columns.
  CellRange block = *range;
  block.ensure_consistency();
  m_yank_pos = block.start;
  *m_yank_elms = m_ws->range_cut(*m_yank_pos, *range, remove, COPY_SLIDE, COPY_AXIS);
  if (m_yank_elms->empty())
    show_refusal(Glib::ustring::compose(_("Nothing is copied: %1."), why_nothing_copied(block)));
}

std::string CtrlContext::why_nothing_copied(const CellRange& block) const
{
  // The first element anchored there names the whole it goes only with.
  ElementPtr first;
  CellPos at;
  m_ws->get_cells()->foreach_range(block, [&](int32_t x, int32_t y, const ElementPtr& head) {
    first = head;
    at = {x, y};
    return false;
  });
  if (!first)
    return block.start == block.end ? Glib::ustring::compose(_("the cell %1 holds nothing"), at.to_string())
                                     : _("the selection holds nothing");
  ElementPtr whole;
  for (ElementPtr up = first->get_parent(); up && !whole; up = up->get_parent())
    if (m_ws->range_cut_target(*up, COPY_SLIDE, COPY_AXIS))
      whole = up;
  if (!whole)
    return Glib::ustring::compose(_("%1 is never copied on its own"), m_ws->describe(first, at));
  return Glib::ustring::compose(_("%1 is copied only with %2, which starts outside the selection"),
                                m_ws->describe(first, at), m_ws->describe(whole));
}

bool CtrlContext::remove(const ElementPtr& elm)
{
  copy(elm, true);
  return true;
}

bool CtrlContext::paste()
{
  if (!get_has_yanked()) {
    show_refusal(_("Nothing is pasted: nothing was copied."));
    return m_yank_elms.has_value();
  }
  const CellPos now = get_now_cell();
  // The buffer is pasted as one change, all of it or nothing; refused, it
  // stays as it was, to be pasted elsewhere.
  std::vector<ElementPtr> elms = *m_yank_elms;
  CellPos yank_pos = *m_yank_pos;
  const auto itself = [this](ElementPtr& copy) -> std::optional<bool> {
    if (!pastes_itself(*copy))
      return std::nullopt;
    return special_paste(copy);
  };
  if (!m_ws->get_paste_run().paste_yank(elms, yank_pos, now, itself)) {
    show_refusal(Glib::ustring::compose(_("Nothing is pasted: %1."), m_ws->get_refusal()));
    *m_yank_elms = std::move(elms);
    return false;
  }
  m_yank_pos = yank_pos;
  let_go_of_yanked();
  m_yank_elms = std::move(elms);
  return true;
}

void CtrlContext::let_go_of_yanked()
{
  // The copies of a large block are freed once the frame is drawn.
  if (m_yank_elms && !m_yank_elms->empty())
    release_later(std::make_shared<std::vector<ElementPtr>>(std::move(*m_yank_elms)));
}

bool CtrlContext::special_paste(ElementPtr& copy)
{
  VK_CHECK_VAL(copy, false);
  return false;
}

bool CtrlContext::pastes_itself(const ModelElement&) const
{
  return false;
}

bool CtrlContext::get_check_copy()
{
  const auto cells = m_ws->get_cells();
  if (!selected_range) {
    const auto head = get_now_elm();
    return head && holds_cut_target(*m_ws, *head);
  }
  bool found = false;
  cells->foreach_range(*selected_range, [&](int32_t, int32_t, const ElementPtr& head) {
    found = head && holds_cut_target(*m_ws, *head);
    return !found;
  });
  return found;
}

} // namespace velkaro
