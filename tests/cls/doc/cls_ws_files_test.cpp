// The class-diagram document: saved and loaded with its classes, texts and
// connectors in order and the same routes; terminals, links, routes and
// layout rebuilt on load; broken documents refused with the diagram kept.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/cls_ws_for_test.h"
#include "cls/route/router.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

using test::cls_draw;
using test::cls_put_class;
using test::cls_ws_shot;
using test::new_cls_ws;

std::vector<std::vector<CellPos>> all_routes(const ClsWorkspace& ws)
{
  std::vector<std::vector<CellPos>> routes;
  for (const auto& c : *ws.get_connectors())
    routes.push_back(test::cls_route_cells(*c));
  return routes;
}

// Every connector's route joins its ends, avoids the classes and is finite.
void expect_sound_routes(ClsWorkspace& ws)
{
  const auto classes = test::cls_class_cells(ws);
  for (const auto& c : *ws.get_connectors())
    EXPECT_EQ(test::cls_route_problems(*c,
                                       [&](const CellPos& p) {
                                         return std::find(classes.begin(), classes.end(), p) !=
                                                classes.end();
                                       }),
              "");
}

TEST(ClsWorkspaceFiles, SavedAndLoadedWithTheSameConnectorsAndRoutes)
{
  const auto ws = new_cls_ws();
  const auto order = cls_put_class(*ws, 1, 1, "Order");
  order->insert_block(1);
  order->block1_elem->set_text("id: int");
  order->insert_block(2);
  order->block2_elem->set_text("total()");
  cls_put_class(*ws, 8, 1, "Customer");
  cls_put_class(*ws, 1, 7, "Line");
  cls_put_class(*ws, 8, 7, "Product");
  ws->update_layout_all();
  const char* kinds[] = {"association", "dependency", "aggregation", "composition", "generalization"};
  const CellPos ends[][2] = {{{1, 1}, {8, 1}}, {{1, 7}, {8, 7}}, {{1, 1}, {1, 7}},
                             {{8, 1}, {8, 7}}, {{1, 7}, {8, 1}}};
  for (int i = 0; i < 5; ++i)
    cls_draw(*ws, kinds[i], ends[i][0], ends[i][1]);
  ws->get_connectors()->get_members()[2]->start_multiplicity->set_text("1");
  ws->get_connectors()->get_members()[2]->end_multiplicity->set_text("0..*");
  // Routed once more with every class in place, as a load routes them.
  for (const auto& c : *ws->get_connectors())
    ws->update_connector_route(c);
  ws->update_layout_all();
  test::TempDir dir;
  const std::string path = dir.file("diagram.xml");
  ASSERT_TRUE(ws->save(path));
  EXPECT_FALSE(ws->modified);
  const std::string text = test::saved_text(*ws);

  const auto back = new_cls_ws();
  ASSERT_TRUE(back->load(path)) << back->get_last_error();
  EXPECT_EQ(test::saved_text(*back), text);
  EXPECT_EQ(test::document_of(*back), test::document_of(*ws));
  EXPECT_EQ(all_routes(*back), all_routes(*ws));
  EXPECT_EQ(back->get_terminals(), ws->get_terminals());
  EXPECT_EQ(test::cls_router_vs_fresh(*back), "");
  for (const auto& c : *back->get_connectors()) {
    EXPECT_EQ(c->get_grid(), nullptr);
    EXPECT_EQ(c->start_elem, back->elm_at(c->start));
    EXPECT_EQ(c->end_elem, back->elm_at(c->end));
    EXPECT_TRUE(c->get_is_laid_out());
  }
  expect_sound_routes(*back);
  // Laid out as the workspace lays out, so loading twice gives the same.
  const auto again = new_cls_ws();
  ASSERT_TRUE(again->load(path));
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*again), cls_ws_shot(*back));
}

