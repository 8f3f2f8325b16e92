/*
 * Checks the element cell map and the covering map get_expanded() builds from it, where every cell
 * an element spans (its anchor plus dh columns and dv rows, either of which may be negative) holds
 * a stack of the covering elements in chain order. Visits over that map run over every covered
 * cell or once per element, and also by a single row or column. The map is cached, and any change
 * to the cells drops the cache. Further tests cover the per-column and per-row size needs,
 * ModelExpStack lookups, get_pos, reading the "element_cells" layer, copying one map onto another,
 * and the base factory.
 */
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/element_kinds_for_test.h"
#include "model/exp_stack.h"
#include "model/expanded_cells.h"

namespace velkaro {
namespace {

using test::OtherElement;
using test::TestCells;
using test::TestElement;
using test::TestSubElement;

using Visit = std::tuple<int32_t, int32_t, std::string>;

// Gives the name of a TestElement, or "?" for any other kind, so that expected lists can name
// elements by string.
std::string name_of(const std::shared_ptr<ModelElement>& e)
{
  const auto t = std::dynamic_pointer_cast<TestElement>(e);
  return t ? t->name : "?";
}

// Builds a TestElement spanning dh further columns and dv further rows from its anchor; 0 and 0
// give a single cell.
std::shared_ptr<TestElement> elm(const std::string& name, int32_t dh = 0, int32_t dv = 0)
{
  auto e = TestElement::create(name);
  e->dh = dh;
  e->dv = dv;
  return e;
}

// Passes false so every covered cell is reported, not only the first cell the visit meets for each
// element.
std::set<std::pair<int32_t, int32_t>> cells_of(ModelExpandedCells& expanded, const std::string& name)
{
  std::set<std::pair<int32_t, int32_t>> found;
  expanded.foreach(
      [&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& e) {
        if (name_of(e) == name)
          found.insert({x, y});
      },
      false);
  return found;
}

// Anchored at (5, 5) with dh -2 and dv 1, the element spans columns 3 to 5 and rows 5 to 6, which
// is 3 × 2 = 6 cells; (2, 5) lies one column past its reach.
TEST(ModelElementCells, ExpansionFollowsNegativeExtensions)
{
  const auto cells = TestCells::create();
  test::store(*cells, elm("e", -2, 1), 5, 5);
  const auto expanded = cells->get_expanded();
  EXPECT_EQ(cells_of(*expanded, "e"),
            (std::set<std::pair<int32_t, int32_t>>{{5, 5}, {5, 6}, {4, 5}, {4, 6}, {3, 5}, {3, 6}}));
  // Columns outer, rows inner: the stacks were made in that order, and the
  // map visits rows first, so (5, 6) shows the order least; check counts.
  EXPECT_EQ(expanded->get(5, 6)->get_length(), 1);
  EXPECT_EQ(expanded->get(2, 5), nullptr);
}

// b spans (1, 1) and (2, 1), and c reaches up from (2, 2) to (2, 1), so (2, 1) is covered from two
// different anchors.
TEST(ModelElementCells, StacksListCoveringElementsInChainOrder)
{
  const auto cells = TestCells::create();
  test::store(*cells, elm("a"), 1, 1);
  test::store(*cells, elm("b", 1), 1, 1);
  test::store(*cells, elm("c", 0, -1), 2, 2);  // covers (2, 1) from below
  const auto expanded = cells->get_expanded();
  std::vector<std::string> at11, at21;
  expanded->get(1, 1)->foreach([&](const std::shared_ptr<ModelElement>& e) { at11.push_back(name_of(e)); });
  expanded->get(2, 1)->foreach([&](const std::shared_ptr<ModelElement>& e) { at21.push_back(name_of(e)); });
  EXPECT_EQ(at11, (std::vector<std::string>{"a", "b"}));
  // (1, 1) is visited before (2, 2), so b comes first at (2, 1).
  EXPECT_EQ(at21, (std::vector<std::string>{"b", "c"}));
}

// big, with dh 1 and dv 1 at (3, 3), covers four cells, while one and two share the single cell
// (4, 4).
TEST(ModelElementCells, UniqVisitsReportAMultiCellElementOnce)
{
  const auto cells = TestCells::create();
  test::store(*cells, elm("big", 1, 1), 3, 3);
  test::store(*cells, elm("one"), 4, 4);
  test::store(*cells, elm("two"), 4, 4);
  const auto expanded = cells->get_expanded();
  std::vector<Visit> uniq, all;
  expanded->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& e) { uniq.emplace_back(x, y, name_of(e)); }, true);
  expanded->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& e) { all.emplace_back(x, y, name_of(e)); }, false);
  EXPECT_EQ(uniq, (std::vector<Visit>{{3, 3, "big"}, {4, 4, "one"}, {4, 4, "two"}}));
  // The full visit runs row by row and, within a row, column by column, giving (3, 3), (4, 3), (3,
  // 4), (4, 4).
  EXPECT_EQ(all, (std::vector<Visit>{{3, 3, "big"}, {4, 3, "big"}, {3, 4, "big"}, {4, 4, "big"},
                                     {4, 4, "one"}, {4, 4, "two"}}));
  // Row and column visits are uniq and report the first cell they meet.
  std::vector<Visit> col4, row4;
  expanded->foreach_col(4, [&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& e) { col4.emplace_back(x, y, name_of(e)); });
  expanded->foreach_row(4, [&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& e) { row4.emplace_back(x, y, name_of(e)); });
  EXPECT_EQ(col4, (std::vector<Visit>{{4, 3, "big"}, {4, 4, "one"}, {4, 4, "two"}}));
  EXPECT_EQ(row4, (std::vector<Visit>{{3, 4, "big"}, {4, 4, "one"}, {4, 4, "two"}}));
}

