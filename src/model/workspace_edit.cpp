// Edits of single elements: store, removal, replace, removal with
// descendants, cut, resize, and free text.

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glib.h>
#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/check.h"
#include "common/i18n.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/text_element.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"

namespace velkaro {

// --- store ------------------------------------------------------------------

const char* const ModelWorkspace::CELL_FULL = "the cell holds as many elements as a cell may";

const char* ModelWorkspace::refuse_store(const ModelElement& elm, const ModelElement* leaving)
{
  // An element with none before it or behind it is in the chain at the
  // cursor only as its head (or as the head of a chain holding that head):
  // no walk of a long chain is needed to tell.
  const ElementPtr head = get_c_elm();
  return refuse_store(elm, head && (head.get() == &elm || elm.has_elm(*head)), leaving);
}

const char* ModelWorkspace::refuse_store(const ModelElement& elm, bool in_chain, const ModelElement* leaving)
{
  if (!cursor.get_is_valid() || !CellPos::in_range(int64_t{cursor.x} + elm.dh) ||
      !CellPos::in_range(int64_t{cursor.y} + elm.dv))
    return "it would cover a cell outside the grid";
  // Linking an element that is in a chain already would make the chain a
  // ring, hang one chain in two cells, or bring along elements behind it
  // that nothing records.
  if (elm.get_prev() || elm.get_next())
    return "it is in a chain already";
  if (in_chain)
    return "it is in the chain at that cell already";
  if (elm.stored && elm.pos.get_is_valid() && elm_at(elm.pos).get() == &elm)
    return "it heads a stored chain";
  // The reader refuses a cell holding more: no edit of any kind saves
  // such a document. Undo and redo never meet the bound, as they bring
  // back what was there.
  const auto cells = get_cells();
  if (cells->counts(elm)) {
    const int32_t staying = cells->counted_at(cursor.x, cursor.y) - (leaving && cells->counts(*leaving) ? 1 : 0);
    if (staying >= ModelElementCells::MAX_IN_CELL) {
      refuse_full(cursor);
      return CELL_FULL;
    }
  }
  return nullptr;
}

void ModelWorkspace::refuse_full(const CellPos& cell)
{
  // Said of what the step would leave: the cell may have filled up within
  // it (a paste of thousands of copies onto a cell holding two), and what
  // the user sees once it is taken back is the cell as it was.
  set_refusal(Glib::ustring::compose(_("the cell %1 would hold more than %2 elements"), cell.to_string(),
                                     ModelElementCells::MAX_IN_CELL));
  fail_step(Glib::ustring::compose(_("Nothing is inserted: %1."), get_refusal()));
}

bool ModelWorkspace::store(const ElementPtr& elm)
{
  VK_CHECK_VAL(elm != nullptr, false);
  // No store makes a document too large for its reader; undo and redo
  // (store_at()) only bring back what was there. The reader's other
  // refusals (a second text in a cell, a part without its whole) are the
  // editors' to avoid: their edits never make such a document, while the
  // operations here, called alone (a text added anywhere, a point state
  // resized, a paste onto a text), may.
  if (!covers_within(ModelElementCells::cells_of(*elm)))
    return false;
  // A copy of an empty text pasted or moved where it labels an element, or
  // a label made from an empty one, would stand empty, drawing nothing,
  // in the document and in its file: it goes as a label emptied by typing
  // goes.
  if (empty_label_kept_out(*elm)) {
    g_debug("workspace: an empty label is not stored at %s", cursor.to_string().c_str());
    return false;
  }
  return store_at(elm, -1);
}

bool ModelWorkspace::empty_label_kept_out(ModelElement& elm) const
{
  if (!is_a_kind_of<ModelTextElement>(elm) || !elm.get_parent())
    return false;
  auto& text = static_cast<ModelTextElement&>(elm);
  return !empty_label_stands(text) && text.get_text().empty();
}

bool ModelWorkspace::store_at(const ElementPtr& elm, int32_t index)
{
  VK_CHECK_VAL(elm != nullptr, false);
  if (const char* why = refuse_store(*elm)) {
    if (why != CELL_FULL)
      g_critical("ModelWorkspace::store: a %s cannot be stored at %s: %s", elm->get_type_name(),
                 cursor.to_string().c_str(), why);
    return false;
  }
  m_recorder.record_add(cursor, elm, index);
  // The lines are laid out when the batch ends, after the element's own
  // insertion hook: a kind may set there what its box depends on (a text
  // its alignments).
  const LayoutBatch batch(*this);
  const auto cells = get_cells();
  const ElementPtr head = get_c_elm();
  elm->pos = cursor;
  if (!head)
    set_elm(cursor, elm, *elm);
  else if (index >= 0)
    set_elm(cursor, head->insert_at(elm, index), *elm);
  else
    // One element (refuse_store() lets none through that brings a tail) at
    // the end: the covering index knows the tail and takes it alone.
    set_elm(cursor, head->add_after(cells->last_at(cursor.x, cursor.y), elm), *elm, ChainEnd::appended);
  elm->inserted(*cells, cursor);
  return true;
}

void ModelWorkspace::set_elm(const CellPos& pos, const ElementPtr& head, const ModelElement& changed,
                             ChainEnd end, const ModelElement* last)
{
  const auto cells = get_cells();
  ElementPtr chain = head;
  if (end == ChainEnd::appended)
    cells->set_appended(pos.x, pos.y, changed);
  else if (end == ChainEnd::removed_last && last)
    cells->set_removed_last(pos.x, pos.y, changed, *last);
  else if (head)
    cells->set(pos.x, pos.y, head);
  else
    chain = cells->remove(pos.x, pos.y);
  // The lines of the whole chain, and those of the element that came or
  // went: a line it no longer covers may have to shrink. A kind may size an
  // element by what else its chain holds (a sequence life line by the
  // boxes on it), so each element of the chain is measured and laid out
  // again, not taken as it was: once the batch is done with the cell.
  if (chain)
    m_layout.note_chain(cells, pos, is_tmp);
  // A stored element is laid out whether or not its lines change size.
  // One standing in the chain listed above is marked and noted with the
  // chain (ModelLayout::settle_chains()); one that left it, here.
  const auto at = is_tmp ? std::nullopt : cells->find(changed);
  if (!head || !at || at->h != pos.x || at->v != pos.y) {
    m_layout.mark_lines(changed, pos);
    if (at)
      m_layout.note_fresh(changed);
  }
  {
    // What the kind names joins the lines marked above: all are laid out
    // once, when the outermost batch ends.
    const LayoutBatch batch(*this);
    chain_changed(pos, changed);
  }
}

void ModelWorkspace::relayout_chain(const CellPos& pos)
{
  if (is_tmp)
    return;
  // Listed as a changed chain is: a cell named at each of thousands of
  // stores beside it is walked once, when the batch is done with it.
  m_layout.note_chain(get_cells(), pos, false);
}

void ModelWorkspace::relayout(const ElementPtr& elm)
{
  VK_CHECK(elm != nullptr);
  if (is_tmp)
    return;
  const auto cells = get_cells();
  // Looked up, marked and noted: an element looked at.
  ++m_elements_visited;
  const auto at = cells->find(*elm);
  if (!at)
    return;
  const LayoutBatch batch(*this);
  m_layout.mark_lines(*elm, {at->h, at->v});
  cells->forget_need(*elm);
  m_layout.note_fresh(*elm);
}

// --- removal ----------------------------------------------------------------

CellPos ModelWorkspace::remove(const ElementPtr& elm)
{
  VK_CHECK_VAL(elm != nullptr, (CellPos{-1, -1}));
  const CellPos pos = anchor_of(elm);
  remove_on(pos, elm);
  return pos;
}

void ModelWorkspace::remove_on(const CellPos& pos, const ElementPtr& elm)
{
  // A removed element, a copy or an element dropped with a line may still
  // carry the stored flag: only the chain at pos counts.
  if (!elm->stored || !holds(pos, *elm))
    return;
  m_recorder.record_rm(pos, elm);
  // The last of a longer chain (what a paste stored last on a crowded
  // cell) leaves its head in place: neither the chain nor its index is
  // walked.
  const ElementPtr first = elm_at(pos);
  const ElementPtr before = first && first != elm && !elm->get_next() ? elm->get_prev() : nullptr;
  const ElementPtr head = elm->remove(*get_cells(), first);
  set_elm(pos, head, *elm, before ? ChainEnd::removed_last : ChainEnd::none, before.get());
}

void ModelWorkspace::remove_many_on(const CellPos& pos, const std::vector<ElementPtr>& gone)
{
  const ElementPtr head = elm_at(pos);
  if (!head || gone.empty())
    return;
  if (gone.size() == 1) {
    ++m_elements_visited;
    remove_on(pos, gone.front());
    return;
  }
  const std::unordered_set<const ModelElement*> out = [&gone] {
    std::unordered_set<const ModelElement*> set;
    for (const auto& e : gone)
      set.insert(e.get());
    return set;
  }();
  std::vector<ElementPtr> kept;
  std::vector<ElementPtr> removed;
  head->foreach([&](const ElementPtr& e) { (out.contains(e.get()) ? removed : kept).push_back(e); });
  m_elements_visited += removed.size() + kept.size();
  if (removed.empty())
    return;
  // Each at the place it had, as when they go one after the other from the
  // front.
  m_recorder.record_rms(pos, removed);
  const LayoutBatch batch(*this);
  const auto cells = get_cells();
  // While the chain still stands: a kind whose parent is computed finds it
  // there and leaves its list.
  for (const auto& e : removed)
    e->removed_from(*cells);
  for (const auto& e : removed)
    e->unlink();
  ModelElement::link_as_chain(kept);
  set_elm(pos, kept.empty() ? nullptr : kept.front(), *removed.front());
  for (size_t i = 1; i < removed.size(); ++i) {
    m_layout.mark_lines(*removed[i], pos);
    chain_changed(pos, *removed[i]);
  }
}

void ModelWorkspace::store_many_at(const CellPos& pos, const std::vector<std::pair<ElementPtr, int32_t>>& entries)
{
  if (entries.size() <= 1) {
    for (const auto& [elm, index] : entries) {
      cursor = pos;
      store_at(elm, index);
    }
    return;
  }
  cursor = pos;
  const ElementPtr head = get_c_elm();
  std::vector<ElementPtr> existing;
  std::unordered_set<const ModelElement*> there;
  if (head)
    head->foreach([&](const ElementPtr& e) {
      existing.push_back(e);
      there.insert(e.get());
    });
  m_elements_visited += existing.size();
  // What store_at() refuses, looked up in the chain walked once; the
  // cell's count goes up with each one taken.
  std::vector<std::pair<ElementPtr, int32_t>> fresh;
  const auto cells_now = get_cells();
  int32_t counted = cells_now->counted_at(pos.x, pos.y);
  for (const auto& [elm, index] : entries) {
    const char* why = refuse_store(*elm, there.contains(elm.get()));
    if (!why && cells_now->counts(*elm) && counted >= ModelElementCells::MAX_IN_CELL) {
      refuse_full(pos);
      why = CELL_FULL;
    }
    if (why) {
      if (why != CELL_FULL)
        g_critical("ModelWorkspace::store: a %s cannot be stored at %s: %s", elm->get_type_name(),
                   cursor.to_string().c_str(), why);
      continue;
    }
    counted += cells_now->counts(*elm) ? 1 : 0;
    there.insert(elm.get());
    fresh.emplace_back(elm, index);
  }
  if (fresh.empty())
    return;
  // The chain that storing them one after the other gives.
  std::vector<ElementPtr> chain;
  chain.reserve(existing.size() + fresh.size());
  size_t next = 0;
  for (const auto& [elm, index] : fresh) {
    if (index < 0)
      continue;
    while (chain.size() < static_cast<size_t>(index) && next < existing.size())
      chain.push_back(existing[next++]);
    chain.push_back(elm);
  }
  chain.insert(chain.end(), existing.begin() + static_cast<ptrdiff_t>(next), existing.end());
  for (const auto& [elm, index] : fresh)
    if (index < 0)
      chain.push_back(elm);
  for (const auto& [elm, index] : fresh) {
    m_recorder.record_add(pos, elm, index);
    elm->pos = pos;
  }
  const LayoutBatch batch(*this);
  const auto cells = get_cells();
  ModelElement::link_as_chain(chain);
  set_elm(pos, chain.front(), *fresh.front().first);
  for (const auto& [elm, index] : fresh)
    elm->inserted(*cells, pos);
  for (size_t i = 1; i < fresh.size(); ++i) {
    m_layout.mark_lines(*fresh[i].first, pos);
    chain_changed(pos, *fresh[i].first);
  }
}

void ModelWorkspace::replace(const ElementPtr& olde, const ElementPtr& newe)
{
  VK_CHECK(olde != nullptr);
  VK_CHECK(newe != nullptr);
  const CellPos pos = anchor_of(olde);
  cursor = pos;
  // Refused before anything changes, so that the old element is not lost.
  if (const char* why = refuse_store(*newe, olde.get())) {
    if (why != CELL_FULL)
      g_critical("ModelWorkspace::replace: a %s cannot take the place of a %s at %s: %s",
                 newe->get_type_name(), olde->get_type_name(), pos.to_string().c_str(), why);
    return;
  }
  const LayoutBatch batch(*this);
  const int32_t role = newe->get_role();
  newe->set_role(olde->get_role());
  const ElementPtr after = olde->get_next();
  remove_on(pos, olde);
  cursor = pos;
  if (store(newe))
    return;
  // store() refused newe for what only the store tells (the document would
  // cover more cells than it may, an empty label kept out): olde goes back
  // before the element that followed it, and the document is as it was.
  newe->set_role(role);
  cursor = pos;
  store_at(olde, after ? after->get_index() : -1);
}

void ModelWorkspace::replace_in_place(const ElementPtr& olde, const ElementPtr& newe)
{
  VK_CHECK(olde != nullptr);
  VK_CHECK(newe != nullptr);
  const CellPos pos = anchor_of(olde);
  cursor = pos;
  if (const char* why = refuse_store(*newe, olde.get())) {
    if (why != CELL_FULL)
      g_critical("ModelWorkspace::replace_in_place: a %s cannot take the place of a %s at %s: %s",
                 newe->get_type_name(), olde->get_type_name(), pos.to_string().c_str(), why);
    return;
  }
  const LayoutBatch batch(*this);
  const int32_t index = olde->get_index();
  newe->set_role(olde->get_role());
  remove_on(pos, olde);
  cursor = pos;
  store_at(newe, index);
}

namespace {

// The elements grouped by anchor cell, the cells in the order first met.
struct ByCell {
  std::vector<CellPos> cells;
  std::map<std::pair<int32_t, int32_t>, std::vector<ModelWorkspace::ElementPtr>> elms;

