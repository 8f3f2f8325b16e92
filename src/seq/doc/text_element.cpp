/*
 * Holds the sequence diagram's text element: how it is made with an optional parent, how it picks
 * a parent when placed, its alignment, what blocks its placement and how it is read and written.
 * pick_parent() keeps an existing parent; otherwise it searches the chain at the cell, or the
 * cells beside the cursor, and ends with set_align(). on_insert() runs set_align() again, because
 * alignment follows only the stored parent. obstacles() uses the shared text rule except on a
 * separator's cell.
 */
#include "seq/doc/text_element.h"

#include <cstdint>
#include <memory>

#include "model/serializing_reader.h"
#include "model/serializing_writer.h"
#include "model/paste_run.h"
#include "model/workspace.h"
#include "seq/doc/frag_line.h"
#include "seq/doc/life_head.h"
#include "seq/doc/message.h"
#include "seq/doc/msg_line.h"
#include "seq/doc/separator.h"
#include "seq/doc/share_rules.h"

namespace velkaro {

std::shared_ptr<SeqTextElement> SeqTextElement::create()
{
  return std::make_shared<SeqTextElement>();
}

std::shared_ptr<SeqTextElement> SeqTextElement::create_with_parent(const ElementPtr& parent)
{
  auto text = create();
  text->set_parent(parent);
  return text;
}

std::shared_ptr<SeqTextElement> SeqTextElement::create_with_text(const ElementPtr& parent,
                                                                 const std::string& text)
{
  auto e = create_with_parent(parent);
  e->set_text(text);
  return e;
}

SeqTextElement::SeqTextElement()
{
  text_tag = "seq_text";
}

void SeqTextElement::set_align()
{
  // The stored parent, whatever a kind's get_parent() would compute.
  const ElementPtr parent = ModelElement::get_parent();
  align = ModelAlign::CENTER;
  if (!parent || is_a_kind_of<SeqLifeHead>(*parent))
    valign = ModelAlign::CENTER;
  else if (is_a_kind_of<SeqMsgLine>(*parent) || is_a_kind_of<SeqMessage>(*parent))
    valign = ModelAlign::BOTTOM;
  else
    valign = ModelAlign::TOP;
}

void SeqTextElement::pick_parent(ModelWorkspace& ws, const ElementPtr& head)
{
  if (get_parent())
    return;
  ElementPtr parent;
  if (head) {
    // The first of each kind in one walk, which thousands of texts pasted
    // onto a crowded cell share.
    constexpr uint32_t MSG_LINE = 1;
    constexpr uint32_t SEPARATOR = 2;
    constexpr uint32_t TOP_LINE = 3;
    ElementPtr first[3];
    // Only a head that is the chain at the cursor walks under the shared key. Any other head is
    // walked with key 0.
    ws.get_paste_run().walk_chain(
      ws.cursor, ws.elm_at(ws.cursor) == head ? uint64_t{seq_walk_text_parent} : uint64_t{0}, head,
      [](const ModelElement& e) {
        if (is_a_kind_of<SeqMsgLine>(e))
          return MSG_LINE;
        if (is_a_kind_of<SeqSeparator>(e))
          return SEPARATOR;
        return is_a_kind_of<SeqFragLine>(e) && e.get_role() == 0 ? TOP_LINE : 0U;
      },
      [&first](const ElementPtr& e, uint32_t found) {
        // Only the first element of each kind is kept. The walk stops at the first message line,
        // which wins over everything else; separators and top lines let it go on.
        if (!first[found - 1])
          first[found - 1] = e;
        return found != MSG_LINE;
      });
    // The order of preference is message line, then separator, then top-left frame line. A chain
    // holding a separator and then a message line gives the message line.
    parent = first[MSG_LINE - 1];
    if (!parent)
      parent = first[SEPARATOR - 1];
    if (!parent)
      if (const auto line = std::static_pointer_cast<SeqFragLine>(first[TOP_LINE - 1]); line && line->is_topleft)
        parent = line;
  } else {
    // A text beside the anchor of a message, on the side the message runs.
    for (const int32_t a : {1, -1}) {
      // For a = 1 this looks one cell to the left for a message running right (role 1); for a = -1
      // it looks one cell to the right for role -1.
      ws.move_h(-a);
      if (const ElementPtr beside = ws.get_c_elm())
        ws.get_paste_run().walk_chain(
          ws.cursor, a == 1 ? seq_walk_message_right : seq_walk_message_left, beside,
          [a](const ModelElement& e) { return is_a_kind_of<SeqMessage>(e) && e.get_role() == a ? 1U : 0U; },
          [&parent](const ElementPtr& e, uint32_t) {
            parent = e;
            return false;
          });
      // Moving back after each side leaves the cursor where it started, even when the loop breaks.
      ws.move_h(a);
      if (parent)
        break;
    }
  }
  if (parent)
    set_parent(parent);
  set_align();
}

std::vector<ModelElement::ElementPtr> SeqTextElement::obstacles()
{
  const ElementPtr head = get_c_elm();
  std::vector<ElementPtr> found;
  // A separator's cell takes the text as the separator's own. The shared rule table is bypassed
  // here.
  if (head && head->has<SeqSeparator>(ANY_ROLE)) {
    // It becomes the separator's text; only a free text there is in its
    // way, since a free text shares its cell with no other text.
    for (ElementPtr e = head; e; e = e->get_next())
      if (e.get() != this && !e->get_parent() && is_a_kind_of<ModelTextElement>(*e))
        found.push_back(e);
    return found;
  }
  seq_chain_obstacles(SeqShareKind::text, *this, head, found);
  return found;
}

bool SeqTextElement::get_tests_alike(const ModelElement& other) const
{
  // The placement test reads only the kind, so any element of the same kind is tested alike.
  return other.get_kind() == get_kind();
}

void SeqTextElement::vwrite()
{
  write_base(text_tag, [this] {
    if (SerializingWriter* writer = get_writer())
      (void)writer->write_text(get_text());
  });
}

void SeqTextElement::read_in_top()
{
  if (SerializingReader* reader = get_reader())
    read_text(*reader);
}

void SeqTextElement::on_insert()
{
  set_align();
}

} // namespace velkaro
