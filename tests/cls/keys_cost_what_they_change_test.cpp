// A key of the class editor costs what it changes, not what the diagram
// holds: on diagrams of n and 4n classes the same key searches the same
// few routes and lays out, or grows, the same few groups of segments. A
// key that routed or spread the whole diagram again would do about four
// times the work at 4n. Each key's undo, counted with it, gives the
// document back.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/doc/cls_ws_for_test.h"
#include "cls/route/related_segments.h"
#include "cls/route/router.h"
#include "cls/route/segment_layouter.h"
#include "cls_diagram.h"
#include "model/document_for_test.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

// The work the keys did: routes searched, groups laid out, segments looked
// at to grow groups and keep the layouter's set.
struct Work {
  uint64_t searches = 0;
  uint64_t layouts = 0;
  uint64_t looked_at = 0;
};

Work work_now()
{
  return {ClsRouter::get_searches(), ClsRelatedSegments::get_layouts(), ClsSegmentLayouter::get_segments_looked_at()};
}

Work work_since(const Work& start)
{
  const Work now = work_now();
  return {now.searches - start.searches, now.layouts - start.layouts, now.looked_at - start.looked_at};
}

std::string class_cell(int32_t x, int32_t y, const std::string& name)
{
  return "<cell h=\"" + std::to_string(x) + "\" v=\"" + std::to_string(y) + "\"><class><name>" + name +
         "</name></class></cell>";
}

std::string connector(const char* type, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
  return std::string("<connector type=\"") + type + "\"><start h=\"" + std::to_string(x0) + "\" v=\"" +
         std::to_string(y0) + "\"/><end h=\"" + std::to_string(x1) + "\" v=\"" + std::to_string(y1) +
         "\"/></connector>";
}

// rows rows of four classes, four cells apart, each joined to the next in
// its row: short connectors whose searches read their own rows only.
std::string rows_of_classes(int rows)
{
  std::string cells;
  std::string connectors;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < 4; ++i) {
      // Appended to the literal: g++ 12 at -O2 and above warns falsely
      // (-Wstringop-overflow) about the copy that puts a literal before a string.
      cells += class_cell(4 * i + 1, 4 * j + 1, std::string("C").append(std::to_string(j)) + "_" + std::to_string(i));
      if (i > 0)
        connectors += connector("association", 4 * i - 3, 4 * j + 1, 4 * i + 1, 4 * j + 1);
    }
  return "<workspace><element_cells>" + cells + "</element_cells><connector_set>" + connectors +
         "</connector_set></workspace>";
}

// Keys pressed at a cell.
struct Keys {
  CellPos at;
  const char* keys;
};

// The work of each of counted on document, each undone at once (its undo
// counted with it): each changes the document and its undo gives it back.
// The keys of first are pressed before, uncounted.
Work work_of(const std::string& document, const std::vector<Keys>& first, const std::vector<Keys>& counted)
{
  test::ClsKit kit;
  std::string error;
  EXPECT_TRUE(test::load_text(*kit.ws, document, &error)) << error;
  const std::string before = test::document_of(*kit.ws);
  for (const Keys& k : first) {
    kit.go(k.at.x, k.at.y);
    kit.keys(k.keys);
  }
  const Work start = work_now();
  for (const Keys& k : counted) {
    kit.go(k.at.x, k.at.y);
    kit.keys(k.keys);
    EXPECT_NE(test::document_of(*kit.ws), before) << k.keys;
    kit.keys("u");
    EXPECT_EQ(test::document_of(*kit.ws), before) << k.keys;
  }
  return work_since(start);
}

// A row opened under the first row of classes, then the empty row there
// removed. Opening or removing a line routed every connector again and
// laid every group out afresh: the connectors the line never reaches now
// keep their routes, moved with the line where it moves them, and their
// spreading.
TEST(ClsKeysCostWhatTheyChange, ARowOpenedOrRemovedRoutesOnlyWhatReachesIt)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<Keys> keys = {{{1, 2}, "o"}, {{1, 2}, "dd"}};
  const Work few = work_of(rows_of_classes(4), {}, keys);
  const Work many = work_of(rows_of_classes(16), {}, keys);
  EXPECT_LT(many.searches, 2 * few.searches + 4) << few.searches << " routes searched, then " << many.searches;
  EXPECT_LT(many.layouts, 2 * few.layouts + 4) << few.layouts << " groups laid out, then " << many.layouts;
}

