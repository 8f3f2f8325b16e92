// Opening a class diagram lays each group of parallel segments out once
// (from its member last in the layouter) and grows groups over their own
// line: the document it gives must be the one that laying out the group of
// every segment in turn, each grown over the whole set, gives. Generated
// diagrams of both placements and random ones whose connectors crowd a few
// lines (the same pair joined several times, classes side by side). Where
// a line has room, two connectors' runs are not drawn on one another.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/cls_ws_for_test.h"
#include "cls/route/related_segments.h"
#include "cls/route/segment_layouter.h"
#include "cls_diagram.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

// What the plain walk over the loaded document leaves: the group of every
// segment grown over the whole set and laid out, in the set's order, then
// every connector's labels.
void spread_plainly(ClsWorkspace& ws)
{
  const auto order = ws.get_layouter()->get_segments();
  for (const auto& s : order)
    ClsRelatedSegments::create(order, s, ws.grid)->layout();
  for (const auto& c : *ws.get_connectors())
    c->layout({});
}

void expect_load_as_plain(const ClsDiagramPlan& plan, const std::string& path)
{
  std::string error;
  ASSERT_TRUE(cls_write_diagram(plan, path, error)) << error;
  const auto ws = test::new_cls_ws();
  ASSERT_TRUE(ws->load(path)) << ws->get_last_error();
  const auto loaded = test::cls_ws_shot(*ws);
  spread_plainly(*ws);
  EXPECT_CLS_SHOT_EQ(test::cls_ws_shot(*ws), loaded);
}

// n classes at random cells of a side by side area (neighbours touch) and
// connectors of every kind between random classes, pairs repeated.
ClsDiagramPlan random_plan(unsigned seed)
{
  std::mt19937 rng(seed);
  const auto pick = [&rng](int n) { return static_cast<int32_t>(rng() % static_cast<unsigned>(n)); };
  ClsDiagramPlan plan = cls_plan_diagram(4 + pick(8), ClsPlacement::grid);
  const int side = 3 + pick(5);
  std::vector<CellPos> free;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x)
      free.push_back({x, y});
  std::shuffle(free.begin(), free.end(), rng);
  if (plan.classes.size() > free.size())
    plan.classes.resize(free.size());
  for (size_t i = 0; i < plan.classes.size(); ++i)
    plan.classes[i].cell = free[i];
  const auto& kinds = ClsAbstractConnectorElement::type_names();
  plan.connectors.clear();
  const int connectors = pick(4 * static_cast<int>(plan.classes.size()));
  for (int k = 0; k < connectors; ++k) {
    const auto a = static_cast<size_t>(pick(static_cast<int>(plan.classes.size())));
    const auto b = static_cast<size_t>(pick(static_cast<int>(plan.classes.size())));
    if (a != b)
      plan.connectors.push_back({a, b, kinds[static_cast<size_t>(pick(static_cast<int>(kinds.size())))], "1", "0..*"});
  }
  return plan;
}

TEST(ClsWorkspaceLoadSpread, GeneratedDiagramsOpenAsThePlainWalkLeavesThem)
{
  test::TempDir dir;
  for (const auto& [n, placement] : {std::pair{25, ClsPlacement::grid}, std::pair{100, ClsPlacement::grid},
                                     std::pair{25, ClsPlacement::staggered}}) {
    SCOPED_TRACE(std::string(cls_placement_name(placement)) + " " + std::to_string(n));
    expect_load_as_plain(cls_plan_diagram(n, placement), dir.file("generated.xml"));
  }
}

// Generated diagrams of tens of classes, as opened: every line has room
// for the runs it carries (at 100 classes the most crowded, 25 runs in a
// column of 20 pixels, leaves them 0.77 pixels apart), and no two
// connectors sharing no end class draw parallel runs within half a pixel
// of each other over more than 10 pixels.
TEST(ClsWorkspaceLoadSpread, RunsOfConnectorsLieApartWhereTheLineHasRoom)
{
  test::TempDir dir;
  for (const int n : {49, 64, 100}) {
    SCOPED_TRACE(std::to_string(n) + " classes");
    std::string error;
    ASSERT_TRUE(cls_write_diagram(cls_plan_diagram(n, ClsPlacement::grid), dir.file("d.xml"), error)) << error;
    const auto ws = test::new_cls_ws();
    ASSERT_TRUE(ws->load(dir.file("d.xml"))) << ws->get_last_error();
    std::string together;
    for (const ClsRunsTogether& r : cls_runs_drawn_together(*ws))
      together += r.text() + "\n";
    EXPECT_EQ(together, "");
  }
}

