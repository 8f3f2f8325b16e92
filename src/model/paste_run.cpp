// ModelPasteRun: putting copies of elements back into the document, the
// runs they come in and the walks of chains their tests share.

#include "model/paste_run.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glib.h>
#include <glibmm/ustring.h>

#include "common/c_resource.h"
#include "common/check.h"
#include "common/i18n.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/neighbour_memo.h"
#include "model/recorder.h"
#include "model/workspace_diff.h"

namespace velkaro {
namespace {

// copy and every copy it carries, moved by delta, cover only cells of the
// grid.
bool lands_in_grid(const ModelElement& copy, const CellPos& delta)
{
  const int64_t x = int64_t{copy.origpos.x} + delta.x;
  const int64_t y = int64_t{copy.origpos.y} + delta.y;
  if (!CellPos::in_range(x) || !CellPos::in_range(y) || !CellPos::in_range(x + copy.dh) ||
      !CellPos::in_range(y + copy.dv))
    return false;
  for (const auto& sub : copy.subs)
    if (!lands_in_grid(*sub, delta))
      return false;
  return true;
}

// The cells a yank's copies cover together, moved by delta: small copies
// cell by cell, large ones as boxes, so that a copy of a text thousands of
// cells square costs a box, not its cells.
class CoveredCells {
public:
  void add(const ModelElement& copy, const CellPos& delta)
  {
    const int32_t x = copy.origpos.x + delta.x;
    const int32_t y = copy.origpos.y + delta.y;
    const Box b = box_of(x, y, copy);
    if (int64_t{b.x1 - b.x0 + 1} * (b.y1 - b.y0 + 1) <= SMALL) {
      for (int32_t i = b.x0; i <= b.x1; ++i)
        for (int32_t j = b.y0; j <= b.y1; ++j)
          m_cells.insert(key(i, j));
    } else {
      m_boxes.push_back(b);
    }
    for (const auto& sub : copy.subs)
      add(*sub, delta);
  }
  // Every cell e, anchored at at, covers is one of them. Stops at the
  // first cell that is not.
  bool holds(const ModelElement& e, const CellPos& at) const
  {
    const Box r = box_of(at.x, at.y, e);
    for (const Box& b : m_boxes)
      if (b.x0 <= r.x0 && r.x1 <= b.x1 && b.y0 <= r.y0 && r.y1 <= b.y1)
        return true;
    for (int32_t i = r.x0; i <= r.x1; ++i)
      for (int32_t j = r.y0; j <= r.y1; ++j)
        if (!m_cells.contains(key(i, j)) && std::none_of(m_boxes.begin(), m_boxes.end(), [i, j](const Box& b) {
              return b.x0 <= i && i <= b.x1 && b.y0 <= j && j <= b.y1;
            }))
          return false;
    return true;
  }

private:
  struct Box {
    int32_t x0, y0, x1, y1;
  };
  static constexpr int64_t SMALL = 64;
  static Box box_of(int32_t x, int32_t y, const ModelElement& e)
  {
    const int32_t far_x = x + (e.get_mwidth() - 1) * e.get_exthdir();
    const int32_t far_y = y + (e.get_mheight() - 1) * e.get_extvdir();
    return {std::min(x, far_x), std::min(y, far_y), std::max(x, far_x), std::max(y, far_y)};
  }
  static int64_t key(int32_t x, int32_t y) { return (int64_t{y} << 32) | static_cast<uint32_t>(x); }

