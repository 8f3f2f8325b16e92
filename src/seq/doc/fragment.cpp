#include "seq/doc/fragment.h"

#include <array>
#include <string_view>

#include "seq/doc/frag_line.h"
#include "seq/doc/share_rules.h"
#include "seq/doc/text_element.h"

namespace velkaro {
namespace {

// Tried in this order; the first one the text starts with is the operator.
constexpr std::array<const char*, 12> operators{
    "ref",    "alt",    "opt", "par",    "loop",     "break",
    "critical", "assert", "neg", "ignore", "consider", "unknown",
};

constexpr const char* NO_OPERATOR = "unknown";

} // namespace

std::shared_ptr<SeqTextElement> SeqFragment::get_text_elm() const
{
  return seek<SeqTextElement>(ANY_ROLE);
}

std::string SeqFragment::get_text() const
{
  const auto text = get_text_elm();
  return text ? text->get_text() : std::string();
}

std::shared_ptr<SeqFragLine> SeqFragment::get_bottom_right() const
{
  // One walk of the children: following the edge down from its first line
  // would walk them all again at each step. The corner lies below-right of
  // every other vertical line, so the line nothing lies below-right of is
  // it, whatever the order of the list.
  std::shared_ptr<SeqFragLine> corner;
  for (const ElementPtr& child : get_children()) {
    if (child->get_kind() != SeqFragLine::KIND || child->get_role() != 1)
      continue;
    if (!corner || poscmp(corner->pos, child->pos) < 0)
      corner = std::static_pointer_cast<SeqFragLine>(child);
  }
  return corner;
}

const char* SeqFragment::get_operator() const
{
  const std::string text = get_text();
  const std::string_view view(text);
  for (const char* keyword : operators)
    if (view.starts_with(keyword))
      return keyword;
  return NO_OPERATOR;
}

std::vector<ModelElement::ElementPtr> SeqFragment::obstacles()
{
  return seq_pattern_obstacles(SeqShareKind::fragment, *this);
}

bool SeqFragment::get_tests_alike(const ModelElement& other) const
{
  return other.get_kind() == get_kind();
}

} // namespace velkaro
