/*
 * A separator's first cell is created on a frame line and reaches that line through its parent and
 * its text through its children. It is blocked by the separator share rule, and only elements of
 * its exact kind count as alike.
 */
#include "seq/doc/separator.h"

#include "common/check.h"
#include "seq/doc/frag_line.h"
#include "seq/doc/share_rules.h"
#include "seq/doc/text_element.h"

namespace velkaro {

std::shared_ptr<SeqSeparator> SeqSeparator::create_with_fl(const ElementPtr& fl)
{
  VK_CHECK_VAL(fl != nullptr, nullptr);
  auto sp = create();
  sp->set_parent(fl);
  return sp;
}

std::shared_ptr<SeqFragLine> SeqSeparator::get_fl() const
{
  return std::dynamic_pointer_cast<SeqFragLine>(get_parent());
}

std::shared_ptr<SeqTextElement> SeqSeparator::get_text_elm() const
{
  return a_child_of<SeqTextElement>(ANY_ROLE);
}

std::vector<ModelElement::ElementPtr> SeqSeparator::obstacles()
{
  return seq_pattern_obstacles(SeqShareKind::separator, *this);
}

bool SeqSeparator::get_tests_alike(const ModelElement& other) const
{
  // get_kind is exact, so a separator line, which has its own KIND, is not alike to a separator
  // even though is_of_kind accepts it.
  return other.get_kind() == get_kind();
}

} // namespace velkaro
