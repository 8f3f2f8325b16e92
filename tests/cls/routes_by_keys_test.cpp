// Connectors through the class editor's keys, seen in the exported picture:
// a range cut routes the connectors beside the cut classes again and lays
// them out, so they run through the cells and reach the classes; a
// connector cut spreads the ones beside it again, labels too; a free
// text typed in the session is a terminal as a read one is, so connectors
// to and from it are routed and keep their routes through later edits,
// undo and redo; a connector that finds no route draws nothing at all.

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/cls_draw_for_test.h"
#include "cls/connector_drawer_base.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/cls_ws_for_test.h"
#include "cls/doc/connectors.h"
#include "cls/exporting_cnavas.h"
#include "cls/route/segment.h"
#include "model/document_for_test.h"
#include "support/test_env.h"
#include "view/pixels_for_test.h"
#include "view/random_scripts_for_test.h"

namespace velkaro::test {
namespace {

// Classes made with "c" at cells, in that order.
void make_classes(ClsKit& kit, std::initializer_list<CellPos> cells)
{
  for (const CellPos& c : cells) {
    kit.go(c.x, c.y);
    kit.keys("c");
  }
}

// The picture around cells (0, 0) to last, with a margin.
Rectangle routes_picture(const ClsKit& kit, const CellPos& last)
{
  const Rectangle far = kit.ws->grid->get_rect(last.x, last.y);
  return {-12, -12, far.get_right() + 24, far.get_bottom() + 24};
}

// The ink a run of a connector leaves on a line of pixels through the
// middle of cell c, across the run: well inside the cell, and on the
// cell's near edge (its left edge for a run down, its top edge for a run
// across), where a run whose segments were never laid out lies, drawn
// from cell corner to cell corner.
struct RunInk {
  int inside = 0;
  int on_edge = 0;
};

RunInk ink_of_run(const ClsProbe& p, const Rectangle& c, bool down)
{
  if (down) {
    const double y = std::floor(c.get_ymid());
    return {p.inked({c.x + 3, y, c.width - 6, 1}), p.inked({c.x - 2, y, 4, 1})};
  }
  const double x = std::floor(c.get_xmid());
  return {p.inked({x, c.y + 3, 1, c.height - 6}), p.inked({x, c.y - 2, 1, 4})};
}

void expect_run_inside(const ClsProbe& p, const ClsKit& kit, const CellPos& cell, bool down)
{
  SCOPED_TRACE(cell.to_string());
  const RunInk ink = ink_of_run(p, kit.ws->grid->get_rect(cell.x, cell.y), down);
  EXPECT_GT(ink.inside, 0) << "the run through the cell";
  EXPECT_EQ(ink.on_edge, 0) << "nothing along the cell's edge";
}

// Every step, undone and redone one at a time, leaves every routed
// connector laid out and the route graph as one built afresh.
void expect_steps_keep_routes(ClsKit& kit)
{
  const size_t steps = kit.undo_steps();
  for (size_t i = 0; i < steps; ++i) {
    kit.undo(1);
    SCOPED_TRACE("undo " + std::to_string(i + 1));
    EXPECT_EQ(cls_layout_problems(*kit.ws), "");
    EXPECT_EQ(cls_router_vs_fresh(*kit.ws), "");
  }
  for (size_t i = 0; i < steps; ++i) {
    kit.redo(1);
    SCOPED_TRACE("redo " + std::to_string(i + 1));
    EXPECT_EQ(cls_layout_problems(*kit.ws), "");
    EXPECT_EQ(cls_router_vs_fresh(*kit.ws), "");
  }
}

TEST(ClsRangeCutByKeys, TheConnectorsRoutedAgainAreLaidOutAndReachTheClasses)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  make_classes(kit, {CellPos{4, 0}, CellPos{8, 0}, CellPos{4, 4}, CellPos{8, 4}});
  kit.go(4, 0);
  kit.keys("Dlllljjjj<CR>");
  kit.go(4, 4);
  kit.keys("Dllllkkkk<CR>");
  kit.go(4, 0);
  kit.keys("Djjjj<CR>");
  ASSERT_EQ(kit.ws->get_connectors()->size(), 3u);
  EXPECT_EQ(cls_layout_problems(*kit.ws), "");

