#pragma once
// ModelElementKind: what an element is, as one small value asked in
// constant time (ModelElement::get_kind()).
//
// Each room that defines elements numbers its classes in an enum of its own
// (the model's ModelKind here, SeqKind, StmKind, ClsKind beside their
// elements); a kind is such a number with the room it is read in. Every
// concrete element class names its kind in a static KIND and returns it
// from get_kind(); a base class that others derive from (StmPointElms,
// ModelTextElement) names one too, which no element reports but
// ModelElement::is_of_kind() accepts for each class derived from it.
//
// Kinds and type names go together, one kind for each class that names
// itself in get_type_name(): the type names stay what files and the order
// among elements compare, kinds what the code tests an element for.

#include <compare>
#include <cstdint>

namespace velkaro {

// The room whose enum a kind's code is read in.
enum class ModelKindRoom : uint8_t { model, seq, stm, cls };

struct ModelElementKind {
  ModelKindRoom room = ModelKindRoom::model;
  uint8_t code = 0;

  friend constexpr auto operator<=>(const ModelElementKind&, const ModelElementKind&) = default;
};

// The model's own kinds: every element, and the text element. The codes
// from FIRST_FREE on belong to no room's class: elements made elsewhere (a
// test's own) take theirs there.
enum class ModelKind : uint8_t { element, text };
inline constexpr uint8_t MODEL_KIND_FIRST_FREE = 128;

constexpr ModelElementKind model_kind(ModelKind kind)
{
  return {ModelKindRoom::model, static_cast<uint8_t>(kind)};
}

} // namespace velkaro