// A line opened and removed makes the layouter again from every
// connector. The one it replaces gives up the place fields of the segments
// first, so that the new one keeps its places in them: a layouter made
// beside its predecessor kept every place in a table of its own, a second
// index of the whole set.
TEST(ClsKeysCostWhatTheyChange, ALayouterMadeAgainKeepsNoTableOfItsSegments)
{
  VELKARO_REQUIRE_GTK();
  for (const int rows : {4, 16}) {
    test::ClsKit kit;
    std::string error;
    ASSERT_TRUE(test::load_text(*kit.ws, rows_of_classes(rows), &error)) << error;
    const size_t held = kit.ws->get_layouter()->size();
    EXPECT_GE(held, static_cast<size_t>(3 * rows));
    for (const char* keys : {"o", "u", "dd", "u"}) {
      kit.go(1, keys[0] == 'o' ? 1 : 2);
      kit.keys(keys);
      const auto& layouter = kit.ws->get_layouter();
      EXPECT_EQ(layouter->get_places_kept_aside(), 0u) << keys << " at " << rows << " rows";
      EXPECT_EQ(layouter->size(), held) << keys << " at " << rows << " rows";
    }
  }
}

// n rows of n classes, two cells apart, the first and the last class of
// each row joined: each connector runs along a row, and its search spreads
// over the rows around it, across the whole diagram.
std::string long_rows_of_classes(int n)
{
  std::string cells;
  std::string connectors;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i)
      cells += class_cell(2 * i + 1, 2 * j + 1, std::string("C").append(std::to_string(j)) + "_" + std::to_string(i));
    connectors += connector("association", 1, 2 * j + 1, 2 * n - 1, 2 * j + 1);
  }
  return "<workspace><element_cells>" + cells + "</element_cells><connector_set>" + connectors +
         "</connector_set></workspace>";
}

// A row opened across the middle of the diagram, between two rows of
// classes. Every connector's search had read the line, so every connector
// was searched again; but the routes that keep off the line, searched
// across it or not, are found again as they were, moved with it. Only the
// routes beside the line are searched: as many on 16 rows of classes as
// on 8.
TEST(ClsKeysCostWhatTheyChange, ARowOpenedAcrossTheDiagramSearchesOnlyTheRoutesBesideIt)
{
  VELKARO_REQUIRE_GTK();
  const auto searched = [](int n) {
    const Work w = work_of(long_rows_of_classes(n), {}, {{{0, 2 * (n / 2)}, "O"}});
    return w.searches;
  };
  const uint64_t few = searched(8);
  const uint64_t many = searched(16);
  EXPECT_LE(few, 4u);
  EXPECT_LE(many, few + 2) << few << " routes searched, then " << many;
}