// Each need is 10 above the rectangle of a one-cell element: narrow's 25 by 12 gives 35 and 22,
// wide's height of 50 on its one row gives 60, and plain's default rectangle gives 10. Wide's 80
// spans three columns and needs 30 at column 3. Column 5 and row 2 hold nothing, so they need 0.
TEST(ModelElementCells, WidthAndHeightNeeds)
{
  const auto cells = TestCells::create();
  auto wide = elm("wide", 2);
  wide->rect = {0, 0, 80, 50};
  test::store(*cells, wide, 2, 1);  // columns 2 .. 4
  auto narrow = elm("narrow");
  narrow->rect = {0, 0, 25, 12};
  test::store(*cells, narrow, 4, 3);
  test::store(*cells, elm("plain"), 7, 7);
  const auto expanded = cells->get_expanded();
  EXPECT_DOUBLE_EQ(expanded->get_max_width_at_col(4), 35.0);
  EXPECT_DOUBLE_EQ(expanded->get_max_width_at_col(3), 30.0);
  EXPECT_DOUBLE_EQ(expanded->get_max_width_at_col(5), 0.0);
  EXPECT_DOUBLE_EQ(expanded->get_max_width_at_col(7), 10.0);
  EXPECT_DOUBLE_EQ(expanded->get_max_height_at_row(1), 60.0);
  EXPECT_DOUBLE_EQ(expanded->get_max_height_at_row(3), 22.0);
  EXPECT_DOUBLE_EQ(expanded->get_max_height_at_row(2), 0.0);
}

// get_expanded() gives the same map until the cells change; set, insert_line and clear each make
// it build a new one.
TEST(ModelElementCells, TheCacheIsDroppedByEveryChangeAndByClear)
{
  const auto cells = TestCells::create();
  test::store(*cells, elm("a"), 1, 1);
  const auto first = cells->get_expanded();
  EXPECT_EQ(cells->get_expanded(), first);
  cells->set(2, 2, elm("b"));
  const auto second = cells->get_expanded();
  EXPECT_NE(second, first);
  EXPECT_NE(second->get(2, 2), nullptr);
  // The old map stays as it was for whoever holds it.
  EXPECT_EQ(first->get(2, 2), nullptr);
  cells->insert_line(CellDir::v, 0, 1);
  EXPECT_NE(cells->get_expanded(), second);
  // Builds the cache again so that clear has one to drop; without this the empty result would come
  // from an empty cache, not from clear.
  cells->get_expanded();
  cells->clear();
  EXPECT_TRUE(cells->get_expanded()->get_rows().empty());
  // Through the base class too.
  test::store(*cells, elm("c"), 0, 0);
  cells->get_expanded();
  // Calls clear through the ModelCells<ModelElement> base, which must drop the cache as well.
  static_cast<ModelCells<ModelElement>&>(*cells).clear();
  EXPECT_TRUE(cells->get_expanded()->get_rows().empty());
}

// a at (1, 1) comes before b at (2, 1) in the visit, so the removal happens after the visit has
// started but before it reaches b.
TEST(ModelElementCells, AVisitGoesOnOverTheCoveringItStartedWith)
{
  const auto cells = TestCells::create();
  test::store(*cells, elm("a"), 1, 1);
  test::store(*cells, elm("b"), 2, 1);
  std::vector<std::string> seen;
  cells->get_expanded()->foreach(
      [&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& e) {
        seen.push_back(name_of(e));
        if (x == 1)
          cells->remove(2, y);  // drops the cache the visit started from
      },
      true);
  // b is still reported because the visit keeps working on the map it started with.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(cells->get_expanded()->get(2, 1), nullptr);
}

