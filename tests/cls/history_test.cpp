// The class editor's history as a user meets it: no undo brings back a free
// text emptied while it was edited, and every undo and redo shows a change.

#include <string>

#include <gtest/gtest.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/doc/cls_ws_for_test.h"
#include "cls/doc/connectors.h"
#include "model/text_element.h"
#include "support/test_env.h"
#include "view/random_scripts_for_test.h"

namespace velkaro {
namespace {

using test::ClsKit;

// A free text a connector ends at, emptied in the text modes: it goes when
// they are left, in the step that emptied it, so the first undo brings back
// the word where the connector ends, never an empty text that draws
// nothing.
TEST(ClsHistory, EmptyingAFreeTextAndItsRemovalAreOneStep)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 1, 1, "A");
  const std::string start = kit.doc();
  kit.go(4, 1);
  kit.keys("anote<Esc>");
  kit.go(1, 1);
  kit.keys("Rlll<CR>");
  ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
  ASSERT_EQ(kit.undo_steps(), 2u);
  const std::string joined = kit.doc();

  kit.go(4, 1);
  kit.keys("a<BS><BS><BS><BS><Esc>");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.ws->elm_at({4, 1}), nullptr);
  EXPECT_EQ(kit.undo_steps(), 3u);
  kit.keys("u");
  EXPECT_EQ(kit.doc(), joined) << "one undo brings the word back";
  kit.keys("<C-r>");
  EXPECT_EQ(kit.ws->elm_at({4, 1}), nullptr);
  test::expect_every_step_shows_a_change(kit, start);
}

// Typing that is rubbed out again changes nothing, and leaves no step
// behind, however the user leaves the text afterwards: the next undo takes
// back what was done before it.
TEST(ClsHistory, TextTypedAndRubbedOutLeavesNoStep)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellPos at;
    const char* keys;
  };
  const Case cases[] = {
    {"a connector's label, left for the select-connector mode", {1, 1}, "rik<BS><Esc>"},
    {"a connector's label, left for the cell mode", {1, 1}, "rik<BS><Esc><Esc>"},
    {"a class's name", {1, 1}, "<CR>Ax<BS><Esc><Esc>"},
    {"a free text", {1, 3}, "ax<BS><Esc>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClsKit kit;
    test::cls_put_class(*kit.ws, 1, 1, "A");
    test::cls_put_class(*kit.ws, 4, 1, "B");
    kit.go(1, 3);
    kit.keys("anote<Esc>");
    kit.go(1, 1);
    kit.keys("Rlll<CR>");
    ASSERT_EQ(kit.undo_steps(), 2u);
    const std::string before = kit.doc();
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    // Back in the cell mode by a click elsewhere, as a user leaves any mode.
    kit.click({6, 6});
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), 2u);
    kit.keys("u");
    EXPECT_EQ(kit.ws->get_connectors()->size(), 0u) << "the next undo takes back the connector";
  }
}

// The compartment keys refused on a free text being typed end nothing: the
// text added and what is typed into it stay one step, and a text left empty
// goes with the step that added it, leaving none.
TEST(ClsHistory, ABlockKeyRefusedOnAFreeTextKeepsItsTypingOneStep)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    const char* keys;
    const char* text;  // what the cell holds afterwards; null: nothing
  };
  const Case cases[] = {
    {"added, a block key, left empty", "a<S-Del>", nullptr},
    {"added, a block key, left empty from the normal mode", "a<S-Enter><Esc><CR><S-Del>", nullptr},
    {"added, a block key, typed into", "a<S-Enter>w", "w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClsKit kit;
    test::cls_put_class(*kit.ws, 1, 1, "A");
    const std::string start = kit.doc();
    // A step of the user's own first: a class added.
    kit.go(7, 1);
    kit.keys("i");
    ASSERT_EQ(kit.undo_steps(), 1u);
    const std::string before = kit.doc();
    kit.go(4, 4);
    kit.keys(c.keys);
    kit.click({6, 6});
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    const auto text = std::dynamic_pointer_cast<ModelTextElement>(kit.ws->elm_at({4, 4}));
    if (!c.text) {
      EXPECT_EQ(kit.doc(), before);
      EXPECT_EQ(kit.undo_steps(), 1u);
      continue;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_text(), c.text);
    EXPECT_EQ(kit.undo_steps(), 2u);
    kit.keys("u");
    EXPECT_EQ(kit.doc(), before) << "one undo takes the text with its typing";
    test::expect_every_step_shows_a_change(kit, start);
  }
}

// A free text added on a connector's way and left empty at once is no
// step, and leaves the diagram exactly as it found it: the connectors it
// routed around go back to the routes they had, not to whatever a search
// finds once the cell is free again.
TEST(ClsHistory, AFreeTextAddedAndLeftEmptyLeavesTheDiagramAsItWas)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 1, 1, "A");
  test::cls_put_class(*kit.ws, 5, 4, "B");
  test::cls_put_class(*kit.ws, 1, 5, "C");
  test::cls_draw(*kit.ws, "association", {1, 1}, {5, 4});
  test::cls_draw(*kit.ws, "dependency", {1, 5}, {5, 4});
  kit.ws->update_layout_all();
  std::vector<CellPos> cells;
  for (const auto& c : *kit.ws->get_connectors())
    for (const CellPos& cell : test::cls_route_cells(*c))
      if (!kit.ws->elm_at(cell))
        cells.push_back(cell);
  ASSERT_FALSE(cells.empty());
  for (const CellPos& cell : cells) {
    SCOPED_TRACE(cell.to_string());
    const test::ClsWsShotForTest before = test::cls_ws_shot(*kit.ws);
    kit.go(cell.x, cell.y);
    kit.keys("a<Esc>");
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(test::cls_ws_shot_diff(test::cls_ws_shot(*kit.ws), before), "");
    EXPECT_EQ(kit.undo_steps(), 0u);
  }
}

} // namespace
} // namespace velkaro