// The generated diagram of n classes on a grid, with connectors between
// random pairs (cls_diagram.h), as saved.
std::string grid_of_classes(int n)
{
  test::TempDir dir;
  std::string error;
  EXPECT_TRUE(cls_write_diagram(cls_plan_diagram(n, ClsPlacement::grid), dir.file("grid.xml"), error)) << error;
  std::ifstream in(dir.file("grid.xml"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A row opened across the middle of a diagram whose connectors join random
// classes, between two rows of them: every search spreads over much of the
// diagram and reads the line. A route that keeps off the line is found
// again as it was, moved with it, and one that crosses it where its search
// would cross afterwards, on the line out of its start, taken across the
// opened row: only the routes that cross it elsewhere, about half, are
// searched again, where every route was.
TEST(ClsKeysCostWhatTheyChange, ARowOpenedAcrossRandomConnectorsSearchesOnlyTheRoutesCrossingIt)
{
  VELKARO_REQUIRE_GTK();
  const auto searched = [](int n, const char* keys) {
    // The middle row of the side of ceil(sqrt(n)) classes, between two
    // rows of classes.
    int side = 1;
    while (side * side < n)
      ++side;
    return work_of(grid_of_classes(n), {}, {{{0, 2 * (side / 2)}, keys}}).searches;
  };
  for (const char* keys : {"O", "o"}) {
    SCOPED_TRACE(keys);
    // 96 and 384 connectors.
    const uint64_t few = searched(64, keys);
    const uint64_t many = searched(256, keys);
    EXPECT_LT(few, 67u) << few << " routes searched, then " << many;
    EXPECT_LT(many, 268u) << few << " routes searched, then " << many;
  }
}

// The second row of classes removed, with the connectors that end there.
// Laying out again the columns of the classes it removed, at the sizes
// they had, laid out every group linked to a class of those columns:
// every group of the diagram. The classes there keep their boxes, and only
// what the removed connectors ran beside is laid out again.
TEST(ClsKeysCostWhatTheyChange, ARowOfClassesRemovedLaysOutOnlyWhatItChanged)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<Keys> keys = {{{1, 5}, "dd"}};
  const Work few = work_of(rows_of_classes(4), {}, keys);
  const Work many = work_of(rows_of_classes(16), {}, keys);
  EXPECT_LT(many.layouts, 2 * few.layouts + 4) << few.layouts << " groups laid out, then " << many.layouts;
  EXPECT_LT(many.searches, 2 * few.searches + 4) << few.searches << " routes searched, then " << many.searches;
}

// Four rows of four classes, eleven empty rows apart, joined down each
// column: connectors that cross the rows between the classes.
std::string columns_of_classes()
{
  std::string cells;
  std::string connectors;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      std::string name = "C";
      name += std::to_string(j);
      name += '_';
      name += std::to_string(i);
      cells += class_cell(4 * i + 1, 12 * j + 1, name);
      if (j > 0)
        connectors += connector("association", 4 * i + 1, 12 * j - 11, 4 * i + 1, 12 * j + 1);
    }
  return "<workspace><element_cells>" + cells + "</element_cells><connector_set>" + connectors +
         "</connector_set></workspace>";
}

// A block of rows across the whole width of columns_of_classes() from
// (0, 2) on, selected, then opened ("i"), and then removed ("dd").
struct BlockOfRows {
  explicit BlockOfRows(int rows)
      : select(selection(rows)), opened(select + "i"), removed(select + "dd")
  {
  }
  static std::string selection(int rows)
  {
    std::string keys = "v";
    keys.append(13, 'l');
    keys.append(static_cast<size_t>(rows - 1), 'j');
    return keys;
  }
  std::vector<Keys> keys() const { return {{{0, 2}, opened.c_str()}, {{0, 2}, removed.c_str()}}; }

  std::string select;
  std::string opened;
  std::string removed;
};

// Blocks of rows across the whole width opened between the first two rows
// of classes and removed there.
// The select-cell mode opened and removed the lines of a block one by one,
// each routing and spreading the connectors again: a block of eight rows
// did four times the work of a block of two. All the rows of a block are
// one line edit now, and eight cost about what two do.
TEST(ClsKeysCostWhatTheyChange, ABlockOfRowsCostsWhatOneLineEditDoes)
{
  VELKARO_REQUIRE_GTK();
  const std::string document = columns_of_classes();
  const Work two = work_of(document, {}, BlockOfRows(2).keys());
  const Work eight = work_of(document, {}, BlockOfRows(8).keys());
  EXPECT_LT(eight.searches, 2 * two.searches + 4) << two.searches << " routes searched, then " << eight.searches;
  EXPECT_LT(eight.layouts, 2 * two.layouts + 4) << two.layouts << " groups laid out, then " << eight.layouts;
  EXPECT_LT(eight.looked_at, 2 * two.looked_at + 16) << two.looked_at << " segments looked at, then "
                                                      << eight.looked_at;
}

// The same blocks, counted in the changes the route graph logs (its
// stamp). The router moved its graph a line at a time, each line an
// operation of its own logging every node beyond it again: a block of
// eight rows logged four times what two did, and a block of 64 rows on a
// diagram of 1,000 classes overflowed the log, so that no route searched
// before it held afterwards, even where the block and its undo left the
// graph as it was. The block is one operation of the router now, logging
// each cell it changes once: where a node moves from and where it goes,
// at most twice the nodes beyond the block, however many rows it has.
TEST(ClsKeysCostWhatTheyChange, ABlockOfRowsLogsEachCellOfTheRouteGraphOnce)
{
  VELKARO_REQUIRE_GTK();
  const auto logged = [](int rows) {
    test::ClsKit kit;
    std::string error;
    EXPECT_TRUE(test::load_text(*kit.ws, columns_of_classes(), &error)) << error;
    const uint64_t start = kit.ws->get_router()->get_graph_stamp();
    const BlockOfRows block(rows);
    for (const Keys& k : block.keys()) {
      kit.go(k.at.x, k.at.y);
      kit.keys(k.keys);
      kit.keys("u");
    }
    return kit.ws->get_router()->get_graph_stamp() - start;
  };
  const uint64_t two = logged(2);
  const uint64_t eight = logged(8);
  EXPECT_GT(two, 0u);
  EXPECT_LT(eight, 3 * two) << two << " changes logged for two rows, then " << eight;
}

// n connectors from B (9, 5) end at A (1, 1), running down past the rows
// below A: two rows opened below the cell beside A ("v j a") cost what one
// row opened there ("o") does, and four times the connectors about four
// times as much. The two rows were two line edits, each routing and
// spreading every connector again: twice the work.
TEST(ClsKeysCostWhatTheyChange, TwoRowsOpenedBesideACrowdedClassCostWhatOneRowDoes)
{
  VELKARO_REQUIRE_GTK();
  const auto work = [](int n, const char* keys) {
    const Work w = work_of(test::cls_connectors_from_b_to_a(n), {}, {{{0, 1}, keys}});
    return w.searches + w.layouts + w.looked_at;
  };
  const uint64_t one_row = work(150, "o");
  const uint64_t two_rows = work(150, "vja");
  const uint64_t two_rows_many = work(600, "vja");
  EXPECT_LT(two_rows, one_row + one_row / 2 + 16) << one_row << " for a row, " << two_rows << " for two";
  EXPECT_LT(two_rows_many, 5 * two_rows + 16) << two_rows << " at 150 connectors, " << two_rows_many << " at 600";
}

// The first two classes of the top row, with the connector between them,
// pasted on empty cells right of the rows. The paste looked at every group
// of the diagram to see whether its layout changed, and made the layouter
// again: now it grows and lays out the groups it changed.
TEST(ClsKeysCostWhatTheyChange, APasteLaysOutTheGroupsItChanges)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<Keys> yank = {{{1, 1}, "vlllly"}};
  const std::vector<Keys> paste = {{{21, 1}, "p"}};
  const Work few = work_of(rows_of_classes(4), yank, paste);
  const Work many = work_of(rows_of_classes(16), yank, paste);
  EXPECT_LT(many.looked_at, 2 * few.looked_at + 16) << few.looked_at << " segments looked at, then "
                                                     << many.looked_at;
  EXPECT_LT(many.layouts, 2 * few.layouts + 4) << few.layouts << " groups laid out, then " << many.layouts;
}