  void add(const CellPos& at, const ModelWorkspace::ElementPtr& e)
  {
    auto& group = elms[{at.x, at.y}];
    if (group.empty())
      cells.push_back(at);
    group.push_back(e);
  }
};

} // namespace

std::optional<CellPos> ModelWorkspace::remove_all(const ElementPtr& elm, bool keep)
{
  if (!elm)
    return std::nullopt;
  const LayoutBatch batch(*this);
  std::vector<ElementPtr> family;
  std::vector<ElementPtr> loose;
  collect_descendants(elm, family, keep ? nullptr : &loose);
  // The descendants of one cell go together: a life line's thousands of
  // boxes in one walk of their chain.
  ByCell by_cell;
  for (const auto& e : family)
    by_cell.add(anchor_of(e), e);
  for (const CellPos& at : by_cell.cells)
    remove_many_on(at, by_cell.elms[{at.x, at.y}]);
  if (keep)
    return anchor_of(elm);
  const CellPos at = remove(elm);
  by_cell.cells.push_back(at);
  take_stranded(by_cell.cells);
  stand_alone(loose);
  return at;
}

bool ModelWorkspace::goes_with_parent(const ElementPtr&) const
{
  return true;
}

void ModelWorkspace::stand_alone(const std::vector<ElementPtr>& loose)
{
  std::vector<ElementPtr> standing;
  std::vector<const ModelElement*> roots;
  std::unordered_set<const ModelElement*> listed;
  for (const auto& e : loose)
    if (e->stored && holds(anchor_of(e), *e) && listed.insert(e.get()).second) {
      standing.push_back(e);
      roots.push_back(e.get());
    }
  if (roots.empty())
    return;
  const LayoutBatch batch(*this);
  // The copies name no parent (a copied root takes none) and each other as
  // the elements do; each is its element's latest copy. The roots' copies
  // carry the others, which are held here once their carriers let go.
  const std::vector<ElementPtr> root_copies = ModelElement::copy_all_families(*get_cells(), roots);
  std::vector<ElementPtr> family;
  std::unordered_set<const ModelElement*> seen;
  for (const ElementPtr& elm : standing) {
    if (seen.contains(elm.get()))
      continue;
    collect_descendants(elm, family, seen);
    family.push_back(elm);
  }
  std::unordered_map<const ModelElement*, ElementPtr> copy_of;
  ByCell by_cell;
  for (const auto& e : family) {
    copy_of.emplace(e.get(), e->get_latest_copy());
    by_cell.add(anchor_of(e), e);
  }
  for (const CellPos& at : by_cell.cells) {
    const auto& going = by_cell.elms[{at.x, at.y}];
    const std::unordered_set<const ModelElement*> out = [&going] {
      std::unordered_set<const ModelElement*> set;
      for (const auto& e : going)
        set.insert(e.get());
      return set;
    }();
    // Each copy goes back to the place its element leaves, the places
    // ascending, as the record puts elements back.
    std::vector<std::pair<ElementPtr, int32_t>> copies;
    int32_t place = 0;
    elm_at(at)->foreach([&](const ElementPtr& e) {
      ++m_elements_visited;
      if (out.contains(e.get())) {
        const ElementPtr& copy = copy_of[e.get()];
        VK_CHECK(copy != nullptr);
        copy->subs.clear();
        copy->in_process = e->in_process;
        copies.emplace_back(copy, place);
      }
      ++place;
    });
    remove_many_on(at, going);
    store_many_at(at, copies);
  }
}

ModelWorkspace::Stranded ModelWorkspace::stranded_at(const CellPos&) const
{
  return {};
}

void ModelWorkspace::take_stranded(const std::vector<CellPos>& cells)
{
  std::vector<ElementPtr> going;
  for (const CellPos& at : cells) {
    if (!at.get_is_valid())
      continue;
    Stranded left = stranded_at(at);
    going.insert(going.end(), left.elms.begin(), left.elms.end());
  }
  // Which takes what their going strands in turn.
  if (!going.empty())
    remove_families(going);
}

void ModelWorkspace::remove_families(const std::vector<ElementPtr>& elms)
{
  const LayoutBatch batch(*this);
  std::vector<ElementPtr> loose;
  drop_families(elms, &loose);
  stand_alone(loose);
}

void ModelWorkspace::drop_families(const std::vector<ElementPtr>& elms, std::vector<ElementPtr>* loose)
{
  const LayoutBatch batch(*this);
  // Each element after its descendants, as remove_all() takes them; one
  // met again (a descendant of an earlier one, or given twice) is left to
  // where it was met first.
  std::vector<ElementPtr> all;
  std::unordered_set<const ModelElement*> seen;
  for (const auto& e : elms) {
    if (!e || seen.contains(e.get()))
      continue;
    collect_descendants(e, all, seen, loose);
    all.push_back(e);
  }
  ByCell by_cell;
  for (const auto& e : all)
    if (e->stored)
      by_cell.add(anchor_of(e), e);
  for (const CellPos& at : by_cell.cells)
    if (at.get_is_valid())
      remove_many_on(at, by_cell.elms[{at.x, at.y}]);
  take_stranded(by_cell.cells);
}

std::vector<ModelWorkspace::ElementPtr> ModelWorkspace::take_families(const std::vector<ElementPtr>& elms)
{
  // Which of elms another one carries: one of its ancestors is among them.
  // What is known of an ancestor line serves every element below it.
  std::unordered_set<const ModelElement*> given;
  for (const auto& e : elms)
    if (e)
      given.insert(e.get());
  std::unordered_map<const ModelElement*, bool> below_given;
  const auto carried = [&](const ModelElement& elm) {
    std::vector<const ModelElement*> path;
    bool answer = false;
    ElementPtr hold = elm.get_parent();
    for (const ModelElement* p = hold.get(); p; p = hold.get()) {
      if (const auto known = below_given.find(p); known != below_given.end()) {
        answer = known->second;
        break;
      }
      if (given.contains(p)) {
        answer = true;
        break;
      }
      path.push_back(p);
      ++m_elements_visited;
      // A line of parents that comes back on itself is walked once.
      below_given[p] = false;
      hold = p->get_parent();
    }
    for (const ModelElement* p : path)
      below_given[p] = answer;
    return answer;
  };
  std::vector<const ModelElement*> roots;
  std::vector<bool> is_root;
  for (const auto& e : elms) {
    is_root.push_back(e && !carried(*e));
    if (is_root.back())
      roots.push_back(e.get());
  }
  const std::vector<ElementPtr> copies = ModelElement::copy_all_families(*get_cells(), roots);
  std::vector<ElementPtr> result;
  result.reserve(elms.size());
  size_t next = 0;
  for (size_t i = 0; i < elms.size(); ++i)
    result.push_back(is_root[i] ? copies[next++] : nullptr);
  drop_families(elms, nullptr);
  return result;
}

void ModelWorkspace::collect_descendants(const ElementPtr& elm, std::vector<ElementPtr>& found,
                                         std::vector<ElementPtr>* loose)
{
  std::unordered_set<const ModelElement*> seen;
  collect_descendants(elm, found, seen, loose);
}

void ModelWorkspace::collect_descendants(const ElementPtr& elm, std::vector<ElementPtr>& found,
                                         std::unordered_set<const ModelElement*>& seen, std::vector<ElementPtr>* loose)
{
  // Depth first, each one after its own descendants, in the order of the
  // children lists; without recursion (a chain of parents may be thousands
  // long). Only stored ones count, each once: parent links that form a ring
  // must not be walked for ever.
  struct Visit {
    std::vector<ElementPtr> children;
    size_t next = 0;
    ElementPtr elm;
  };
  seen.insert(elm.get());
  std::vector<Visit> path;
  path.push_back({elm->get_children(), 0, nullptr});
  while (!path.empty()) {
    Visit& v = path.back();
    if (v.next < v.children.size()) {
      ++m_elements_visited;
      ElementPtr child = v.children[v.next++];
      if (!child->stored || !holds(anchor_of(child), *child) || seen.contains(child.get()))
        continue;
      if (loose && !goes_with_parent(child)) {
        loose->push_back(std::move(child));
        continue;
      }
      seen.insert(child.get());
      std::vector<ElementPtr> grandchildren = child->get_children();
      path.push_back({std::move(grandchildren), 0, std::move(child)});
      continue;
    }
    if (v.elm)
      found.push_back(std::move(v.elm));
    path.pop_back();
  }
}

std::optional<CellPos> ModelWorkspace::cut(const ElementPtr& elm, bool force)
{
  VK_CHECK_VAL(elm != nullptr, std::nullopt);
  const LayoutBatch batch(*this);
  if (!force && !elm->get_is_cuttable())
    return remove_all(elm->get_parent(), false);
  // Every lower neighbour is found before anything goes, then they are cut
  // from the lowest up.
  std::vector<ElementPtr> lowers;
  std::unordered_set<const ModelElement*> seen{elm.get()};
  for (ElementPtr l = elm->get_lower(); l && seen.insert(l.get()).second; l = l->get_lower())
    lowers.push_back(l);
  for (auto it = lowers.rbegin(); it != lowers.rend(); ++it)
    remove_all(*it, false);
  return remove_all(elm, false);
}

// --- resize -----------------------------------------------------------------

int32_t ModelWorkspace::deltahv(CellDir d, const CellPos& pos, const CellRange& range)
{
  const int32_t e = range.end.get(d) - pos.get(d);
  return e != 0 ? e : range.start.get(d) - pos.get(d);
}

ModelWorkspace::ElementPtr ModelWorkspace::resize(const ElementPtr& elm, const CellRange& range,
                                                  const CellPos& newpos)
{
  VK_CHECK_VAL(elm != nullptr, nullptr);
  const CellPos p = newpos.get_is_valid() ? newpos : anchor_of(elm);
  return resize_hv(elm, deltah(p, range), deltav(p, range), newpos);
}

ModelWorkspace::ElementPtr ModelWorkspace::resize_hv(const ElementPtr& elm, int32_t dh, int32_t dv,
                                                     const CellPos& newpos)
{
  VK_CHECK_VAL(elm != nullptr, nullptr);
  if (dh < 0 || dv < 0)
    return elm;
  // The copy carries copies of elm's descendants, each naming the copy of
  // its parent: when the copy goes in, they take the places of the
  // descendants, so that the family stays whole in the document, in later
  // copies of it and through undo and redo.
  const ElementPtr copy = elm->copy_all(*get_cells(), false);
  copy->dh = dh;
  copy->dv = dv;
  // The resized element keeps its parent unless it picks another one.
  copy->set_parent(elm->get_parent());
  const CellPos p = newpos.get_is_valid() ? newpos : anchor_of(elm);
  const LayoutBatch batch(*this);
  const bool was_stored = elm->stored;
  if (was_stored)
    remove_on(p, elm);
  cursor = p;
  // Only the copy itself is tested: the copies of the descendants go where
  // the descendants stand now. A copy reaching outside the grid does not fit
  // either: store() would refuse it, and the element must not get lost.
  std::vector<ElementPtr> subs = std::move(copy->subs);
  copy->subs.clear();
  const bool fits = p.get_is_valid() && CellPos::in_range(int64_t{p.x} + dh) &&
                    CellPos::in_range(int64_t{p.y} + dv) && copy->could_store(*this, p) &&
                    covers_within(ModelElementCells::cells_of(*copy));
  cursor = p;
  if (!fits || refuse_store(*copy)) {
    // Put back where it stood; an element that stood nowhere stays so.
    if (was_stored)
      store(elm);
    return elm;
  }
  remove_all(elm, true);
  copy->pick_parent(*this, get_c_elm());
  cursor = p;
  (void)store(copy);
  // Depth first without recursion, in the order of the children lists; the
  // copies are the document's elements from now on and carry nothing.
  std::vector<ElementPtr> pending(subs.rbegin(), subs.rend());
  while (!pending.empty()) {
    const ElementPtr sub = std::move(pending.back());
    pending.pop_back();
    pending.insert(pending.end(), sub->subs.rbegin(), sub->subs.rend());
    sub->subs.clear();
    cursor = sub->origpos;
    (void)store(sub);
  }
  cursor = p;
  return copy;
}

void ModelWorkspace::clear_in_process()
{
  m_elements_visited += get_cells()->clear_in_process();
}

// --- placement and free text ------------------------------------------------

bool ModelWorkspace::could_store(const ElementPtr& elm)
{
  VK_CHECK_VAL(elm != nullptr, false);
  const CellPos saved = cursor;
  const bool result = elm->could_store(*this, cursor);
  cursor = saved;
  return result && covers_within(cells_with_copies(*elm));
}

int64_t ModelWorkspace::cells_with_copies(const ModelElement& elm)
{
  int64_t cells = 0;
  std::vector<const ModelElement*> pending{&elm};
  while (!pending.empty()) {
    const ModelElement* e = pending.back();
    pending.pop_back();
    cells += ModelElementCells::cells_of(*e);
    for (const auto& sub : e->subs)
      pending.push_back(sub.get());
  }
  return cells;
}

bool ModelWorkspace::covers_within(int64_t extra) const
{
  const bool within = m_cells->get_covered() + extra <= ModelElementCells::MAX_COVER;
  if (!within)
    g_debug("workspace: not done: the elements would cover more than %lld cells",
            static_cast<long long>(ModelElementCells::MAX_COVER));
  return within;
}

bool ModelWorkspace::cell_takes_more(const CellPos& pos)
{
  const bool room = !get_cells()->get_is_full(pos.x, pos.y);
  if (!room)
    set_refusal(Glib::ustring::compose(_("the cell %1 holds %2 elements already"), pos.to_string(),
                                       ModelElementCells::MAX_IN_CELL));
  return room;
}

bool ModelWorkspace::add_text(const CellPos& pos)
{
  cursor = pos;
  const ElementPtr text = make_text();
  if (!could_store(text))
    return false;
  text->pick_parent(*this, get_c_elm());
  // Not through store(), which keeps an empty label out: this one is to be
  // typed into (could_store() has bounded the cover).
  if (!store_at(text, -1))
    return false;
  signal_update();
  return true;
}

} // namespace velkaro
