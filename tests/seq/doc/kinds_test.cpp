/*
 * Runs two checks from the shared kind helpers over the eleven sequence element classes listed in
 * Table: one against the seq kind room, and one for is-a-kind-of across those classes.
 */
#include <gtest/gtest.h>

#include "seq/doc/exec_spec.h"
#include "seq/doc/frag_line.h"
#include "seq/doc/fragment.h"
#include "seq/doc/life_head.h"
#include "seq/doc/life_line.h"
#include "seq/doc/message.h"
#include "seq/doc/msg_line.h"
#include "seq/doc/msg_type.h"
#include "seq/doc/sep_line.h"
#include "seq/doc/separator.h"
#include "seq/doc/text_element.h"
#include "support/kinds_for_test.h"

namespace velkaro {
namespace {

using Table = test::KindTable<SeqLifeHead, SeqLifeLine, SeqExecSpec, SeqMessage, SeqMsgLine, SeqMsgType,
                              SeqFragment, SeqFragLine, SeqSeparator, SeqSepLine, SeqTextElement>;

TEST(SeqKinds, EachClassReportsAKindOfItsOwn)
{
  Table::expect_own_kinds(ModelKindRoom::seq);
}

TEST(SeqKinds, IsAKindOfAgreesWithTheClasses)
{
  // The empty template argument list uses the helper's defaults, applied to the classes in Table.
  Table::expect_is_a_kind_of_agrees_for_all<>();
}

} // namespace
} // namespace velkaro
