// A kind may let a child stand on its own once its parent is deleted
// (ModelWorkspace::goes_with_parent()): the deletions (remove_all(),
// remove_families(), the removal of a line) leave it where it stands, with
// what hangs on it and at its place in its chain, naming no parent; undo
// brings back the parent with the child joined to it. What moves elements
// (remove_all() keeping the element, take_families()) still takes every
// descendant along.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/element_cells.h"
#include "model/workspace_diff.h"
#include "model/workspace_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// Boxes whose names start with "f" stand on their own.
class LooseWorkspace : public TestWorkspace {
public:
  explicit LooseWorkspace(Key key) : TestWorkspace(key) {}

  bool goes_with_parent(const ElementPtr& child) const override
  {
    const auto* box = dynamic_cast<const Box*>(child.get());
    return !box || box->name.empty() || box->name[0] != 'f';
  }
};

std::string name_of(const ModelElement* e)
{
  const auto* box = dynamic_cast<const Box*>(e);
  return box ? box->name : "?";
}

// Every chain as "x,y: name name<parent ...".
std::vector<std::string> dump(ModelWorkspace& ws)
{
  std::vector<std::string> lines;
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    std::string line = std::to_string(x) + "," + std::to_string(y) + ":";
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      line.append(" ").append(name_of(e.get()));
      if (const auto parent = e->get_parent())
        line.append("<").append(name_of(parent.get()));
    });
    lines.push_back(line);
    return true;
  });
  return lines;
}

// P at (1, 1) with a child A at (1, 2) that goes with it and a child f1 at
// (2, 1) that stands on its own, between X and Y in its chain; f1 has a
// child G at (3, 1), A a child f2 at (4, 4); O at (6, 6) is no one's.
std::shared_ptr<LooseWorkspace> family()
{
  auto ws = ModelWorkspace::create<LooseWorkspace>();
  const auto p = Box::create("P");
  put(*ws, p, 1, 1);
  const auto a = Box::create("A");
  a->set_parent(p);
  put(*ws, a, 1, 2);
  put(*ws, Box::create("X"), 2, 1);
  const auto f1 = Box::create("f1");
  f1->set_parent(p);
  put(*ws, f1, 2, 1);
  put(*ws, Box::create("Y"), 2, 1);
  const auto g = Box::create("G");
  g->set_parent(f1);
  put(*ws, g, 3, 1);
  const auto f2 = Box::create("f2");
  f2->set_parent(a);
  put(*ws, f2, 4, 4);
  put(*ws, Box::create("O"), 6, 6);
  ws->clear_in_process();
  return ws;
}

TEST(ModelStandingChildren, ADeletionLeavesAChildThatStandsOnItsOwnWhereItIsWithoutAParent)
{
  struct Case {
    const char* name;
    std::function<void(ModelWorkspace&)> edit;
    std::vector<std::string> cells;
    // Where the element standing in f1's place and G are anchored.
    CellPos loose_at;
    CellPos g_at;
  };
  const auto p_of = [](ModelWorkspace& ws) { return ws.elm_at({1, 1}); };
  const std::vector<Case> cases = {
    {"remove_all", [&](ModelWorkspace& ws) { ws.remove_all(p_of(ws), false); },
     {"2,1: X f1 Y", "3,1: G<f1", "4,4: f2", "6,6: O"}, {2, 1}, {3, 1}},
    {"remove_families", [&](ModelWorkspace& ws) { ws.remove_families({p_of(ws)}); },
     {"2,1: X f1 Y", "3,1: G<f1", "4,4: f2", "6,6: O"}, {2, 1}, {3, 1}},
    {"the removal of the parent's column", [](ModelWorkspace& ws) { ws.remove_line(CellDir::h, 1); },
     {"1,1: X f1 Y", "2,1: G<f1", "3,4: f2", "5,6: O"}, {1, 1}, {2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ws = family();
    const std::vector<std::string> cells_before = dump(*ws);
    const std::string before = document_of(*ws);
    const auto d = record_edit(*ws, [&] { c.edit(*ws); });
    EXPECT_EQ(dump(*ws), c.cells);
    // G names the element standing in f1's place.
    const auto loose = ws->elm_at(c.loose_at)->get_next();
    const auto g = ws->elm_at(c.g_at);
    EXPECT_EQ(g->get_parent(), loose);
    EXPECT_EQ(loose->get_children(), std::vector<std::shared_ptr<ModelElement>>{g});
    EXPECT_EQ(in_process_count(*ws), 0);
    const std::string after = document_of(*ws);
    EXPECT_EQ(after.find("pi="), after.rfind("pi=")) << "only G names a parent: " << after;
    expect_undo_redo(*ws, *d, before, after);
    ws->patch(*d->reverse());
    EXPECT_EQ(dump(*ws), cells_before);
  }
}

TEST(ModelStandingChildren, WhatMovesAnElementTakesEveryDescendantAlong)
{
  {
    SCOPED_TRACE("remove_all keeping the element");
    const auto ws = family();
    ws->remove_all(ws->elm_at({1, 1}), true);
    EXPECT_EQ(dump(*ws), (std::vector<std::string>{"1,1: P", "2,1: X Y", "6,6: O"}));
  }
  {
    SCOPED_TRACE("take_families");
    const auto ws = family();
    const auto copies = ws->take_families({ws->elm_at({1, 1})});
    EXPECT_EQ(dump(*ws), (std::vector<std::string>{"2,1: X Y", "6,6: O"}));
    ASSERT_EQ(copies.size(), 1u);
    // The copy carries both children, and what hangs on each.
    EXPECT_EQ(copies[0]->subs.size(), 2u);
  }
}

// A kind that does not say otherwise deletes every descendant with its
// element.
TEST(ModelStandingChildren, TheBaseDeletesEveryDescendant)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  const auto p = Box::create("P");
  put(*ws, p, 1, 1);
  const auto f1 = Box::create("f1");
  f1->set_parent(p);
  put(*ws, f1, 2, 1);
  EXPECT_TRUE(ws->goes_with_parent(f1));
  ws->remove_all(p, false);
  EXPECT_TRUE(dump(*ws).empty());
}

} // namespace
} // namespace velkaro::test
