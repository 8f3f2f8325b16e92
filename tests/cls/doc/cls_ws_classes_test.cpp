// Class operations of the class workspace: classes and texts added and
// removed with their terminals and connectors, yank and paste through the
// process's one buffer, each undone and redone exactly.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/cls_ws_for_test.h"
#include "cls/doc/element_cells.h"
#include "cls/doc/workspace_diff.h"
#include "cls/route/router.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

using test::cls_draw;
using test::cls_record;
using test::cls_put_class;
using test::cls_ws_shot;
using test::new_cls_ws;

// Lists each element the diff removes as "cell type", in the order each_rm visits them; tests
// compare the result with literal vectors, so that order is part of what they check.
std::vector<std::string> removed_at(const ModelWorkspaceDiff& d)
{
  std::vector<std::string> out;
  d.each_rm([&out](int32_t x, int32_t y, const ModelElement::ElementPtr& e) {
    out.push_back(CellPos{x, y}.to_string() + " " + e->get_type_name());
  });
  return out;
}

// The added-side counterpart of removed_at, in the order each_add visits them.
std::vector<std::string> added_at(const ModelWorkspaceDiff& d)
{
  std::vector<std::string> out;
  d.each_add([&out](int32_t x, int32_t y, const ModelElement::ElementPtr& e) {
    out.push_back(CellPos{x, y}.to_string() + " " + e->get_type_name());
  });
  return out;
}

// "type start-end" of each connector, in set order.
std::vector<std::string> ws_connector_lines(const ClsWorkspace& ws)
{
  std::vector<std::string> out;
  // Set order puts pasted or fixed connectors after the ones already there, which the expected
  // vectors below rely on.
  for (const auto& c : *ws.get_connectors())
    out.push_back(std::string(c->get_serializing_type_name()) + " " + c->start.to_string() + "-" +
                  c->end.to_string());
  return out;
}

TEST(ClsWorkspaceClasses, AddingAClassRegistersItsCellAndLaysItOut)
{
  const auto ws = new_cls_ws();
  // A fresh workspace keeps its cells as ClsElementCells and holds no diff before anything is
  // recorded.
  EXPECT_NE(std::dynamic_pointer_cast<ClsElementCells>(ws->get_cells()), nullptr);
  EXPECT_EQ(ws->get_cls_diff(), nullptr);
  const auto k = cls_put_class(*ws, 2, 3, "Order");
  EXPECT_EQ(ws->elm_at({2, 3}), k);
  EXPECT_TRUE(k->stored);
  EXPECT_EQ(k->pos, (CellPos{2, 3}));
  // The class cell becomes a router terminal exactly once.
  EXPECT_EQ(ws->get_router()->get_term_count({2, 3}), 1);
  // The column and row fit the box, which is centred in its cell.
  const Rectangle r = k->get_rect();
  // Each line gets 10 pixels beyond the box, and the box sits at 5, 5: (w + 10 - w) / 2 = 5 on
  // each side, so it is centred.
  EXPECT_EQ(ws->grid->h->get_size(2), r.width + 10);
  EXPECT_EQ(ws->grid->v->get_size(3), r.height + 10);
  EXPECT_DOUBLE_EQ(r.x, 5);
  EXPECT_DOUBLE_EQ(r.y, 5);
  EXPECT_TRUE(ws->modified);
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");

  // An occupied cell or one outside the grid changes nothing.
  ws->modified = false;
  const auto before = cls_ws_shot(*ws);
  const auto d = cls_record(*ws, [&] {
    // Refused in turn: an occupied cell, a negative column and a column one past CellPos::MAX; MAX
    // itself is a valid cell, as the paste to (MAX, MAX) further down shows.
    EXPECT_FALSE(ws->add_class({2, 3}));
    EXPECT_FALSE(ws->add_class({-1, 3}));
    EXPECT_FALSE(ws->add_class({CellPos::MAX + 1, 0}));
  });
  // Recording around only refused calls leaves the diff empty.
  EXPECT_TRUE(d->get_is_empty());
  EXPECT_FALSE(ws->modified);
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), before);
}

