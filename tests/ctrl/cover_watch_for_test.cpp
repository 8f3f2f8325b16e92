#include "ctrl/cover_watch_for_test.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_set>
#include <utility>

#include <gtest/gtest.h>

#include "ctrl/context.h"
#include "ctrl/modes/range_mode.h"
#include "ctrl/modes/select_mode.h"
#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/undo/record.h"
#include "model/document_for_test.h"
#include "model/itext_editable.h"
#include "model/workspace_diff.h"

namespace velkaro::test {

namespace {

// Of copies, and of each copy they carry, but for the empty texts unless
// empty_texts: how many step (with the actions joined to it) added (else
// removed) an element of the kind of at the cell the copy names (its
// origpos), and how many there are.
std::pair<size_t, size_t> copies_met(const CtrlAction& step, const std::vector<std::shared_ptr<ModelElement>>& copies,
                                     bool added, bool empty_texts = false)
{
  std::map<std::tuple<std::string, int32_t, int32_t>, int> met;
  for (const CtrlAction* a = &step; a; a = a->get_next_action().get())
    if (a->get_diff()) {
      const auto count = [&met](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& e) {
        ++met[{cover_kind(*e), x, y}];
      };
      if (added)
        a->get_diff()->each_add(count);
      else
        a->get_diff()->each_rm(count);
    }
  std::vector<const ModelElement*> todo;
  for (const auto& c : copies)
    if (c)
      todo.push_back(c.get());
  size_t found = 0;
  size_t total = 0;
  while (!todo.empty()) {
    const ModelElement* c = todo.back();
    todo.pop_back();
    for (const auto& sub : c->subs)
      todo.push_back(sub.get());
    const auto* text = dynamic_cast<const CtrlITextEditable*>(c);
    if (!empty_texts && text && const_cast<CtrlITextEditable*>(text)->get_text().empty())
      continue;
    ++total;
    if (met[{cover_kind(*c), c->origpos.x, c->origpos.y}]-- > 0)
      ++found;
  }
  return {found, total};
}

// The lines of one text that the other lacks, each way, for a failure:
// "before only: ...; after only: ...".
std::string lines_apart(const std::string& before, const std::string& after)
{
  const auto lines = [](const std::string& text) {
    std::multiset<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      all.insert(line);
    return all;
  };
  const std::multiset<std::string> a = lines(before);
  const std::multiset<std::string> b = lines(after);
  std::vector<std::string> only_a;
  std::vector<std::string> only_b;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only_a));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(only_b));
  std::string text = "before only:";
  for (const std::string& l : only_a)
    text += " " + l;
  text += "; after only:";
  for (const std::string& l : only_b)
    text += " " + l;
  return text;
}

} // namespace

CoverWatch::CoverWatch(CtrlContext& ctx) : m_ctx(ctx)
{
  m_updated = m_ctx.get_ws()->signal_updated().connect([this] {
    if (m_aside)
      return;
    ++m_updates;
    // A change joined to the newest step: an action ran, and the history
    // stands as at note().
    const auto& proc = *m_ctx.get_action_proc();
    const auto& undo = proc.get_undo_stack();
    if (m_top && undo.size() == m_steps && undo.back().get() == m_top.get() &&
        proc.get_last_action().get() != m_last_action.get())
      m_joined_text = document_of(*m_ctx.get_ws());
    see();
  });
}

void CoverWatch::note()
{
  const auto& proc = *m_ctx.get_action_proc();
  const auto& undo = proc.get_undo_stack();
  m_steps = undo.size();
  m_top = undo.empty() ? nullptr : undo.back();
  m_last_action = proc.get_last_action();
  m_top_chain = 0;
  for (const CtrlAction* a = m_top.get(); a; a = a->get_next_action().get())
    ++m_top_chain;
  const auto& redo = proc.get_redo_stack();
  m_redo_top = redo && !redo->empty() ? redo->back() : nullptr;
  m_before = cover_items(*m_ctx.get_ws());
  m_before_text = document_of(*m_ctx.get_ws());
  m_joined_text.clear();
  m_cut = false;
  m_boxes.clear();
  m_blocks.clear();
  m_cursors.clear();
  m_selected = false;
  m_selection.reset();
  m_updates = 0;
  m_key_selections.clear();
  m_key.clear();
  m_key_updates = 0;
  m_failures.clear();
  m_pasted.clear();
  m_pastes.clear();
  m_pointed.clear();
  m_links_before = links ? links() : std::vector<CoverLink>{};
  m_yank = yank_head();
  m_yank_counts = m_yank ? cover_counts(*m_ctx.get_yank_elms()) : CoverCounts{};
  m_yank_put_down = m_yank ? cover_put_down_counts(*m_ctx.get_yank_elms()) : CoverCounts{};
  m_own_yank = own_yank ? own_yank() : nullptr;
  look();
}