  kit.go(4, 0);
  kit.keys("vx");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
  const auto con = kit.ws->get_connectors()->get_members().front();
  EXPECT_EQ(con->start, (CellPos{4, 4}));
  EXPECT_EQ(con->end, (CellPos{8, 0}));
  // Up through the freed cell, then across to the class.
  EXPECT_EQ(cls_route_cells(*con), (std::vector<CellPos>{{4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}, {5, 0}, {6, 0},
                                                         {7, 0}, {8, 0}}));
  EXPECT_EQ(cls_layout_problems(*kit.ws), "");

  TempDir dir;
  const ClsProbe p = cls_export_probe(kit.ctx, routes_picture(kit, {9, 5}), dir.file("cut.png"));
  for (int32_t y = 1; y <= 3; ++y)
    expect_run_inside(p, kit, {4, y}, true);
  for (int32_t x = 5; x <= 7; ++x)
    expect_run_inside(p, kit, {x, 0}, false);
  // The run reaches the class's left side, level with where it crosses
  // (7, 0): the pixels just left of the box are inked there.
  const Rectangle box = kit.ws->elm_at({8, 0})->get_rect();
  const Rectangle cell = kit.ws->grid->get_rect(8, 0);
  const Rectangle before = kit.ws->grid->get_rect(7, 0);
  const Rectangle beside{cell.x + box.x - 3, before.y + 3, 2, before.height - 6};
  EXPECT_GT(p.inked(beside), 0);
  expect_steps_keep_routes(kit);
}

TEST(ClsConnectorCutByKeys, TheConnectorsBesideItAreSpreadAgainWithTheirLabels)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  make_classes(kit, {CellPos{1, 1}, CellPos{6, 1}});
  // Two connectors along row 1, spread apart in it; the first with a label
  // at its start.
  kit.go(1, 1);
  kit.keys("Rlllll<CR>");
  kit.go(1, 1);
  kit.keys("ri12<Esc><Esc>");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  kit.go(1, 1);
  kit.keys("Dlllll<CR>");
  const auto cons = kit.ws->get_connectors()->get_members();
  ASSERT_EQ(cons.size(), 2u);
  const auto& kept = cons[0];
  ASSERT_EQ(kept->start_multiplicity->get_text(), "12");
  ASSERT_EQ(cls_layout_problems(*kit.ws), "");
  const double spread_y = kept->get_segments().front()->start_point.get_y();

  const auto& gone = *cons[1]->get_segments().front();
  const Point a = kit.ws->grid->get_top_left_point(gone.start);
  const Point b = kit.ws->grid->get_top_left_point(gone.end);
  const Point middle((a.get_x() + gone.start_point.get_x() + b.get_x() + gone.end_point.get_x()) / 2,
                     a.get_y() + gone.start_point.get_y());
  kit.press_pt(middle);
  kit.release_pt(middle);
  ASSERT_EQ(kit.ctx->get_focused_connector(), cons[1]);
  kit.keys("x");
  ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
  // The one left runs where the two ran, its label beside its new start.
  EXPECT_NE(kept->get_segments().front()->start_point.get_y(), spread_y);
  EXPECT_EQ(cls_layout_problems(*kit.ws), "");

  TempDir dir;
  const ClsProbe p = cls_export_probe(kit.ctx, routes_picture(kit, {7, 2}), dir.file("left.png"));
  Rectangle label = kept->get_label_box(StartOrEnd::start);
  const Point corner = kit.ws->grid->get_top_left_point(kept->start);
  label.x += corner.get_x();
  label.y += corner.get_y();
  EXPECT_GT(p.inked(label), 5);
  for (int32_t x = 2; x <= 5; ++x)
    expect_run_inside(p, kit, {x, 1}, false);
  expect_steps_keep_routes(kit);
}

