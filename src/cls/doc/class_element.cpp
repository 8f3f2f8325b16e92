/*
 * Implements the class box as three text elements, one per compartment, with shown flags for the
 * two blocks and an active text that editing follows. get_rect sums the shown compartments and
 * stores the size in m_rect, and layout centres that stored size, so get_rect must run first for
 * layout to use a current size. insert_block and rm_block move texts between block1 and block2 and
 * re-point active_text_elem so it stays on a shown text. Writing and reading walk the compartments
 * by tag, and dup gives the copy texts of its own.
 */
#include "cls/doc/class_element.h"

#include <algorithm>
#include <string>

#include "common/check.h"
#include "common/text_join.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"
#include "model/text_element.h"

namespace velkaro {
namespace {

// Every compartment starts with the same initial text. Only the tag and alignment differ, and
// read_val later matches child element names against that tag.
std::shared_ptr<ModelTextElement> new_compartment_text(const char* tag, ModelAlign align)
{
  auto text = ModelTextElement::create();
  text->text_tag = tag;
  text->align = align;
  text->set_text(ClsClassElement::INITIAL_TEXT);
  return text;
}

// The rectangle shrunk by d on every side.
Rectangle shrunk(const Rectangle& r, double d)
{
  // Example: shrunk({0, 0, 100, 40}, 5) gives {5, 5, 90, 30}.
  return {r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d};
}

} // namespace

std::shared_ptr<ClsClassElement> ClsClassElement::create()
{
  return std::make_shared<ClsClassElement>();
}

// The initializer of active_text_elem reads name_elem. This works because name_elem is declared
// earlier in the class and is therefore already initialized.
ClsClassElement::ClsClassElement()
    : name_elem(new_compartment_text("name", ModelAlign::CENTER)),
      block1_elem(new_compartment_text("block1", ModelAlign::LEFT)),
      block2_elem(new_compartment_text("block2", ModelAlign::LEFT)),
      active_text_elem(name_elem)
{
  tag = "class";
}

// --- the three texts ---------------------------------------------------------

int ClsClassElement::get_text_elem_index(const ModelElement& text_elem) const
{
  // Matches by address, not by content, so a separate text holding equal words still yields 0.
  if (&text_elem == block1_elem.get())
    return 1;
  if (&text_elem == block2_elem.get())
    return 2;
  return 0;
}

bool ClsClassElement::check_shown(const ModelElement& text_elem) const
{
  if (&text_elem == name_elem.get())
    return true;
  if (&text_elem == block1_elem.get())
    return block1_shown;
  if (&text_elem == block2_elem.get())
    return block2_shown;
  return false;
}

ClsClassElement::TextPtr ClsClassElement::get_text_elem_at(int index) const
{
  switch (index) {
  case 0: return name_elem;
  case 1: return block1_elem;
  case 2: return block2_elem;
  default: return nullptr;
  }
}

bool ClsClassElement::has_text_elem(const ModelElement& text_elem) const
{
  return &text_elem == name_elem.get() || &text_elem == block1_elem.get() ||
         &text_elem == block2_elem.get();
}

ClsClassElement::TextPtr ClsClassElement::get_upper_text_elem() const
{
  if (active_text_elem == block1_elem)
    return name_elem;
  if (active_text_elem == block2_elem)
    return block1_shown ? block1_elem : name_elem;
  // The name has nothing above it. From block2 a hidden block1 is skipped and the name is
  // returned.
  return nullptr;
}

ClsClassElement::TextPtr ClsClassElement::get_lower_text_elem() const
{
  // From the name, a hidden block1 is skipped and block2 is tried. block2 has nothing below it.
  if (active_text_elem == name_elem) {
    if (block1_shown)
      return block1_elem;
    return block2_shown ? block2_elem : nullptr;
  }
  if (active_text_elem == block1_elem)
    return block2_shown ? block2_elem : nullptr;
  return nullptr;
}

bool ClsClassElement::foreach_shown_text_elem(const ShownTextFunc& fn) const
{
  // The name is always visited first. Once fn returns false, no later compartment is visited.
  bool go_on = fn(name_elem, get_name_div_rect());
  if (go_on && block1_shown)
    go_on = fn(block1_elem, get_block1_div_rect());
  if (go_on && block2_shown)
    go_on = fn(block2_elem, get_block2_div_rect());
  return go_on;
}

// --- geometry ----------------------------------------------------------------

Rectangle ClsClassElement::text_rect(const TextPtr& text)
{
  return text->get_rect();
}

double ClsClassElement::div_height(const TextPtr& text)
{
  // The 10 leaves room for the 5 that layout takes off each side through shrunk(div, 5). For
  // example, a text 20 high gives a division 30 high.
  return text_rect(text).height + 10;
}

Rectangle ClsClassElement::get_name_div_rect() const
{
  return {m_rect.x, m_rect.y, m_rect.width, div_height(name_elem)};
}

Rectangle ClsClassElement::get_block1_div_rect() const
{
  // Example: with a name text 20 high and a block1 text 16 high, block1 starts at y + 30 and
  // block2 at y + 30 + 26.
  return {m_rect.x, m_rect.y + div_height(name_elem), m_rect.width, div_height(block1_elem)};
}

Rectangle ClsClassElement::get_block2_div_rect() const
{
  // Below block1's height even while block1 is hidden.
  return {m_rect.x, m_rect.y + div_height(name_elem) + div_height(block1_elem), m_rect.width,
          div_height(block2_elem)};
}

Rectangle ClsClassElement::get_rect()
{
  // Example: a shown name of 60x20 and block1 of 80x16 give a width of max(70, 90) = 90 and a
  // height of 30 + 26 = 56. x and y keep the values from the last layout.
  double width = 0;
  double height = 0;
  foreach_shown_text_elem([&](const TextPtr& text, const Rectangle&) {
    const Rectangle t = text_rect(text);
    width = std::max(width, t.width + 10);
    height += t.height + 10;
    return true;
  });
  m_rect.width = width;
  m_rect.height = height;
  return m_rect;
}

void ClsClassElement::layout(const Rectangle& box)
{
  // Centring uses the size stored by the last get_rect. For example, a box width of 100 and a
  // stored width of 90 give x = box.x + 5.
  m_rect.x = box.x + (box.width - m_rect.width) / 2;
  m_rect.y = box.y + (box.height - m_rect.height) / 2;
  foreach_shown_text_elem([](const TextPtr& text, const Rectangle& div) {
    text->layout(shrunk(div, 5));
    return true;
  });
}

// --- compartments --------------------------------------------------------------

bool ClsClassElement::insert_block(int index)
{
  // With both blocks shown there is no hidden compartment left to open.
  if ((block1_shown && block2_shown) || (index != 1 && index != 2))
    return false;
  if (index == 1) {
    // block2 must be hidden here, because the both-shown case was refused above. block1's text is
    // pushed down into block2, and then block1 is emptied for the new compartment.
    if (block1_shown) {
      block2_elem->set_text(block1_elem->get_text());
      block2_shown = true;
    }
    block1_elem->set_text("");
    block1_shown = true;
    active_text_elem = block1_elem;
  } else {
    // Index 2 empties block2 and shows it, whatever block1's state.
    block2_elem->set_text("");
    block2_shown = true;
    active_text_elem = block2_elem;
  }
  return true;
}

bool ClsClassElement::rm_block(int index)
{
  if ((!block1_shown && !block2_shown) || (index != 1 && index != 2))
    return false;
  if (index == 1 && block2_shown) {
    // The lower compartment moves up.
    block1_elem->set_text(block2_elem->get_text());
    block2_elem->set_text("");
    block2_shown = false;
  } else if (index == 1) {
    block1_elem->set_text("");
    block1_shown = false;
  } else {
    block2_elem->set_text("");
    block2_shown = false;
  }
  // Example: removing block2 while block2 is active and block1 is shown makes block1 active. With
  // no block shown, the name becomes active.
  if (!check_shown(*active_text_elem))
    active_text_elem = block2_shown ? block2_elem : block1_shown ? block1_elem : name_elem;
  return true;
}

// --- document form -------------------------------------------------------------

void ClsClassElement::vwrite()
{
  SerializingWriter* writer = get_writer();
  VK_CHECK(writer != nullptr);
  // The name is always written first, and a block is written only while shown. read_val relies on
  // this to restore the shown flags.
  write_element("class", [&] {
    (void)name_elem->write(*writer);
    if (block1_shown)
      (void)block1_elem->write(*writer);
    if (block2_shown)
      (void)block2_elem->write(*writer);
  });
}

void ClsClassElement::read_in_top()
{
  SerializingReader* reader = get_reader();
  // Without a reader there is nothing to check.
  if (!reader)
    return;
  // Only the first condition that applies is reported, in the order size, role, parent reference.
  if (get_is_multi())
    reader->fail_here(text_join({"<", reader->get_name(), "> covers ", std::to_string(get_mwidth()), " by ",
                                 std::to_string(get_mheight()), " cells; a class covers one cell"}));
  else if (get_role() != 0)
    reader->fail_here(text_join({"<", reader->get_name(), "> has the role ", std::to_string(get_role()),
                                 "; a class has the role 0"}));
  else if (reader->get_attribute("pi"))
    reader->fail_here(text_join({"<", reader->get_name(), "> names a parent; a class has none"}));
}

void ClsClassElement::read_val(const std::string& name)
{
  SerializingReader* reader = get_reader();
  VK_CHECK(reader != nullptr);
  // A failed text read stops the reader; the read of the class then fails.
  if (name == name_elem->text_tag) {
    (void)name_elem->read(*reader);
  } else if (name == block1_elem->text_tag) {
    (void)block1_elem->read(*reader);
    // Reading a block's child is what shows the block. A class starts with both blocks hidden, so
    // a block absent from the document stays hidden.
    block1_shown = true;
  } else if (name == block2_elem->text_tag) {
    (void)block2_elem->read(*reader);
    block2_shown = true;
  } else {
    // Any other child name is refused, not skipped.
    reader->refuse_element();
  }
}

ModelElement::ElementPtr ClsClassElement::dup() const
{
  const ElementPtr e = ModelElement::dup();
  auto* copy = dynamic_cast<ClsClassElement*>(e.get());
  // If the base duplicate is not a ClsClassElement, the check fails and that duplicate is returned
  // as it is.
  VK_CHECK_VAL(copy != nullptr, e);
  const auto text_dup = [](const TextPtr& text) {
    return std::static_pointer_cast<ModelTextElement>(text->dup());
  };
  // Each text is duplicated, so editing the copy never touches the original's compartments.
  copy->name_elem = text_dup(name_elem);
  copy->block1_elem = text_dup(block1_elem);
  copy->block2_elem = text_dup(block2_elem);
  copy->block1_shown = block1_shown;
  copy->block2_shown = block2_shown;
  // The active text is reset to the copy's name rather than mapped from the original's active
  // text.
  copy->active_text_elem = copy->name_elem;
  copy->m_rect = m_rect;
  return e;
}

} // namespace velkaro