// A class added where a connector runs: the connector is routed round it
// at once, as removing a class routes again what ran beside it.
TEST(ClsWorkspaceClasses, AddingAClassOnARouteRoutesTheConnectorRoundIt)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 2);
  cls_put_class(*ws, 7, 2);
  const auto c = cls_draw(*ws, "association", {1, 2}, {7, 2});
  const auto cells = test::cls_route_cells(*c);
  // The straight route along row 2 covers x = 1 through 7, seven cells, so it crosses (4, 2).
  ASSERT_EQ(cells.size(), 7u);
  const auto before = cls_ws_shot(*ws);
  const auto d = cls_record(*ws, [&] { cls_put_class(*ws, 4, 2); });
  const auto round = test::cls_route_cells(*c);
  EXPECT_NE(round, cells);
  // The new route avoids the new class but still ends at both classes.
  EXPECT_EQ(std::count(round.begin(), round.end(), CellPos{4, 2}), 0);
  EXPECT_EQ(round.front(), (CellPos{1, 2}));
  EXPECT_EQ(round.back(), (CellPos{7, 2}));
  EXPECT_EQ(test::cls_layout_problems(*ws), "");
  EXPECT_EQ(added_at(*d), (std::vector<std::string>{"(4, 2) ClsClassElement"}));
  // Routing again is no connector add or remove in the diff; the diff holds only the class, yet
  // undo and redo must bring back the old and new routes.
  EXPECT_EQ(d->added_connectors, nullptr);
  EXPECT_EQ(d->removed_connectors, nullptr);
  test::expect_cls_undo_redo(*ws, *d, before, cls_ws_shot(*ws));
}

TEST(ClsWorkspaceClasses, RemovingAClassTakesItsConnectorsAndReroutesTheRelated)
{
  const auto ws = new_cls_ws();
  for (const CellPos& p : {CellPos{0, 4}, {8, 4}, {2, 0}, {2, 8}, {6, 0}})
    cls_put_class(*ws, p.x, p.y);
  const auto row = cls_draw(*ws, "association", {0, 4}, {8, 4});
  // c2, c3 and c4 all touch (2, 0), so removing that class takes all three.
  const auto c2 = cls_draw(*ws, "dependency", {2, 0}, {8, 4});
  const auto c3 = cls_draw(*ws, "aggregation", {2, 0}, {2, 8});
  const auto c4 = cls_draw(*ws, "composition", {6, 0}, {2, 0});
  // The connector along row 4 is spread together with the one coming down
  // to row 4 from (2, 0).
  EXPECT_EQ(ws->enum_related_connectors({c2, c3, c4}), (ClsWorkspace::Members{row}));
  const auto row_segments = row->get_segments();
  const auto row_places = test::cls_connector_text(*row, *ws);
  const auto before = cls_ws_shot(*ws);

  const auto d = cls_record(*ws, [&] { EXPECT_TRUE(ws->rm_pos({2, 0})); });
  EXPECT_EQ(ws->elm_at({2, 0}), nullptr);
  EXPECT_EQ(ws->get_router()->get_term_count({2, 0}), 0);
  // Only the association along row 4 keeps both its classes.
  EXPECT_EQ(ws_connector_lines(*ws), (std::vector<std::string>{"association (0, 4)-(8, 4)"}));
  EXPECT_EQ(removed_at(*d), (std::vector<std::string>{"(2, 0) ClsClassElement"}));
  ASSERT_NE(d->removed_connectors, nullptr);
  // The removed connectors are listed in the order they were drawn.
  EXPECT_EQ(d->removed_connectors->get_members(), (ClsConnectors::Members{c2, c3, c4}));
  // Routed again: its search finds the route it runs on, so it keeps its
  // segments, spread again alone on its row now.
  EXPECT_EQ(row->get_segments(), row_segments);
  // The same segments now sit at other offsets, since they no longer share their spread with c2.
  EXPECT_NE(test::cls_connector_text(*row, *ws), row_places);
  EXPECT_TRUE(row->get_is_laid_out());
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");
  test::expect_cls_undo_redo(*ws, *d, before, cls_ws_shot(*ws));

  // Removing an already emptied cell or one never used returns false.
  EXPECT_FALSE(ws->rm_pos({2, 0}));
  EXPECT_FALSE(ws->rm_pos({5, 5}));
}

