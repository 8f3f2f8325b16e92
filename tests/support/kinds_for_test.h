#pragma once
// Checks shared by each room's kinds test: every class of a list reports a
// kind of its own, its KIND, and is_a_kind_of<U>() answers what the class
// hierarchy answers, U each class of the list, the model's element and text
// or one of the room's abstract classes.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/element.h"
#include "model/text_element.h"

namespace velkaro::test {

template <class... Concrete>
struct KindTable {
  // Each concrete class, made fresh.
  static std::vector<std::shared_ptr<ModelElement>> elements()
  {
    return {std::make_shared<Concrete>()...};
  }

  // The kinds of a room's classes: distinct, each its class's KIND, in room.
  static void expect_own_kinds(ModelKindRoom room)
  {
    std::set<ModelElementKind> seen;
    const auto elms = elements();
    const ModelElementKind kinds[] = {Concrete::KIND...};
    for (size_t i = 0; i < elms.size(); ++i) {
      const ModelElementKind kind = elms[i]->get_kind();
      EXPECT_EQ(kind, kinds[i]) << elms[i]->get_type_name();
      EXPECT_EQ(kind.room, room) << elms[i]->get_type_name();
      EXPECT_TRUE(seen.insert(kind).second) << elms[i]->get_type_name() << " shares its kind";
    }
  }

  // is_a_kind_of<Asked>() of every element agrees with dynamic_cast.
  template <class Asked>
  static void expect_is_a_kind_of_agrees()
  {
    for (const auto& e : elements())
      EXPECT_EQ(is_a_kind_of<Asked>(*e), dynamic_cast<const Asked*>(e.get()) != nullptr)
        << e->get_type_name();
  }

  // The same asked for the model's element, its text, each concrete class
  // and each of the room's Abstract classes.
  template <class... Abstract>
  static void expect_is_a_kind_of_agrees_for_all()
  {
    expect_is_a_kind_of_agrees<ModelElement>();
    expect_is_a_kind_of_agrees<ModelTextElement>();
    (expect_is_a_kind_of_agrees<Concrete>(), ...);
    (expect_is_a_kind_of_agrees<Abstract>(), ...);
  }
};

} // namespace velkaro::test
