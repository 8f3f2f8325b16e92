/*
 * Checks the kind of each class-diagram element: the class element and the five connector kinds in
 * the cls room. The text element keeps the model's text kind.
 */
#include <gtest/gtest.h>

#include "cls/doc/aggregation_connector_element.h"
#include "cls/doc/association_connector_element.h"
#include "cls/doc/class_element.h"
#include "cls/doc/composition_connector_element.h"
#include "cls/doc/dependency_connector_element.h"
#include "cls/doc/generalization_connector_element.h"
#include "model/text_element.h"
#include "support/kinds_for_test.h"

namespace velkaro {
namespace {

using Table = test::KindTable<ClsClassElement, ClsAssociationConnectorElement, ClsGeneralizationConnectorElement,
                              ClsAggregationConnectorElement, ClsDependencyConnectorElement,
                              ClsCompositionConnectorElement>;

TEST(ClsKinds, EachClassReportsAKindOfItsOwn)
{
  Table::expect_own_kinds(ModelKindRoom::cls);
  // The class diagram's texts are the model's.
  EXPECT_EQ(std::make_shared<ModelTextElement>()->get_kind(), model_kind(ModelKind::text));
}

// is-a-kind-of answers are compared with inheritance from the abstract connector.
TEST(ClsKinds, IsAKindOfAgreesWithTheClasses)
{
  Table::expect_is_a_kind_of_agrees_for_all<ClsAbstractConnectorElement>();
}

} // namespace
} // namespace velkaro