TEST(ClsWorkspaceFiles, LoadedTextsAreTerminalsAndEndsMayBeEmpty)
{
  const auto ws = new_cls_ws();
  std::string error;
  ASSERT_TRUE(test::load_text(*ws,
                            "<workspace><element_cells>"
                            "<cell h=\"1\" v=\"1\"><class><name>A</name></class></cell>"
                            "<cell h=\"4\" v=\"1\"><text>note</text></cell>"
                            "<cell h=\"7\" v=\"1\"><text>odd</text></cell>"
                            // The attributes a class has, given as it has them.
                            "<cell h=\"1\" v=\"5\"><class role=\"0\" width=\"0\" height=\"0\"/></cell>"
                            "</element_cells>"
                            "<connector_set>"
                            "<connector type=\"association\"><start h=\"1\" v=\"1\"/><end h=\"7\" v=\"1\"/></connector>"
                            "<connector type=\"dependency\"><start h=\"1\" v=\"5\"/><end h=\"9\" v=\"9\"/></connector>"
                            "<connector type=\"generalization\"/>"
                            "</connector_set></workspace>",
                            &error))
      << error;
  EXPECT_NE(std::dynamic_pointer_cast<ModelTextElement>(ws->elm_at({7, 1})), nullptr);
  EXPECT_EQ(ws->get_terminals(), (ClsWorkspace::Terminals{{1, 1}, {4, 1}, {7, 1}, {1, 5}}));
  const auto& cons = ws->get_connectors()->get_members();
  ASSERT_EQ(cons.size(), 3u);
  // The text at (4, 1) is a terminal: the route goes round it.
  const auto route = test::cls_route_cells(*cons[0]);
  ASSERT_FALSE(route.empty());
  EXPECT_EQ(std::count(route.begin(), route.end(), CellPos{4, 1}), 0);
  // An end at an empty cell links nothing.
  EXPECT_EQ(cons[1]->end_elem, nullptr);
  EXPECT_EQ(cons[1]->start_elem, ws->elm_at({1, 5}));
  // Ends nowhere: no route, and they stay nowhere.
  EXPECT_EQ(cons[2]->start, (CellPos{-1, -1}));
  EXPECT_EQ(cons[2]->end, (CellPos{-1, -1}));
  EXPECT_TRUE(cons[2]->get_segments().empty());
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");
  expect_sound_routes(*ws);
  const std::string text = test::saved_text(*ws);
  EXPECT_NE(text.find("<connector type=\"generalization\">\n   <start h=\"-1\" v=\"-1\"/>\n"
                      "   <end h=\"-1\" v=\"-1\"/>"),
            std::string::npos)
      << text;
}

