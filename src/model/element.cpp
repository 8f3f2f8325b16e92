/*
 * Implements the element side of the model: elements linked into chains, where each element owns
 * its successor through m_next and points back through the non-owning m_prev, plus weak parent and
 * child links and a weak tie to the cell map that stores them. Chain queries (head, index, first
 * of a kind or role) are memoised on the elements and stamped with a global chain generation. Any
 * change to links, to roles or to parent presence bumps that generation through chains_changed(),
 * so every older stamp is recomputed on its next use. Child lists are filled on demand from the
 * cell map and have dead entries emptied in place, then compacted as they grow. Every step along a
 * link adds to a global counter.
 */
#include "model/element.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <unordered_set>

#include "common/cell_range.h"
#include "common/check.h"
#include "model/element_cells.h"
#include "model/neighbour_memo.h"
#include "model/serializing_reader.h"

namespace velkaro {
namespace {

// See ModelElement::chain_generation(); 0 is never current.
std::atomic<uint64_t> g_chain_generation{1};
// See ModelElement::get_links_followed().
std::atomic<uint64_t> g_links_followed{0};

// Relaxed ordering is enough because the counter is only a tally and orders no other memory.
void followed(uint64_t links)
{
  g_links_followed.fetch_add(links, std::memory_order_relaxed);
}

// Extent along one axis, counting both end cells: |extension| + 1, worked in 64 bits so that
// INT32_MIN does not overflow, then clamped. For example, -3 gives 4, and INT32_MIN gives
// 2147483649, clamped to 2147483647.
int32_t span(int32_t extension)
{
  const int64_t n = std::llabs(int64_t{extension}) + 1;
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

} // namespace

ModelElement::~ModelElement()
{
  // A chain read from a document can be long, and the copies a deep copy
  // carries nest as deep as the line of parents copied, enough to overflow
  // the stack through nested destructors. So what this element owns is
  // released here one element at a time: an element that dies with it
  // hands its own next and carried copies over before it goes.
  std::vector<ElementPtr> pending = std::move(subs);
  // m_prev of the detached successor is cleared because it would otherwise point at an element
  // about to die.
  const auto take_next = [&pending](ModelElement& e) {
    if (e.m_next) {
      e.m_next->m_prev = nullptr;
      pending.push_back(std::move(e.m_next));
    }
  };
  take_next(*this);
  while (!pending.empty()) {
    ElementPtr e = std::move(pending.back());
    pending.pop_back();
    // An element still held elsewhere survives this pass, so its links are left alone. An element
    // held only by pending dies when e goes out of scope, but its subs and successor are moved
    // onto pending first, so its own destructor has nothing left to recurse into.
    if (!e || e.use_count() != 1)
      continue;
    for (auto& sub : e->subs)
      pending.push_back(std::move(sub));
    e->subs.clear();
    take_next(*e);
  }
  // Its children lost their parent, the elements after it their head.
  chains_changed();
}

// shared_from_this() requires this element to be owned by a shared_ptr. The const is cast away so
// that const lookups can return usable pointers.
std::shared_ptr<ModelElement> ModelElement::self() const
{
  return std::const_pointer_cast<ModelElement>(shared_from_this());
}

void ModelElement::set_cells(ModelElementCells& cells)
{
  // The reference is weak, so an element never keeps its cell map alive.
  m_cells = cells.weak_from_this();
}

ModelElement::ElementPtr ModelElement::get_next() const
{
  followed(1);
  return m_next;
}

ModelElement::ElementPtr ModelElement::get_prev() const
{
  followed(1);
  // m_prev does not own its target, so it is wrapped again through self().
  return m_prev ? m_prev->self() : nullptr;
}

void ModelElement::count_followed(uint64_t links)
{
  followed(links);
}

uint64_t ModelElement::get_links_followed()
{
  return g_links_followed.load(std::memory_order_relaxed);
}

ModelElement::ElementPtr ModelElement::get_parent() const
{
  followed(1);
  return m_parent.lock();
}

void ModelElement::complete_children() const
{
  // The pending flag stays set while the map is filling, so a later call still fills the children.
  // It is cleared before fill_children, so a call made again from inside the fill returns at once.
  if (!m_children_pending)
    return;
  const auto cells = get_cells();
  if (cells && cells->get_is_filling())
    return;
  m_children_pending = false;
  if (cells)
    cells->fill_children(*this);
  NeighbourMemo::reordered();
}

std::vector<ModelElement::ElementPtr> ModelElement::get_children() const
{
  complete_children();
  // The count includes entries whose child has died, because it counts entries, not children.
  followed(m_children.size());
  std::vector<ElementPtr> children;
  children.reserve(m_children.size());
  for (const auto& weak : m_children)
    if (auto child = weak.lock())
      children.push_back(std::move(child));
  return children;
}

// --- virtual defaults -------------------------------------------------------

void ModelElement::pick_parent(ModelWorkspace& ws, const ElementPtr& head)
{
  (void)ws;
  (void)head;
}

void ModelElement::each_pos_obstacles(std::vector<ElementPtr>& obstacles, const CellPos& pos)
{
  (void)obstacles;
  (void)pos;
}

void ModelElement::layout(const Rectangle& box)
{
  (void)box;
}

void ModelElement::write_in_top() {}

void ModelElement::vwrite()
{
  // Writes the element under its tag, with write_in_top supplying the contents.
  write_base(tag, [this] { write_in_top(); });
}

void ModelElement::read_val(const std::string& name)
{
  (void)name;
  // By default an element accepts no named value, and it tells an active reader so.
  if (SerializingReader* reader = get_reader())
    reader->refuse_element();
}

void ModelElement::read_in_top() {}
void ModelElement::reconnect() {}
void ModelElement::on_remove() {}
void ModelElement::on_insert() {}

CellPos ModelElement::get_endpos() const
{
  // Wraps like the 32-bit arithmetic of positions elsewhere instead of overflowing.
  return {static_cast<int32_t>(int64_t{pos.x} + dh), static_cast<int32_t>(int64_t{pos.y} + dv)};
}

void ModelElement::set_is_top(bool b)
{
  (void)b;
  m_signal_notify.emit("is-top");
}

bool ModelElement::get_is_in_process() const
{
  // No kind overrides this test, so the ancestors' flags are read directly,
  // in a loop rather than by recursion through a long line of ancestors.
  if (in_process)
    return true;
  for (ElementPtr p = get_parent(); p; p = p->get_parent())
    if (p->in_process)
      return true;
  return false;
}

Rectangle ModelElement::get_rect()
{
  return {0, 0, 0, 0};
}

void ModelElement::set_role(int32_t role)
{
  m_role = role;
  // Seeks by role and neighbour memos depend on roles, so both are invalidated before listeners
  // hear of the change.
  chains_changed();
  NeighbourMemo::reordered();
  m_signal_notify.emit("role");
}

bool ModelElement::is_own_type(const ModelElement& other) const
{
  return other.get_kind() == get_kind();
}

// --- chain ------------------------------------------------------------------

uint64_t ModelElement::chain_generation()
{
  return g_chain_generation.load(std::memory_order_relaxed);
}

void ModelElement::chains_changed()
{
  g_chain_generation.fetch_add(1, std::memory_order_relaxed);
}

void ModelElement::relink_parent(std::weak_ptr<ModelElement> parent)
{
  // Only the presence of a parent can change a role (a text's).
  const bool presence = m_parent.expired() != parent.expired();
  m_parent = std::move(parent);
  // Only an element listed in some parent's children affects neighbour order.
  if (!m_listed_by.expired())
    NeighbourMemo::reordered();
  if (presence)
    chains_changed();
}

const ModelElement* ModelElement::first_() const
{
  const uint64_t generation = chain_generation();
  // Back to the head, or to an element that knows it in this generation.
  const ModelElement* known = this;
  int32_t steps = 0;
  // Walks back until it reaches an element stamped in this generation, or reaches the head.
  while (known->m_first_generation != generation && known->m_prev) {
    known = known->m_prev;
    ++steps;
  }
  followed(steps);
  // An unstamped element with no m_prev is the head: it is its own first and has index 0.
  if (known->m_first_generation != generation) {
    known->m_first_memo = known;
    known->m_index_memo = 0;
    known->m_first_generation = generation;
  }
  const ModelElement* first = known->m_first_memo;
  int32_t index = known->m_index_memo + steps;
  // Stamps every element walked over, with indices that count down towards known. For chain
  // A-B-C-D with no stamps, a call on D takes 3 steps to A, so D gets index 3, C gets 2 and B gets
  // 1. A later call on C then takes 0 steps.
  for (const ModelElement* e = this; e != known; e = e->m_prev, --index) {
    e->m_first_memo = first;
    e->m_index_memo = index;
    e->m_first_generation = generation;
  }
  return first;
}

const ModelElement* ModelElement::seek_(ModelElementKind kind, int32_t role,
                                        bool (*is)(const ModelElement&)) const
{
  // Returns the first element of this chain that satisfies is and has role (any role for
  // ANY_ROLE). Memos live on the head, one per kind, and are cleared when the head's seek stamp is
  // outdated.
  const ModelElement* head = first_();
  const auto accepts = [&](const ModelElement& e) {
    return is(e) && (role == ANY_ROLE || e.get_role() == role);
  };
  const uint64_t generation = chain_generation();
  if (head->m_seek_generation != generation) {
    head->m_seek_memo.clear();
    head->m_seek_generation = generation;
  }
  auto memo = std::find_if(head->m_seek_memo.begin(), head->m_seek_memo.end(),
                           [kind](const SeekMemo& m) { return m.kind == kind; });
  // The memo is keyed by kind alone, so for the rest of this generation a kind answers with the
  // matches of whichever is it was first built with.
  if (memo == head->m_seek_memo.end()) {
    // A short walk costs less than remembering what it met.
    constexpr int SHORT_WALK = 32;
    const ModelElement* e = head;
    // A match within the first 32 elements returns without building a memo, and a chain that ends
    // within 32 elements returns null. Only a longer walk pays for the full pass below.
    for (int walked = 0; e && walked < SHORT_WALK; e = e->m_next.get(), ++walked) {
      followed(1);
      if (accepts(*e))
        return e;
    }
    if (!e)
      return nullptr;
    SeekMemo found;
    found.kind = kind;
    for (e = head; e; e = e->m_next.get()) {
      followed(1);
      if (!is(*e))
        continue;
      if (!found.any)
        found.any = e;
      // try_emplace keeps the first element met for each role.
      found.by_role.try_emplace(e->get_role(), e);
    }
    // get_role() may have sought another kind in this chain meanwhile.
    head->m_seek_memo.push_back(std::move(found));
    memo = std::prev(head->m_seek_memo.end());
  }
  if (role == ANY_ROLE)
    return memo->any;
  const auto it = memo->by_role.find(role);
  return it == memo->by_role.end() ? nullptr : it->second;
}

ModelElement::ElementPtr ModelElement::get_first() const
{
  return first_()->self();
}

ModelElement::ElementPtr ModelElement::get_last() const
{
  const ModelElement* e = this;
  uint64_t steps = 0;
  // Walks forward from this element rather than from the head, so a call on the tail costs
  // nothing.
  for (; e->m_next; ++steps)
    e = e->m_next.get();
  followed(steps);
  return e->self();
}

int32_t ModelElement::get_index() const
{
  (void)first_();
  // first_() stamps this element, so m_index_memo holds its 0-based place in the current
  // generation.
  return m_index_memo;
}

ModelElement::ElementPtr ModelElement::nth(int32_t n) const
{
  if (n < 0)
    return nullptr;
  ElementPtr e = get_first();
  // Counts from the head, so an index past the end yields null. For example, n = 2 gives
  // head->next->next.
  for (; e && n > 0; --n) {
    followed(1);
    e = e->m_next;
  }
  return e;
}

ModelElement::ElementPtr ModelElement::add(const ElementPtr& elm)
{
  VK_CHECK_VAL(elm != nullptr, self());
  // Appending a non-head, or the head of this very chain, would link a ring
  // that no walk along the chain ever leaves. (Searching elm's chain keeps
  // appending a single element cheap.)
  VK_CHECK_VAL(elm->m_prev == nullptr, self());
  VK_CHECK_VAL(!elm->has_elm(*this), self());
  // The whole chain headed by elm is appended. The returned self() is this element, which is not
  // necessarily the head.
  const ElementPtr tail = get_last();
  tail->m_next = elm;
  elm->m_prev = tail.get();
  chains_changed();
  return self();
}

ModelElement::ElementPtr ModelElement::add_after(const ElementPtr& tail, const ElementPtr& elm)
{
  // A given tail with no successor is taken as the end of this chain, which spares add's walk. A
  // null tail, or one that has a successor, falls back to add.
  if (!tail || tail->m_next)
    return add(elm);
  VK_CHECK_VAL(elm != nullptr, self());
  VK_CHECK_VAL(elm->m_prev == nullptr, self());
  VK_CHECK_VAL(!elm->has_elm(*this), self());
  tail->m_next = elm;
  elm->m_prev = tail.get();
  chains_changed();
  return self();
}

ModelElement::ElementPtr ModelElement::insert_at(const ElementPtr& elm, int32_t index)
{
  const ElementPtr first = get_first();
  VK_CHECK_VAL(elm != nullptr, first);
  VK_CHECK_VAL(elm->m_prev == nullptr, first);
  VK_CHECK_VAL(!elm->has_elm(*this), first);
  // Inserts the whole chain headed by elm, up to its tail, so that elm lands at place index.
  const ElementPtr tail = elm->get_last();
  // When index <= 0, elm's chain goes in front and elm becomes the head that is returned.
  // Otherwise the old head is returned.
  if (index <= 0) {
    tail->m_next = first;
    first->m_prev = tail.get();
    chains_changed();
    return elm;
  }
  // For A-B-C with X inserted at index 1, before is A and after is B, giving A-X-B-C. An index
  // past the end appends after the last element.
  ElementPtr before = nth(index - 1);
  if (!before)
    before = get_last();
  ElementPtr after = std::move(before->m_next);
  if (after)
    after->m_prev = tail.get();
  tail->m_next = std::move(after);
  before->m_next = elm;
  elm->m_prev = before.get();
  chains_changed();
  return first;
}

ModelElement::ElementPtr ModelElement::unlink(ModelElement*& prev)
{
  prev = m_prev;
  // Moving m_next out first makes this element stop owning its successor before the neighbours are
  // joined.
  ElementPtr next = std::move(m_next);
  m_prev = nullptr;
  if (next)
    next->m_prev = prev;
  // Before anything is asked of the chain again.
  chains_changed();
  // prev->m_next may have held the last strong reference to this element, so callers keep their
  // own reference across this call.
  if (prev)
    prev->m_next = next;
  return next;
}

ModelElement::ElementPtr ModelElement::remove_()
{
  const ElementPtr keep = self();
  ModelElement* prev = nullptr;
  ElementPtr next = unlink(prev);
  // The rest of the chain is reported by its head: prev's head when there was a prev, otherwise
  // the old successor. The result is null when this element stood alone.
  return prev ? prev->get_first() : next;
}

ModelElement::ElementPtr ModelElement::to_first()
{
  const ElementPtr me = self();
  if (!m_prev)
    return me;
  // For A-B-C, to_first on C first leaves A-B, then appends that chain after C, giving C-A-B. C is
  // the returned head.
  const ElementPtr head = remove_();
  return me->add(head);
}

void ModelElement::foreach(const ElementFunc& fn)
{
  ElementPtr e = self();
  while (e) {
    followed(1);
    // The successor is taken before fn runs, so fn may unlink e without ending the walk.
    ElementPtr next = e->m_next;
    fn(e);
    e = std::move(next);
  }
}

bool ModelElement::has_elm(const ModelElement& elm) const
{
  // Searches the whole chain from its head, not only from this element on.
  for (const ModelElement* e = get_first().get(); e; e = e->m_next.get(), followed(1))
    if (e == &elm)
      return true;
  return false;
}

ModelElement::ElementPtr ModelElement::to_role(int32_t role) const
{
  for (ElementPtr e = get_first(); e; e = e->m_next, followed(1))
    if (e->get_role() == role)
      return e;
  return nullptr;
}

std::vector<ModelElement::ElementPtr>
ModelElement::extract_if(const std::function<bool(const ModelElement&)>& pred, int32_t role,
                         bool all) const
{
  std::vector<ElementPtr> found;
  for (ElementPtr e = get_first(); e; e = e->m_next, followed(1)) {
    if (!pred(*e) || (role != ANY_ROLE && e->get_role() != role))
      continue;
    found.push_back(e);
    if (!all)
      break;
  }
  return found;
}

ModelElement::ElementPtr
ModelElement::to_endrole_if(const std::function<bool(const ModelElement&)>& pred, int32_t dir) const
{
  const int64_t step = dir < 0 ? -1 : 1;
  ElementPtr last;
  // Tries roles 1, 2, 3 and so on (or -1, -2 and so on), stopping at the first role with no match,
  // and keeps the first match of the last role found. With roles 1 and 2 present and 3 absent, dir
  // > 0 gives the role-2 element, and a gap in the roles ends the search. The 64-bit counter
  // cannot overflow.
  for (int64_t role = step; std::abs(role) <= std::numeric_limits<int32_t>::max(); role += step) {
    const auto found = extract_if(pred, static_cast<int32_t>(role), false);
    if (found.empty())
      break;
    last = found.front();
  }
  return last;
}

bool ModelElement::get_is_endrole() const
{
  const auto own = [this](const ModelElement& e) { return is_own_type(e); };
  const int32_t role = get_role();
  // For a nonzero role, the sign of the role picks the direction, and the element is the end only
  // if it is the one found for the farthest role in that run of roles.
  if (role != 0)
    return to_endrole_if(own, role).get() == this;
  // Role 0 counts as the end only when no element of the same type has role 1 or -1.
  return extract_if(own, 1, false).empty() && extract_if(own, -1, false).empty();
}

// --- cell-map membership ----------------------------------------------------

ModelElement::ElementPtr ModelElement::inserted(ModelElementCells& cells, const CellPos& at)
{
  set_cells(cells);
  // An invalid at makes the position come from an identity search of the map. If that search also
  // fails, pos keeps its old value.
  if (at.get_is_valid()) {
    pos = at;
  } else {
    const CellPos found = cells.get_pos(self());
    if (found.get_is_valid())
      pos = found;
  }
  stored = true;
  // on_insert runs before the element joins its parent's list.
  on_insert();
  join_parent();
  return self();
}

ModelElement::ElementPtr ModelElement::remove(ModelElementCells& cells)
{
  removed_from(cells);
  // Leaves the parent and the map state first, then leaves the chain, and returns the new head of
  // the remaining chain.
  return remove_();
}

ModelElement::ElementPtr ModelElement::remove(ModelElementCells& cells, const ElementPtr& head)
{
  // A known head that is neither this element nor missing, with this element not the head, stays
  // the head, which spares remove_'s walk back to it. keep holds this element alive across unlink.
  if (!head || head.get() == this || !m_prev)
    return remove(cells);
  removed_from(cells);
  const ElementPtr keep = self();
  ModelElement* prev = nullptr;
  (void)unlink(prev);
  return head;
}

void ModelElement::removed_from(ModelElementCells& cells)
{
  set_cells(cells);
  stored = false;
  // The element leaves its parent's list before on_remove runs.
  in_process = false;
  leave_parent();
  on_remove();
}

void ModelElement::link_as_chain(const std::vector<ElementPtr>& chain)
{
  // Links are set only on the listed elements, in vector order: the first has no prev and the last
  // has no next.
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i]->m_prev = i > 0 ? chain[i - 1].get() : nullptr;
    chain[i]->m_next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
  }
  chains_changed();
}