// Covers the lookups of a covering stack over four elements added in order, of which two are mono
// and two are resizable.
TEST(ModelExpStack, Lookups)
{
  auto stack = ModelExpStack::create();
  const auto a = TestElement::create("a", 1);
  const auto sub = TestSubElement::create("s", 2);
  const auto other = OtherElement::create(2);
  const auto last = TestElement::create("z", 2);
  a->mono = true;
  other->mono = true;
  last->resizable = true;
  sub->resizable = true;
  // add returns the stack itself, so adds can be chained.
  EXPECT_EQ(stack->add(a)->add(sub)->add(other)->add(last), stack);

  EXPECT_EQ(stack->get_length(), 4);
  EXPECT_EQ(stack->get_a_elm(), a);
  EXPECT_TRUE(stack->has_elm(*other));
  EXPECT_FALSE(stack->has_elm(*TestElement::create()));
  EXPECT_TRUE(stack->get_mono());
  EXPECT_EQ(stack->get_mono_elm(), other);  // the later one
  // With ANY_ROLE the first TestElement is returned, which is a.
  EXPECT_EQ(stack->seek<TestElement>(ANY_ROLE), a);
  EXPECT_EQ(stack->seek<TestElement>(2), sub);  // a subclass counts
  // Gives null because the only role 1 element is a, which is not a TestSubElement.
  EXPECT_EQ(stack->seek<TestSubElement>(1), nullptr);
  // other also has role 2, but it is no TestElement, so only sub and last are extracted, in the
  // order they were added.
  const auto role2 = stack->extract<TestElement>(2);
  EXPECT_EQ(role2, (std::vector<std::shared_ptr<TestElement>>{sub, last}));
  EXPECT_EQ(stack->extract<ModelElement>(ANY_ROLE).size(), 4u);
  EXPECT_EQ(stack->get_resizable_elms(), (std::vector<std::shared_ptr<ModelElement>>{sub, last}));

  // An empty stack gives false or null for each of these lookups.
  const auto empty = ModelExpStack::create();
  EXPECT_FALSE(empty->get_mono());
  EXPECT_EQ(empty->get_mono_elm(), nullptr);
  EXPECT_EQ(empty->get_a_elm(), nullptr);
}

// Checks the pos that each element keeps of its own anchor, and the search get_pos falls back on
// when that pos is out of date.
TEST(ModelElementCells, GetPosSearchesWhenThePositionIsOutOfDate)
{
  const auto cells = TestCells::create();
  const auto a = elm("a");
  const auto b = elm("b");
  test::store(*cells, a, 3, 3);
  test::store(*cells, b, 3, 3);
  EXPECT_EQ(cells->get_pos(b), (CellPos{3, 3}));
  // A line operation moves the pos of what it moves along with the anchor.
  cells->insert_line(CellDir::v, 1, 2);
  EXPECT_EQ(a->pos, (CellPos{3, 5}));
  EXPECT_EQ(b->pos, (CellPos{3, 5}));
  // Out of date (a change behind the map's back): still found.
  a->pos = {3, 3};
  b->pos = {3, 3};
  EXPECT_EQ(cells->get_pos(b), (CellPos{3, 5}));
  // An element that was never stored is not found and gives (-1, -1).
  EXPECT_EQ(cells->get_pos(elm("loose")), (CellPos{-1, -1}));
  // update_pos writes the found anchor back into the pos of every stored element.
  cells->update_pos();
  EXPECT_EQ(a->pos, (CellPos{3, 5}));
  EXPECT_EQ(b->pos, (CellPos{3, 5}));
}

