#pragma once
// ClsKind: the class diagram's element classes as kinds (see
// model/element_kind.h), each class's KIND. connector is the KIND of the
// base ClsAbstractConnectorElement, which no element reports. The class
// diagram's texts are the model's own (ModelTextElement).

#include <cstdint>

#include "model/element_kind.h"

namespace velkaro {

enum class ClsKind : uint8_t {
  klass,
  connector,
  association,
  generalization,
  aggregation,
  dependency,
  composition,
};

constexpr ModelElementKind cls_kind(ClsKind kind)
{
  return {ModelKindRoom::cls, static_cast<uint8_t>(kind)};
}

} // namespace velkaro
