/*
 * A message line cell reaches its message for its direction, its kind and its in-process mark. It
 * also works out what blocks it, stores its arrow point, and takes its size from a text. obstacles
 * combines the shared msg_line rule with a check of the cell behind it against the direction. The
 * point is written only when it is not ANY_ROLE, and a missing attribute reads back as ANY_ROLE,
 * so the two stay round-trip consistent.
 */
#include "seq/doc/msg_line.h"

#include <string>

#include "common/check.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"
#include "model/workspace.h"
#include "seq/doc/message.h"
#include "seq/doc/share_rules.h"
#include "seq/doc/text_element.h"

namespace velkaro {
namespace {

// What a text on the line adds below it.
constexpr double TEXT_GAP = 8.75;

} // namespace

std::shared_ptr<SeqMsgLine> SeqMsgLine::create_with_msg(const ElementPtr& msg)
{
  VK_CHECK_VAL(msg != nullptr, nullptr);
  auto line = create();
  line->set_parent(msg);
  return line;
}

std::shared_ptr<SeqMessage> SeqMsgLine::get_msg() const
{
  return std::dynamic_pointer_cast<SeqMessage>(get_parent());
}

int32_t SeqMsgLine::get_right() const
{
  const auto msg = get_msg();
  return msg ? msg->get_right() : 0;
}

SeqMsgTypeTypes SeqMsgLine::get_msg_type() const
{
  const auto msg = get_msg();
  return msg ? msg->get_msg_type() : SeqMsgTypeTypes::SYNCHRONOUS;
}

void SeqMsgLine::set_in_process(bool b)
{
  const auto msg = get_msg();
  VK_CHECK(msg != nullptr);
  msg->set_in_process(b);
}

bool SeqMsgLine::get_flip() const
{
  // True both for a left-going message and for a line with no message, whose direction is 0.
  return get_right() != 1;
}

std::vector<ModelElement::ElementPtr> SeqMsgLine::obstacles()
{
  // A new line's place among its siblings is where it is tested.
  if (!stored)
    pos = wpos;
  auto found = seq_pattern_obstacles(SeqShareKind::msg_line, *this);
  const auto ws = get_ws();
  if (!ws)
    return found;
  const int32_t r = get_right();
  // Example: with r = 1 at column 5 this looks at column 4, and with r = -1 at column 6. A line
  // without a message (r = 0) looks at its own cell.
  if (const ElementPtr behind = ws->elm_at({wpos.x - r, wpos.y})) {
    const auto msg = behind->seek<SeqMessage>(r);
    if (msg && msg != get_msg())
      found.push_back(msg);
  }
  return found;
}

void SeqMsgLine::write_in_top()
{
  if (SerializingWriter* writer = get_writer(); writer && point != ANY_ROLE)
    (void)writer->write_attribute("point", std::to_string(point));
}

void SeqMsgLine::read_in_top()
{
  SerializingReader* reader = get_reader();
  if (!reader)
    return;
  if (!reader->get_attribute("point")) {
    point = ANY_ROLE;
    return;
  }
  // A present value that does not read as an integer leaves the previous point unchanged.
  if (const auto value = reader->get_attribute_int_required("point"))
    point = *value;
}

Rectangle SeqMsgLine::get_rect()
{
  const auto text = seek<SeqTextElement>(ANY_ROLE);
  if (!text)
    return {0, 0, 0, 0};
  Rectangle r = text->get_rect();
  // Example: a text 20 high gives a rectangle 28.75 high.
  r.height += TEXT_GAP;
  return r;
}

} // namespace velkaro
