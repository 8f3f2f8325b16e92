// The connector set: its order, the queries by cell and line, line edits,
// links to the cells, and the "connector_set" form; then a whole class
// document of classes and connectors of every kind written and read back.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/class_element.h"
#include "cls/doc/cls_doc_for_test.h"
#include "cls/doc/connectors.h"
#include "cls/doc/element_cells.h"
#include "model/text_element.h"
#include "support/log_capture.h"

namespace velkaro {
namespace {

using ConnectorPtr = ClsConnectors::ConnectorPtr;

// Builds a connector of the named type through make() and sets its start and end cells. The label
// goes into the start multiplicity; the default empty label leaves that text empty. set_lines
// never shows the label, but a written document keeps it.
ConnectorPtr set_member(const char* type, CellPos start, CellPos end, const char* label = "")
{
  auto c = ClsAbstractConnectorElement::make(type);
  c->start = start;
  c->end = end;
  c->start_multiplicity->set_text(label);
  return c;
}

// "type start-end" of each member, in order.
std::vector<std::string> set_lines(const ClsConnectors& set)
{
  std::vector<std::string> lines;
  for (const ConnectorPtr& c : set)
    lines.push_back(std::string(c->get_serializing_type_name()) + " " + c->start.to_string() + "-" +
                    c->end.to_string());
  return lines;
}

// Query results are plain member lists. Assigning them to a fresh set lets set_lines format them
// in the order the query returned them.
std::vector<std::string> found_lines(const ClsConnectors::Members& found)
{
  const auto set = ClsConnectors::create();
  set->assign(found);
  return set_lines(*set);
}

// Adding the same pointer twice keeps both entries, so the size is 3. remove takes out only the
// first match: {a, b, a} becomes {b, a}.
TEST(ClsConnectors, KeepsTheOrderOfAdding)
{
  const auto set = ClsConnectors::create();
  const auto a = set_member("association", {1, 1}, {5, 1});
  const auto b = set_member("dependency", {2, 2}, {2, 6});
  set->add(a);
  set->add(b);
  set->add(a);
  EXPECT_EQ(set->size(), 3u);
  EXPECT_TRUE(set->remove(*a));
  EXPECT_EQ(set->get_members(), (ClsConnectors::Members{b, a}));
  // The duplicate has a member list of its own. Removing b from the copy leaves the original at
  // two members, and a second remove on the copy returns false.
  const auto copy = set->duplicate();
  EXPECT_EQ(copy->get_members(), set->get_members());
  copy->remove(*b);
  EXPECT_EQ(set->size(), 2u);
  EXPECT_TRUE(set->contains(*b));
  EXPECT_FALSE(copy->contains(*b));
  EXPECT_FALSE(copy->remove(*b));
}

// The association at (3, 3)-(3, 3) has both ends on the cell but is listed once. Results follow
// the order of adding.
TEST(ClsConnectors, QueriesByCellListEachMemberOnce)
{
  const auto set = ClsConnectors::create();
  set->add(set_member("association", {3, 3}, {3, 3}));
  set->add(set_member("dependency", {3, 3}, {7, 1}));
  set->add(set_member("aggregation", {7, 1}, {3, 3}));
  set->add(set_member("composition", {0, 0}, {7, 1}));
  EXPECT_EQ(found_lines(set->enum_connectors_has_term_at({3, 3})),
            (std::vector<std::string>{"association (3, 3)-(3, 3)", "dependency (3, 3)-(7, 1)",
                                      "aggregation (7, 1)-(3, 3)"}));
  // Only starts count here: the dependency ends at (7, 1) but is not listed.
  EXPECT_EQ(found_lines(set->enum_connectors_has_start_at({7, 1})),
            (std::vector<std::string>{"aggregation (7, 1)-(3, 3)"}));
  EXPECT_EQ(found_lines(set->enum_term_on_line(CellDir::h, 7)),
            (std::vector<std::string>{"dependency (3, 3)-(7, 1)", "aggregation (7, 1)-(3, 3)",
                                      "composition (0, 0)-(7, 1)"}));
  EXPECT_EQ(found_lines(set->enum_term_on_line(CellDir::v, 0)),
            (std::vector<std::string>{"composition (0, 0)-(7, 1)"}));

  // Members 1 and 3 (the dependency and the composition) are focused. The focus query lists them
  // in set order, and clear_focus unsets every member.
  set->get_members()[1]->focus = true;
  set->get_members()[3]->focus = true;
  EXPECT_EQ(found_lines(set->enum_connectors_has_focus()),
            (std::vector<std::string>{"dependency (3, 3)-(7, 1)", "composition (0, 0)-(7, 1)"}));
  set->clear_focus();
  EXPECT_TRUE(set->enum_connectors_has_focus().empty());
}

// insert_line(v, 3) adds one to every second coordinate of 3 or more: (4, 3) becomes (4, 4), (6,
// 9) becomes (6, 10) and (2, 5) becomes (2, 6). Ends below 3, such as (1, 2) and (5, 0), stay.
TEST(ClsConnectors, LinesMoveAndRemoveEnds)
{
  const auto set = ClsConnectors::create();
  set->add(set_member("association", {1, 2}, {4, 3}));
  set->add(set_member("dependency", {5, 0}, {6, 9}));
  set->add(set_member("aggregation", {2, 5}, {8, 1}));
  set->insert_line(CellDir::v, 3);
  EXPECT_EQ(set_lines(*set),
            (std::vector<std::string>{"association (1, 2)-(4, 4)", "dependency (5, 0)-(6, 10)",
                                      "aggregation (2, 6)-(8, 1)"}));

  std::vector<std::string> told;
  // The dependency starts at (5, 0), on the removed line. It is dropped from the set and passed to
  // the callback. The aggregation's end at (8, 1) shifts to (7, 1).
  set->remove_line(CellDir::h, 5, [&told](const ConnectorPtr& c) {
    told.push_back(c->get_serializing_type_name());
  });
  EXPECT_EQ(told, (std::vector<std::string>{"dependency"}));
  EXPECT_EQ(set_lines(*set),
            (std::vector<std::string>{"association (1, 2)-(4, 4)", "aggregation (2, 6)-(7, 1)"}));
  set->remove_line(CellDir::v, 0);
  EXPECT_EQ(set_lines(*set),
            (std::vector<std::string>{"association (1, 1)-(4, 3)", "aggregation (2, 5)-(7, 0)"}));
}

// Each end is looked up in the cells. A class and a text element both link. The end at (-1, -1)
// finds no element and links nullptr.
TEST(ClsConnectors, LinkedToTheChainHeadsAtTheirEnds)
{
  const auto cells = ClsElementCells::create();
  const auto k = ClsClassElement::create();
  const auto t = ModelTextElement::create();
  cells->set(1, 1, k);
  cells->set(4, 1, t);
  const auto set = ClsConnectors::create();
  set->add(set_member("association", {1, 1}, {4, 1}));
  set->add(set_member("dependency", {4, 1}, {-1, -1}));
  set->update_linked_elem(*cells);
  EXPECT_EQ(set->get_members()[0]->start_elem, k);
  EXPECT_EQ(set->get_members()[0]->end_elem, t);
  EXPECT_EQ(set->get_members()[1]->start_elem, t);
  EXPECT_EQ(set->get_members()[1]->end_elem, nullptr);
}

// Reads text through the test reader and reports its error on failure. The error is also copied
// out when asked for.
ClsConnectors::Members set_read_from(const std::string& text, std::string* error = nullptr)
{
  test::ClsFileReaderForTest file(text);
  const auto set = ClsConnectors::create();
  EXPECT_TRUE(set->read(*file.reader)) << file.reader->get_error();
  if (error)
    *error = file.reader->get_error();
  return set->get_members();
}

TEST(ClsConnectors, ReadingTakesTheFiveTypesAndEndsNowhere)
{
  const auto found = set_read_from(
      "<w><connector_set>"
      "<connector type=\"dependency\"><start h=\"1\" v=\"1\"/><end h=\"2\" v=\"1\"/></connector>"
      "<connector type=\"composition\"><end h=\"3\" v=\"4\"/></connector>"
      "<connector type=\"generalization\"/>"
      "</connector_set></w>");
  // A missing start or end element reads as (-1, -1), and a connector with neither still reads.
  EXPECT_EQ(found_lines(found),
            (std::vector<std::string>{"dependency (1, 1)-(2, 1)", "composition (-1, -1)-(3, 4)",
                                      "generalization (-1, -1)-(-1, -1)"}));

  // A document without a set reads nothing.
  EXPECT_TRUE(set_read_from("<w><connector type=\"association\"/></w>").empty());
}

// A connector without a type or of a type none of the five is refused with
// its line and its type: skipped, it would be gone at the next save, and a
// typo would cost a drawn connector.
TEST(ClsConnectors, ReadingRefusesAConnectorOfAnUnknownTypeWithItsLine)
{
  // The suffix naming the five types follows every unknown-type message. The match is exact, so a
  // capital letter or a trailing space is refused. A connector with no type attribute gets the
  // shorter message without the suffix.
  const std::string kinds = "; a connector is of the type association, dependency, aggregation, composition or "
                            "generalization";
  const std::vector<std::pair<std::string, std::string>> cases{
      {" type=\"Association\"", "line 3: <connector> has the type \"Association\"" + kinds},
      {" type=\"association \"", "line 3: <connector> has the type \"association \"" + kinds},
      {" type=\"foo\"", "line 3: <connector> has the type \"foo\"" + kinds},
      {" type=\"\"", "line 3: <connector> has the type \"\"" + kinds},
      {"", "line 3: <connector> has no \"type\""},
  };
  for (const auto& [type, message] : cases) {
    SCOPED_TRACE(type);
    test::LogCapture log;
    test::ClsFileReaderForTest file("<w><connector_set>\n"
                                    "<connector type=\"dependency\"><start h=\"1\" v=\"1\"/><end h=\"2\" v=\"1\"/></connector>\n"
                                    "<connector" + type + "><start h=\"9\" v=\"9\"/><end h=\"8\" v=\"8\"/></connector>\n"
                                    "</connector_set></w>");
    const auto set = ClsConnectors::create();
    EXPECT_FALSE(set->read(*file.reader));
    EXPECT_EQ(file.reader->get_error(), message);
    // The refusal goes to the reader's error, never to logged warnings.
    EXPECT_TRUE(log.warnings.empty());
  }
}

// --- a whole document ------------------------------------------------------------------

// "workspace" holding the cells and the set, as the class workspace writes it.
std::string class_document_text(ClsElementCells& cells, ClsConnectors& set)
{
  // Writes a "workspace" element holding the cells first, then the set. The write results are
  // discarded; the text comparisons catch any failure.
  return test::cls_written_file_text([&](SerializingWriter& w) {
    w.write_element("workspace", [&] {
      (void)cells.write(w);
      (void)set.write(w);
    });
  });
}

void class_document_read(const std::string& text, ClsElementCells& cells, ClsConnectors& set)
{
  test::ClsFileReaderForTest file(text);
  SerializingReader& r = *file.reader;
  ASSERT_TRUE(r.skip_to_element("workspace"));
  (void)r.foreach_subtree([&] {
    if (r.get_is_start_element() && r.get_name() == "element_cells")
      return cells.read(r);
    if (r.get_is_start_element() && r.get_name() == "connector_set")
      return set.read(r);
    return true;
  });
  EXPECT_FALSE(r.has_error()) << r.get_error();
}

// Covers a class with both blocks, a class with none, a centred text, all five connector types,
// three start labels and one end multiplicity.
TEST(ClsConnectors, ClassDocumentReadBackByteForByte)
{
  const auto cells = ClsElementCells::create();
  const auto full = ClsClassElement::create();
  full->name_elem->set_text("Order");
  full->insert_block(1);
  full->block1_elem->set_text("id: int");
  full->insert_block(2);
  full->block2_elem->set_text("total(): money");
  const auto bare = ClsClassElement::create();
  bare->name_elem->set_text("Customer");
  const auto note = ModelTextElement::create();
  note->set_text("a note");
  note->align = ModelAlign::CENTER;
  cells->set(1, 1, full);
  cells->set(6, 1, bare);
  cells->set(3, 4, note);

  const auto set = ClsConnectors::create();
  set->add(set_member("generalization", {6, 1}, {1, 1}));
  set->add(set_member("association", {1, 1}, {6, 1}, "1"));
  set->add(set_member("composition", {1, 1}, {3, 4}, "0..1"));
  set->add(set_member("dependency", {3, 4}, {6, 1}));
  set->add(set_member("aggregation", {6, 1}, {3, 4}, "*"));
  set->get_members()[2]->end_multiplicity->set_text("many");

  const std::string text = class_document_text(*cells, *set);
  // Block 1 is written with its role and both alignments as attributes.
  EXPECT_NE(text.find("<block1 role=\"1\" align=\"left\" valign=\"centre\">id: int</block1>"),
            std::string::npos)
      << text;
  const auto cells2 = ClsElementCells::create();
  const auto set2 = ClsConnectors::create();
  class_document_read(text, *cells2, *set2);
  EXPECT_EQ(set_lines(*set2), set_lines(*set));
  EXPECT_EQ(set2->get_members()[2]->end_multiplicity->get_text(), "many");
  const auto full2 = std::dynamic_pointer_cast<ClsClassElement>(cells2->get(1, 1));
  ASSERT_NE(full2, nullptr);
  // Which blocks are shown is restored per class: both for the full class, none for the bare one.
  EXPECT_TRUE(full2->block1_shown && full2->block2_shown);
  const auto bare2 = std::dynamic_pointer_cast<ClsClassElement>(cells2->get(6, 1));
  ASSERT_NE(bare2, nullptr);
  EXPECT_FALSE(bare2->block1_shown || bare2->block2_shown);
  // Writing the read-back document gives the same text, so a save after an open changes nothing.
  EXPECT_EQ(class_document_text(*cells2, *set2), text);

}

} // namespace
} // namespace velkaro
