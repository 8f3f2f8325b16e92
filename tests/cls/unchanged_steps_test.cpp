// Steps of the class editor that leave the document as they found it: none
// is kept in the history, and none marks a saved document modified (which
// would make ":r" refuse and quitting ask to save for nothing).

#include <string>

#include <gtest/gtest.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/doc/class_element.h"
#include "cls/doc/cls_ws_for_test.h"
#include "support/test_env.h"
#include "view/random_scripts_for_test.h"

namespace velkaro {
namespace {

using test::ClsKit;

TEST(ClsUnchangedSteps, ACutOfEmptyCellsLeavesASavedDocumentUnmodified)
{
  VELKARO_REQUIRE_GTK();
  for (const char* cut : {"x", "<Del>", "<C-x>"}) {
    SCOPED_TRACE(cut);
    ClsKit kit;
    test::cls_put_class(*kit.ws, 1, 1, "A");
    test::TempDir dir;
    ASSERT_TRUE(kit.ws->save(dir.file("saved.xml")));
    const std::string saved = kit.doc();
    kit.go(4, 4);
    kit.keys(std::string("vlj") + cut);
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.doc(), saved);
    EXPECT_EQ(kit.undo_steps(), 0u);
    EXPECT_FALSE(kit.ws->modified) << "the document is the one saved";
  }
}

// Classes and a connector between them yanked, pasted, and pasted again
// onto the cells of the first paste: the document is the same byte for
// byte, so no step is kept and a saved document stays unmodified; the next
// "u" takes the first paste back.
TEST(ClsUnchangedSteps, AYankPastedAgainOntoItselfIsNoStep)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  test::cls_put_class(*kit.ws, 1, 1, "A");
  test::cls_put_class(*kit.ws, 5, 1, "B");
  test::cls_put_class(*kit.ws, 3, 4, "C");
  test::cls_draw(*kit.ws, "association", {1, 1}, {5, 1});
  test::cls_draw(*kit.ws, "generalization", {3, 4}, {1, 1});
  kit.go(0, 0);
  kit.keys("vllllll");
  kit.keys("jjjjy");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  test::expect_second_paste_onto_itself_is_no_step(kit, {0, 10});
}

// A class's name with a part of it yanked, and the same part selected again
// and pasted over: the document is the same byte for byte, so neither the
// cut nor the insertion is kept, and a saved document stays unmodified.
TEST(ClsUnchangedSteps, ASelectionPastedOverWithItsOwnTextIsNoStep)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  const auto k = test::cls_put_class(*kit.ws, 2, 2, "abcdef");
  k->active_text_elem = k->name_elem;
  kit.ws->update_layout({2, 2});
  kit.go(2, 2);
  test::TempDir dir;
  ASSERT_TRUE(kit.ws->save(dir.file("saved.xml")));
  const std::string saved = kit.doc();
  kit.keys("<CR>0llvly");
  kit.keys("0llvlp");
  test::settle();
  ASSERT_EQ(kit.mode_name(), "NORMAL MODE (CLASS)");
  EXPECT_EQ(k->name_elem->get_text(), "abcdef");
  EXPECT_EQ(kit.doc(), saved);
  EXPECT_EQ(kit.undo_steps(), 0u);
  EXPECT_FALSE(kit.ws->modified) << "the document is the one saved";
}

} // namespace
} // namespace velkaro
