#pragma once
// The neighbours above and below that ModelElement::get_upper() and
// get_lower() find by the order among siblings, remembered while a
// NeighbourMemo lives on the calling thread. They follow from the parent,
// the kind, the role, the direction and the place alone (siblings at one
// place are neither above nor below each other), so thousands of siblings
// standing in one crowded cell share one walk of their siblings instead
// of a walk each. The owner changes nothing in the document while the
// memo lives: a move, a link or a removal would leave it stale.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "model/element_kind.h"

namespace velkaro {

class ModelElement;

class NeighbourMemo {
public:
  // Parent, kind, role, whether the neighbour sought lies before the
  // element in the siblings' order, and the element's column and row.
  using Key = std::tuple<const ModelElement*, ModelElementKind, int32_t, bool, int32_t, int32_t>;

  NeighbourMemo();
  ~NeighbourMemo();
  NeighbourMemo(const NeighbourMemo&) = delete;
  NeighbourMemo& operator=(const NeighbourMemo&) = delete;

  // The memo living on this thread, or null.
  static NeighbourMemo* current();
  // The neighbour remembered for key (perhaps none), or null when none is.
  const std::shared_ptr<ModelElement>* find(const Key& key) const;
  void remember(const Key& key, const std::shared_ptr<ModelElement>& neighbour);

private:
  std::map<Key, std::shared_ptr<ModelElement>> m_found;
  NeighbourMemo* m_outer;
};

} // namespace velkaro