// An element added where a connector runs: a class ("c", or "i" with its
// name typed), a free text ("a"). The association runs round it at once, on
// screen and in the picture, as in the same document read from a file, and
// through the new element's box runs no line; undo and redo keep the
// routes.
TEST(ClsAddedOnARoute, TheConnectorsRunningThereGoRoundTheNewElement)
{
  VELKARO_REQUIRE_GTK();
  for (const char* keys : {"c", "iA<Esc><Esc>", "anote<Esc>"}) {
    SCOPED_TRACE(keys);
    ClsKit kit;
    make_classes(kit, {CellPos{1, 1}, CellPos{6, 1}});
    kit.go(1, 1);
    kit.keys("Rlllll<CR>");
    ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
    const auto con = kit.ws->get_connectors()->get_members().front();
    ASSERT_EQ(kit.ws->connectors_through({3, 1}).size(), 1u);
    const auto& run = *con->get_segments().front();
    const double line_y = kit.ws->grid->get_top_left_point(run.start).get_y() + run.start_point.get_y();
    kit.go(3, 1);
    kit.keys(keys);
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    ASSERT_TRUE(kit.ws->elm_at({3, 1}));
    EXPECT_TRUE(kit.ws->connectors_through({3, 1}).empty()) << "the route still crosses the new element";
    EXPECT_EQ(cls_layout_problems(*kit.ws), "");
    EXPECT_EQ(cls_router_vs_fresh(*kit.ws), "");
    // As the document read from a file routes it.
    const auto fresh = new_cls_ws();
    std::string error;
    ASSERT_TRUE(load_text(*fresh, kit.doc(), &error)) << error;
    EXPECT_EQ(cls_route_cells(*fresh->get_connectors()->get_members().front()), cls_route_cells(*con));

    // No line across the new element's cell: nothing where the line ran,
    // in the gap between the cell's left edge and the element's box.
    TempDir dir;
    const ClsProbe p = cls_export_probe(kit.ctx, routes_picture(kit, {7, 3}), dir.file("round.png"));
    const Rectangle cell = kit.ws->grid->get_rect(3, 1);
    const Rectangle box = kit.ws->elm_at({3, 1})->get_rect();
    ASSERT_GT(box.x, 4.0);
    const Rectangle gap{cell.x + 1, std::floor(line_y) - 2, box.x - 2, 5};
    EXPECT_EQ(p.inked(gap), 0);
    // The run goes round: a cell beside the element, above or below it, is
    // crossed.
    const RunInk above = ink_of_run(p, kit.ws->grid->get_rect(3, 0), false);
    const RunInk below = ink_of_run(p, kit.ws->grid->get_rect(3, 2), false);
    EXPECT_GT(above.inside + below.inside, 0);
    expect_steps_keep_routes(kit);
  }
}

// Classes with a name, an attribute and an operation, typed.
void type_classes(ClsKit& kit, std::initializer_list<CellPos> cells)
{
  for (const CellPos& c : cells) {
    kit.go(c.x, c.y);
    kit.keys("ciName<S-Enter>id<colon>int<CR>name<S-Enter>run<parenleft><parenright><Esc>");
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
  }
}

