// Connector elements: the five kinds, routes cut into segments, the labels
// beside the ends, duplication and the document form with its limits.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/abstract_connector_term.h"
#include "cls/doc/aggregation_connector_element.h"
#include "cls/doc/association_connector_element.h"
#include "cls/doc/class_element.h"
#include "cls/doc/cls_doc_for_test.h"
#include "cls/doc/composition_connector_element.h"
#include "cls/doc/dependency_connector_element.h"
#include "cls/doc/generalization_connector_element.h"
#include "cls/route/route.h"
#include "cls/route/segment.h"
#include "model/grid.h"
#include "model/text_element.h"
#include "support/log_capture.h"

namespace velkaro {
namespace {

using ConnectorPtr = ClsAbstractConnectorElement::ConnectorPtr;

// A route through the cells, asked from the first to the last.
std::shared_ptr<ClsRoute> connector_route_of(const std::vector<CellPos>& cells)
{
  // An empty cell list leaves start and goal as ClsRoute::create() set them. A route whose
  // asked-for ends differ from its cells, as in the one-cell case further down, is built by hand
  // instead.
  auto route = ClsRoute::create();
  route->cells = cells;
  if (!cells.empty()) {
    route->start = cells.front();
    route->goal = cells.back();
  }
  return route;
}

// The cells from a to b along a row or a column, both included.
std::vector<CellPos> connector_run(const CellPos& a, const CellPos& b)
{
  // Walks from a to b one cell at a time, both ends included. For example, ({2, 3}, {6, 3}) gives
  // the five cells (2,3) to (6,3), and a == b gives {a} alone.
  std::vector<CellPos> cells{a};
  CellPos p = a;
  while (!(p == b)) {
    // Each difference of comparisons is the sign of the gap (1, -1 or 0), so every pass moves one
    // cell toward b. From x 6 toward b.x 2, for instance, it adds -1 until the two meet.
    p.x += (b.x > p.x) - (b.x < p.x);
    p.y += (b.y > p.y) - (b.y < p.y);
    cells.push_back(p);
  }
  return cells;
}

// A missing term reads as "none", so the tables below can compare every kind's terms with plain
// strings.
const char* term_name(const ClsAbstractConnectorElement::TermPtr& t)
{
  return t ? t->get_type_name() : "none";
}

TEST(ClsConnectorElement, NewConnectorsOfEveryKind)
{
  // Per kind: the name make() takes, the class it builds, and the class names of its start and end
  // terms.
  struct Kind {
    const char* type;
    const char* class_name;
    const char* start_term;
    const char* end_term;
  };
  const Kind kinds[] = {
      {"association", "ClsAssociationConnectorElement", "none", "none"},
      {"dependency", "ClsDependencyConnectorElement", "none", "ClsOpenArrowConnectorTerm"},
      {"aggregation", "ClsAggregationConnectorElement", "ClsWhiteDiamondConnectorTerm",
       "ClsOpenArrowConnectorTerm"},
      {"composition", "ClsCompositionConnectorElement", "ClsBlackDiamondConnectorTerm",
       "ClsOpenArrowConnectorTerm"},
      {"generalization", "ClsGeneralizationConnectorElement", "none", "ClsWhiteArrowConnectorTerm"},
  };
  std::vector<std::string> names;
  // The table is in the order of type_names(); the names gathered here are compared with that list
  // after the loop.
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.type);
    names.emplace_back(k.type);
    const ConnectorPtr c = ClsAbstractConnectorElement::make(k.type);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->get_type_name(), k.class_name);
    EXPECT_STREQ(c->get_serializing_type_name(), k.type);
    EXPECT_STREQ(term_name(c->start_term), k.start_term);
    EXPECT_STREQ(term_name(c->end_term), k.end_term);
    // A new connector's ends are (-1, -1), the value the reading tests below treat as an end lying
    // nowhere.
    EXPECT_EQ(c->start, (CellPos{-1, -1}));
    EXPECT_EQ(c->end, (CellPos{-1, -1}));
    EXPECT_EQ(c->start_elem, nullptr);
    EXPECT_EQ(c->end_elem, nullptr);
    EXPECT_EQ(c->start_multiplicity->get_text(), "");
    EXPECT_EQ(c->end_multiplicity->get_text(), "");
    EXPECT_TRUE(c->get_segments().empty());
    // With no segments yet a connector counts as laid out. Only after update_route() does it
    // report false, as the next test shows.
    EXPECT_TRUE(c->get_is_laid_out());
    EXPECT_EQ(c->get_rect(), Rectangle{});
    EXPECT_EQ(c->get_grid(), nullptr);
    EXPECT_FALSE(c->focus);
    // Each connector has terms of its own.
    const ConnectorPtr other = ClsAbstractConnectorElement::make(k.type);
    if (c->end_term) {
      EXPECT_NE(c->end_term, other->end_term);
    }
  }
  // Kind names match exactly: a capitalised name and an empty one both give null.
  EXPECT_EQ(ClsAbstractConnectorElement::type_names(), names);
  EXPECT_EQ(ClsAbstractConnectorElement::make("Association"), nullptr);
  EXPECT_EQ(ClsAbstractConnectorElement::make(""), nullptr);
}

