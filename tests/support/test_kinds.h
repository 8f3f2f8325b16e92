#pragma once
// The kinds of the tests' own element classes, on the model's free codes
// (model/element_kind.h): one each, so that no two meet in one program.

#include <cstdint>

#include "model/element_kind.h"

namespace velkaro::test {

enum class TestKind : uint8_t {
  element = MODEL_KIND_FIRST_FREE,
  sub_element,
  other,
  box,
  probe,
  role_text,
  mark,
  resizable_mark,
  route_box,
};

constexpr ModelElementKind test_kind(TestKind kind)
{
  return {ModelKindRoom::model, static_cast<uint8_t>(kind)};
}

} // namespace velkaro::test