// Two connectors that share a line of cells where it has room for both are
// drawn apart, at least the spreading's spacing: the relaxation that sets
// them apart ran its course, its stop test not fooled by pulls that cancel.
// Also after the document is read back, and after rows and columns are
// opened.
TEST(ClsParallelRuns, ConnectorsSharingARowWithRoomAreDrawnApart)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  type_classes(kit, {CellPos{5, 5}, CellPos{9, 5}, CellPos{5, 9}, CellPos{13, 9}});
  kit.go(11, 7);
  kit.keys("amemo<Esc>");
  kit.go(9, 5);
  kit.keys("Chhhhjjjj<CR>");
  kit.go(11, 7);
  kit.keys("Clljj<CR>");
  kit.go(5, 5);
  kit.keys("Dlllllllljjjj<CR>");
  ASSERT_EQ(kit.ws->get_connectors()->size(), 3u);
  EXPECT_EQ(cls_runs_on_top_of_each_other(*kit.ws, 1.0), "");
  const auto fresh = new_cls_ws();
  std::string error;
  ASSERT_TRUE(load_text(*fresh, kit.doc(), &error)) << error;
  EXPECT_EQ(cls_runs_on_top_of_each_other(*fresh, 1.0), "") << "read back";
  kit.go(3, 3);
  kit.keys("o<space>o");
  EXPECT_EQ(cls_runs_on_top_of_each_other(*kit.ws, 1.0), "") << "after lines opened";
}

// While a connector floats, the runs beside it are spread to make room; its
// fixing step holds where they were before, so that undoing it leaves no
// run spread beside one that is gone, and redoing it none drawn on another.
// Cancelling the connect mode puts them back.
TEST(ClsParallelRuns, UndoAndRedoOfConnectorsDrawnBesideOthersLeaveEveryRunApart)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  make_classes(kit, {CellPos{3, 3}, CellPos{3, 2}, CellPos{1, 5}});
  kit.go(3, 3);
  kit.keys("Gjjhh<CR>");
  const std::string alone = kit.doc();
  const auto shot = cls_ws_shot(*kit.ws);
  kit.go(3, 2);
  kit.keys("Djjjhh<Esc>");
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*kit.ws), shot);
  kit.go(3, 2);
  kit.keys("Djjjhh<CR>");
  kit.go(3, 3);
  kit.keys("Djjhh<CR>");
  ASSERT_EQ(kit.ws->get_connectors()->size(), 3u);
  EXPECT_EQ(cls_runs_on_top_of_each_other(*kit.ws, 1.0), "");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    kit.keys("u");
    EXPECT_EQ(cls_runs_on_top_of_each_other(*kit.ws, 1.0), "") << "one undone";
    kit.keys("u");
    EXPECT_EQ(kit.doc(), alone);
    EXPECT_CLS_SHOT_EQ(cls_ws_shot(*kit.ws), shot);
    kit.keys("<C-r>");
    EXPECT_EQ(cls_runs_on_top_of_each_other(*kit.ws, 1.0), "") << "one redone";
    kit.keys("<C-r>");
    EXPECT_EQ(cls_runs_on_top_of_each_other(*kit.ws, 1.0), "") << "both redone";
  }
}

// A free text typed with "a": a text left empty goes with its mode.
void type_free_text(ClsKit& kit, const CellPos& at, const std::string& text)
{
  kit.go(at.x, at.y);
  kit.keys("a" + text + "<Esc>");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
}

// Every run of con's route lies inside the cells it crosses.
void expect_runs_inside(const ClsProbe& p, const ClsKit& kit, const ClsAbstractConnectorElement& con)
{
  SCOPED_TRACE(con.start.to_string() + "-" + con.end.to_string());
  for (const auto& s : con.get_segments()) {
    const bool down = s->start.x == s->end.x;
    CellPos c = s->start;
    while (true) {
      c.x += (s->end.x > c.x) - (s->end.x < c.x);
      c.y += (s->end.y > c.y) - (s->end.y < c.y);
      if (c == s->end)
        break;
      expect_run_inside(p, kit, c, down);
    }
  }
}