// A connector of any kind (made with make_shared, its 16-byte counts block
// before it) fills jemalloc's class of 640 bytes, not the next, of 768: a
// diagram holds one and a half a class.
TEST(ClsConnectorElement, AConnectorFitsItsAllocationClass)
{
  // Each of the five classes is measured on its own, with the 16 bytes of the counts block added
  // to each.
  for (const size_t size : {sizeof(ClsAssociationConnectorElement), sizeof(ClsDependencyConnectorElement),
                            sizeof(ClsAggregationConnectorElement), sizeof(ClsCompositionConnectorElement),
                            sizeof(ClsGeneralizationConnectorElement)})
    EXPECT_LE(size + 16, 640u);
}

TEST(ClsConnectorElement, OneStraightRunCarriesBothEnds)
{
  // A five-cell straight run gives one segment. That segment takes both classes and both terms,
  // and a weak link back to its connector.
  const auto c = ClsAggregationConnectorElement::create();
  const auto a = ClsClassElement::create();
  const auto b = ClsClassElement::create();
  c->start_elem = a;
  c->end_elem = b;
  c->update_route(*connector_route_of(connector_run({2, 3}, {6, 3})));
  EXPECT_EQ(c->start, (CellPos{2, 3}));
  EXPECT_EQ(c->end, (CellPos{6, 3}));
  ASSERT_EQ(c->get_segments().size(), 1u);
  const auto& s = c->get_segments().front();
  EXPECT_EQ(s->start_elem, a);
  EXPECT_EQ(s->end_elem, b);
  EXPECT_EQ(s->start_term, c->start_term);
  EXPECT_EQ(s->end_term, c->end_term);
  EXPECT_EQ(s->connector.lock(), c);
  // Fresh segments are not laid out. Setting the connector laid out passes the flag down to its
  // segment.
  EXPECT_FALSE(c->get_is_laid_out());
  c->set_is_laid_out(true);
  EXPECT_TRUE(s->is_laid_out);
}

TEST(ClsConnectorElement, TurningRouteHandsEndsToFirstAndLastSegment)
{
  // Runs of 4, 4 and 3 cells (down, right, down) give three segments. Only the outer ends of the
  // first and last segment get the connector's classes and terms; the middle segment gets none.
  const auto c = ClsGeneralizationConnectorElement::create();
  const auto a = ClsClassElement::create();
  c->start_elem = a;
  std::vector<CellPos> cells = connector_run({1, 1}, {1, 4});
  for (const CellPos& p : connector_run({2, 4}, {5, 4}))
    cells.push_back(p);
  for (const CellPos& p : connector_run({5, 5}, {5, 7}))
    cells.push_back(p);
  c->update_route(*connector_route_of(cells));
  const auto& segs = c->get_segments();
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_EQ(segs[0]->start_elem, a);
  EXPECT_EQ(segs[0]->start_term, nullptr);
  EXPECT_EQ(segs[0]->end_term, nullptr);
  EXPECT_EQ(segs[1]->start_elem, nullptr);
  EXPECT_EQ(segs[1]->end_elem, nullptr);
  EXPECT_EQ(segs[2]->end_elem, nullptr);
  EXPECT_EQ(segs[2]->end_term, c->end_term);
  for (const auto& s : segs)
    EXPECT_EQ(s->connector.lock(), c);
  // The direction at each end points from that end into the route. The start at (1,1) leads down,
  // and the end at (5,7) leads back up.
  EXPECT_EQ(c->get_udlr_from_term(StartOrEnd::start), MovingDir::down);
  EXPECT_EQ(c->get_udlr_from_term(StartOrEnd::end), MovingDir::up);

  // A route of one cell (the goal alone) leaves no segments; the cells
  // asked for are still taken.
  auto single = ClsRoute::create();
  // The connector takes its ends from the route's start and goal, not from its cells. A single
  // cell makes no segment.
  single->start = {1, 1};
  single->goal = {8, 8};
  single->cells = {{8, 8}};
  c->update_route(*single);
  EXPECT_TRUE(c->get_segments().empty());
  EXPECT_EQ(c->start, (CellPos{1, 1}));
  EXPECT_EQ(c->end, (CellPos{8, 8}));
}