void ModelElement::unlink()
{
  // Drops ownership of the successor and the back link. The links held by the neighbours are left
  // as they are.
  m_next.reset();
  m_prev = nullptr;
  chains_changed();
}

void ModelElement::update_pos(ModelElementCells& cells)
{
  // Gives (-1, -1) when the map does not hold this very object.
  pos = cells.get_pos(self());
  NeighbourMemo::reordered();
}

// --- parent and children ----------------------------------------------------

void ModelElement::prune_children()
{
  std::erase_if(m_children, [](const std::weak_ptr<ModelElement>& w) { return w.expired(); });
  // The size after compaction is the baseline for join_parent's doubling test.
  m_pruned_size = m_children.size();
  children_reordered();
}

size_t ModelElement::child_place(const ModelElement& child) const
{
  // Below this many entries a walk costs less than the map.
  constexpr size_t LONG_LIST = 32;
  // The list size stands for "not found". Lists shorter than 32 are walked; longer ones build a
  // map of the live entries on first use.
  const size_t none = m_children.size();
  if (m_children.size() < LONG_LIST) {
    for (size_t i = 0; i < m_children.size(); ++i)
      if (m_children[i].lock().get() == &child)
        return i;
    return none;
  }
  if (!m_child_places) {
    m_child_places = std::make_unique<std::unordered_map<const ModelElement*, size_t>>();
    m_child_places->reserve(m_children.size());
    for (size_t i = 0; i < m_children.size(); ++i)
      if (const auto live = m_children[i].lock())
        (*m_child_places)[live.get()] = i;
  }
  const auto it = m_child_places->find(&child);
  // An entry whose child died may name another element made at its address
  // since: only a live entry naming child counts.
  if (it == m_child_places->end() || it->second >= m_children.size() ||
      m_children[it->second].lock().get() != &child)
    return none;
  return it->second;
}