// n connectors between A (1, 1) and B (9, 1) run along row 1; the one from
// P (5, 5) to B joins them on the stretch before B, so all n are spread
// with it. Classes E (5, 13) and F (13, 5) keep the route nodes around P
// when P goes. Each of the n searches met P below the cost of its route,
// but leaving P reaches nothing more cheaply than the search did: freed,
// P changes none of the n routes. Removing P searched the n routes again;
// now it searches none of them.
TEST(ClsKeysCostWhatTheyChange, ARemovedClassSearchesOnlyTheRoutesItCouldChange)
{
  VELKARO_REQUIRE_GTK();
  const auto document = [](int n) {
    std::string connectors;
    for (int i = 0; i < n; ++i)
      connectors += connector("association", 1, 1, 9, 1);
    connectors += connector("dependency", 5, 5, 9, 1);
    return "<workspace><element_cells>" + class_cell(1, 1, "A") + class_cell(9, 1, "B") + class_cell(5, 5, "P") +
           class_cell(5, 13, "E") + class_cell(13, 5, "F") + "</element_cells><connector_set>" + connectors +
           "</connector_set></workspace>";
  };
  // All n are spread with the connector that goes with P.
  const auto ws = test::new_cls_ws();
  std::string error;
  ASSERT_TRUE(test::load_text(*ws, document(20), &error)) << error;
  EXPECT_EQ(ws->enum_related_connectors(ws->get_connectors()->enum_connectors_has_term_at({5, 5})).size(), 20u);
  const std::vector<Keys> cut = {{{5, 5}, "x"}};
  const Work few = work_of(document(20), {}, cut);
  const Work many = work_of(document(80), {}, cut);
  EXPECT_LT(many.searches, 2 * few.searches + 4) << few.searches << " routes searched, then " << many.searches;
}