std::shared_ptr<const ModelElement> CoverWatch::yank_head() const
{
  const auto& elms = m_ctx.get_yank_elms();
  return elms && !elms->empty() ? elms->front() : nullptr;
}

void CoverWatch::look(const std::string& key)
{
  // The key before this one, when it changed the document, opened or
  // closed each selection it saw, as the select-cell mode's keys do.
  const bool opens = m_key == "i" || m_key == "a" || m_key == "A" || m_key == "o" || m_key == "O";
  if (m_updates > m_key_updates && (opens || m_key == "d"))
    for (const CoverBox& box : m_key_selections)
      if (const CoverBlock block{box, m_key_axis, opens};
          std::find(m_blocks.begin(), m_blocks.end(), block) == m_blocks.end())
        m_blocks.push_back(block);
  m_key_selections.clear();
  m_key = key;
  m_key_axis = m_ctx.get_now_dir();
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
  // A copy or a cut fills the buffer from the document; a cut makes a
  // step.
  const auto& undo_now = m_ctx.get_action_proc()->get_undo_stack();
  const CtrlAction* top = undo_now.empty() ? nullptr : undo_now.back().get();
  const bool stepped = top != m_look_top.get() || undo_now.size() != m_look_steps;
  if (own_yank)
    if (std::shared_ptr<const void> own = own_yank(); own != m_own_yank) {
      // A paste leaves the kind's own buffer as it was.
      m_cut = m_cut || (own && stepped);
      m_own_yank = std::move(own);
    }
  const std::shared_ptr<const ModelElement> yank = yank_head();
  if (yank != m_yank && yank) {
    const auto& elms = *m_ctx.get_yank_elms();
    const CoverCounts counts = cover_counts(elms);
    // A paste leaves fresh copies at the cells it put them on, its origin
    // at the cursor: the newest step added an element of each copy's kind
    // at each copy's cell (but for the empty texts, which stay out).
    const bool may_paste = stepped && m_yank && top && m_ctx.get_yank_pos() == cursor;
    const auto [put, copies] = may_paste ? copies_met(*top, elms, true) : std::pair<size_t, size_t>{0, 0};
    // A buffer of empty texts alone puts down nothing it must: pasted, the
    // step added one of them.
    const bool pasted =
      may_paste && put == copies && (copies > 0 || copies_met(*top, elms, true, true).first > 0);
    // A step that put down some of the copies the buffer now holds, not
    // all, and took away fewer than all from their cells (a cut takes each
    // from its cell): a paste that put down part of what it held.
    if (!pasted && put > 0 && copies_met(*top, elms, false).first < copies)
      m_failures.push_back("a paste put down " + std::to_string(put) + " of the " + std::to_string(copies) +
                           " copies the buffer holds after it");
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
      // All the buffer held before the paste: a paste that left fewer
      // copies in the buffer than it held put down part of it.
      m_pasted.push_back(m_yank_put_down);
    } else if (stepped && top && copies_met(*top, elms, false, true).first > 0) {
      // A cut: the newest step took copies from their cells. A copy makes
      // no step and says nothing to the watch: a yank the select mode
      // settles at the first press of a double click fills the buffer, and
      // the double click then begins a text in a step of its own, which
      // took nothing and is no cut.
      m_cut = true;
    }
    if (!pasted && m_selection && m_updates <= 1) {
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
        CoverCounts taken = cover_counts(m_before);
        for (const auto& [kind, n] : cover_counts(cover_items(ws)))
          if ((taken[kind] -= n) == 0)
            taken.erase(kind);
        if (taken != counts)
          m_failures.push_back("the cut of " + m_selection->to_string() + " took " + to_string(taken) +
                               " from the document, the copy holds " + to_string(counts));
      }
    }
    m_yank = yank;
    m_yank_counts = counts;
    m_yank_put_down = cover_put_down_counts(elms);
  }
  m_selection = selection;
  const auto& undo = m_ctx.get_action_proc()->get_undo_stack();
  m_look_top = undo.empty() ? nullptr : undo.back();
  m_look_steps = undo.size();
}