TEST(ClsFreeTextByKeys, ConnectorsToAndFromATypedTextAreRoutedAsInTheReadDocument)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  // The text shares no row or column with a class.
  kit.go(1, 1);
  kit.keys("c");
  type_free_text(kit, {5, 3}, "note");
  kit.go(8, 6);
  kit.keys("c");
  // From the text to the class below at the right, from the class at the
  // top left to the text.
  kit.go(5, 3);
  kit.keys("Dllljjj<CR>");
  kit.go(1, 1);
  kit.keys("Dlllljj<CR>");
  const auto& cons = kit.ws->get_connectors()->get_members();
  ASSERT_EQ(cons.size(), 2u);
  EXPECT_EQ(cons[0]->start, (CellPos{5, 3}));
  EXPECT_EQ(cons[1]->end, (CellPos{5, 3}));
  for (const auto& c : cons)
    EXPECT_FALSE(c->get_segments().empty()) << c->start.to_string() << "-" << c->end.to_string();
  EXPECT_EQ(cls_router_vs_fresh(*kit.ws), "");
  // A row opened below everything routes every connector again.
  kit.go(0, 7);
  kit.keys("o");
  for (const auto& c : cons)
    EXPECT_FALSE(c->get_segments().empty()) << c->start.to_string() << "-" << c->end.to_string();
  EXPECT_EQ(cls_layout_problems(*kit.ws), "");
  EXPECT_EQ(cls_router_vs_fresh(*kit.ws), "");

  TempDir dir;
  const Rectangle all = routes_picture(kit, {9, 8});
  const ClsProbe p = cls_export_probe(kit.ctx, all, dir.file("typed.png"));
  for (const auto& c : cons)
    expect_runs_inside(p, kit, *c);

  // The document read back has the same terminals and routes, and draws
  // the same picture.
  ClsKit read;
  ASSERT_TRUE(load_text(*read.ws, kit.doc()));
  EXPECT_EQ(read.ws->get_terminals(), kit.ws->get_terminals());
  const auto& read_cons = read.ws->get_connectors()->get_members();
  ASSERT_EQ(read_cons.size(), cons.size());
  for (size_t i = 0; i < cons.size(); ++i)
    EXPECT_EQ(cls_route_cells(*read_cons[i]), cls_route_cells(*cons[i])) << i;
  const ClsProbe q = cls_export_probe(read.ctx, all, dir.file("read.png"));
  EXPECT_EQ(image_differences(p.image, q.image), "");
  expect_steps_keep_routes(kit);
}

// A connector without a route draws nothing, on screen or in the picture:
// the picture is the one without the connector, pixel for pixel.
void expect_connector_draws_nothing(ClsKit& kit, std::shared_ptr<ClsAbstractConnectorElement> con,
                                    const Rectangle& all)
{
  ASSERT_TRUE(con->get_segments().empty());
  const ClsProbe screen{draw_on_background(kit.ctx, {std::make_shared<ClsFixedConnectorDrawer>()}, all,
                                           ViewColorMap::create_light()),
                        all.x, all.y};
  EXPECT_EQ(screen.inked(all), 0);
  TempDir dir;
  const ClsProbe with = cls_export_probe(kit.ctx, all, dir.file("with.png"));
  ASSERT_TRUE(kit.ws->remove_connector(con));
  const ClsProbe without = cls_export_probe(kit.ctx, all, dir.file("without.png"));
  EXPECT_EQ(image_differences(with.image, without.image), "");
}