TEST(ClsWorkspaceClasses, TextsAreCentredTerminals)
{
  const auto ws = new_cls_ws();
  const auto before = cls_ws_shot(*ws);
  // Without a given element, add_text creates one itself, centred.
  const auto d = cls_record(*ws, [&] { EXPECT_TRUE(ws->add_text({3, 3})); });
  const auto text = std::dynamic_pointer_cast<ModelTextElement>(ws->elm_at({3, 3}));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->align, ModelAlign::CENTER);
  // Registered once, as a text read from a file is.
  EXPECT_EQ(ws->get_router()->get_term_count({3, 3}), 1);
  // The text cell is the only terminal the workspace reports.
  EXPECT_EQ(ws->get_terminals(), (ClsWorkspace::Terminals{{3, 3}}));
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");
  test::expect_cls_undo_redo(*ws, *d, before, cls_ws_shot(*ws));

  // A given text is appended to the chain at the cell, which stays
  // registered once.
  cls_put_class(*ws, 5, 5);
  // A given text keeps the LEFT alignment it was created with; only a text add_text makes itself
  // is centred.
  const auto note = ModelTextElement::create();
  EXPECT_TRUE(ws->add_text({5, 5}, note));
  // The class stays at the cell and the text hangs after it in the chain.
  EXPECT_EQ(ws->elm_at({5, 5})->get_next(), note);
  EXPECT_EQ(ws->get_router()->get_term_count({5, 5}), 1);
  EXPECT_EQ(note->align, ModelAlign::LEFT);
  // A cell outside the grid is refused.
  EXPECT_FALSE(ws->add_text({-1, 0}));
}

TEST(ClsWorkspaceClasses, ALeavingElementTakesItsTerminalWithIt)
{
  // A text read from a file is a terminal; leaving a text mode removes an
  // emptied text through the base operations.
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1);
  ws->add_text({4, 4});
  test::TempDir dir;
  // Saving and loading makes the text one read from a file, with the registration reading gives
  // it.
  ASSERT_TRUE(ws->save(dir.file("d.xml")));
  ASSERT_TRUE(ws->load(dir.file("d.xml")));
  EXPECT_EQ(ws->get_router()->get_term_count({4, 4}), 1);
  const auto before = cls_ws_shot(*ws);
  const auto text = ws->elm_at({4, 4});
  // remove_all with false is the base operation a text mode uses to drop an emptied text.
  const auto d = cls_record(*ws, [&] { ws->remove_all(text, false); });
  EXPECT_EQ(ws->get_router()->get_term_count({4, 4}), 0);
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");
  // A class added there is registered once, and goes with its one
  // registration.
  const auto after = cls_ws_shot(*ws);
  cls_put_class(*ws, 4, 4);
  EXPECT_EQ(ws->get_router()->get_term_count({4, 4}), 1);
  // Adding and removing the class must return to exactly the state after the text left, so the
  // text's diff still applies to it below.
  ws->rm_pos({4, 4});
  EXPECT_EQ(ws->get_router()->get_term_count({4, 4}), 0);
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), after);
  // Undo gives the text its registration back.
  test::expect_cls_undo_redo(*ws, *d, before, after);
}

