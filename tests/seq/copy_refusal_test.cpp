// A copy or a cut of a selection that takes nothing, and the paste after
// it, change nothing and say why in the command bar, as every refused key
// does.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq/seq_modes_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

struct NothingCopied {
  std::string name;
  CellPos from;
  std::string select;
  std::string key;
  std::string refusal;
};

// Before, "y" and "x" over part of a frame's edge or a separator's line
// emptied the copy buffer without a word, and "p" after them did nothing.
TEST(SeqCopyRefusals, ASelectionOfFrameOrSeparatorLinesAloneCopiesNothingAndSaysWhy)
{
  VELKARO_REQUIRE_GTK();
  const std::string left_edge = "Nothing is copied: the frame line at (0, 4) is copied only with the fragment at "
                                "(0, 2), which starts outside the selection.";
  const std::string separator = "Nothing is copied: the separator line at (2, 5) is copied only with the fragment "
                                "at (0, 2), which starts outside the selection.";
  const std::vector<NothingCopied> cases{
      {"part of the left edge, yanked", {0, 4}, "vjj", "y", left_edge},
      {"part of the left edge, cut", {0, 4}, "vjj", "x", left_edge},
      {"cells of the separator's line, yanked", {2, 5}, "vll", "y", separator},
      {"cells of the separator's line, cut", {2, 5}, "vll", "x", separator},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    add_fragment(*kit.ws, 0, 2, 6, 10);
    kit.go(0, 5);
    ASSERT_TRUE(kit.ws->insert_separator({0, 5}));
    kit.ws->clear_in_process();
    const std::string before = kit.doc();
    kit.go(c.from.x, c.from.y);
    kit.keys(c.select + c.key);
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), 0u);
    ASSERT_FALSE(kit.command_bar->refusals.empty());
    EXPECT_EQ(kit.command_bar->refusals.back(), c.refusal);
    kit.go(9, 12);
    kit.keys("p");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.command_bar->refusals.back(), "Nothing is pasted: nothing was copied.");
  }
}

} // namespace
} // namespace velkaro::test