TEST(ClsConnectorElement, EndsAtACell)
{
  // get_start_or_end_at() reports whether the cell is either end and writes which end it is into
  // se.
  const auto c = ClsAssociationConnectorElement::create();
  c->start = {2, 2};
  c->end = {5, 2};
  StartOrEnd se = StartOrEnd::end;
  EXPECT_TRUE(c->get_start_or_end_at({2, 2}, &se));
  EXPECT_EQ(se, StartOrEnd::start);
  EXPECT_TRUE(c->get_start_or_end_at({5, 2}, &se));
  EXPECT_EQ(se, StartOrEnd::end);
  // A miss still writes start into se, which the call before had left as end.
  EXPECT_FALSE(c->get_start_or_end_at({3, 2}, &se));
  EXPECT_EQ(se, StartOrEnd::start);
  // When both ends share a cell, the start is the one reported.
  c->end = c->start;
  EXPECT_TRUE(c->get_start_or_end_at({2, 2}, &se));
  EXPECT_EQ(se, StartOrEnd::start);
}

TEST(ClsConnectorElement, DirectionsAndPositionsAtTheEnds)
{
  const auto c = ClsDependencyConnectorElement::create();
  // One segment serves both ends: a straight run to the right reads right at the start and left at
  // the end. The segment's position is the position at either term.
  c->update_route(*connector_route_of(connector_run({2, 3}, {6, 3})));
  EXPECT_EQ(c->get_udlr_from_term(StartOrEnd::start), MovingDir::right);
  EXPECT_EQ(c->get_udlr_from_term(StartOrEnd::end), MovingDir::left);
  c->get_segments().front()->set_pos(12.5);
  EXPECT_EQ(c->get_pos_at_term(StartOrEnd::start), 12.5);
  EXPECT_EQ(c->get_pos_at_term(StartOrEnd::end), 12.5);

  // With no segments, direction falls back to up and position to 0.0. Each of the two calls logs
  // one warning.
  const auto bare = ClsDependencyConnectorElement::create();
  test::LogCapture log;
  EXPECT_EQ(bare->get_udlr_from_term(StartOrEnd::end), MovingDir::up);
  EXPECT_EQ(bare->get_pos_at_term(StartOrEnd::start), 0.0);
  EXPECT_EQ(log.warnings,
            (test::LogCapture::Lines{
                "element:591: The argument 'se' is invalid or the property 'segs' is empty",
                "element:612: The argument 'se' is invalid or the property 'segs' is empty"}));
}