TEST(ClsUnroutedConnector, AConnectorFromAClassWithClassesOnAllFourSidesDrawsNothing)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  // No edit closes the last side of a joined class (it is refused): a
  // document may come so, and is read so.
  ASSERT_TRUE(load_text(*kit.ws, "<workspace><element_cells>"
                                 "<cell h=\"2\" v=\"2\"><class><name>In</name></class></cell>"
                                 "<cell h=\"2\" v=\"1\"><class><name>N</name></class></cell>"
                                 "<cell h=\"1\" v=\"2\"><class><name>W</name></class></cell>"
                                 "<cell h=\"2\" v=\"3\"><class><name>S</name></class></cell>"
                                 "<cell h=\"3\" v=\"2\"><class><name>E</name></class></cell>"
                                 "<cell h=\"6\" v=\"6\"><class><name>Out</name></class></cell>"
                                 "</element_cells><connector_set>"
                                 "<connector type=\"dependency\"><start h=\"2\" v=\"2\"/><end h=\"6\" v=\"6\"/></connector>"
                                 "<connector type=\"aggregation\"><start h=\"6\" v=\"6\"/><end h=\"2\" v=\"2\"/></connector>"
                                 "</connector_set></workspace>"));
  ASSERT_EQ(kit.ws->get_connectors()->size(), 2u);
  // Every side closed, then a row opened below everything: both
  // connectors find no way out of the class.
  kit.go(0, 7);
  kit.keys("o");
  for (const auto& c : kit.ws->get_connectors()->get_members())
    ASSERT_TRUE(c->get_segments().empty());
  const Rectangle all = routes_picture(kit, {7, 7});
  const auto cons = kit.ws->get_connectors()->get_members();
  for (const auto& c : cons) {
    SCOPED_TRACE(c->get_serializing_type_name());
    expect_connector_draws_nothing(kit, c, all);
  }
}

TEST(ClsUnroutedConnector, AConnectorWithBothEndsOnOneClassDrawsNothing)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  ASSERT_TRUE(load_text(*kit.ws, "<workspace><element_cells>"
                                 "<cell h=\"2\" v=\"2\"><class><name>Self</name></class></cell>"
                                 "</element_cells><connector_set>"
                                 "<connector type=\"composition\"><start h=\"2\" v=\"2\" multiplicity=\"1\"/>"
                                 "<end h=\"2\" v=\"2\" multiplicity=\"0..*\"/></connector>"
                                 "</connector_set></workspace>"));
  ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
  expect_connector_draws_nothing(kit, kit.ws->get_connectors()->get_members().front(),
                                 routes_picture(kit, {4, 4}));
}

// A connector between neighbouring classes has no room for its end shapes
// between the boxes: the connect mode refuses the end and says why, for
// every kind of connector and both axes; a cell between the two is room
// enough.
TEST(ClsNeighbourConnector, TheConnectModeRefusesAnEndNextToTheStartAndSaysWhy)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    CellPos start, end;
    std::string moves;
  };
  const std::vector<Case> cases = {
      {{1, 1}, {2, 1}, "l"}, {{2, 1}, {1, 1}, "h"}, {{4, 2}, {4, 1}, "k"}, {{4, 1}, {4, 2}, "j"}};
  for (const std::string kind : {"A", "C", "D", "G", "R"})
    for (const Case& c : cases) {
      SCOPED_TRACE(kind + " " + c.start.to_string() + " to " + c.end.to_string());
      ClsKit kit;
      make_classes(kit, {c.start, c.end});
      kit.go(c.start.x, c.start.y);
      kit.keys(kind + c.moves + "<CR>");
      EXPECT_EQ(kit.ws->get_connectors()->size(), 0u);
      EXPECT_EQ(kit.undo_steps(), 2u) << "one for each class";
      EXPECT_EQ(kit.command_bar->refusals,
                std::vector<std::string>{
                    "No connector joins neighbouring cells: its end shapes need a cell between the two."});
      kit.keys("<Esc>");
      EXPECT_EQ(kit.mode_name(), "CELL MODE");
    }
  ClsKit kit;
  make_classes(kit, {CellPos{1, 1}, CellPos{3, 1}});
  kit.go(1, 1);
  kit.keys("All<CR>");
  EXPECT_EQ(kit.ws->get_connectors()->size(), 1u);
  EXPECT_TRUE(kit.command_bar->refusals.empty());
}

