#include <gtest/gtest.h>

#include "model/text_element.h"
#include "stm/doc/composite.h"
#include "stm/doc/concurrent.h"
#include "stm/doc/point_elms.h"
#include "stm/doc/text_element.h"
#include "stm/doc/transaction.h"
#include "support/kinds_for_test.h"

namespace velkaro {
namespace {

using Table = test::KindTable<StmComposite, StmTransaction, StmConcurrent, StmBeginState, StmSinkState, StmEntry,
                              StmExit, StmTerminate, StmHistory, StmJunction, StmConditional, StmTextElement>;

TEST(StmKinds, EachClassReportsAKindOfItsOwn)
{
  Table::expect_own_kinds(ModelKindRoom::stm);
}

TEST(StmKinds, IsAKindOfAgreesWithTheClasses)
{
  Table::expect_is_a_kind_of_agrees<ModelElement>();
  Table::expect_is_a_kind_of_agrees<ModelTextElement>();
  Table::expect_is_a_kind_of_agrees<StmComposite>();
  Table::expect_is_a_kind_of_agrees<StmLineElms>();
  Table::expect_is_a_kind_of_agrees<StmTransaction>();
  Table::expect_is_a_kind_of_agrees<StmConcurrent>();
  Table::expect_is_a_kind_of_agrees<StmPointElms>();
  Table::expect_is_a_kind_of_agrees<StmBeginState>();
  Table::expect_is_a_kind_of_agrees<StmSinkState>();
  Table::expect_is_a_kind_of_agrees<StmEntry>();
  Table::expect_is_a_kind_of_agrees<StmExit>();
  Table::expect_is_a_kind_of_agrees<StmTerminate>();
  Table::expect_is_a_kind_of_agrees<StmHistory>();
  Table::expect_is_a_kind_of_agrees<StmJunction>();
  Table::expect_is_a_kind_of_agrees<StmConditional>();
  Table::expect_is_a_kind_of_agrees<StmTextElement>();
}

} // namespace
} // namespace velkaro