TEST(ClsConnectorElement, LabelCornersBesideTheEnds)
{
  // Each case gives the corner of a label placed beside a connector end, for the end and direction
  // given.
  struct Case {
    StartOrEnd se;
    MovingDir d;
    Point corner;
  };
  // A label 20 wide and 18 high at (50, 40).
  const Case cases[] = {
      {StartOrEnd::start, MovingDir::right, {60, 23}}, {StartOrEnd::start, MovingDir::up, {20, 7}},
      {StartOrEnd::start, MovingDir::down, {20, 37}},  {StartOrEnd::start, MovingDir::left, {20, 37}},
      {StartOrEnd::end, MovingDir::left, {60, 40}},    {StartOrEnd::end, MovingDir::right, {15, 22}},
      {StartOrEnd::end, MovingDir::up, {20, 37}},      {StartOrEnd::end, MovingDir::down, {20, 7}},
  };
  // For example, at the start going right the corner (60, 23) is 10 to the right of (50, 40) and
  // 17 above it. At the end going right, (15, 22) is 20 + 15 to the left and 18 above.
  for (const Case& c : cases) {
    SCOPED_TRACE(start_or_end_to_string(c.se) + " " + moving_dir_to_string(c.d));
    EXPECT_EQ(ClsAbstractConnectorElement::label_corner(c.se, Point(50, 40), c.d, 20, 18),
              c.corner);
  }
}

TEST(ClsConnectorElement, LayoutPlacesBothLabels)
{
  // Laying out with no segments leaves the start label's box empty.
  const auto c = ClsAssociationConnectorElement::create();
  c->start_multiplicity->set_text("0..*");
  c->end_multiplicity->set_text("1");
  c->layout({});
  EXPECT_EQ(c->get_label_box(StartOrEnd::start), Rectangle{});

  // Runs of 5 and 3 cells give two segments. The label points are then set by hand, so the boxes
  // depend on them alone.
  std::vector<CellPos> cells = connector_run({2, 2}, {6, 2});
  for (const CellPos& p : connector_run({6, 3}, {6, 5}))
    cells.push_back(p);
  c->update_route(*connector_route_of(cells));
  const auto& segs = c->get_segments();
  ASSERT_EQ(segs.size(), 2u);
  segs[0]->start_point = Point(30, 12);
  segs[1]->end_point = Point(14, 4);
  c->layout({});
  const Rectangle s = c->start_multiplicity->get_rect();
  const Rectangle e = c->end_multiplicity->get_rect();
  ASSERT_GT(s.width, 0.0);
  // The start label sits 10 right of and 17 above the first segment's start point. The end label
  // sits its own width plus 10 to the left of the last segment's end point, and its height plus 15
  // above it.
  EXPECT_EQ(c->get_label_box(StartOrEnd::start),
            (Rectangle{30 + 10, 12 - 17, s.width, s.height}));
  EXPECT_EQ(c->get_label_box(StartOrEnd::end),
            (Rectangle{14 - e.width - 10, 4 - e.height - 15, e.width, e.height}));
  // The label's text lies in its box.
  EXPECT_DOUBLE_EQ(c->start_multiplicity->get_pango_layout_offset().get_x(), 40);

  // Without segments the labels stay where they were.
  c->update_route(*ClsRoute::create());
  c->layout({});
  EXPECT_EQ(c->get_label_box(StartOrEnd::start),
            (Rectangle{30 + 10, 12 - 17, s.width, s.height}));
}

TEST(ClsConnectorElement, DuplicateSharesSegmentsAndOwnsTermsAndLabels)
{
  // dup() copies the ends, the linked class and the grid, and shares the very same segment
  // objects. It makes new terms and new multiplicity labels, so editing the copy's label leaves
  // the original's text.
  auto c = ClsCompositionConnectorElement::create();
  const auto a = ClsClassElement::create();
  const auto grid = ModelGrid::create();
  c->start_elem = a;
  c->set_grid(grid);
  c->end_multiplicity->set_text("*");
  c->update_route(*connector_route_of(connector_run({2, 3}, {2, 6})));
  const auto d = std::dynamic_pointer_cast<ClsCompositionConnectorElement>(c->dup());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->start, c->start);
  EXPECT_EQ(d->end, c->end);
  EXPECT_EQ(d->start_elem, a);
  EXPECT_EQ(d->get_grid(), grid);
  EXPECT_EQ(d->get_segments(), c->get_segments());
  ASSERT_NE(d->start_term, nullptr);
  EXPECT_NE(d->start_term, c->start_term);
  EXPECT_STREQ(d->start_term->get_type_name(), "ClsBlackDiamondConnectorTerm");
  EXPECT_NE(d->end_multiplicity, c->end_multiplicity);
  d->end_multiplicity->set_text("0..1");
  EXPECT_EQ(c->end_multiplicity->get_text(), "*");

  // The shared segments live while either connector holds them, and go
  // with the last one.
  std::vector<std::weak_ptr<ClsSegment>> segs(c->get_segments().begin(), c->get_segments().end());
  std::weak_ptr<ClsAbstractConnectorElement> gone = c;
  c.reset();
  // Dropping the original connector leaves the copy's segments alive and still linked to the
  // class. Clearing the copy's route then frees them, so the two connectors held their only
  // references.
  EXPECT_TRUE(gone.expired());
  for (const auto& s : segs)
    EXPECT_FALSE(s.expired());
  EXPECT_EQ(d->get_segments().front()->start_elem, a);
  d->update_route(*ClsRoute::create());
  for (const auto& s : segs)
    EXPECT_TRUE(s.expired());
}