TEST(ClsWorkspaceClasses, YankingAnEmptyRangeEmptiesTheBufferAndPasteThenChangesNothing)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1, "A");
  // A single-cell range holding a class fills the buffer.
  ASSERT_TRUE(ws->yank({{1, 1}, {1, 1}}));
  EXPECT_TRUE(ws->get_has_yanked());
  // An invalid range keeps the buffer.
  EXPECT_FALSE(ws->yank({{3, 3}, {2, 2}}));
  EXPECT_FALSE(ws->yank({{-1, 0}, {2, 2}}));
  EXPECT_TRUE(ws->get_has_yanked());

  // A valid range without elements succeeds but empties the buffer.
  EXPECT_TRUE(ws->yank({{5, 5}, {7, 7}}));
  EXPECT_FALSE(ws->get_has_yanked());
  const auto before = cls_ws_shot(*ws);
  // With an empty buffer paste_to returns false and records nothing.
  const auto d = cls_record(*ws, [&] { EXPECT_FALSE(ws->paste_to({1, 1})); });
  EXPECT_TRUE(d->get_is_empty());
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), before);
}

TEST(ClsWorkspaceClasses, OnlyConnectorsStartingInTheRangeAreYanked)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1, "A");
  cls_put_class(*ws, 6, 1, "B");
  cls_draw(*ws, "dependency", {6, 1}, {1, 1});
  // The block holds only A; the dependency starts at B outside it, so the paste below adds no
  // connector.
  ASSERT_TRUE(ws->yank({{0, 0}, {2, 2}}));
  ASSERT_TRUE(ws->paste_to({1, 5}));
  EXPECT_EQ(ws_connector_lines(*ws), (std::vector<std::string>{"dependency (6, 1)-(1, 1)"}));

  // Yanking B takes the dependency with it, because it starts there.
  ASSERT_TRUE(ws->yank({{6, 1}, {6, 1}}));
  ASSERT_TRUE(ws->paste_to({6, 5}));
  // Its far end stays at A, which lay outside the block.
  EXPECT_EQ(ws_connector_lines(*ws), (std::vector<std::string>{"dependency (6, 1)-(1, 1)",
                                                               "dependency (6, 5)-(1, 1)"}));
  // Index 1 is the pasted connector, appended after the original.
  EXPECT_EQ(ws->get_connectors()->get_members()[1]->start_elem, ws->elm_at({6, 5}));
  EXPECT_EQ(ws->get_connectors()->get_members()[1]->end_elem, ws->elm_at({1, 1}));
}

TEST(ClsWorkspaceClasses, PastedConnectorsFollowTheBlockOrKeepTheirFarClass)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1, "A");
  cls_put_class(*ws, 3, 1, "B");
  cls_put_class(*ws, 8, 1, "C");
  cls_draw(*ws, "association", {1, 1}, {3, 1});
  cls_draw(*ws, "generalization", {1, 1}, {8, 1});
  // The block holds A and B; C at (8, 1) lies outside it.
  ASSERT_TRUE(ws->yank({{0, 0}, {4, 2}}));

  const auto before = cls_ws_shot(*ws);
  // The classes keep their spacing, with A landing on the paste cell: A at (1, 1) goes to (2, 6)
  // and B at (3, 1) to (4, 6). The association between them moves along; the generalization keeps
  // its end at C.
  const auto d = cls_record(*ws, [&] { EXPECT_TRUE(ws->paste_to({2, 6})); });
  EXPECT_EQ(ws_connector_lines(*ws),
            (std::vector<std::string>{"association (1, 1)-(3, 1)", "generalization (1, 1)-(8, 1)",
                                      "association (2, 6)-(4, 6)", "generalization (2, 6)-(8, 1)"}));
  EXPECT_EQ(added_at(*d), (std::vector<std::string>{"(2, 6) ClsClassElement", "(4, 6) ClsClassElement"}));
  ASSERT_NE(d->added_connectors, nullptr);
  EXPECT_EQ(d->added_connectors->size(), 2u);
  // The pasted class is a new element, not A itself.
  EXPECT_NE(ws->elm_at({2, 6}), ws->elm_at({1, 1}));
  EXPECT_EQ(ws->get_router()->get_term_count({4, 6}), 1);
  for (const auto& c : *ws->get_connectors())
    EXPECT_EQ(test::cls_route_problems(*c, [](const CellPos&) { return false; }), "");
  test::expect_cls_undo_redo(*ws, *d, before, cls_ws_shot(*ws));

  // Once the far class is gone, the connector to it is not pasted.
  ws->rm_pos({8, 1});
  ASSERT_TRUE(ws->paste_to({2, 9}));
  EXPECT_EQ(ws_connector_lines(*ws),
            (std::vector<std::string>{"association (1, 1)-(3, 1)", "association (2, 6)-(4, 6)",
                                      "association (2, 9)-(4, 9)"}));
}

