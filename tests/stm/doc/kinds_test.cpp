/*
 * Checks the kinds of the twelve state-machine element classes, listed once in one table: each
 * reports a kind of its own, and is-a-kind-of answers match the classes' inheritance.
 */
#include <gtest/gtest.h>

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
  // The line and point bases are also checked, since transitions, concurrency lines and point
  // states derive from them.
  Table::expect_is_a_kind_of_agrees_for_all<StmLineElms, StmPointElms>();
}

} // namespace
} // namespace velkaro