// --- document form -------------------------------------------------------------------

std::string connector_file_text(ClsAbstractConnectorElement& c)
{
  // The result of write() is ignored here; only the text it writes is returned.
  return test::cls_written_file_text([&](SerializingWriter& w) { (void)c.write(w); });
}

// Reads the first connector of text into a new association; null when the
// read fails (error then holds why).
ConnectorPtr connector_read_from(const std::string& text, std::string* error = nullptr)
{
  // Whatever the text's type attribute says, the connector is read into an association. The error
  // is taken even when the read succeeds.
  test::ClsFileReaderForTest file(text);
  const ConnectorPtr c = ClsAssociationConnectorElement::create();
  const bool ok = c->read(*file.reader);
  if (error)
    *error = file.reader->get_error();
  return ok ? c : nullptr;
}

TEST(ClsConnectorElement, WrittenWithItsTypeCellsAndLabels)
{
  // Ends are written as h and v attributes. A label with no text writes no multiplicity attribute.
  const auto c = ClsAssociationConnectorElement::create();
  c->start = {2, 3};
  c->end = {6, 3};
  const std::string plain = connector_file_text(*c);
  EXPECT_EQ(plain, test::cls_xml_head() +
                       "<connector type=\"association\">\n <start h=\"2\" v=\"3\"/>\n"
                       " <end h=\"6\" v=\"3\"/>\n</connector>\n");
  const auto back = connector_read_from(plain);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->start, (CellPos{2, 3}));
  EXPECT_EQ(back->end, (CellPos{6, 3}));
  EXPECT_EQ(back->end_multiplicity->get_text(), "");

  // (-1, -1) and 65535 are written and read back unchanged. The quotes in a label are escaped as
  // &quot; and come back as quotes.
  const auto g = ClsGeneralizationConnectorElement::create();
  g->start = {-1, -1};
  g->end = {65535, 0};
  g->start_multiplicity->set_text("0..* \"many\"");
  const std::string labelled = connector_file_text(*g);
  EXPECT_EQ(labelled, test::cls_xml_head() +
                          "<connector type=\"generalization\">\n"
                          " <start h=\"-1\" v=\"-1\" multiplicity=\"0..* &quot;many&quot;\"/>\n"
                          " <end h=\"65535\" v=\"0\"/>\n</connector>\n");
  const auto g_back = connector_read_from(labelled);
  ASSERT_NE(g_back, nullptr);
  EXPECT_EQ(g_back->start, (CellPos{-1, -1}));
  EXPECT_EQ(g_back->end, (CellPos{65535, 0}));
  EXPECT_EQ(g_back->start_multiplicity->get_text(), "0..* \"many\"");
}