void ModelElement::join_parent()
{
  const ElementPtr p = get_parent();
  if (!p)
    return;
  p->complete_children();
  // Dead children are dropped once the list has doubled since the last
  // time, so that a parent of thousands of children joins each in constant
  // time.
  if (p->m_children.size() >= 2 * std::max<size_t>(p->m_pruned_size, 16))
    p->prune_children();
  if (m_listed_by.lock() == p)
    return;
  // An element that never joined a list can only be in one that dup()
  // copied; everywhere else the list must be searched.
  if ((m_ever_listed || p->m_children_copied) && p->child_place(*this) < p->m_children.size()) {
    m_listed_by = p;
    return;
  }
  p->m_children.push_back(weak_from_this());
  if (p->m_child_places)
    (*p->m_child_places)[this] = p->m_children.size() - 1;
  m_listed_by = p;
  m_ever_listed = true;
  NeighbourMemo::joined(*this, *p);
}

void ModelElement::leave_parent()
{
  const ElementPtr p = get_parent();
  if (!p)
    return;
  p->complete_children();
  // The entry is emptied where it stands: the others keep their places,
  // and the next compaction drops it.
  const size_t at = p->child_place(*this);
  NeighbourMemo::reordered();
  if (at < p->m_children.size()) {
    // Resetting the entry in place keeps every other index, and so m_child_places, correct.
    p->m_children[at].reset();
    if (p->m_child_places)
      p->m_child_places->erase(this);
  }
  if (m_listed_by.lock() == p)
    m_listed_by.reset();
}