// A document that holds a connector between neighbours reads, keeps it, and
// draws nothing of it: not its run backwards, nor its end shapes over the
// boxes.
TEST(ClsNeighbourConnector, AReadConnectorBetweenNeighboursDrawsNothing)
{
  VELKARO_REQUIRE_GTK();
  for (const std::string type : {"aggregation", "composition", "generalization", "dependency"}) {
    SCOPED_TRACE(type);
    ClsKit kit;
    ASSERT_TRUE(load_text(*kit.ws, "<workspace><element_cells>"
                                   "<cell h=\"1\" v=\"1\"><class><name>Left</name></class></cell>"
                                   "<cell h=\"2\" v=\"1\"><class><name>Right</name></class></cell>"
                                   "</element_cells><connector_set>"
                                   "<connector type=\"" + type + "\"><start h=\"1\" v=\"1\"/>"
                                   "<end h=\"2\" v=\"1\"/></connector>"
                                   "</connector_set></workspace>"));
    ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
    const Rectangle all = routes_picture(kit, {3, 2});
    const auto con = kit.ws->get_connectors()->get_members().front();
    const ClsProbe screen{draw_on_background(kit.ctx, {std::make_shared<ClsFixedConnectorDrawer>()}, all,
                                             ViewColorMap::create_light()),
                          all.x, all.y};
    EXPECT_EQ(screen.inked(all), 0);
    TempDir dir;
    const ClsProbe with = cls_export_probe(kit.ctx, all, dir.file("with.png"));
    ASSERT_TRUE(kit.ws->remove_connector(con));
    const ClsProbe without = cls_export_probe(kit.ctx, all, dir.file("without.png"));
    EXPECT_EQ(image_differences(with.image, without.image), "");
  }
}

// Keys pressed with the cursor at a cell, step after step.
struct KeysAt {
  CellPos cell;
  std::string keys;
};

void keys_at(ClsKit& kit, std::initializer_list<KeysAt> steps)
{
  for (const KeysAt& s : steps) {
    kit.go(s.cell.x, s.cell.y);
    kit.keys(s.keys);
  }
}

// What a user saves is what they see, whatever way the keys took: the
// export of the document as edited is the export of its saved file opened
// again (along the routes the editor chose), pixel for pixel.
void expect_picture_reopens(ClsKit& kit, const std::string& where)
{
  test::expect_picture_reopens<ClsExportingCnavas>(
    kit, where, [&kit](ClsWorkspace& opened) { cls_take_routes(opened, *kit.ws); });
}

// Classes at (1, 1), (5, 1) and (9, 5), an association from the first to
// the second, then a dependency from the first to the third drawn along
// the row first, or down the column first: the floating dependency passed
// beside the association on the first way only, and left it as it lies
// alone, in the middle of its row. Both documents are the same, and drawn
// alike.
TEST(ClsDrawnAsSaved, TheWayTheCursorTookLeavesNoTrace)
{
  VELKARO_REQUIRE_GTK();
  ClsKit along;
  ClsKit down;
  for (const auto& [kit, path] : {std::pair{&along, "lllllllljjjj<CR>"}, std::pair{&down, "jjjjllllllll<CR>"}}) {
    SCOPED_TRACE(path);
    make_classes(*kit, {CellPos{1, 1}, CellPos{5, 1}, CellPos{9, 5}});
    keys_at(*kit, {{{1, 1}, "Rllll<CR>"}, {{1, 1}, std::string("D") + path}});
    ASSERT_EQ(kit->mode_name(), "CELL MODE");
    ASSERT_EQ(kit->ws->get_connectors()->size(), 2u);
    const auto association = kit->ws->get_connectors()->get_members().front();
    const auto& run = *association->get_segments().front();
    EXPECT_EQ(run.get_pos(), kit->ws->grid->v->get_size(1) / 2);
    expect_picture_reopens(*kit, path);
  }
  EXPECT_EQ(along.doc(), down.doc());
  EXPECT_EQ(picture_difference(
              along.ctx, down.ws, [](const ModelWorkspace& ws) { return ClsExportingCnavas::whole_rect(ws); },
              [](const std::shared_ptr<CtrlContext>& ctx, const Rectangle& rect) {
                return ViewExportingCnavas::create<ClsExportingCnavas>(ctx, rect);
              }),
            "");
}

