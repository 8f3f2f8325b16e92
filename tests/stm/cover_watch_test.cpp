// The cover watch (ctrl/cover_watch_for_test.h) on the state-machine
// editor: a transition stretched in the range mode changes itself alone,
// what goes on from its end staying where it is; the watch takes the
// stretched transition (cover_stretch_whole_of()) and nothing else: the
// turns after it, a branch leaving the path before its end, and a path of
// its own are no part of the stretch. An input that removes an emptied
// text, joining the step that emptied it, and then adds a text of its own
// in a new step leaves that step to find the document without the emptied
// text: the new step taken back gives that document.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/cover_watch_for_test.h"
#include "model/cover_for_test.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_paths_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// A begin state at (1, 1) with a path right to (4, 1), turning there down
// to (4, 3) and again right to a sink at (7, 3); a junction on it at
// (2, 1) from which a branch runs down to an exit at (2, 5); a second
// begin state at (1, 7) with a path of its own right to (4, 7).
void two_turns(StmKit& kit)
{
  for (const auto& [name, at] : std::vector<std::pair<const char*, CellPos>>{
         {"beginstate", {1, 1}}, {"junction", {2, 1}}, {"sinkstate", {7, 3}}, {"exit", {2, 5}}, {"beginstate", {1, 7}}})
    ASSERT_TRUE(kit.ws->insert_elm(at, name));
  kit.go(1, 1);
  kit.keys("illl<Enter>");
  kit.go(4, 1);
  kit.keys("ajj<Enter>");
  kit.go(4, 3);
  kit.keys("alll<Enter>");
  kit.go(2, 1);
  kit.keys("ijjjj<Enter>");
  kit.go(1, 7);
  kit.keys("illl<Enter>");
}

// The stored element of type anchored at cell.
std::shared_ptr<ModelElement> at(const std::vector<CoverItem>& items, const char* type, const CellPos& cell)
{
  for (const CoverItem& item : items)
    if (item.anchor == cell && std::string(item.type) == type)
      return item.elm;
  return nullptr;
}

TEST(StmCoverWatch, AStretchTakesTheStretchedTransitionAndNothingElse)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  two_turns(kit);
  const std::vector<std::string> drawn = {"1,1: beginstate transaction(3,0)", "2,1: junction transaction(0,4)^",
                                          "4,1: transaction(0,2)^",           "4,3: transaction(3,0)^",
                                          "7,3: sinkstate",                   "2,5: exit",
                                          "1,7: beginstate transaction(3,0)"};
  ASSERT_EQ(kit.cells(), drawn);
  const std::vector<CoverItem> items = cover_items(*kit.ws);
  struct Case {
    const char* name;
    CellPos anchor;
    CoverBox whole;
  };
  const Case cases[] = {
    {"the first part: itself, not the turns after it nor the branch", {1, 1}, {1, 1, 4, 1}},
    {"the middle part: itself", {4, 1}, {4, 1, 4, 3}},
    {"the last part: itself", {4, 3}, {4, 3, 7, 3}},
    {"the branch: itself", {2, 1}, {2, 1, 2, 5}},
    {"a path of its own: itself", {1, 7}, {1, 7, 4, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tr = at(items, "StmTransaction", c.anchor);
    ASSERT_NE(tr, nullptr);
    EXPECT_EQ(cover_stretch_whole_of(items, *tr), std::optional(c.whole));
  }

  // Stretched through the range mode, the watch looking as in the random
  // scripts: the turns stay where they are, the first of them now leaving
  // the stretched part along it, and the watch finds no fault.
  CoverWatch cover(*kit.ctx);
  kit.before_key = [&cover, &kit] { cover.look(kit.pressing); };
  kit.go(1, 1);
  for (const char* keys : {"R", "l", "l", "<Enter>"}) {
    cover.note();
    kit.keys(keys);
    cover.check(keys);
  }
  kit.before_key = nullptr;
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(5,0)",
                                                   "2,1: junction transaction(0,4)^", "4,1: transaction(0,2)^",
                                                   "4,3: transaction(3,0)^", "7,3: sinkstate", "2,5: exit",
                                                   "1,7: beginstate transaction(3,0)"}));
  expect_paths_joined(*kit.ws, "stretched");
  kit.expect_reads_back_alike("stretched");
}

// On a transition running down from a begin state at (1, 1) to (1, 8): a
// text "w" typed at (1, 5) and emptied again by "x" in the normal text
// mode; then one input leaves text editing, which removes the empty text
// in the step that emptied it, and adds a text at (1, 6) in a step of its
// own; <Esc> leaves that text empty, and its step is taken back as if it
// had never been made. The watch finds no fault, and "u" gives back "w".
TEST(StmCoverWatch, AStepTakenBackGivesTheDocumentItFoundAfterAnEarlierStepGrew)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    void (*leave_and_add)(StmKit&);
  };
  const Case cases[] = {
    {"a double click on the path below", [](StmKit& kit) { kit.double_press({1, 6}); }},
    {"<Esc>, j and a", [](StmKit& kit) { kit.keys("<Esc>ja"); }},
  };
  const std::string path = "1,1: beginstate transaction(0,7)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    put_state(*kit.ws, "beginstate", 1, 1);
    kit.go(1, 1);
    kit.keys("ijjjjjjj<Enter>");
    ASSERT_EQ(kit.cells(), std::vector<std::string>{path});
    const size_t steps = kit.undo_steps();
    CoverWatch cover(*kit.ctx);
    kit.before_key = [&cover, &kit] { cover.look(kit.pressing); };
    const auto input = [&cover](const std::string& where, const std::function<void()>& send) {
      cover.note();
      send();
      cover.check(where);
    };
    kit.go(1, 5);
    input("a", [&kit] { kit.keys("a"); });
    input("w", [&kit] { kit.keys("w"); });
    input("<Esc>", [&kit] { kit.keys("<Esc>"); });
    input("c", [&kit] { kit.keys("c"); });
    ASSERT_EQ(kit.mode_name(), "NORMAL MODE (TEXT)");
    input("x", [&kit] { kit.keys("x"); });
    ASSERT_EQ(kit.cells(), (std::vector<std::string>{path, "1,5: stm_text:"}));
    ASSERT_EQ(kit.undo_steps(), steps + 2);
    input(c.name, [&kit, &c] { c.leave_and_add(kit); });
    ASSERT_EQ(kit.mode_name(), "INSERT MODE (CELL)");
    ASSERT_EQ(kit.cells(), (std::vector<std::string>{path, "1,6: stm_text:"}));
    ASSERT_EQ(kit.undo_steps(), steps + 3);
    input("<Esc> on the new text", [&kit] { kit.keys("<Esc>"); });
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.cells(), std::vector<std::string>{path});
    EXPECT_EQ(kit.undo_steps(), steps + 2);
    input("u", [&kit] { kit.keys("u"); });
    EXPECT_EQ(kit.cells(), (std::vector<std::string>{path, "1,5: stm_text:w"}));
    kit.before_key = nullptr;
  }
}

} // namespace
} // namespace velkaro::test
