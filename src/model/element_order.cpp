// The order among siblings of one parent, type and role, and the neighbours
// above and below that follow from it.

#include <cstring>
#include <optional>
#include <unordered_set>

#include <glib.h>

#include "model/element.h"
#include "model/neighbour_memo.h"

namespace velkaro {

namespace {

// The innermost memo alive on this thread. Memos nest, and each keeps the one it covered in
// m_outer.
thread_local NeighbourMemo* t_neighbour_memo = nullptr;

} // namespace

// Each memo makes itself current on construction and restores the one it covered on destruction,
// so memos must end in the reverse of the order they began.
NeighbourMemo::NeighbourMemo() : m_outer(t_neighbour_memo)
{
  t_neighbour_memo = this;
}

NeighbourMemo::~NeighbourMemo()
{
  t_neighbour_memo = m_outer;
}

NeighbourMemo* NeighbourMemo::current()
{
  return t_neighbour_memo;
}

// The entry is kept only while its parent still lives at the key's address; otherwise it counts as
// absent. A remembered null neighbour is a valid answer. The pointer returned stays good only
// until m_found changes.
const std::shared_ptr<ModelElement>* NeighbourMemo::find(const Key& key) const
{
  const auto of_parent = m_found.find(std::get<0>(key));
  if (of_parent == m_found.end())
    return nullptr;
  const auto it = of_parent->second.find(key);
  if (it == of_parent->second.end() || it->second.parent.lock().get() != std::get<0>(key))
    return nullptr;
  return &it->second.neighbour;
}

// Overwrites any earlier answer for the same key. The parent is held weakly so that find() can
// tell when it has gone.
void NeighbourMemo::remember(const Key& key, const std::shared_ptr<ModelElement>& parent,
                             const std::shared_ptr<ModelElement>& neighbour)
{
  m_found[std::get<0>(key)].insert_or_assign(key, Found{parent, neighbour});
}

// Every memo in the chain is updated, not only the innermost one.
void NeighbourMemo::joined(const ModelElement& child, const ModelElement& parent)
{
  for (NeighbourMemo* memo = t_neighbour_memo; memo; memo = memo->m_outer)
    memo->weigh(child, parent);
}

// Any order may have changed, so every answer in every memo is dropped.
void NeighbourMemo::reordered()
{
  for (NeighbourMemo* memo = t_neighbour_memo; memo; memo = memo->m_outer)
    memo->m_found.clear();
}

// Updates only the answers with the same parent, kind and role, instead of clearing them. For
// example, take an asker at (3,3) looking before it, with best (0,0), and a child joining at
// (1,1). Then poscmp((3,3),(1,1)) is 1, and poscmp((1,1),(0,0)) is 1, so the child becomes the
// answer.
void NeighbourMemo::weigh(const ModelElement& child, const ModelElement& parent)
{
  const auto of_parent = m_found.find(&parent);
  if (of_parent == m_found.end())
    return;
  const ModelElementKind kind = child.get_kind();
  const int32_t role = child.get_role();
  const std::shared_ptr<ModelElement> joining =
    std::const_pointer_cast<ModelElement>(child.shared_from_this());
  for (auto& [key, found] : of_parent->second) {
    if (std::get<1>(key) != kind || std::get<2>(key) != role)
      continue;
    const bool before = std::get<3>(key);
    // The walk of the siblings meets the new one last: the same test as
    // in upper_(), from the asking element's place.
    const int here = ModelElement::poscmp({std::get<4>(key), std::get<5>(key)}, child.pos);
    const auto& best = found.neighbour;
    if (before ? here >= 1 && (!best || ModelElement::poscmp(child.pos, best->pos) > 0)
               : here < 0 && (!best || ModelElement::poscmp(child.pos, best->pos) < 0))
      found.neighbour = joining;
  }
}

// This is not a strict order. For (0,2) and (2,0) both tests fail, and the result is 1 in either
// order.
int ModelElement::poscmp(const CellPos& a, const CellPos& b)
{
  if ((a.x < b.x && a.y <= b.y) || (a.y < b.y && a.x <= b.x))
    return -1;
  if ((b.x < a.x && b.y <= a.y) || (b.y < a.y && b.x <= a.x))
    return 1;
  // One lies up-right of the other: 1 in either order.
  return a != b ? 1 : 0;
}

// Only logs when cells are missing; the comparison still goes on. Ties on place fall to the type
// name, then to the role.
int ModelElement::elmcmp(const ModelElement& elm1, const ModelElement& elm2)
{
  if (!elm1.get_cells() || !elm2.get_cells())
    g_debug("element:98: elm hasnt cells compared!");
  if (&elm1 == &elm2)
    return 0;
  if (const int by_place = poscmp(elm1.pos, elm2.pos))
    return by_place;
  if (const int by_name = std::strcmp(elm1.get_type_name(), elm2.get_type_name()))
    return by_name;
  const int32_t r1 = elm1.get_role();
  const int32_t r2 = elm2.get_role();
  return r1 < r2 ? -1 : (r1 > r2 ? 1 : 0);
}

// Flipping swaps up and down. A memo is consulted only when the element has a parent, and a null
// result is remembered too.
ModelElement::ElementPtr ModelElement::upper_(bool up) const
{
  const bool before = up != get_flip();
  NeighbourMemo* const memo = NeighbourMemo::current();
  std::optional<NeighbourMemo::Key> key;
  ElementPtr parent;
  if (memo) {
    parent = get_parent();
    if (parent) {
      key.emplace(parent.get(), get_kind(), get_role(), before, pos.x, pos.y);
      if (const ElementPtr* found = memo->find(*key))
        return *found;
    }
  }
  ElementPtr best;
  each_siblings([&](const ElementPtr& c) {
    if (before) {
      if (elmcmp(*this, *c) >= 1 && (!best || elmcmp(*c, *best) > 0))
        best = c;
    } else if (elmcmp(*this, *c) < 0 && (!best || elmcmp(*c, *best) < 0)) {
      best = c;
    }
  });
  if (key)
    memo->remember(*key, parent, best);
  return best;
}

ModelElement::ElementPtr ModelElement::walk_to_end(bool up) const
{
  ElementPtr e = self();
  std::unordered_set<const ModelElement*> seen{e.get()};
  // The seen set ends the walk when a neighbour comes round again, returning the last element
  // reached.
  while (!(up ? e->get_is_top() : e->get_is_bottom())) {
    ElementPtr next = up ? e->get_upper() : e->get_lower();
    // Siblings up-right of each other name each other as neighbours.
    if (!next || !seen.insert(next.get()).second)
      break;
    e = std::move(next);
  }
  return e;
}

ModelElement::ElementPtr ModelElement::get_bottom() const
{
  return walk_to_end(false);
}

ModelElement::ElementPtr ModelElement::get_top() const
{
  return walk_to_end(true);
}

} // namespace velkaro
