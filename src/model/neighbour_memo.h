#pragma once
// The neighbours above and below that ModelElement::get_upper() and
// get_lower() find by the order among siblings, remembered while a
// NeighbourMemo lives on the calling thread. They follow from the parent,
// the kind, the role, the direction and the place alone (siblings at one
// place are neither above nor below each other), so thousands of siblings
// standing in one crowded cell share one walk of their siblings instead
// of a walk each.
//
// A child joining its parent's list comes last in the siblings' order:
// each remembered neighbour among its siblings is weighed against it as
// the walk would have met it, so that a run of pastes storing thousands of
// siblings one after the other keeps what it found. Any other change to
// the order (a child leaving a list or linked to another parent, a role
// changed, elements moved to other cells, a list filled late) forgets
// everything remembered. A neighbour remembered for a parent that has died
// since is not taken for one of another element made at its address.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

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
  // Remembers for key the neighbour found among the children of parent
  // (the key's parent).
  void remember(const Key& key, const std::shared_ptr<ModelElement>& parent,
                const std::shared_ptr<ModelElement>& neighbour);

  // For ModelElement: child, standing where it was stored, joined the end
  // of the list of parent's children; the order among siblings changed
  // otherwise. Each memo living on this thread hears it.
  static void joined(const ModelElement& child, const ModelElement& parent);
  static void reordered();

private:
  struct Found {
    std::weak_ptr<ModelElement> parent;
    std::shared_ptr<ModelElement> neighbour;
  };
  void weigh(const ModelElement& child, const ModelElement& parent);

  // By parent, so that a join weighs only the answers among its siblings.
  std::unordered_map<const ModelElement*, std::map<Key, Found>> m_found;
  NeighbourMemo* m_outer;
};

} // namespace velkaro