TEST(ModelElementCells, ReadingTheCellLayer)
{
  const auto cells = TestCells::create();
  // Before the read: a chain the read appends to, and whose references the
  // read's pass resolves as well.
  test::store(*cells, elm("old"), 2, 2);
  bool ok = false;
  // (2, 2) occurs twice in the document, and each occurrence appends to the same chain after
  // "old". The empty cell at (5, 5) stores nothing.
  const auto reader = test::read_document(*cells, R"(<?xml version="1.0" encoding="UTF-8"?>
<workspace>
 <element_cells>
  <cell h="0" v="0"><test/></cell>
  <cell h="2" v="2"><test/><sub/></cell>
  <cell h="9" v="9"><other/></cell>
  <cell h="2" v="2"><test role="4"/></cell>
  <cell h="5" v="5"/>
 </element_cells>
</workspace>
)", &ok);
  ASSERT_TRUE(ok) << reader->get_error();
  EXPECT_NE(std::dynamic_pointer_cast<TestElement>(cells->get(0, 0)), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<OtherElement>(cells->get(9, 9)), nullptr);
  EXPECT_EQ(cells->get(5, 5), nullptr);
  const auto chain = cells->get(2, 2);
  std::vector<std::string> kinds;
  chain->foreach([&](const std::shared_ptr<ModelElement>& e) { kinds.emplace_back(e->get_type_name()); });
  // The chain is old, then test and sub from the first (2, 2), then the role 4 test from the
  // second.
  EXPECT_EQ(kinds, (std::vector<std::string>{"TestElement", "TestElement", "TestSubElement", "TestElement"}));
  EXPECT_EQ(chain->get_last()->get_role(), 4);
  EXPECT_EQ(chain->get_last()->pos, (CellPos{2, 2}));
  // The appended elements show in the covering map.
  EXPECT_EQ(cells->get_expanded()->get(2, 2)->get_length(), 4);

  // Whatever else "element_cells" holds is refused with its line, also a
  // wrapper around cells: the next save would drop it.
  const auto wrapped = TestCells::create();
  bool wrapped_ok = true;
  const auto wrapped_reader = test::read_document(
      *wrapped, "<workspace>\n<element_cells>\n<wrapper><cell h=\"9\" v=\"9\"><other/></cell></wrapper>\n"
                "</element_cells>\n</workspace>\n",
      &wrapped_ok);
  EXPECT_FALSE(wrapped_ok);
  EXPECT_EQ(wrapped_reader->get_error(), "line 3: <wrapper> is not an element of a diagram");

  // A cell gives both its column and its row: read as 0, a missing one
  // would move the cell's elements.
  for (const auto& [cell, error] : {std::pair{"<cell v=\"2\">", "line 3: <cell> has no \"h\""},
                                    std::pair{"<cell h=\"1\">", "line 3: <cell> has no \"v\""},
                                    std::pair{"<cell>", "line 3: <cell> has no \"h\""}}) {
    const auto without = TestCells::create();
    bool without_ok = true;
    const auto without_reader = test::read_document(
        *without, std::string("<workspace>\n<element_cells>\n") + cell + "<test/></cell>\n</element_cells>\n</workspace>\n",
        &without_ok);
    EXPECT_FALSE(without_ok) << cell;
    EXPECT_EQ(without_reader->get_error(), error);
  }

  // Without "element_cells" nothing is read, and the read succeeds.
  const auto none = TestCells::create();
  bool none_ok = false;
  test::read_document(*none, "<?xml version=\"1.0\"?>\n<workspace/>\n", &none_ok);
  EXPECT_TRUE(none_ok);
  EXPECT_TRUE(none->get_rows().empty());
}

// The source holds a parent p, a child c that reaches left from (2, 3), and an element t reaching
// down from (4, 0).
TEST(ModelElementCells, CopyMakesNewElementsEqualInXml)
{
  const auto from = TestCells::create();
  const auto p = ModelTextElement::create();
  p->set_text("p");
  test::store(*from, p, 1, 1);
  const auto c = ModelTextElement::create_with_parent(p);
  c->set_text("c");
  c->dh = -1;
  test::store(*from, c, 2, 3);
  test::store(*from, elm("t", 0, 2), 4, 0);

  const auto to = TestCells::create();
  // The target starts with its own element and a built cache, so copy has to drop both.
  test::store(*to, elm("stale"), 7, 7);
  to->get_expanded();
  ASSERT_TRUE(to->copy(*from));
  EXPECT_EQ(to->get(7, 7), nullptr);
  EXPECT_EQ(to->get_expanded()->get(7, 7), nullptr);
  EXPECT_EQ(test::document_of(*to), test::document_of(*from));
  const auto pc = to->get(1, 1);
  const auto cc = to->get(2, 3);
  // The copy makes new elements, and it points their parent and child links at the new elements,
  // not the source ones.
  EXPECT_NE(pc, p);
  EXPECT_EQ(cc->get_parent(), pc);
  // origpos of a copied element holds its anchor in the source.
  EXPECT_EQ(cc->origpos, (CellPos{2, 3}));
  EXPECT_EQ(pc->get_children(), (std::vector<std::shared_ptr<ModelElement>>{cc}));

  // Copying a map onto itself keeps it.
  const std::string before = test::document_of(*to);
  // Copying a map onto itself must not empty the map before it reads it.
  ASSERT_TRUE(to->copy(*to));
  EXPECT_EQ(test::document_of(*to), before);

  // Copying an empty map empties the target.
  const auto empty = TestCells::create();
  ASSERT_TRUE(to->copy(*empty));
  EXPECT_TRUE(to->get_rows().empty());
  EXPECT_TRUE(to->get_expanded()->get_rows().empty());
}

// Without a kind of its own, the base factory makes a mono text element for any name, the empty
// name included.
TEST(ModelElementCells, BaseFactoryMakesTextForAnyName)
{
  const auto cells = ModelElementCells::create();
  for (const char* name : {"text", "anything", ""}) {
    const auto e = std::dynamic_pointer_cast<ModelTextElement>(cells->bear(name));
    ASSERT_NE(e, nullptr) << name;
    EXPECT_TRUE(e->mono);
  }
}

} // namespace
} // namespace velkaro