TEST(ClsConnectorElement, ReadingTakesWholeNumbersAndDefaults)
{
  struct Case {
    const char* what;
    const char* text;
    CellPos start;
    CellPos end;
    const char* end_label;
  };
  // A connector needs no type attribute to be read. An end that is not given reads as (-1, -1),
  // the same as one given as -1, -1.
  const Case cases[] = {
      {"no children: both ends nowhere", "<connector type=\"association\"/>", {-1, -1}, {-1, -1}, ""},
      {"an end given nowhere", "<connector><start h=\"-1\" v=\"-1\"/><end h=\"1\" v=\"2\"/></connector>",
       {-1, -1}, {1, 2}, ""},
      {"whole numbers", "<connector><start h=\"7\" v=\"3\"/><end h=\"0\" v=\"2\" "
                        "multiplicity=\"1\"/></connector>",
       {7, 3}, {0, 2}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto r = connector_read_from(c.text, &error);
    ASSERT_NE(r, nullptr) << error;
    EXPECT_EQ(r->start, c.start);
    EXPECT_EQ(r->end, c.end);
    EXPECT_EQ(r->start_multiplicity->get_text(), "");
    EXPECT_EQ(r->end_multiplicity->get_text(), c.end_label);
  }
}

TEST(ClsConnectorElement, ReadingRefusesEndsOutsideTheGridAndWhatItDoesNotHold)
{
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message names the line the bad child starts on. 65536 is already outside the grid, while
  // 65535 in the test above is inside it.
  const Case cases[] = {
      {"<connector>\n<start h=\"65536\" v=\"0\"/></connector>",
       "line 2: <start> of a connector lies at (65536, 0), outside the grid"},
      {"<connector>\n<start h=\"1\" v=\"1\"/>\n<end h=\"3\" v=\"-2\"/></connector>",
       "line 3: <end> of a connector lies at (3, -2), outside the grid"},
      {"<connector>\n<end h=\"99999999999\" v=\"1\"/></connector>",
       "line 2: \"h\" of <end> does not fit in 32 bits"},
      // Numbers are whole, in digits alone, and a connector holds its two
      // ends only.
      {"<connector>\n<start h=\"7px\" v=\"3\"/></connector>",
       "line 2: \"h\" of <start> is \"7px\", not a whole number in digits"},
      {"<connector>\n<start h=\"7\" v=\" 3\"/></connector>",
       "line 2: \"v\" of <start> is \" 3\", not a whole number in digits"},
      {"<connector>\n<end h=\"\" v=\"2\"/></connector>",
       "line 2: \"h\" of <end> is \"\", not a whole number in digits"},
      {"<connector>\n<end h=\"1\" v=\"+2\"/></connector>",
       "line 2: \"v\" of <end> is \"+2\", not a whole number in digits"},
      {"<connector>\n<note/>\n<start h=\"1\" v=\"1\"/><end h=\"2\" v=\"1\"/></connector>",
       "line 2: <note> is not an element of a document"},
      // An end lies in the grid or nowhere as a whole: -1 on one axis is
      // outside the grid as 65536 is.
      {"<connector>\n<start h=\"-1\" v=\"3\"/></connector>",
       "line 2: <start> of a connector lies at (-1, 3), outside the grid"},
      {"<connector><start h=\"1\" v=\"1\"/>\n<end h=\"4\" v=\"-1\"/></connector>",
       "line 2: <end> of a connector lies at (4, -1), outside the grid"},
      // Both numbers are given: read as 0, a missing one would move the end.
      {"<connector>\n<start v=\"4\"/><end h=\"1\" v=\"2\"/></connector>", "line 2: <start> has no \"h\""},
      {"<connector><start h=\"1\" v=\"4\"/>\n<end h=\"1\"/></connector>", "line 2: <end> has no \"v\""},
      // One of each end: a second would take the place of the first.
      {"<connector><start h=\"1\" v=\"1\"/>\n<start h=\"2\" v=\"1\"/><end h=\"3\" v=\"1\"/></connector>",
       "line 2: <start> is given twice in <connector>"},
      {"<connector><start h=\"1\" v=\"1\"/><end h=\"3\" v=\"1\"/>\n<end h=\"3\" v=\"1\"/></connector>",
       "line 2: <end> is given twice in <connector>"},
  };
  // Every case must fail, leaving a null connector and exactly the message given.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(connector_read_from(c.text, &error), nullptr);
    EXPECT_EQ(error, c.message);
  }
  // A multiplicity one byte over the text limit is refused when it is read. The check looks only
  // for the start of the message.
  std::string huge(ModelTextElement::MAX_BYTES + 1, 'x');
  std::string error;
  EXPECT_EQ(connector_read_from("<connector><start h=\"1\" v=\"1\" multiplicity=\"" + huge + "\"/></connector>", &error),
            nullptr);
  EXPECT_NE(error.find("a multiplicity holds more than"), std::string::npos) << error;
}

} // namespace
} // namespace velkaro