// Runs pressed between the sides of narrow texts: ten runs of different
// connectors share column 2, where the two that end at the texts of
// (2, 1) and (2, 11) may lie only within those texts' width, which leaves
// no room for the full spacing below them. Each pair still lies apart, if
// closer than the full spacing; before, two of them were laid out on one
// another at the column's middle (a random script's paste left the
// document so, and it opened so).
TEST(ClsWorkspaceLoadSpread, RunsPressedBetweenNarrowTextsStillLieApart)
{
  const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells><cell h="2" v="1"><text h="2" v="1" role="1" align="left" valign="centre">v
t0</text></cell><cell h="4" v="1"><text h="4" v="1" role="1" align="left" valign="centre">t1</text></cell><cell h="3" v="2"><text h="3" v="2" role="1" align="centre" valign="centre">e</text></cell><cell h="4" v="3"><class h="4" v="3"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="3" v="5"><text h="3" v="5" role="1" align="left" valign="centre">v
t0</text></cell><cell h="4" v="5"><text h="4" v="5" role="1" align="left" valign="centre">v
t0</text></cell><cell h="1" v="6"><class h="1" v="6"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="3" v="6"><text h="3" v="6" role="1" align="left" valign="centre">v
t0</text></cell><cell h="5" v="6"><class h="5" v="6"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="3" v="7"><class h="3" v="7"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="4" v="7"><text h="4" v="7" role="1" align="left" valign="centre">v
t0</text></cell><cell h="5" v="7"><text h="5" v="7" role="1" align="left" valign="centre">v
t0</text></cell><cell h="1" v="9"><class h="1" v="9"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="3" v="9"><class h="3" v="9"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="5" v="9"><class h="5" v="9"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="3" v="10"><class h="3" v="10"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="5" v="10"><class h="5" v="10"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="6" v="10"><text h="6" v="10" role="1" align="left" valign="centre">t1</text></cell><cell h="1" v="11"><class h="1" v="11"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="2" v="11"><text h="2" v="11" role="1" align="left" valign="centre">t1</text></cell><cell h="0" v="12"><class h="0" v="12"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="1" v="12"><class h="1" v="12"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="2" v="12"><class h="2" v="12"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell><cell h="3" v="15"><class h="3" v="15"><name h="0" v="0" role="1" align="centre" valign="centre">no name</name></class></cell></element_cells><connector_set><connector type="dependency"><start h="3" v="10"/><end h="1" v="11"/></connector><connector type="aggregation"><start h="1" v="11"/><end h="2" v="12"/></connector><connector type="composition"><start h="3" v="10" multiplicity="rcrii0"/><end h="2" v="1"/></connector><connector type="aggregation"><start h="6" v="10"/><end h="3" v="10"/></connector><connector type="generalization"><start h="1" v="11"/><end h="6" v="10"/></connector><connector type="aggregation"><start h="2" v="1"/><end h="1" v="11"/></connector><connector type="aggregation"><start h="4" v="1"/><end h="3" v="10"/></connector><connector type="aggregation"><start h="2" v="11"/><end h="3" v="10"/></connector><connector type="aggregation"><start h="5" v="7"/><end h="1" v="11"/></connector><connector type="aggregation"><start h="4" v="7"/><end h="1" v="11"/></connector><connector type="aggregation"><start h="3" v="6"/><end h="1" v="11"/></connector><connector type="aggregation"><start h="3" v="5"/><end h="1" v="11"/></connector><connector type="association"><start h="5" v="7"/><end h="2" v="12"/></connector><connector type="aggregation"><start h="4" v="5"/><end h="1" v="11"/></connector></connector_set></workspace>)";
  const auto ws = test::new_cls_ws();
  std::string error;
  ASSERT_TRUE(test::load_text(*ws, document, &error)) << error;
  EXPECT_EQ(test::cls_runs_on_top_of_each_other(*ws), "");
}

// n connectors from B to A run side by side over the same cells. Keeping
// their runs apart compared every pair of them, and listed each pair: an
// open of 4,096 such connectors took half a second and 160 MB. Now each
// run asks only for the nearest of those placed before it: four times the
// connectors, about four times the steps, and their runs still lie apart.
TEST(ClsWorkspaceLoadSpread, ManyRunsOverCommonCellsAreKeptApartInATimeOfTheirNumber)
{
  const auto steps_to_open = [](int n) {
    const auto ws = test::new_cls_ws();
    std::string error;
    const uint64_t start = ClsRelatedSegments::get_spacing_steps();
    EXPECT_TRUE(test::load_text(*ws, test::cls_connectors_from_b_to_a(n), &error)) << error;
    EXPECT_EQ(test::cls_runs_on_top_of_each_other(*ws), "") << n << " connectors";
    return ClsRelatedSegments::get_spacing_steps() - start;
  };
  const uint64_t few = steps_to_open(150);
  const uint64_t many = steps_to_open(600);
  EXPECT_GT(few, 0u);
  EXPECT_LT(many, 6 * few) << few << " steps, then " << many;
}

TEST(ClsWorkspaceLoadSpread, CrowdedRandomDiagramsOpenAsThePlainWalkLeavesThem)
{
  test::TempDir dir;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    expect_load_as_plain(random_plan(seed), dir.file("random.xml"));
  }
}

} // namespace
} // namespace velkaro