// n connectors of the five kinds run both ways between the class A (1, 1)
// and the free text T (3, 1), over the cell (2, 1): a free text begun
// there and a class added there each route all n around it, and their
// undo gives them back. Each route taken again left its line of the
// layouter's set on its own, moving every later member of that line down:
// n routes over a line of n cost n * n. Four times the connectors now cost
// about four times the work.
TEST(ClsKeysCostWhatTheyChange, ACellEveryConnectorCrossesCostsWhatItsConnectorsDo)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<Keys> keys = {{{2, 1}, "ab<Esc>"}, {{2, 1}, "c"}};
  const Work few = work_of(test::cls_crowded_document(256).text, {}, keys);
  const Work many = work_of(test::cls_crowded_document(1024).text, {}, keys);
  EXPECT_LT(many.searches, 5 * few.searches + 16) << few.searches << " routes searched, then " << many.searches;
  EXPECT_LT(many.layouts, 5 * few.layouts + 16) << few.layouts << " groups laid out, then " << many.layouts;
  EXPECT_LT(many.looked_at, 5 * few.looked_at + 64) << few.looked_at << " segments looked at, then "
                                                     << many.looked_at;
}

// Class A at (2, 2) and n connectors between it and the classes B (6, 5)
// and C (6, 0), a quarter each way to each, all leaving A to the right over
// the empty cell (3, 2).
std::string three_classes(int n)
{
  std::string connectors;
  for (int i = 0; i < n; ++i) {
    const int32_t y = i % 4 < 2 ? 5 : 0;
    connectors += i % 2 == 0 ? connector("association", 2, 2, 6, y) : connector("association", 6, y, 2, 2);
  }
  return "<workspace><element_cells>" + class_cell(2, 2, "A") + class_cell(6, 5, "B") + class_cell(6, 0, "C") +
         "</element_cells><connector_set>" + connectors + "</connector_set></workspace>";
}

// A pasted beside itself, over itself and as a block, and a class inserted
// across the runs, each undone. The connectors routed again (those the
// paste or the class sends round it) joined lines where the connectors the
// other way ran already, each of their segments between those of others in
// the set's order, moving every later member of the line up: n routes over
// a line of n cost n * n. The layouter now merges them into each line at
// once, and four times the connectors cost about four times the work.
TEST(ClsKeysCostWhatTheyChange, PastesAndAClassBesideACrowdedClassCostWhatTheirConnectorsDo)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    std::vector<Keys> first;
    std::vector<Keys> counted;
  };
  const Case cases[] = {
    {"A pasted beside itself", {{{2, 2}, "y"}}, {{{3, 2}, "p"}}},
    {"A pasted over itself", {{{2, 2}, "y"}}, {{{2, 2}, "p"}}},
    {"a block from A pasted over itself", {{{2, 2}, "vly"}}, {{{2, 2}, "p"}}},
    {"a class inserted across the runs", {}, {{{3, 2}, "i"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Work few = work_of(three_classes(256), c.first, c.counted);
    const Work many = work_of(three_classes(1024), c.first, c.counted);
    EXPECT_LT(many.searches, 5 * few.searches + 16) << few.searches << " routes searched, then " << many.searches;
    EXPECT_LT(many.layouts, 5 * few.layouts + 16) << few.layouts << " groups laid out, then " << many.layouts;
    EXPECT_LT(many.looked_at, 5 * few.looked_at + 64) << few.looked_at << " segments looked at, then "
                                                       << many.looked_at;
  }
}

} // namespace
} // namespace velkaro