TEST(ClsWorkspaceClasses, PasteIntoAnotherWorkspace)
{
  const auto ws1 = new_cls_ws();
  cls_put_class(*ws1, 1, 1, "A");
  cls_put_class(*ws1, 3, 1, "B");
  cls_put_class(*ws1, 8, 1, "C");
  cls_draw(*ws1, "association", {1, 1}, {3, 1});
  cls_draw(*ws1, "generalization", {1, 1}, {8, 1});
  ASSERT_TRUE(ws1->yank({{1, 1}, {3, 1}}));

  const auto ws2 = new_cls_ws();
  // The second workspace sees what ws1 yanked: the buffer belongs to the process, not to a
  // workspace.
  EXPECT_TRUE(ws2->get_has_yanked());
  ASSERT_TRUE(ws2->paste_to({5, 5}));
  const auto a = std::dynamic_pointer_cast<ClsClassElement>(ws2->elm_at({5, 5}));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name_elem->get_text(), "A");
  EXPECT_NE(ws2->elm_at({7, 5}), nullptr);
  EXPECT_EQ(ws_connector_lines(*ws2), (std::vector<std::string>{"association (5, 5)-(7, 5)"}));
  // The pasted connector is bound to the grid of the workspace it was pasted into.
  EXPECT_EQ(ws2->get_connectors()->get_members()[0]->get_grid(), ws2->grid);
  EXPECT_EQ(test::cls_router_vs_fresh(*ws2), "");
}

TEST(ClsWorkspaceClasses, UndoingAPasteBringsBackWhatItReplaced)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1, "A");
  cls_put_class(*ws, 6, 1, "B");
  cls_put_class(*ws, 1, 5, "K");
  cls_draw(*ws, "association", {1, 1}, {6, 1});
  cls_draw(*ws, "dependency", {1, 5}, {6, 1});
  cls_draw(*ws, "aggregation", {6, 1}, {1, 5});
  // Only A is yanked, with the association that starts at it.
  ASSERT_TRUE(ws->yank({{1, 1}, {1, 1}}));
  const auto k = ws->elm_at({1, 5});
  const auto before = cls_ws_shot(*ws);
  // Pasting onto K's cell replaces K; both connectors touching K, the dependency from it and the
  // aggregation to it, go with it.
  const auto d = cls_record(*ws, [&] { EXPECT_TRUE(ws->paste_to({1, 5})); });
  EXPECT_NE(ws->elm_at({1, 5}), k);
  EXPECT_EQ(ws_connector_lines(*ws),
            (std::vector<std::string>{"association (1, 1)-(6, 1)", "association (1, 5)-(6, 1)"}));
  EXPECT_EQ(removed_at(*d), (std::vector<std::string>{"(1, 5) ClsClassElement"}));
  EXPECT_EQ(d->removed_connectors->size(), 2u);
  const auto after = cls_ws_shot(*ws);
  // Reversing the diff brings back K itself, the same object, not a copy.
  ws->patch(*d->reverse());
  EXPECT_EQ(ws->elm_at({1, 5}), k);
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), before);
  test::expect_cls_undo_redo(*ws, *d, before, after);
}

