#pragma once
// StmKind: the state machine's element classes as kinds (see
// model/element_kind.h), each class's KIND. line and point are the KINDs
// of the bases StmLineElms and StmPointElms, which no element reports.

#include <cstdint>

#include "model/element_kind.h"

namespace velkaro {

enum class StmKind : uint8_t {
  composite,
  line,
  transaction,
  concurrent,
  point,
  begin_state,
  sink_state,
  entry,
  exit,
  terminate,
  history,
  junction,
  conditional,
  text,
};

constexpr ModelElementKind stm_kind(StmKind kind)
{
  return {ModelKindRoom::stm, static_cast<uint8_t>(kind)};
}

} // namespace velkaro