TEST(ClsWorkspaceFiles, ARefusedDocumentLeavesTheDiagramAsItWas)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1);
  cls_put_class(*ws, 6, 3);
  cls_draw(*ws, "aggregation", {1, 1}, {6, 3});
  const auto before = cls_ws_shot(*ws);
  const auto connectors = ws->get_connectors();
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"<workspace><element_cells><cell h=\"2\" v=\"2\"><class/></cell></element_cells>\n"
       "<connector_set><connector type=\"association\">\n<start h=\"70000\" v=\"1\"/>"
       "</connector></connector_set></workspace>",
       "line 3: <start> of a connector lies at (70000, 1), outside the grid"},
      {"<workspace><element_cells><cell h=\"65536\" v=\"0\"><class/></cell></element_cells></workspace>",
       "outside the grid"},
      {"<diagram/>", "the file is not a Velkaro document (its root element is <diagram>, not <workspace>)"},
      // The workspace is the root: whatever holds it or stands beside it
      // would be gone at the next save.
      {"<diagram><workspace><element_cells><cell h=\"1\" v=\"1\"><class><name>A</name></class></cell>"
       "</element_cells></workspace>\n<notes><workspace><element_cells><cell h=\"2\" v=\"1\"><class><name>Lost</name>"
       "</class></cell></element_cells></workspace></notes></diagram>",
       "line 1: <diagram> is not an element of a class diagram"},
      {"<?xml version=\"1.0\"?>\n<!-- a note -->\n<diagram>\n<workspace/>\n</diagram>",
       "line 3: <diagram> is not an element of a class diagram"},
      // One part of each: a second would be read over the first.
      {"<workspace><element_cells/><connector_set/>\n<connector_set><connector type=\"association\">"
       "<start h=\"1\" v=\"1\"/><end h=\"2\" v=\"1\"/></connector></connector_set></workspace>",
       "line 2: <connector_set> is given twice in <workspace>"},
      {"<workspace><element_cells/><connector_set/>\n<element_cells><cell h=\"2\" v=\"2\"><class/></cell>"
       "</element_cells></workspace>",
       "line 2: <element_cells> is given twice in <workspace>"},
      // A connector of a type not known: one typo would lose it.
      {"<workspace><element_cells/><connector_set>\n<connector type=\"Association\"><start h=\"1\" v=\"1\"/>"
       "<end h=\"2\" v=\"1\"/></connector></connector_set></workspace>",
       "line 2: <connector> has the type \"Association\"; a connector is of the type association, dependency, "
       "aggregation, composition or generalization"},
      {"<workspace><element_cells/><connector_set>\n<connector type=\"association \"/></connector_set></workspace>",
       "line 2: <connector> has the type \"association \""},
      {"<workspace><element_cells/><connector_set>\n<connector type=\"foo\"/></connector_set></workspace>",
       "line 2: <connector> has the type \"foo\""},
      {"<workspace><element_cells/><connector_set>\n<connector type=\"\"/></connector_set></workspace>",
       "line 2: <connector> has the type \"\""},
      {"<workspace><element_cells/><connector_set>\n<connector><start h=\"1\" v=\"1\"/></connector>"
       "</connector_set></workspace>",
       "line 2: <connector> has no \"type\""},
      // An end in the grid or nowhere as a whole; both numbers given; one
      // start and one end.
      {"<workspace><element_cells/><connector_set><connector type=\"association\">\n<start h=\"-1\" v=\"1\"/>"
       "</connector></connector_set></workspace>",
       "line 2: <start> of a connector lies at (-1, 1), outside the grid"},
      {"<workspace><element_cells/><connector_set><connector type=\"association\">\n<end h=\"1\"/>"
       "</connector></connector_set></workspace>",
       "line 2: <end> has no \"v\""},
      {"<workspace><element_cells/><connector_set><connector type=\"association\"><start h=\"1\" v=\"1\"/>"
       "\n<start h=\"3\" v=\"1\"/><end h=\"2\" v=\"1\"/></connector></connector_set></workspace>",
       "line 2: <start> is given twice in <connector>"},
      {"<workspace><element_cells>\n<cell h=\"1\"><class/></cell></element_cells></workspace>",
       "line 2: <cell> has no \"v\""},
      {"<workspace><element_cells>\n<cell v=\"1\"><class/></cell></element_cells></workspace>",
       "line 2: <cell> has no \"h\""},
      {"<workspace><element_cells>\n<cell h=\"-1\" v=\"1\"><class/></cell></element_cells></workspace>",
       "line 2: the cell (-1, 1) lies outside the grid"},
      // One compartment of each: a second would take the place of the first.
      {"<workspace><element_cells><cell h=\"2\" v=\"2\"><class><name>A</name>\n<name>B</name></class></cell>"
       "</element_cells></workspace>",
       "line 2: <name> is given twice in <class>"},
      {"<workspace><element_cells><cell h=\"2\" v=\"2\"><class><name>A</name><block1>x</block1>\n"
       "<block2>y</block2><block1>z</block1></class></cell></element_cells></workspace>",
       "line 2: <block1> is given twice in <class>"},
      // A class is written with no attributes, so it covers one cell, has
      // the role 0 and no parent: anything else would be lost by the next
      // save.
      {"<workspace><element_cells>\n<cell h=\"1\" v=\"1\"><class width=\"3\" height=\"2\"/></cell>"
       "</element_cells></workspace>",
       "line 2: <class> covers 4 by 3 cells; a class covers one cell"},
      {"<workspace><element_cells><cell h=\"1\" v=\"1\"><class height=\"-1\"/></cell></element_cells></workspace>",
       "a class covers one cell"},
      {"<workspace><element_cells><cell h=\"1\" v=\"1\"><class role=\"4\"/></cell></element_cells></workspace>",
       "<class> has the role 4; a class has the role 0"},
      {"<workspace><element_cells><cell h=\"1\" v=\"1\"><text>t</text>\n\n<class pi=\"0\"/></cell>"
       "</element_cells></workspace>",
       "line 3: <class> names a parent; a class has none"},
      // A cell holds one class or one free text: the drawers draw a class
      // at the head of its cell and a text only alone there. The earliest
      // line at fault is named, whatever the order of the cells.
      {"<workspace><element_cells>\n<cell h=\"2\" v=\"2\"><class/>\n<class/></cell></element_cells></workspace>",
       "line 3: <class> is a second class in the cell (2, 2); a cell holds one class or one free text"},
      {"<workspace><element_cells>\n<cell h=\"2\" v=\"2\"><class/>\n<text>t</text></cell></element_cells></workspace>",
       "line 3: <text> shares the cell (2, 2) with a class; a cell holds one class or one free text"},
      {"<workspace><element_cells>\n<cell h=\"2\" v=\"2\"><text>t</text>\n<class/></cell></element_cells></workspace>",
       "line 3: <class> shares the cell (2, 2) with a text; a cell holds one class or one free text"},
      {"<workspace><element_cells>\n<cell h=\"9\" v=\"9\"><text>t</text>\n<text>u</text></cell>\n"
       "<cell h=\"0\" v=\"0\"><class/>\n\n<class/></cell></element_cells></workspace>",
       "line 3: <text> shares the cell (9, 9) with another text; a cell holds one class or one free text"},
      // What a class diagram does not hold, wherever it stands: the next
      // save would drop it or make a text of it.
      {"<workspace><element_cells>\n<cell h=\"2\" v=\"2\"><klass><name>A</name></klass></cell>"
       "</element_cells></workspace>",
       "line 2: <klass> is not an element of a class diagram"},
      {"<workspace><element_cells>\n<cell h=\"2\" v=\"2\"><class>\n<nmae>A</nmae></class></cell>"
       "</element_cells></workspace>",
       "line 3: <nmae> is not an element of a class diagram"},
      {"<workspace><element_cells>\n<cell h=\"2\" v=\"2\"><class><name>A\n<b>B</b></name></class></cell>"
       "</element_cells></workspace>",
       "line 3: <b> is not an element of a class diagram"},
      {"<workspace><element_cells>\n<cell h=\"2\" v=\"2\"><life_head/></cell></element_cells></workspace>",
       "line 2: <life_head> is not an element of a class diagram"},
      {"<workspace>\n<other><element_cells/></other></workspace>", "line 2: <other> is not an element of a class diagram"},
      {"<workspace><element_cells>\n<wrapper><cell h=\"2\" v=\"2\"><class/></cell></wrapper>"
       "</element_cells></workspace>",
       "line 2: <wrapper> is not an element of a class diagram"},
      {"<workspace><element_cells/><connector_set>\n<group/></connector_set></workspace>",
       "line 2: <group> is not an element of a class diagram"},
      {"<workspace><element_cells/><connector_set><connector type=\"association\">\n<middle h=\"1\" v=\"1\"/>"
       "</connector></connector_set></workspace>",
       "line 2: <middle> is not an element of a class diagram"},
      // Numbers are whole, in digits alone.
      {"<workspace><element_cells>\n<cell h=\"2.5\" v=\"2\"><class/></cell></element_cells></workspace>",
       "line 2: \"h\" of <cell> is \"2.5\", not a whole number in digits"},
      {"<workspace><element_cells>\n<cell h=\"2\" v=\"2\"><class role=\"\"/></cell></element_cells></workspace>",
       "line 2: \"role\" of <class> is \"\", not a whole number in digits"},
      {"<workspace><element_cells/><connector_set><connector type=\"association\">\n<start h=\"1e3\" v=\"1\"/>"
       "</connector></connector_set></workspace>",
       "line 2: \"h\" of <start> is \"1e3\", not a whole number in digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(test::load_text(*ws, c.text, &error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), before);
    EXPECT_EQ(ws->get_connectors(), connectors);
    EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");
  }
  // It goes on working with what it kept.
  EXPECT_TRUE(ws->rm_pos({6, 3}));
  EXPECT_TRUE(ws->get_connectors()->empty());
}

