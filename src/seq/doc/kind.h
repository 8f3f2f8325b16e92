#pragma once
// SeqKind: the sequence diagram's element classes as kinds (see
// model/element_kind.h), each class's KIND.

#include <cstdint>

#include "model/element_kind.h"

namespace velkaro {

enum class SeqKind : uint8_t {
  life_head,
  life_line,
  exec_spec,
  message,
  msg_line,
  msg_type,
  fragment,
  frag_line,
  separator,
  sep_line,
  text,
};

constexpr ModelElementKind seq_kind(SeqKind kind)
{
  return {ModelKindRoom::seq, static_cast<uint8_t>(kind)};
}

} // namespace velkaro