  std::unordered_set<int64_t> m_cells;
  std::vector<Box> m_boxes;
};

// copy and every copy it carries stand again for the cells they were
// copied from, delta before those they were pasted on.
void shift_back(ModelElement& copy, const CellPos& delta)
{
  copy.origpos = copy.origpos.substract(delta);
  for (const auto& sub : copy.subs)
    shift_back(*sub, delta);
}

// The anchor cells of copy and of the copies it carries, moved by delta,
// each once.
std::vector<CellPos> cells_of_copy(const ModelElement& copy, const CellPos& delta)
{
  std::vector<CellPos> cells;
  std::set<std::pair<int32_t, int32_t>> seen;
  std::vector<const ModelElement*> pending{&copy};
  while (!pending.empty()) {
    const ModelElement* c = pending.back();
    pending.pop_back();
    const CellPos at = c->origpos.add(delta);
    if (seen.insert({at.x, at.y}).second)
      cells.push_back(at);
    for (const auto& sub : c->subs)
      pending.push_back(sub.get());
  }
  return cells;
}

// copy and every copy it carries are in process.
void mark_in_process(ModelElement& copy)
{
  copy.in_process = true;
  for (const auto& sub : copy.subs)
    mark_in_process(*sub);
}

} // namespace

struct ModelPasteRun::YankPaste {
  // An element the paste stored, with the top element of its copy (which
  // names it to the user) and the cell.
  struct Put {
    ElementPtr elm;
    ElementPtr top;
    CellPos top_at;
  };
  // What stood in the way of an element a cut took, and where.
  struct InWay {
    ElementPtr elm;
    CellPos at;
  };
  // The cells the copies cover together.
  CoveredCells cover;
  std::unordered_map<const ModelElement*, Put> put;
  std::vector<const ModelElement*> put_order;
  // The top element of each copy put down.
  std::vector<ElementPtr> tops;
  std::unordered_map<const ModelElement*, InWay> in_way_of;
};

bool ModelPasteRun::store_copy(const ElementPtr& copy, const CellPos& delta)
{
  return store_copy(copy, delta, copy);
}

bool ModelPasteRun::store_copy(const ElementPtr& copy, const CellPos& delta, const ElementPtr& top)
{
  VK_CHECK_VAL(copy != nullptr, false);
  const CellPos at = copy->origpos.add(delta);
  m_ws.cursor = at;
  copy->pick_parent(m_ws, m_ws.get_c_elm());
  m_ws.cursor = at;
  bool stored = m_ws.store(copy);
  if (stored && m_yank && !m_scratch && m_yank->put.try_emplace(copy.get(), YankPaste::Put{copy, top, top->origpos.add(delta)}).second) {
    m_yank->put_order.push_back(copy.get());
    if (copy == top)
      m_yank->tops.push_back(copy);
  }
  // An empty label stays out on purpose: nothing of it would show.
  if (!stored && !m_ws.empty_label_kept_out(*copy)) {
    m_ws.cursor = at;
    if (!m_ws.covers_within(ModelElementCells::cells_of(*copy)))
      m_ws.set_refusal(Glib::ustring::compose(_("the diagram would cover more than %1 cells"),
                                              ModelElementCells::MAX_COVER));
    else if (!m_ws.get_cells()->get_is_full(at.x, at.y) || m_ws.get_refusal().empty())
      m_ws.set_refusal(Glib::ustring::compose(_("%1 finds no room at %2"), m_ws.describe(top, top->origpos.add(delta)),
                                              at.to_string()));
    for (const auto& sub : copy->subs)
      (void)store_copy(sub, delta, top);
    return false;
  }
  for (const auto& sub : copy->subs)
    stored = store_copy(sub, delta, top) && stored;
  return stored || m_ws.empty_label_kept_out(*copy);
}

std::string ModelPasteRun::why_no_room(const ElementPtr& copy, const CellPos& target)
{
  m_ws.cursor = target;
  if (!m_ws.covers_within(ModelWorkspace::cells_with_copies(*copy)))
    return Glib::ustring::compose(_("the diagram would cover more than %1 cells"), ModelElementCells::MAX_COVER);
  const auto in_way = m_ws.obstacles(copy);
  if (!in_way.empty())
    return Glib::ustring::compose(_("%1 is in the way"), m_ws.describe(in_way.front()));
  return Glib::ustring::compose(_("%1 finds no room at %2"), m_ws.describe(copy, target), target.to_string());
}

bool ModelPasteRun::make_room(const ElementPtr& copy, const CellPos& target)
{
  m_ws.cursor = target;
  if (m_ws.could_store(copy))
    return true;
  if (m_ws.m_blocks.get_keeps_in_way()) {
    g_debug("workspace: no paste at %s: what is in the way stays", target.to_string().c_str());
    m_ws.set_refusal(why_no_room(copy, target));
    return false;
  }
  const auto blockers = m_ws.obstacles(copy);
  // Decided before anything goes: when one may not go, cutting the others
  // would be in vain.
  std::vector<ModelWorkspace::InWay> going;
  going.reserve(blockers.size());
  for (const auto& b : blockers) {
    going.push_back(m_ws.what_goes(b));
    if (!going.back().root) {
      g_debug("workspace: no paste at %s: a %s in the way may not be cut",
              target.to_string().c_str(), b->get_type_name());
      m_ws.set_refusal(Glib::ustring::compose(_("%1 is in the way"), m_ws.describe(b)));
      return false;
    }
  }
  // Everything that goes is gathered first and taken in one removal, a
  // walk of each cell it touches: thousands in the way of a paste on a
  // crowded cell cost what the cell holds, not a walk of it for each. A
  // root that goes with another one's family (a text with its life head) is
  // not listed again, nor are its lower neighbours, which are of that
  // family too; the other roots' lower neighbours go with them, as cut()
  // takes them.
  std::vector<ElementPtr> roots;
  std::vector<bool> lowers_go;
  std::vector<size_t> blocker_of;
  std::unordered_set<const ModelElement*> listed;
  for (size_t i = 0; i < blockers.size(); ++i) {
    const ModelWorkspace::InWay& g = going[i];
    if (blockers[i]->stored && g.root->stored && listed.insert(g.root.get()).second) {
      roots.push_back(g.root);
      lowers_go.push_back(g.with_lowers);
      blocker_of.push_back(i);
    }
  }
  // The descendants of the roots, each root left out unless another root
  // carries it.
  std::unordered_set<const ModelElement*> carried;
  std::vector<ElementPtr> family;
  // For a yank's paste, the descendants of each root, [first, last) of
  // family.
  std::vector<std::pair<size_t, size_t>> family_of(roots.size());
  for (size_t r = 0; r < roots.size(); ++r) {
    const ElementPtr& root = roots[r];
    if (carried.contains(root.get()))
      continue;
    const size_t first = family.size();
    m_ws.collect_descendants(root, family, carried);
    carried.erase(root.get());
    family_of[r] = {first, family.size()};
    if (!m_yank)
      family.clear();
  }
  const size_t given = roots.size();
  {
    // Nothing changes before the removal: the thousands of roots of a
    // crowded cell ask for their lower neighbour once for their place.
    const NeighbourMemo memo;
    for (size_t i = 0; i < given; ++i) {
      if (!lowers_go[i] || carried.contains(roots[i].get()))
        continue;
      for (ElementPtr l = roots[i]->get_lower(); l && listed.insert(l.get()).second; l = l->get_lower()) {
        roots.push_back(l);
        blocker_of.push_back(blocker_of[i]);
      }
    }
  }
  if (m_yank && !cuts_within(copy, target, blockers, roots, blocker_of, family, family_of))
    return false;
  m_ws.remove_families(roots);
  m_ws.cursor = target;
  if (m_ws.could_store(copy))
    return true;
  g_debug("workspace: no paste at %s: cutting what was in the way made no room",
          target.to_string().c_str());
  m_ws.set_refusal(why_no_room(copy, target));
  return false;
}

bool ModelPasteRun::cuts_within(const ElementPtr& copy, const CellPos& target,
                                const std::vector<ElementPtr>& blockers, const std::vector<ElementPtr>& roots,
                                const std::vector<size_t>& blocker_of, const std::vector<ElementPtr>& family,
                                const std::vector<std::pair<size_t, size_t>>& family_of)
{
  // What an earlier copy of the same yank put down never goes for a later
  // one: the later copy would take its place, and the paste would not put
  // down what it holds.
  const YankPaste::Put* earlier = nullptr;
  for (const auto* list : {&roots, &family})
    for (const auto& e : *list)
      if (!earlier)
        if (const auto it = m_yank->put.find(e.get()); it != m_yank->put.end() && it->second.elm == e)
          earlier = &it->second;
  if (earlier) {
    const ElementPtr& before = earlier->top;
    if (before->get_kind() == copy->get_kind())
      m_ws.set_refusal(Glib::ustring::compose(_("%1 would take the place of another %2 pasted there"),
                                              m_ws.describe(copy, target), m_ws.kind_word(*copy)));
    else
      m_ws.set_refusal(Glib::ustring::compose(_("%1 would take the place of %2, pasted there before it"),
                                              m_ws.describe(copy, target), m_ws.describe(before, earlier->top_at)));
    return false;
  }
  // Each root goes with its family, all of which lies inside the pasted
  // cells, or nothing goes.
  const auto outside = [this](const ElementPtr& e) {
    return e->stored && !m_yank->cover.holds(*e, m_ws.anchor_of(e));
  };
  for (size_t r = 0; r < roots.size(); ++r) {
    ElementPtr gone = outside(roots[r]) ? roots[r] : nullptr;
    if (r < family_of.size())
      for (size_t k = family_of[r].first; !gone && k < family_of[r].second; ++k)
        if (outside(family[k]))
          gone = family[k];
    const ElementPtr& b = blockers[blocker_of[r]];
    if (gone) {
      m_ws.set_refusal(Glib::ustring::compose(_("%1 is in the way, and it goes only with %2, outside the pasted cells"),
                                              m_ws.describe(b), m_ws.describe(gone)));
      return false;
    }
    m_yank->in_way_of.try_emplace(roots[r].get(), YankPaste::InWay{b, m_ws.anchor_of(b)});
  }
  return true;
}

bool ModelPasteRun::paste(ElementPtr& copy, const CellPos& target, bool consume)
{
  VK_CHECK_VAL(copy != nullptr, false);
  const ModelWorkspace::LayoutBatch batch(m_ws);
  const CellPos delta = target.substract(copy->origpos);
  m_ws.cursor = target;
  if (!lands_in_grid(*copy, delta)) {
    g_debug("workspace: no paste at %s: the copy would reach outside the grid",
            target.to_string().c_str());
    m_ws.set_refusal(Glib::ustring::compose(_("%1 would reach outside the grid"), m_ws.describe(copy, target)));
    return false;
  }
  if (!make_room(copy, target))
    return false;
  const std::vector<CellPos> cells = cells_of_copy(*copy, delta);
  bool stored = false;
  if (consume) {
    if (m_paste_runs > 0)
      mark_in_process(*copy);
    stored = store_copy(copy, delta);
    copy = nullptr;
  } else {
    stored = paste_keeping(copy, delta);
  }
  for (const CellPos& at : cells) {
    if (!stored)
      break;
    if (const ModelWorkspace::Stranded left = m_ws.stranded_at(at); !left.elms.empty()) {
      m_ws.set_refusal(left.why);
      stored = false;
    }
  }
  // The copies of a run stay in process until the whole run is pasted.
  if (m_paste_runs > 0)
    m_run_pasted = true;
  else
    m_ws.clear_in_process();
  m_ws.signal_update();
  return stored;
}

ModelPasteRun::ChainWalks::ChainWalks(ModelPasteRun& pastes) : m_pastes(pastes)
{
  if (m_pastes.m_chain_walks++ == 0)
    m_pastes.m_walks_cells = m_pastes.m_ws.m_cells;
}

ModelPasteRun::ChainWalks::~ChainWalks()
{
  if (--m_pastes.m_chain_walks > 0)
    return;
  m_pastes.m_walks_cells.reset();
  m_pastes.m_walk_notes.clear();
  m_pastes.m_walks_removed.clear();
}

void ModelPasteRun::note_stored(const ElementPtr& elm, int32_t index)
{
  if (m_chain_walks == 0 || m_ws.is_tmp)
    return;
  // An element that died had its address taken by another one.
  const auto removed = m_walks_removed.find(elm.get());
  if (index >= 0 || (removed != m_walks_removed.end() && removed->second.lock() == elm))
    forget_walks();
}

void ModelPasteRun::walk_chain(const CellPos& at, uint64_t key, const ElementPtr& head, const ChainFind& find,
                               const ChainFound& each) const
{
  const auto report = [&each](const ElementPtr& e, uint32_t found) {
    return (found & ~FIND_AGAIN) == 0 || each(e, found & ~FIND_AGAIN);
  };
  if (m_chain_walks == 0 || m_ws.is_tmp || key == 0 || m_walks_cells.lock() != m_ws.m_cells) {
    for (ElementPtr e = head; e; e = e->get_next())
      if (!report(e, find(*e)))
        return;
    return;
  }
  WalkNotes& notes = m_walk_notes[(int64_t{at.y} << 32) | static_cast<uint32_t>(at.x)][key];
  // What was passed and is gone: the elements after the last one still
  // standing were all stored since (a store goes to the end of the chain).
  const auto standing = [](const std::weak_ptr<ModelElement>& weak) {
    ElementPtr e = weak.lock();
    return e && e->stored ? e : nullptr;
  };
  ElementPtr last;
  while (!notes.passed.empty() && !(last = standing(notes.passed.back()))) {
    ++m_ws.m_elements_visited;
    notes.passed.pop_back();
  }
  // What was found before, for those still standing, in chain order.
  size_t kept = 0;
  bool going = true;
  for (size_t i = 0; i < notes.found.size(); ++i) {
    auto& [weak, found] = notes.found[i];
    if (!going) {
      notes.found[kept++] = std::move(notes.found[i]);
      continue;
    }
    ++m_ws.m_elements_visited;
    const ElementPtr e = standing(weak);
    if (!e)
      continue;
    if ((found & FIND_AGAIN) != 0)
      found = find(*e) | FIND_AGAIN;
    going = report(e, found);
    notes.found[kept++] = std::move(notes.found[i]);
  }
  notes.found.resize(kept);
  // Then the elements stored since; those after an end are passed by a
  // later walk.
  for (ElementPtr e = last ? last->get_next() : head; going && e; e = e->get_next()) {
    const uint32_t found = find(*e);
    notes.passed.push_back(e);
    if (found != 0)
      notes.found.emplace_back(e, found);
    going = report(e, found);
  }
}

ModelPasteRun::Scope::~Scope()
{
  if (--m_pastes.m_paste_runs > 0 || !m_pastes.m_run_pasted)
    return;
  m_pastes.m_run_pasted = false;
  m_pastes.m_ws.clear_in_process();
}

bool ModelPasteRun::paste_keeping(ElementPtr& copy, const CellPos& delta)
{
  if (m_ws.is_tmp) {
    // The scratch cells hold the document being tried (a dry run): they are
    // not for clearing, so the copy goes in and the caller gets a copy of it.
    if (m_paste_runs > 0)
      mark_in_process(*copy);
    const bool stored = store_copy(copy, delta);
    copy = copy->copy_all(*m_ws.get_cells(), false);
    return stored;
  }
  ElementPtr for_document;
  {
    // Stored in the scratch cells, the copies it carries become its
    // children again, so that a deep copy takes them along with their new
    // places. Nothing stays there, and nothing of it is recorded: the
    // records of the trials in progress are set aside meanwhile.
    m_ws.tmp_cells->clear();
    m_ws.is_tmp = true;
    m_scratch = true;
    auto trials = std::exchange(m_ws.m_recorder.m_trials, {});
    const ScopeGuard leave_tmp([this, &trials] {
      m_ws.m_recorder.m_trials = std::move(trials);
      m_scratch = false;
      m_ws.is_tmp = false;
      m_ws.tmp_cells->clear();
    });
    (void)store_copy(copy, delta);
    // Both deep copies through one in-memory document.
    const auto made = ModelElement::copy_all_families(*m_ws.tmp_cells, {copy.get(), copy.get()});
    for_document = made[0];
    copy = made[1];
  }
  if (m_paste_runs > 0)
    mark_in_process(*for_document);
  return store_copy(for_document, {0, 0});
}

bool ModelPasteRun::paste_yank(std::vector<ElementPtr>& elms, CellPos& yank_pos, const CellPos& to,
                               const PastesItself& itself)
{
  const CellPos delta = to.substract(yank_pos);
  m_ws.set_refusal({});
  YankPaste yank;
  for (const auto& c : elms)
    if (c && lands_in_grid(*c, delta))
      yank.cover.add(*c, delta);
  std::vector<ElementPtr> left = elms;
  // A failure of the paste is told as the paste's own refusal, not as the
  // step's: what the trial did is taken back, and so is its failure.
  const std::string failed_before = m_ws.m_step_failure;
  const bool done = m_ws.m_recorder.all_or_nothing([&] {
    m_yank = &yank;
    const ScopeGuard done_yank([this] { m_yank = nullptr; });
    const Scope run(*this);
    for (ElementPtr& c : left) {
      if (!c) {
        g_critical("ModelPasteRun::paste_yank: a copy is missing");
        continue;
      }
      if (const std::optional<bool> own = itself ? itself(c) : std::nullopt) {
        if (!*own)
          return false;
        continue;
      }
      if (!paste(c, c->origpos.substract(yank_pos).add(to), false))
        return false;
    }
    if (std::string why = yank_left_whole(); !why.empty()) {
      m_ws.set_refusal(std::move(why));
      return false;
    }
    return true;
  });
  if (!done) {
    m_ws.m_step_failure = failed_before;
    if (m_ws.get_refusal().empty())
      m_ws.set_refusal(_("what is in the way stays"));
    // The copies pasted before the failure were left as fresh copies at
    // their new cells: they stand again for the cells they came from.
    for (size_t i = 0; i < elms.size(); ++i)
      if (left[i] && left[i] != elms[i]) {
        shift_back(*left[i], delta);
        elms[i] = left[i];
      }
    return false;
  }
  yank_pos = to;
  elms = std::move(left);
  return true;
}

std::string ModelPasteRun::yank_left_whole()
{
  // What the paste removed lay wholly inside the pasted cells: it stood in
  // the way, and went whole with what it belongs to.
  std::string why;
  m_ws.m_recorder.get_trials().back()->each_rm([&](int32_t x, int32_t y, const ElementPtr& e) {
    if (!why.empty() || m_yank->cover.holds(*e, {x, y}))
      return;
    // The blocker whose cut took it: that of e or of an ancestor of it.
    const ModelElement* root = e.get();
    auto it = m_yank->in_way_of.find(root);
    for (ElementPtr up = e->get_parent(); it == m_yank->in_way_of.end() && up; up = up->get_parent())
      it = m_yank->in_way_of.find(up.get());
    if (it != m_yank->in_way_of.end())
      why = Glib::ustring::compose(_("%1 is in the way, and it goes only with %2, outside the pasted cells"),
                                   m_ws.describe(it->second.elm, it->second.at), m_ws.describe(e, {x, y}));
    else
      why = Glib::ustring::compose(_("%1 would go with what is in the way, outside the pasted cells"),
                                   m_ws.describe(e, {x, y}));
  });
  if (!why.empty())
    return why;
  // Every element it put down stands: no later copy took its place.
  for (const ModelElement* key : m_yank->put_order)
    if (const YankPaste::Put& p = m_yank->put.at(key); !p.elm->stored)
      return Glib::ustring::compose(_("%1 would not stay where it is pasted"), m_ws.describe(p.top, p.top_at));
  return m_ws.paste_breaks(m_yank->tops);
}

} // namespace velkaro