// A document cut off at any byte, in a tag, an attribute, a text or the
// declaration, among the classes or the connectors, is refused as one that
// ends before its end, and the diagram open stays as it was.
TEST(ClsWorkspaceFiles, ADocumentCutAnywhereEndsBeforeItsEnd)
{
  const auto saved = new_cls_ws();
  cls_put_class(*saved, 1, 1);
  cls_put_class(*saved, 6, 3);
  ASSERT_TRUE(saved->add_text({3, 5}));
  cls_draw(*saved, "generalization", {1, 1}, {6, 3});
  cls_draw(*saved, "dependency", {6, 3}, {3, 5});
  const std::string text = test::saved_text(*saved);
  ASSERT_NE(text.find("<connector_set>"), std::string::npos);

  const auto ws = new_cls_ws();
  cls_put_class(*ws, 2, 2);
  const auto before = cls_ws_shot(*ws);
  test::expect_every_cut_ends_before_its_end(*ws, text);
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), before);
}

TEST(ClsWorkspaceFiles, AMissingFileGivesAnEmptyDiagram)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1);
  test::TempDir dir;
  ASSERT_TRUE(ws->load(dir.file("none.xml")));
  EXPECT_EQ(ws->elm_at({1, 1}), nullptr);
  EXPECT_TRUE(ws->get_connectors()->empty());
  EXPECT_TRUE(ws->get_terminals().empty());
  EXPECT_EQ(test::route_graph_shot(*ws->get_router()).size(), 0u);
}

} // namespace
} // namespace velkaro