std::vector<std::shared_ptr<CtrlAction>> CoverWatch::new_actions() const
{
  std::vector<std::shared_ptr<CtrlAction>> actions;
  const auto& proc = *m_ctx.get_action_proc();
  const auto& undo = proc.get_undo_stack();
  // An undo, or a step taken back.
  if (undo.size() < m_steps || (undo.size() == m_steps && (undo.empty() || undo.back().get() != m_top.get())))
    return actions;
  // A redo.
  if (undo.size() > m_steps && undo[m_steps].get() == m_redo_top.get())
    return actions;
  const size_t first = m_steps > 0 ? m_steps - 1 : 0;
  for (size_t i = first; i < undo.size(); ++i) {
    size_t n = 0;
    for (auto a = undo[i]; a; a = a->get_next_action())
      if (undo[i].get() != m_top.get() || ++n > m_top_chain)
        actions.push_back(a);
  }
  return actions;
}


bool CoverWatch::check_without_step(const std::string& where)
{
  const auto& proc = *m_ctx.get_action_proc();
  const auto& undo = proc.get_undo_stack();
  const auto& redo = proc.get_redo_stack();
  const CtrlAction* top = undo.empty() ? nullptr : undo.back().get();
  const CtrlAction* redo_top = redo && !redo->empty() ? redo->back().get() : nullptr;
  const std::string now = document_of(*m_ctx.get_ws());
  const auto texts_of = [this](const CtrlAction* step) -> const StepTexts* {
    for (const auto& [weak, texts] : m_step_texts)
      if (const auto held = weak.lock(); held.get() == step)
        return &texts;
    return nullptr;
  };
  if (undo.size() == m_steps && top == m_top.get()) {
    if (redo_top == m_redo_top.get() && top) {
      size_t n = 0;
      for (const CtrlAction* a = top; a; a = a->get_next_action().get())
        ++n;
      if (n != m_top_chain)
        return false;
    }
    // Nothing recorded: nothing changed.
    if (now != m_before_text) {
      expect_outside_cover_kept(m_before, *m_ctx.get_ws(), EditCover{}, where + " (an input that kept no step)");
      ADD_FAILURE() << "an input that kept no step changed the document, " << where;
    }
    return true;
  }
  if (undo.size() + 1 == m_steps && redo_top == m_top.get() && m_top.get()) {
    if (const StepTexts* texts = texts_of(m_top.get()); texts && !texts->before.empty()) {
      EXPECT_EQ(now, texts->before) << "an undo did not give the document before its step, " << where;
    }
    return true;
  }
  if (undo.size() == m_steps + 1 && top == m_redo_top.get() && top) {
    if (const StepTexts* texts = texts_of(top); texts && !texts->after.empty()) {
      EXPECT_EQ(now, texts->after) << "a redo did not give the document its step left, " << where;
    }
    return true;
  }
  if (undo.size() + 1 == m_steps && m_top.get()) {
    // A step taken back as if it had never been made.
    if (const StepTexts* texts = texts_of(m_top.get()); texts && !texts->before.empty()) {
      EXPECT_EQ(now, texts->before) << "a step taken back did not give the document before it, " << where;
    }
    return true;
  }
  return false;
}

void CoverWatch::check_cut_pasted_back(const std::string& where)
{
  auto& ws = *m_ctx.get_ws();
  const auto proc = m_ctx.get_action_proc();
  // The paste back, and the document before the cut as the cut brings it
  // back.
  std::function<bool()> paste;
  std::string expected;
  if (own_yank) {
    if (!m_own_yank || !paste_own_back)
      return;
    paste = paste_own_back;
    expected = cover_cut_back(cover_cut_back(m_before_text, CoverCut{own_yank_cells()}));
  } else {
    if (!m_ctx.get_has_yanked() || !m_ctx.get_yank_pos() ||
        !cover_cut_comes_back(m_before, *m_ctx.get_yank_elms()))
      return;
    paste = [this, origin = *m_ctx.get_yank_pos()] {
      m_ctx.set_pos(origin);
      return m_ctx.paste();
    };
    expected = cover_cut_back(m_before_text);
  }
  m_aside = true;
  CtrlActionProcessor aside;
  proc->swap_history(aside);
  const bool modified = ws.modified;
  const CellPos cursor = m_ctx.get_now_cell();
  const std::string refusal = m_ctx.get_refusal();
  const std::string cut = document_of(ws);
  const bool pasted = proc->record(m_ctx.get_ws(), CtrlRecord::diff, paste);
  const std::string back = document_of(ws);
  if (pasted && proc->get_has_undo_stack())
    proc->undo(false);
  const std::string undone = document_of(ws);
  proc->swap_history(aside);
  m_ctx.set_pos(cursor);
  ws.modified = modified;
  const std::string why = m_ctx.get_refusal();
  if (refusal.empty())
    m_ctx.clear_refusal();
  else
    m_ctx.show_refusal(refusal);
  m_aside = false;
  m_yank = yank_head();
  m_yank_counts = m_yank ? cover_counts(*m_ctx.get_yank_elms()) : CoverCounts{};
  m_yank_put_down = m_yank ? cover_put_down_counts(*m_ctx.get_yank_elms()) : CoverCounts{};
  m_own_yank = own_yank ? own_yank() : nullptr;
  EXPECT_TRUE(pasted) << "a cut could not be pasted back where it was (" << why << "), " << where;
  if (pasted && cover_cut_back(back) != expected)
    ADD_FAILURE() << "a cut pasted back where it was does not give the document before the cut ("
                  << lines_apart(expected, cover_cut_back(back)) << "), " << where;
  EXPECT_TRUE(undone == cut) << "the paste of a cut back was not undone, " << where;
}

