#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cls/route/related_segments.h"
#include "cls/route/route_kit_for_test.h"
#include "cls/route/segment.h"
#include "cls/route/segment_layouter.h"
#include "model/grid.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

using SlSeg = std::shared_ptr<ClsSegment>;

SlSeg sl_seg(CellPos a, CellPos b)
{
  return ClsSegment::create(a, b, nullptr, nullptr);
}

TEST(ClsSegmentLayouter, CrossingARangeClearsTheFlagsOfTheSegmentsItTouches)
{
  struct Case {
    const char* name;
    CellPos start, end;
    CellPos at;
    bool cleared;
  };
  const Case cases[] = {
      {"vertical, same column far below", {3, 2}, {3, 8}, {3, 20}, true},
      {"vertical, row of its start", {3, 2}, {3, 8}, {7, 2}, true},
      {"vertical, row of its end", {3, 2}, {3, 8}, {0, 8}, true},
      {"vertical, a row between its ends", {3, 2}, {3, 8}, {7, 5}, false},
      {"horizontal, same row", {1, 4}, {6, 4}, {9, 4}, true},
      {"horizontal, column of its start", {1, 4}, {6, 4}, {1, 0}, true},
      {"horizontal, elsewhere", {1, 4}, {6, 4}, {3, 9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto layouter = ClsSegmentLayouter::create(ModelGrid::create());
    const auto s = sl_seg(c.start, c.end);
    s->is_laid_out = true;
    layouter->add(s);
    layouter->set_seg_laid_out_on_cross_line(c.at, false);
    EXPECT_EQ(s->is_laid_out, !c.cleared);
  }
  // A range: its rows cross the vertical segment's end, its columns the
  // horizontal one's line.
  const auto layouter = ClsSegmentLayouter::create(ModelGrid::create());
  const auto v = sl_seg({3, 2}, {3, 8});
  const auto h = sl_seg({10, 4}, {16, 4});
  const auto far = sl_seg({20, 20}, {20, 30});
  for (const auto& s : {v, h, far}) {
    s->is_laid_out = true;
    layouter->add(s);
  }
  layouter->set_seg_laid_out_on_cross_area(CellRange{{5, 7}, {6, 9}}, false);
  EXPECT_FALSE(v->is_laid_out);
  EXPECT_TRUE(h->is_laid_out);
  EXPECT_TRUE(far->is_laid_out);
  layouter->set_seg_laid_out_on_cross_area(CellRange{{0, 3}, {1, 5}}, false);
  EXPECT_FALSE(h->is_laid_out);
  EXPECT_TRUE(far->is_laid_out);
}

// Three groups: two segments sharing column 3, one alone in column 3 far
// below, two sharing row 12.
struct SlDiagram {
  std::shared_ptr<ClsSegmentLayouter> layouter;
  std::vector<SlSeg> segs;
};

SlDiagram sl_diagram()
{
  SlDiagram d;
  d.layouter = ClsSegmentLayouter::create(ModelGrid::create(30));
  d.segs = {sl_seg({3, 1}, {3, 5}),   sl_seg({3, 4}, {3, 8}),   sl_seg({3, 20}, {3, 24}),
            sl_seg({1, 12}, {6, 12}), sl_seg({4, 12}, {9, 12}), sl_seg({12, 1}, {12, 1})};
  d.layouter->add_all(d.segs);
  return d;
}

std::vector<double> sl_positions(const SlDiagram& d)
{
  std::vector<double> pos;
  for (const auto& s : d.segs)
    pos.push_back(s->get_pos());
  return pos;
}

TEST(ClsSegmentLayouter, LayingOutTwiceChangesNothing)
{
  const SlDiagram d = sl_diagram();
  d.layouter->layout_not_laid_out_segs();
  for (const auto& s : d.segs)
    EXPECT_TRUE(s->is_laid_out);
  const std::vector<double> first = sl_positions(d);
  // Two members of a line of 30 pixels: 10 and 20, each side.
  EXPECT_EQ(first[0] + first[1], 30.0);
  EXPECT_EQ(first[2], 15.0);
  int moves = 0;
  for (const auto& s : d.segs)
    s->signal_notify().connect([&moves](const char*) { ++moves; });
  d.layouter->layout_not_laid_out_segs();
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(sl_positions(d), first);
}

TEST(ClsSegmentLayouter, OnlyGroupsWithAStaleMemberAreLaidOutAgain)
{
  const SlDiagram d = sl_diagram();
  d.layouter->layout_not_laid_out_segs();
  std::map<const ClsSegment*, int> moved;
  for (const auto& s : d.segs)
    s->signal_notify().connect([&moved, p = s.get()](const char* name) {
      if (std::string(name) == "pos")
        ++moved[p];
    });
  d.segs[1]->is_laid_out = false;
  d.layouter->layout_not_laid_out_segs();
  EXPECT_GT(moved[d.segs[0].get()], 0);
  EXPECT_GT(moved[d.segs[1].get()], 0);
  for (size_t i = 2; i < d.segs.size(); ++i)
    EXPECT_EQ(moved[d.segs[i].get()], 0) << i;
}

TEST(ClsSegmentLayouter, LayingOutALaidOutGroupOnlyDropsItsSprings)
{
  const SlDiagram d = sl_diagram();
  d.layouter->layout_not_laid_out_segs();
  const std::vector<double> before = sl_positions(d);
  EXPECT_GT(d.segs[0]->get_springs_count(), 0);
  d.layouter->layout(d.segs[0]);
  EXPECT_EQ(sl_positions(d), before);
  EXPECT_EQ(d.segs[0]->get_springs_count(), 0);
  EXPECT_EQ(d.segs[1]->get_springs_count(), 0);
  EXPECT_GT(d.segs[3]->get_springs_count(), 0);
  // A stale group is laid out.
  d.segs[3]->is_laid_out = false;
  d.layouter->layout(d.segs[4]);
  EXPECT_TRUE(d.segs[3]->is_laid_out);
  EXPECT_GT(d.segs[3]->get_springs_count(), 0);
}

TEST(ClsSegmentLayouter, ClearingAGroupClearsItsMembersOnly)
{
  const SlDiagram d = sl_diagram();
  d.layouter->layout_not_laid_out_segs();
  d.layouter->set_related_seg_laid_out(d.segs[1], false);
  const std::vector<bool> want = {false, false, true, true, true, true};
  for (size_t i = 0; i < d.segs.size(); ++i)
    EXPECT_EQ(d.segs[i]->is_laid_out, want[i]) << i;
  // A segment no longer in the set: its group grown over the rest.
  d.layouter->layout_not_laid_out_segs();
  EXPECT_TRUE(d.layouter->remove(d.segs[4]));
  d.layouter->set_related_seg_laid_out(d.segs[4], false);
  EXPECT_FALSE(d.segs[3]->is_laid_out);
  EXPECT_TRUE(d.segs[0]->is_laid_out);
  d.layouter->layout_not_laid_out_segs();
  // Alone on its row now: in the middle.
  EXPECT_EQ(d.segs[3]->get_pos(), 15.0);
}

TEST(ClsSegmentLayouter, TheSetHoldsEachSegmentOnce)
{
  const auto layouter = ClsSegmentLayouter::create(ModelGrid::create());
  const auto a = sl_seg({1, 1}, {1, 2});
  const auto b = sl_seg({2, 1}, {2, 2});
  const auto c = sl_seg({3, 1}, {3, 2});
  EXPECT_TRUE(layouter->add(a));
  EXPECT_FALSE(layouter->add(a));
  EXPECT_FALSE(layouter->add(nullptr));
  layouter->add_all({b, c});
  EXPECT_EQ(layouter->size(), 3u);
  EXPECT_TRUE(layouter->remove(a));
  EXPECT_FALSE(layouter->remove(a));
  EXPECT_FALSE(layouter->contains(a));
  EXPECT_TRUE(layouter->contains(b));
  EXPECT_TRUE(layouter->contains(c));
  layouter->remove_all({b, c});
  EXPECT_EQ(layouter->size(), 0u);
  test::LogCapture log;
  EXPECT_EQ(ClsSegmentLayouter::create(nullptr), nullptr);
  EXPECT_EQ(log.criticals.size(), 1u);
}

// Routes of many connectors routed again, given all at once, leave the set
// in the order, and each line with the members in the order, that
// replacing them one after the other leaves; a route whose old segments
// the set does not hold comes after every route, and a segment held
// already stays where it is.
TEST(ClsSegmentLayouter, RoutesReplacedAllAtOnceStandAsReplacedOneByOne)
{
  // Six routes on two rows and a column; routes 1, 3 and 4 move to row 5,
  // between and after what runs there, route 2 to row 1; a new route and
  // one whose old segment was never held come last.
  std::vector<std::vector<SlSeg>> routes;
  for (int i = 0; i < 6; ++i) {
    const int32_t y = i % 2 == 0 ? 5 : 1;
    routes.push_back({sl_seg({1, y}, {6, y}), sl_seg({6, y}, {6, 9})});
  }
  const auto make = [&routes] {
    auto layouter = ClsSegmentLayouter::create(ModelGrid::create());
    for (const auto& r : routes)
      layouter->add_all(r);
    return layouter;
  };
  const SlSeg stranger = sl_seg({2, 2}, {2, 3});
  std::vector<ClsSegmentLayouter::Replacement> changes = {
    {routes[1], {sl_seg({1, 5}, {6, 5}), sl_seg({6, 5}, {6, 9})}},
    {routes[3], {sl_seg({1, 5}, {4, 5}), sl_seg({4, 5}, {4, 9})}},
    {routes[2], {sl_seg({1, 1}, {6, 1})}},
    {routes[4], {sl_seg({1, 5}, {6, 5}), routes[0][1]}},
    {{}, {sl_seg({1, 5}, {3, 5})}},
    {{stranger}, {sl_seg({1, 1}, {2, 1})}},
  };
  const auto one_by_one = make();
  for (const auto& c : changes)
    one_by_one->replace(c.old, c.now);
  const auto at_once = make();
  at_once->replace_all(changes);
  EXPECT_EQ(at_once->get_segments(), one_by_one->get_segments());
  for (const auto& s : one_by_one->get_segments())
    EXPECT_EQ(at_once->segments_on_line_of(*s), one_by_one->segments_on_line_of(*s));
  EXPECT_EQ(at_once->size(), one_by_one->size());
}

// Two layouters holding the same segments: each finds them in its own
// order and lines, whichever keeps its place in the segments, and one
// taking them off leaves the other's set as it was. The first keeps its
// places in the segments, the second in a table of its own, given up as
// its segments leave; once the first is gone, a new one keeps them in the
// segments again.
TEST(ClsSegmentLayouter, TwoLayoutersHoldingTheSameSegmentsEachKeepTheirOwnOrder)
{
  const auto grid = ModelGrid::create();
  const auto a = sl_seg({1, 1}, {1, 4});
  const auto b = sl_seg({1, 2}, {1, 6});
  const auto c = sl_seg({1, 3}, {1, 5});
  const auto d = sl_seg({2, 1}, {2, 4});
  auto first = ClsSegmentLayouter::create(grid);
  first->add_all({a, b, c});
  first->add(d);
  const auto second = ClsSegmentLayouter::create(grid);
  second->add(c);
  second->add_all({d, a});
  second->add(b);
  EXPECT_EQ(first->get_places_kept_aside(), 0u);
  EXPECT_EQ(second->get_places_kept_aside(), 4u);
  EXPECT_EQ(first->get_segments(), (std::vector<SlSeg>{a, b, c, d}));
  EXPECT_EQ(second->get_segments(), (std::vector<SlSeg>{c, d, a, b}));
  EXPECT_EQ(first->segments_on_line_of(*c), (std::vector<SlSeg>{a, b, c}));
  EXPECT_EQ(second->segments_on_line_of(*a), (std::vector<SlSeg>{c, a, b}));

  EXPECT_TRUE(first->remove(a));
  EXPECT_FALSE(first->contains(a));
  EXPECT_TRUE(second->contains(a));
  EXPECT_EQ(second->segments_on_line_of(*a), (std::vector<SlSeg>{c, a, b}));
  EXPECT_TRUE(second->remove(c));
  EXPECT_EQ(second->get_places_kept_aside(), 3u);
  EXPECT_TRUE(first->contains(c));
  EXPECT_EQ(first->segments_on_line_of(*c), (std::vector<SlSeg>{b, c}));
  // a, which first no longer holds, goes back to first after b and d: its
  // place kept by second all the same.
  EXPECT_TRUE(first->add(a));
  EXPECT_EQ(first->get_segments(), (std::vector<SlSeg>{b, c, d, a}));
  EXPECT_EQ(second->get_segments(), (std::vector<SlSeg>{d, a, b}));

  first.reset();
  EXPECT_EQ(second->get_segments(), (std::vector<SlSeg>{d, a, b}));
  EXPECT_TRUE(second->remove(d));
  EXPECT_EQ(second->get_places_kept_aside(), 2u);
  const auto third = ClsSegmentLayouter::create(grid);
  third->add_all({a, b, c, d});
  EXPECT_EQ(third->get_places_kept_aside(), 0u);
  EXPECT_EQ(third->segments_on_line_of(*a), (std::vector<SlSeg>{a, b, c}));
  EXPECT_EQ(second->segments_on_line_of(*a), (std::vector<SlSeg>{a, b}));
  third->remove_all({a, b, c, d});
  EXPECT_EQ(second->get_segments(), (std::vector<SlSeg>{a, b}));
}

// A box that notes the threads that asked for its rectangle: a real
// element's may measure its texts, which only the main thread may.
class ThreadNotingBox : public test::RouteBoxForTest {
public:
  explicit ThreadNotingBox(const Rectangle& r) { rect = r; }
  Rectangle get_rect() override
  {
    const std::lock_guard<std::mutex> hold(lock);
    asked_on.insert(std::this_thread::get_id());
    return rect;
  }
  static inline std::mutex lock;
  static inline std::set<std::thread::id> asked_on;
};

// Forty columns, each with three vertical runs between two boxes that the
// group spreads over, and the first run going on along a row of its own:
// eighty groups, each run's position written into its neighbour's joint.
struct ManyGroups {
  std::shared_ptr<ClsSegmentLayouter> layouter;
  std::vector<SlSeg> segs;
};

ManyGroups many_groups()
{
  ManyGroups d;
  const auto grid = ModelGrid::create(30);
  for (int32_t line = 0; line < 130; line += 7) {
    grid->h->set_size(line, 30 + line % 11);
    grid->v->set_size(line, 40 + line % 13);
  }
  d.layouter = ClsSegmentLayouter::create(grid);
  for (int32_t k = 0; k < 40; ++k) {
    const int32_t x = 2 + 3 * k;
    const auto top = std::make_shared<ThreadNotingBox>(Rectangle{3.0 + k % 5, 2.0, 20.0 + k % 7, 30.0});
    const auto bottom = std::make_shared<ThreadNotingBox>(Rectangle{1.0, 4.0, 25.0 - k % 4, 20.0});
    const auto down = sl_seg({x, 1}, {x, 60 + k});
    const auto along = sl_seg({x, 60 + k}, {x + 2, 60 + k});
    down->next = along;
    along->prev = down;
    down->start_elem = top;
    const auto shorter = sl_seg({x, 1}, {x, 8 + k % 3});
    shorter->start_elem = top;
    const auto up = sl_seg({x, 4}, {x, 20});
    up->end_elem = bottom;
    d.segs.insert(d.segs.end(), {down, along, shorter, up});
    d.layouter->add_all({down, along});
    d.layouter->add(shorter);
    d.layouter->add(up);
  }
  return d;
}

// Laid out together (on several threads where there are several), the
// groups end where laying them out one after the other puts them, and no
// element is asked for its rectangle off the calling thread.
TEST(ClsSegmentLayouter, ManyGroupsLaidOutTogetherEndAsOneAfterTheOther)
{
  const ManyGroups one_by_one = many_groups();
  for (const SlSeg& s : one_by_one.segs)
    one_by_one.layouter->layout(s);
  const ManyGroups together = many_groups();
  ThreadNotingBox::asked_on.clear();
  const uint64_t layouts = ClsRelatedSegments::get_layouts();
  together.layouter->layout_not_laid_out_segs();
  EXPECT_EQ(ClsRelatedSegments::get_layouts() - layouts, 80u);
  EXPECT_EQ(ThreadNotingBox::asked_on, std::set<std::thread::id>{std::this_thread::get_id()});
  for (size_t i = 0; i < together.segs.size(); ++i) {
    SCOPED_TRACE("segment " + std::to_string(i));
    const ClsSegment& got = *together.segs[i];
    const ClsSegment& want = *one_by_one.segs[i];
    EXPECT_TRUE(got.is_laid_out);
    EXPECT_EQ(got.start_point.get_x(), want.start_point.get_x());
    EXPECT_EQ(got.start_point.get_y(), want.start_point.get_y());
    EXPECT_EQ(got.end_point.get_x(), want.end_point.get_x());
    EXPECT_EQ(got.end_point.get_y(), want.end_point.get_y());
  }
  // Laid out again from scratch, every group as new: the same once more.
  for (const SlSeg& s : together.segs)
    s->is_laid_out = false;
  together.layouter->layout_every_group();
  for (size_t i = 0; i < together.segs.size(); ++i)
    EXPECT_EQ(together.segs[i]->get_pos(), one_by_one.segs[i]->get_pos()) << "segment " << i;
}

// On one processor a walk lays each group out as soon as it has built it
// and holds no other meanwhile; the groups end where they end on several.
TEST(ClsSegmentLayouter, OnOneProcessorAWalkHoldsOneGroupAtATime)
{
  const ManyGroups spread = many_groups();
  spread.layouter->layout_every_group();
  const ManyGroups alone = many_groups();
  {
    const test::OneProcessor one;
    alone.layouter->layout_not_laid_out_segs();
    EXPECT_EQ(alone.layouter->get_most_groups_held(), 1u);
    for (const SlSeg& s : alone.segs)
      s->is_laid_out = false;
    alone.layouter->layout_every_group_as_new();
    alone.layouter->layout_every_group();
    EXPECT_EQ(alone.layouter->get_most_groups_held(), 1u);
  }
  for (size_t i = 0; i < alone.segs.size(); ++i) {
    SCOPED_TRACE("segment " + std::to_string(i));
    EXPECT_EQ(alone.segs[i]->start_point.get_x(), spread.segs[i]->start_point.get_x());
    EXPECT_EQ(alone.segs[i]->start_point.get_y(), spread.segs[i]->start_point.get_y());
    EXPECT_EQ(alone.segs[i]->end_point.get_x(), spread.segs[i]->end_point.get_x());
    EXPECT_EQ(alone.segs[i]->end_point.get_y(), spread.segs[i]->end_point.get_y());
  }
}

} // namespace
} // namespace velkaro
