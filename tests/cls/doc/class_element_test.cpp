// The class box: compartments, geometry, duplication and its document form.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/class_element.h"
#include "cls/doc/cls_doc_for_test.h"
#include "cls/doc/element_cells.h"
#include "common/point.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"
#include "model/text_element.h"

namespace velkaro {
namespace {

// Texts of name, block1, block2 and which blocks show, as one line.
std::string class_state_line(const ClsClassElement& c)
{
  // Joins the three texts with '|', marks each block '+' if shown and '-' if hidden, and ends with
  // the active text's index; a new class gives "no name|no name-|no name-|active 0". It
  // dereferences active_text_elem, so the class must have one.
  return c.name_elem->get_text() + "|" + c.block1_elem->get_text() + (c.block1_shown ? "+" : "-") +
         "|" + c.block2_elem->get_text() + (c.block2_shown ? "+" : "-") + "|active " +
         std::to_string(c.get_text_elem_index(*c.active_text_elem));
}

// The text's own rectangle, the measure each test compares the box's size and divisions against.
Rectangle class_text_rect(const std::shared_ptr<ModelTextElement>& t)
{
  return t->get_rect();
}

TEST(ClsClassElement, NewClassShowsOnlyItsName)
{
  const auto c = ClsClassElement::create();
  EXPECT_EQ(class_state_line(*c), "no name|no name-|no name-|active 0");
  EXPECT_STREQ(c->name_elem->text_tag, "name");
  EXPECT_STREQ(c->block1_elem->text_tag, "block1");
  EXPECT_STREQ(c->block2_elem->text_tag, "block2");
  EXPECT_EQ(c->name_elem->align, ModelAlign::CENTER);
  EXPECT_EQ(c->block1_elem->align, ModelAlign::LEFT);
  EXPECT_EQ(c->block2_elem->align, ModelAlign::LEFT);
  EXPECT_EQ(c->block1_elem->valign, ModelAlign::CENTER);
  // With only the name shown and active, nothing is shown above or below it.
  EXPECT_EQ(c->get_upper_text_elem(), nullptr);
  EXPECT_EQ(c->get_lower_text_elem(), nullptr);
  // No get_rect() has run yet, so the name division still has zero width.
  EXPECT_EQ(c->get_name_div_rect().width, 0.0);

  // The box is the name text plus 10 each way: a name text 60 by 15 gives a box 70 by 25 at the
  // origin.
  const Rectangle t = class_text_rect(c->name_elem);
  ASSERT_GT(t.width, 0.0);
  EXPECT_EQ(c->get_rect(), (Rectangle{0, 0, t.width + 10, t.height + 10}));
}

// A class (made with make_shared, its 16-byte counts block before it)
// fills jemalloc's class of 512 bytes: its flags lie in the padding its
// base leaves, and a few bytes more would take the next class, of 640.
TEST(ClsClassElement, AClassFitsItsAllocationClass)
{
  EXPECT_LE(sizeof(ClsClassElement) + 16, 512u);
}

// A box is as wide as its widest shown text plus 10, and as tall as each shown text plus 10,
// summed.
TEST(ClsClassElement, SizeCountsTheShownCompartmentsOnly)
{
  const auto c = ClsClassElement::create();
  c->name_elem->set_text("Customer");
  c->block2_elem->set_text("a much longer operation list()");
  c->block2_shown = true;
  const Rectangle n = class_text_rect(c->name_elem);
  const Rectangle b1 = class_text_rect(c->block1_elem);
  const Rectangle b2 = class_text_rect(c->block2_elem);
  // Block2 must be wider than the name, so that the box's width below can only come from block2.
  ASSERT_GT(b2.width, n.width);

  const Rectangle r = c->get_rect();
  EXPECT_EQ(r.width, b2.width + 10);
  // With name and block2 both 15 high, the height is 15 + 10 + 15 + 10 = 50; the hidden block1
  // adds nothing.
  EXPECT_EQ(r.height, n.height + 10 + b2.height + 10);
  // The hidden block1 still takes its height before block2's division.
  EXPECT_EQ(c->get_name_div_rect(), (Rectangle{0, 0, r.width, n.height + 10}));
  // Block1's division is laid out even while hidden, so block2's division starts below it.
  EXPECT_EQ(c->get_block1_div_rect(), (Rectangle{0, n.height + 10, r.width, b1.height + 10}));
  EXPECT_EQ(c->get_block2_div_rect(),
            (Rectangle{0, n.height + 10 + b1.height + 10, r.width, b2.height + 10}));
}

TEST(ClsClassElement, LayoutCentresTheBoxAndItsTexts)
{
  const auto c = ClsClassElement::create();
  c->block1_shown = true;
  // The size is taken before layout, so the check below shows layout places the box without
  // resizing it.
  const Rectangle r = c->get_rect();
  c->layout({0, 0, 200, 100});
  const Rectangle laid = c->get_rect();
  // A box 70 wide in a 200-wide rectangle starts at x = (200 - 70) / 2 = 65.
  EXPECT_DOUBLE_EQ(laid.x, (200 - r.width) / 2);
  EXPECT_DOUBLE_EQ(laid.y, (100 - r.height) / 2);

  // Each shown text in its division shrunk by 5: the name centred, block1
  // at the left edge.
  const Rectangle name_div = c->get_name_div_rect();
  const Rectangle name_text = c->name_elem->get_pango_layout_rect();
  const auto name_off = c->name_elem->get_pango_layout_offset();
  // The name's layout offset is its division's midpoint less half its text layout, on each axis.
  EXPECT_DOUBLE_EQ(name_off.get_x(), name_div.get_xmid() - name_text.width / 2);
  EXPECT_DOUBLE_EQ(name_off.get_y(), name_div.get_ymid() - name_text.height / 2);
  EXPECT_DOUBLE_EQ(c->block1_elem->get_pango_layout_offset().get_x(),
                   c->get_block1_div_rect().x + 5);
}

// One class goes through every step in order, so each step starts from the state the step before
// left.
TEST(ClsClassElement, ShowingAndHidingCompartments)
{
  struct Step {
    const char* what;
    // 's' shows (insert_block), 'h' hides (rm_block); 't' sets the text of
    // the active compartment to text; 'a' makes index active.
    char op;
    int index;
    const char* text;
    bool result;
    const char* after;
  };
  // Showing a block clears its text and makes it active; showing block1 while it is shown moves
  // its text into block2. Hiding block1 moves block2's text up into it, and hiding the active
  // block makes the next one up active.
  const Step steps[] = {
      {"hide with neither shown", 'h', 1, "", false, "no name|no name-|no name-|active 0"},
      {"show 0 is refused", 's', 0, "", false, "no name|no name-|no name-|active 0"},
      {"show 3 is refused", 's', 3, "", false, "no name|no name-|no name-|active 0"},
      {"show 1", 's', 1, "", true, "no name|+|no name-|active 1"},
      {"type in block1", 't', 0, "attrs", true, "no name|attrs+|no name-|active 1"},
      {"show 1 again moves block1 down", 's', 1, "", true, "no name|+|attrs+|active 1"},
      {"both shown: 1 refused", 's', 1, "", false, "no name|+|attrs+|active 1"},
      {"both shown: 2 refused", 's', 2, "", false, "no name|+|attrs+|active 1"},
      {"type in block1 again", 't', 0, "x", true, "no name|x+|attrs+|active 1"},
      {"hide 1 moves block2 up", 'h', 1, "", true, "no name|attrs+|-|active 1"},
      {"show 2", 's', 2, "", true, "no name|attrs+|+|active 2"},
      {"hide 2 while active gives block1", 'h', 2, "", true, "no name|attrs+|-|active 1"},
      {"show 2 once more", 's', 2, "", true, "no name|attrs+|+|active 2"},
      {"hide 1 leaves block2's text in block1", 'h', 1, "", true, "no name|+|-|active 1"},
      {"hide 1 again", 'h', 1, "", true, "no name|-|-|active 0"},
      {"show 2 alone", 's', 2, "", true, "no name|-|+|active 2"},
      {"hide 2 gives the name", 'h', 2, "", true, "no name|-|-|active 0"},
  };
  const auto c = ClsClassElement::create();
  // 't' steps leave r at true, so their expected result is always true.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    bool r = true;
    switch (s.op) {
    case 's': r = c->insert_block(s.index); break;
    case 'h': r = c->rm_block(s.index); break;
    // Every op other than 's' and 'h' lands here, and index is unused.
    default: c->active_text_elem->set_text(s.text); break;
    }
    EXPECT_EQ(r, s.result);
    EXPECT_EQ(class_state_line(*c), s.after);
  }
}

// The upper and lower texts are the nearest shown texts above and below the active one; hidden
// blocks are skipped.
TEST(ClsClassElement, UpperAndLowerCompartments)
{
  const auto c = ClsClassElement::create();
  c->block2_shown = true;
  EXPECT_EQ(c->get_lower_text_elem(), c->block2_elem);
  c->active_text_elem = c->block2_elem;
  EXPECT_EQ(c->get_upper_text_elem(), c->name_elem);
  EXPECT_EQ(c->get_lower_text_elem(), nullptr);
  c->block1_shown = true;
  EXPECT_EQ(c->get_upper_text_elem(), c->block1_elem);
  c->active_text_elem = c->block1_elem;
  EXPECT_EQ(c->get_upper_text_elem(), c->name_elem);
  EXPECT_EQ(c->get_lower_text_elem(), c->block2_elem);
  c->active_text_elem = c->name_elem;
  EXPECT_EQ(c->get_lower_text_elem(), c->block1_elem);

  // Lookups of the three texts, and of a text that is none of them.
  const auto stranger = ModelTextElement::create();
  EXPECT_EQ(c->get_text_elem_index(*c->block2_elem), 2);
  // A text that is none of the three gets index 0, the same as the name.
  EXPECT_EQ(c->get_text_elem_index(*stranger), 0);
  EXPECT_FALSE(c->check_shown(*stranger));
  EXPECT_FALSE(c->has_text_elem(*stranger));
  EXPECT_TRUE(c->has_text_elem(*c->block1_elem));
  EXPECT_EQ(c->get_text_elem_at(1), c->block1_elem);
  EXPECT_EQ(c->get_text_elem_at(3), nullptr);
  c->active_text_elem = stranger;
  // An active text that is none of the three has nothing above it.
  EXPECT_EQ(c->get_upper_text_elem(), nullptr);
}

// The walk goes name, block1, block2, skips hidden blocks, stops at the first false the visitor
// returns, and returns whether it ran to the end.
TEST(ClsClassElement, ShownTextsAreVisitedUntilTheWalkStops)
{
  const auto c = ClsClassElement::create();
  c->block2_shown = true;
  std::vector<int> seen;
  const bool all = c->foreach_shown_text_elem([&](const auto& t, const Rectangle&) {
    seen.push_back(c->get_text_elem_index(*t));
    return true;
  });
  EXPECT_TRUE(all);
  EXPECT_EQ(seen, (std::vector<int>{0, 2}));
  seen.clear();
  EXPECT_FALSE(c->foreach_shown_text_elem([&](const auto& t, const Rectangle&) {
    seen.push_back(c->get_text_elem_index(*t));
    return false;
  }));
  // Returning false on the name stops the walk before block2.
  EXPECT_EQ(seen, (std::vector<int>{0}));
}

TEST(ClsClassElement, DuplicateHasTextsOfItsOwn)
{
  const auto c = ClsClassElement::create();
  c->insert_block(1);
  c->block1_elem->set_text("attrs");
  // Sizing and laying out the box first lets the copy's rectangle be compared with a laid-out one.
  c->get_rect();
  c->layout({0, 0, 300, 80});
  const auto d = std::dynamic_pointer_cast<ClsClassElement>(c->dup());
  ASSERT_NE(d, nullptr);
  // After insert_block(1) the original's active text is block1, yet the copy reports the name as
  // active.
  EXPECT_EQ(class_state_line(*d), "no name|attrs+|no name-|active 0");
  EXPECT_EQ(d->get_rect(), c->get_rect());
  d->block1_elem->set_text("changed");
  d->name_elem->set_text("Other");
  EXPECT_EQ(c->block1_elem->get_text(), "attrs");
  EXPECT_EQ(c->name_elem->get_text(), "no name");
  // The copy's texts are objects of their own, so changing them leaves the original as it was.
  EXPECT_NE(d->name_elem, c->name_elem);
}

// --- document form -----------------------------------------------------------------

std::string class_file_text(ClsClassElement& c)
{
  // Writes the class through the test writer and returns the whole file text, head included;
  // write()'s result is not checked.
  return test::cls_written_file_text([&](SerializingWriter& w) { (void)c.write(w); });
}

// Reads up to the first class element, lets fresh cells make the element from its tag name, then
// reads it; failures are reported, not fatal, so the caller gets null when no class was made.
std::shared_ptr<ClsClassElement> class_read_from(const std::string& text)
{
  test::ClsFileReaderForTest file(text);
  SerializingReader& reader = *file.reader;
  EXPECT_TRUE(reader.skip_to_element("class"));
  const auto cells = ClsElementCells::create();
  const auto elm = std::dynamic_pointer_cast<ClsClassElement>(cells->bear(reader.get_name()));
  EXPECT_NE(elm, nullptr);
  if (elm) {
    EXPECT_TRUE(elm->read(reader)) << reader.get_error();
  }
  return elm;
}

// The hidden block1's text is not written at all, and the ampersand in the name is escaped.
TEST(ClsClassElement, WrittenWithItsShownCompartmentsOnly)
{
  const auto c = ClsClassElement::create();
  c->name_elem->set_text("Order & Co");
  c->block1_elem->set_text("never written");
  EXPECT_EQ(class_file_text(*c),
            test::cls_xml_head() +
                "<class>\n <name role=\"1\" align=\"centre\" valign=\"centre\">Order &amp; Co</name>\n"
                "</class>\n");

  c->insert_block(2);
  c->block2_elem->set_text("total()");
  EXPECT_EQ(class_file_text(*c),
            test::cls_xml_head() +
                "<class>\n <name role=\"1\" align=\"centre\" valign=\"centre\">Order &amp; Co</name>\n"
                " <block2 role=\"1\" align=\"left\" valign=\"centre\">total()</block2>\n"
                "</class>\n");
}

// A class written, read back and written again gives the same text; the line break inside block1
// survives.
TEST(ClsClassElement, ReadBack)
{
  const auto c = ClsClassElement::create();
  c->name_elem->set_text("Order");
  c->insert_block(1);
  c->block1_elem->set_text("id\ndate");
  c->insert_block(2);
  c->block2_elem->set_text("total()");
  const std::string text = class_file_text(*c);
  const auto r = class_read_from(text);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(class_state_line(*r), "Order|id\ndate+|total()+|active 0");
  // The class read back reports role 0.
  EXPECT_EQ(r->get_role(), 0);
  EXPECT_EQ(class_file_text(*r), text);

  // Both blocks hidden: only the name is stored; the blocks come back as new.
  const auto plain = ClsClassElement::create();
  plain->block1_elem->set_text("lost");
  const auto p = class_read_from(class_file_text(*plain));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(class_state_line(*p), "no name|no name-|no name-|active 0");
}

TEST(ClsClassElement, Block2WithoutBlock1StaysBelowTheHiddenBlock1)
{
  // Block2 is given, but block1 is not.
  const auto r = class_read_from(
      "<class><name>N</name><block2 align=\"left\">ops</block2></class>");
  ASSERT_NE(r, nullptr);
  // Block2 is shown, and block1 stays hidden with its first text.
  EXPECT_EQ(class_state_line(*r), "N|no name-|ops+|active 0");
  const Rectangle n = class_text_rect(r->name_elem);
  const Rectangle b1 = class_text_rect(r->block1_elem);
  const Rectangle b2 = class_text_rect(r->block2_elem);
  const Rectangle box = r->get_rect();
  EXPECT_EQ(box.height, n.height + 10 + b2.height + 10);
  // Block2's division still sits below the hidden block1's height.
  EXPECT_EQ(r->get_block2_div_rect().y, n.height + 10 + b1.height + 10);

  // A class without a name child keeps its first name.
  const auto unnamed = class_read_from("<class/>");
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->name_elem->get_text(), "no name");
}

// Only the tags "class" and "text" make elements: a class for the first, and for the second a text
// that is not a class.
TEST(ClsClassElement, CellsMakeClassesAndTexts)
{
  const auto cells = ClsElementCells::create();
  EXPECT_NE(std::dynamic_pointer_cast<ClsClassElement>(cells->bear("class")), nullptr);
  const auto text = cells->bear("text");
  EXPECT_EQ(std::dynamic_pointer_cast<ClsClassElement>(text), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<ModelTextElement>(text), nullptr);
  // No other name makes anything, so that a reader refuses it.
  for (const char* other : {"klass", "name", "Class", "life_head", "stm_text", ""})
    EXPECT_EQ(cells->bear(other), nullptr) << other;
}

} // namespace
} // namespace velkaro
