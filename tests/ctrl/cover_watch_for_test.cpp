#include "ctrl/cover_watch_for_test.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_set>
#include <utility>

#include <gtest/gtest.h>

#include "ctrl/context.h"
#include "ctrl/modes/range_mode.h"
#include "ctrl/modes/select_mode.h"
#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "model/workspace_diff.h"

namespace velkaro::test {

CoverWatch::CoverWatch(CtrlContext& ctx) : m_ctx(ctx)
{
  m_updated = m_ctx.get_ws()->signal_updated().connect([this] {
    ++m_updates;
    see();
  });
}

void CoverWatch::note()
{
  const auto& proc = *m_ctx.get_action_proc();
  const auto& undo = proc.get_undo_stack();
  m_steps = undo.size();
  m_top = undo.empty() ? nullptr : undo.back().get();
  m_top_chain = 0;
  for (const CtrlAction* a = m_top; a; a = a->get_next_action().get())
    ++m_top_chain;
  const auto& redo = proc.get_redo_stack();
  m_redo_top = redo && !redo->empty() ? redo->back().get() : nullptr;
  m_before = cover_items(*m_ctx.get_ws());
  m_boxes.clear();
  m_blocks.clear();
  m_cursors.clear();
  m_selected = false;
  m_selection.reset();
  m_updates = 0;
  m_key_selections.clear();
  m_key_updates = 0;
  m_failures.clear();
  m_pasted.clear();
  m_pastes.clear();
  m_pointed.clear();
  m_links_before = links ? links() : std::vector<CoverLink>{};
  m_yank = yank_head();
  m_yank_counts = m_yank ? cover_counts(*m_ctx.get_yank_elms()) : CoverCounts{};
  look();
}

const ModelElement* CoverWatch::yank_head() const
{
  const auto& elms = m_ctx.get_yank_elms();
  return elms && !elms->empty() ? elms->front().get() : nullptr;
}

void CoverWatch::look()
{
  // The key before this one, when it changed the document, may have opened
  // or closed each selection it saw.
  if (m_updates > m_key_updates)
    for (const CoverBox& block : m_key_selections)
      if (std::find(m_blocks.begin(), m_blocks.end(), block) == m_blocks.end())
        m_blocks.push_back(block);
  m_key_selections.clear();
  m_key_updates = m_updates;
  see();
}

void CoverWatch::see()
{
  auto& ws = *m_ctx.get_ws();
  const CellPos cursor = m_ctx.get_now_cell();
  m_cursors.push_back(cursor);
  if (paste_at)
    if (std::optional<CoverPaste> paste = paste_at(cursor);
        paste && std::find(m_pastes.begin(), m_pastes.end(), *paste) == m_pastes.end())
      m_pastes.push_back(std::move(*paste));
  if (pointed_links)
    for (const ModelElement* link : pointed_links())
      if (std::find(m_pointed.begin(), m_pointed.end(), link) == m_pointed.end())
        m_pointed.push_back(link);
  const std::optional<CoverBox> selection =
    m_ctx.selected_range ? std::optional(CoverBox::of(*m_ctx.selected_range)) : std::nullopt;
  if (selection) {
    m_boxes.push_back(*selection);
    // The range mode's range is the element it reshapes, no block.
    if (!dynamic_cast<const CtrlRangeMode*>(m_ctx.get_now_mode().get()) &&
        std::find(m_key_selections.begin(), m_key_selections.end(), *selection) == m_key_selections.end())
      m_key_selections.push_back(*selection);
    m_selected = true;
  }
  if (const auto& elm = m_ctx.edit_elm) {
    if (elm->stored)
      m_boxes.push_back(CoverBox::of(ws.anchor_of(elm), elm->dh, elm->dv));
    // The range mode reshapes the element it edits with all its parts (a
    // fragment resized by its corner moves its edges).
    if (elm->stored && dynamic_cast<const CtrlRangeMode*>(m_ctx.get_now_mode().get()))
      if (const std::optional<CoverBox> whole = cover_whole_around(m_before, *elm))
        m_boxes.push_back(*whole);
    // A stretch works on the element as the input found it, with all that
    // moves with its end.
    if (const std::optional<CoverBox> whole = cover_stretch_whole_of(m_before, *elm))
      m_boxes.push_back(*whole);
  }
  // The candidate a select mode offers: settling works on it whole, with
  // its parts, whatever else lies at the cell it was asked at.
  if (const auto* select = dynamic_cast<const CtrlSelectMode*>(m_ctx.get_now_mode().get()))
    if (const auto chosen = select->get_selected(); chosen && chosen->stored)
      if (const std::optional<CoverBox> whole = cover_whole_of(m_before, *chosen))
        m_boxes.push_back(*whole);
  const ModelElement* yank = yank_head();
  if (yank != m_yank && yank) {
    const auto& elms = *m_ctx.get_yank_elms();
    const CoverCounts counts = cover_counts(elms);
    // A paste leaves fresh copies of what the buffer held, its origin at
    // the cursor, and takes none of them from the document; a copy or a
    // cut fills it from the document.
    const CoverCounts now = cover_counts(cover_items(ws));
    CoverCounts was = cover_counts(m_before);
    const auto& undo = m_ctx.get_action_proc()->get_undo_stack();
    const CtrlAction* top = undo.empty() ? nullptr : undo.back().get();
    const bool stepped = top != m_look_top || undo.size() != m_look_steps;
    const bool pasted = stepped && m_yank && counts == m_yank_counts && m_ctx.get_yank_pos() == cursor &&
                        std::all_of(counts.begin(), counts.end(), [&](const auto& kind) {
                          const auto it = now.find(kind.first);
                          return (it == now.end() ? 0 : it->second) >= was[kind.first];
                        });
    if (pasted) {
      // The buffer holds fresh copies, at the cells the paste put them:
      // the block of the copies, and the cells of each child they carry,
      // put down where its parent went.
      CoverBox cells = CoverBox::of(elms.front()->origpos, elms.front()->dh, elms.front()->dv);
      for (const auto& copy : elms) {
        const CoverBox b = CoverBox::of(copy->origpos, copy->dh, copy->dv);
        cells = {std::min(cells.x0, b.x0), std::min(cells.y0, b.y0), std::max(cells.x1, b.x1),
                 std::max(cells.y1, b.y1)};
      }
      m_boxes.push_back(cells);
      std::vector<const ModelElement*> carried;
      for (const auto& copy : elms)
        for (const auto& sub : copy->subs)
          carried.push_back(sub.get());
      while (!carried.empty()) {
        const ModelElement* sub = carried.back();
        carried.pop_back();
        if (!sub)
          continue;
        m_boxes.push_back(CoverBox::of(sub->origpos, sub->dh, sub->dv));
        for (const auto& s : sub->subs)
          carried.push_back(s.get());
      }
      m_pasted.push_back(cover_put_down_counts(elms));
    } else if (m_selection && m_updates <= 1) {
      // A copy of the selection, or a cut of it (the one change so far),
      // takes what a range cut takes there with its descendants, wherever
      // they lie.
      const std::vector<const CoverItem*> cut = cover_cut_items(ws, m_before, *m_selection);
      const CoverCounts expected = cover_counts(cut);
      for (const auto& [kind, n] : expected) {
        const auto it = counts.find(kind);
        if (it == counts.end() || it->second < n) {
          m_failures.push_back("the copy of " + m_selection->to_string() + " holds " + to_string(counts) +
                               ", the cells held " + to_string(expected));
          break;
        }
      }
      if (m_updates == 1) {
        for (const CoverItem* item : cut)
          m_boxes.push_back(item->box);
        CoverCounts taken = was;
        for (const auto& [kind, n] : now)
          if ((taken[kind] -= n) == 0)
            taken.erase(kind);
        if (taken != counts)
          m_failures.push_back("the cut of " + m_selection->to_string() + " took " + to_string(taken) +
                               " from the document, the copy holds " + to_string(counts));
      }
    }
    m_yank = yank;
    m_yank_counts = counts;
  }
  m_selection = selection;
  const auto& undo = m_ctx.get_action_proc()->get_undo_stack();
  m_look_top = undo.empty() ? nullptr : undo.back().get();
  m_look_steps = undo.size();
}

std::vector<std::shared_ptr<CtrlAction>> CoverWatch::new_actions() const
{
  std::vector<std::shared_ptr<CtrlAction>> actions;
  const auto& proc = *m_ctx.get_action_proc();
  const auto& undo = proc.get_undo_stack();
  // An undo, or a step taken back.
  if (undo.size() < m_steps || (undo.size() == m_steps && (undo.empty() || undo.back().get() != m_top)))
    return actions;
  // A redo.
  if (undo.size() > m_steps && undo[m_steps].get() == m_redo_top)
    return actions;
  const size_t first = m_steps > 0 ? m_steps - 1 : 0;
  for (size_t i = first; i < undo.size(); ++i) {
    size_t n = 0;
    for (auto a = undo[i]; a; a = a->get_next_action())
      if (undo[i].get() != m_top || ++n > m_top_chain)
        actions.push_back(a);
  }
  return actions;
}

void CoverWatch::check(const std::string& where)
{
  look();
  for (const std::string& failure : m_failures)
    ADD_FAILURE() << failure << ", " << where;
  m_failures.clear();
  const auto actions = new_actions();
  if (actions.empty())
    return;
  EditCover cover;
  cover.boxes = m_boxes;
  cover.blocks = m_blocks;
  for (const auto& a : actions) {
    if (a->get_diff())
      cover.add_lines_of(*a->get_diff());
    if (a->get_cursor_cell().get_is_valid())
      m_cursors.push_back(a->get_cursor_cell());
  }
  // What the steps added, each element by kind and cell.
  std::map<std::tuple<std::string, int32_t, int32_t>, int> added_at;
  for (const auto& a : actions)
    if (a->get_diff())
      a->get_diff()->each_add([&added_at](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& e) {
        ++added_at[{cover_kind(*e), x, y}];
      });
  // A paste of a kind's own buffer covers the block it laid its copies
  // over.
  std::vector<const CoverPaste*> pasted_here;
  for (const CoverPaste& paste : m_pastes) {
    std::map<std::tuple<std::string, int32_t, int32_t>, int> left = added_at;
    if (!paste.elms.empty() && std::all_of(paste.elms.begin(), paste.elms.end(), [&left](const auto& elm) {
          return left[{elm.first, elm.second.x, elm.second.y}]-- > 0;
        })) {
      cover.boxes.push_back(paste.block);
      pasted_here.push_back(&paste);
    }
  }
  // A key at the cursor works on the elements there, whole; a block or a
  // line works on its cells alone.
  const bool whole = !m_selected && cover.lines.empty();
  const std::vector<CoverItem> after = whole ? cover_items(*m_ctx.get_ws()) : std::vector<CoverItem>{};
  std::sort(m_cursors.begin(), m_cursors.end(), [](const CellPos& a, const CellPos& b) {
    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
  });
  m_cursors.erase(std::unique(m_cursors.begin(), m_cursors.end()), m_cursors.end());
  for (const CellPos& c : m_cursors) {
    cover.boxes.push_back(CoverBox::of(c));
    if (!whole)
      continue;
    for (const std::vector<CoverItem>* items : {&std::as_const(m_before), &after})
      for (const CoverBox& box : cover_wholes_at(*items, c))
        cover.boxes.push_back(box);
  }
  // Each paste put down what its buffer held.
  CoverCounts added;
  for (const auto& a : actions)
    if (a->get_diff())
      a->get_diff()->each_add([&added](int32_t, int32_t, const std::shared_ptr<ModelElement>& e) {
        ++added[cover_kind(*e)];
      });
  CoverCounts pasted;
  for (const CoverCounts& counts : m_pasted)
    for (const auto& [kind, n] : counts)
      pasted[kind] += n;
  for (const auto& [kind, n] : pasted) {
    if (added[kind] < n) {
      ADD_FAILURE() << "the paste put down " << to_string(added) << ", the buffer held " << to_string(pasted) << ", "
                    << where;
      break;
    }
  }
  expect_outside_cover_kept(m_before, *m_ctx.get_ws(), cover, where);
  if (links)
    check_links(cover, pasted_here, where);
}

void CoverWatch::check_links(const EditCover& cover, const std::vector<const CoverPaste*>& pastes,
                             const std::string& where)
{
  const std::vector<CoverLink> now = links();
  expect_outside_links_kept(m_links_before, now, cover, m_pointed, where);
  // The links the steps added: those now that were not there before.
  std::unordered_set<const ModelElement*> was;
  for (const CoverLink& link : m_links_before)
    was.insert(link.elm.get());
  std::map<std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>, int> added;
  std::string added_text;
  for (const CoverLink& link : now)
    if (!was.count(link.elm.get())) {
      ++added[{link.kind, link.start.x, link.start.y, link.end.x, link.end.y}];
      added_text += "; " + link.to_string();
    }
  for (const CoverPaste* paste : pastes) {
    std::string missing;
    for (const CoverLink& link : paste->links)
      if (added[{link.kind, link.start.x, link.start.y, link.end.x, link.end.y}]-- <= 0)
        missing += "; " + link.to_string();
    if (!missing.empty())
      ADD_FAILURE() << "the paste put down no " << missing.substr(2)
                    << " (added: " << (added_text.empty() ? "none" : added_text.substr(2)) << "), " << where;
  }
}

} // namespace velkaro::test