// Edits whose layout went its own way before: a range cut routing a
// connector again out of the row it shared with an association; a free
// text with a connector at it emptied in its text mode, then typed again.
TEST(ClsDrawnAsSaved, EditsAreDrawnAsTheirSavedDocument)
{
  VELKARO_REQUIRE_GTK();
  {
    SCOPED_TRACE("a connector routed again by a range cut");
    ClsKit kit;
    make_classes(kit, {CellPos{0, 0}, CellPos{1, 0}, CellPos{2, 0}, CellPos{3, 0}});
    keys_at(kit, {{{1, 2}, "at0<Esc>"}, {{0, 0}, "Rlll<CR>"}, {{1, 2}, "Dhkk<CR>"}, {{1, 2}, "Dkk<CR>"}});
    ASSERT_EQ(kit.ws->get_connectors()->size(), 3u);
    keys_at(kit, {{{1, 0}, "vlx"}});
    ASSERT_EQ(kit.ws->get_connectors()->size(), 2u);
    expect_picture_reopens(kit, "cut");
  }
  {
    SCOPED_TRACE("a free text emptied where a connector ends");
    ClsKit kit;
    make_classes(kit, {CellPos{1, 1}});
    keys_at(kit, {{{5, 3}, "anote<Esc>"}, {{1, 1}, "Dlllljj<CR>"}});
    ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
    keys_at(kit, {{{5, 3}, "a<BS><BS><BS><BS><Esc>"}});
    ASSERT_EQ(kit.ws->elm_at({5, 3}), nullptr);
    expect_picture_reopens(kit, "emptied");
    kit.keys("aback<Esc>");
    expect_picture_reopens(kit, "typed again");
  }
}

// A row opened above a connector moves its route with the row; a class
// removed afterwards where the moved route went round it lets it run
// straight through the cell, as the saved document opens: S (1, 5) and
// G (9, 5) with P (5, 5) between them, E (5, 13) and F (13, 5) keeping P's
// route node when P goes, and a connector from P to S along the row, which
// makes the one from S to G related to P's. The moved route named P where
// it stood before the row, and kept going round the empty cell.
TEST(ClsRoutesByKeys, AClassRemovedAfterARowOpenedFreesTheRoutesThatWentRoundIt)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  std::string cells;
  for (const auto& [x, y, name] : {std::tuple{1, 5, "S"}, {9, 5, "G"}, {5, 5, "P"}, {5, 13, "E"}, {13, 5, "F"}})
    cells += "<cell h=\"" + std::to_string(x) + "\" v=\"" + std::to_string(y) + "\"><class><name>" + name +
             "</name></class></cell>";
  const std::string document =
    "<workspace><element_cells>" + cells + "</element_cells><connector_set>" +
    R"(<connector type="association"><start h="1" v="5"/><end h="9" v="5"/></connector>)" +
    R"(<connector type="association"><start h="5" v="5"/><end h="1" v="5"/></connector>)" +
    "</connector_set></workspace>";
  std::string error;
  ASSERT_TRUE(test::load_text(*kit.ws, document, &error)) << error;
  const auto con = kit.ws->get_connectors()->get_members().front();
  ASSERT_GT(con->get_segments().size(), 1u) << "round P";
  keys_at(kit, {{{0, 0}, "O"}, {{5, 6}, "x"}});
  ASSERT_EQ(kit.ws->elm_at({5, 6}), nullptr);
  ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
  EXPECT_EQ(con->get_segments().size(), 1u) << "straight through where P was";
  const auto opened = test::new_cls_ws();
  ASSERT_TRUE(test::load_text(*opened, test::document_of(*kit.ws), &error)) << error;
  EXPECT_EQ(opened->get_connectors()->get_members().front()->get_segments().size(), 1u);
}

} // namespace
} // namespace velkaro::test