TEST(ClsWorkspaceClasses, APasteLeavingTheGridIsRefused)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1);
  cls_put_class(*ws, 3, 2);
  // The buffer holds classes at (1, 1) and (3, 2), two columns and one row apart.
  ASSERT_TRUE(ws->yank({{0, 0}, {4, 4}}));
  const auto before = cls_ws_shot(*ws);
  const auto d = cls_record(*ws, [&] {
    // (3, 2) would land at (MAX + 1, 1) and, in the next call, at (2, MAX + 1); a negative paste
    // cell is refused too.
    EXPECT_FALSE(ws->paste_to({CellPos::MAX - 1, 0}));
    EXPECT_FALSE(ws->paste_to({0, CellPos::MAX}));
    EXPECT_FALSE(ws->paste_to({-1, 0}));
  });
  EXPECT_TRUE(d->get_is_empty());
  EXPECT_CLS_SHOT_EQ(cls_ws_shot(*ws), before);
  // Here (3, 2) lands exactly on (MAX, MAX), the last cell, so the paste fits.
  EXPECT_TRUE(ws->paste_to({CellPos::MAX - 2, CellPos::MAX - 1}));
  EXPECT_NE(ws->elm_at({CellPos::MAX, CellPos::MAX}), nullptr);
}

TEST(ClsWorkspaceClasses, RemovingARangeTakesItsClassesAndConnectors)
{
  const auto ws = new_cls_ws();
  cls_put_class(*ws, 1, 1);
  cls_put_class(*ws, 2, 2);
  cls_put_class(*ws, 8, 8);
  ws->add_text({1, 2});
  cls_draw(*ws, "association", {1, 1}, {8, 8});
  cls_draw(*ws, "dependency", {8, 8}, {2, 2});
  const auto before = cls_ws_shot(*ws);
  // The range covers both classes at (1, 1) and (2, 2) and the text at (1, 2).
  const auto d = cls_record(*ws, [&] { EXPECT_TRUE(ws->rm_class_range({{0, 0}, {3, 3}})); });
  EXPECT_EQ(removed_at(*d), (std::vector<std::string>{"(1, 1) ClsClassElement", "(1, 2) ModelTextElement",
                                                      "(2, 2) ClsClassElement"}));
  // Each connector touches a removed class at one end, the association at its start and the
  // dependency at its end, so both go.
  EXPECT_TRUE(ws->get_connectors()->empty());
  EXPECT_EQ(d->removed_connectors->size(), 2u);
  EXPECT_EQ(test::cls_router_vs_fresh(*ws), "");
  test::expect_cls_undo_redo(*ws, *d, before, cls_ws_shot(*ws));
  // An empty range removes nothing and still succeeds.
  EXPECT_TRUE(ws->rm_class_range({{20, 20}, {22, 22}}));
}

TEST(ClsWorkspaceClasses, TheClassOfACompartment)
{
  const auto ws = new_cls_ws();
  ws->add_text({0, 0});
  cls_put_class(*ws, 2, 1);
  const auto k = cls_put_class(*ws, 4, 3);
  std::shared_ptr<ClsClassElement> found;
  // Seeded with a value no result has, so the test shows it gets overwritten.
  CellPos at{9, 9};
  EXPECT_TRUE(ws->get_klass_has_text_elem(*k->block2_elem, found, at));
  EXPECT_EQ(found, k);
  EXPECT_EQ(at, (CellPos{4, 3}));
  const auto stranger = ModelTextElement::create();
  // A miss still writes both outputs: found is cleared and at becomes (0, 0) rather than keeping
  // (4, 3) from the hit above.
  EXPECT_FALSE(ws->get_klass_has_text_elem(*stranger, found, at));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(at, (CellPos{0, 0}));
}

} // namespace
} // namespace velkaro