bool ModelElement::get_is_parent() const
{
  complete_children();
  // Dead entries do not count, so a list holding only emptied entries reports false.
  return std::any_of(m_children.begin(), m_children.end(),
                     [](const std::weak_ptr<ModelElement>& w) { return !w.expired(); });
}

ModelElement::ElementPtr ModelElement::get_a_child() const
{
  const auto children = get_children();
  return children.empty() ? nullptr : children.front();
}

bool ModelElement::contains(const ModelElement& elm) const
{
  // A depth-first search over all descendants. seen stops an element reached along two paths from
  // being expanded twice, and the reversed insert makes the first child come off the stack first.
  std::vector<ElementPtr> todo = get_children();
  std::unordered_set<const ModelElement*> seen;
  while (!todo.empty()) {
    const ElementPtr e = std::move(todo.back());
    todo.pop_back();
    if (e.get() == &elm)
      return true;
    if (!seen.insert(e.get()).second)
      continue;
    const auto children = e->get_children();
    todo.insert(todo.end(), children.rbegin(), children.rend());
  }
  return false;
}

void ModelElement::each_siblings(const ElementFunc& fn) const
{
  const ElementPtr p = get_parent();
  if (!p)
    return;
  const int32_t role = get_role();
  for (const auto& child : p->get_children()) {
    const ModelElement& c = *child;
    // Siblings share this element's parent, kind and role, and this element itself is skipped.
    if (&c != this && c.get_kind() == get_kind() && c.get_role() == role)
      fn(child);
  }
}

// --- derived values ---------------------------------------------------------

int32_t ModelElement::get_mwidth() const
{
  // dh is an extension past the first cell, so a dh of 0 gives a width of 1.
  return span(dh);
}

int32_t ModelElement::get_mheight() const
{
  return span(dv);
}

std::shared_ptr<CellRange> ModelElement::get_range() const
{
  // Spans pos to get_endpos(), both ends inclusive.
  return CellRange::create(pos, get_endpos());
}

} // namespace velkaro