void CoverWatch::check(const std::string& where)
{
  look();
  for (const std::string& failure : m_failures)
    ADD_FAILURE() << failure << ", " << where;
  m_failures.clear();
  const auto actions = new_actions();
  // A text edit folded into the newest step (a typing run) made no step
  // of its own: it is an edit at the cursor like any other.
  const auto& proc = *m_ctx.get_action_proc();
  const bool folded = proc.get_last_action() != m_last_action && !proc.get_undo_stack().empty() &&
                      proc.get_undo_stack().back().get() == m_top.get() && proc.get_undo_stack().size() == m_steps;
  if (actions.empty() && !folded) {
    (void)check_without_step(where);
    return;
  }
  // The document each new step found and left, for its undo and redo: the
  // texts of a step made alone by one input. It found the document as at
  // note(), or as a change the same input joined to the step before it
  // left it; that step then leaves the document as the change left it
  // (leaving text editing removes an emptied text in the step that emptied
  // it, so its redo takes the text away again).
  const auto& undo = m_ctx.get_action_proc()->get_undo_stack();
  const std::string now = document_of(*m_ctx.get_ws());
  if (!undo.empty()) {
    StepTexts& texts = m_step_texts[undo.back()];
    if (undo.back().get() != m_top.get() && undo.size() == m_steps + 1) {
      texts.before = m_joined_text.empty() ? m_before_text : m_joined_text;
      if (!m_joined_text.empty() && m_top && undo[m_steps - 1].get() == m_top.get())
        m_step_texts[m_top].after = m_joined_text;
    }
    texts.after = now;
  }
  for (auto it = m_step_texts.begin(); it != m_step_texts.end();)
    it = it->first.expired() ? m_step_texts.erase(it) : std::next(it);
  if (m_cut && undo.size() == m_steps + 1 && undo.back().get() != m_top.get())
    check_cut_pasted_back(where);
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
    for (const ModelElement* w : cover_gone_wholes_at(m_before, after, c))
      cover.wholes.push_back(w);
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
  check_own_pastes(where);
}

void CoverWatch::check_own_pastes(const std::string& where)
{
  if (m_pastes.empty())
    return;
  // The elements the document holds now that it did not hold before, by
  // kind and anchor cell.
  std::unordered_set<const ModelElement*> was;
  for (const CoverItem& item : m_before)
    was.insert(item.elm.get());
  std::map<std::tuple<std::string, int32_t, int32_t>, int> fresh;
  for (const CoverItem& item : cover_items(*m_ctx.get_ws()))
    if (!was.count(item.elm.get()))
      ++fresh[{cover_kind(*item.elm), item.anchor.x, item.anchor.y}];
  for (const CoverPaste& paste : m_pastes) {
    auto left = fresh;
    size_t put = 0;
    std::string missing;
    for (const auto& [kind, cell] : paste.elms) {
      if (left[{kind, cell.x, cell.y}]-- > 0)
        ++put;
      else
        missing += "; " + kind + " at " + cell.to_string();
    }
    if (put != 0 && put != paste.elms.size())
      ADD_FAILURE() << "a paste over " << paste.block.to_string() << " put down " << put << " of the "
                    << paste.elms.size() << " copies its buffer holds, not " << missing.substr(2) << ", " << where;
  }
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
