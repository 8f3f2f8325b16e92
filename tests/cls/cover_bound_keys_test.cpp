// Keys on a class document covering all but one of the cells a document
// may (test::cls_near_bound_document()): what reaches the bound is done,
// and what would pass it is refused in the command bar, the document and
// its history unchanged; every document left saves a file that opens.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "model/element_cells.h"
#include "support/test_env.h"
#include "view/crowded_keys_for_test.h"

namespace velkaro::test {
namespace {

// Keys from a cell: the cursor goes there first.
struct KeysFrom {
  CellPos at;
  std::string keys;
};

TEST(ClsCoverBoundKeys, WhatWouldPassTheBoundIsRefusedAndTheSavedDocumentOpens)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    // Keys that put down the one cell left, or none, and the cells left
    // after them.
    std::vector<KeysFrom> reach;
    int64_t left;
    // Keys that would put down more, each refused.
    std::vector<KeysFrom> refused;
  };
  const std::vector<Case> cases = {
    {"a class, then another", {{{3, 3}, "c"}}, 0, {{{2, 2}, "c"}, {{2, 2}, "i"}}},
    {"a typed text, then a class or another text", {{{3, 3}, "ab<Esc>"}}, 0, {{{2, 2}, "c"}, {{2, 2}, "ab"}}},
    {"a class yanked and pasted, then pasted again", {{{1, 1}, "y"}, {{3, 3}, "p"}}, 0,
     {{{2, 2}, "p"}, {{2, 2}, "<C-v>"}}},
    {"two classes yanked as a block, pasted where one cell is left", {{{1, 1}, "vlll<C-c>"}}, 1,
     {{{2, 6}, "p"}, {{2, 6}, "vp"}}},
  };
  const std::string refusal = "Nothing is changed: the diagram would cover more than " +
                              std::to_string(ModelElementCells::MAX_COVER) + " cells.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClsKit kit;
    TempDir dir;
    const std::string source = dir.file("near_bound.xml");
    std::ofstream(source, std::ios::binary) << cls_near_bound_document().text;
    ASSERT_TRUE(kit.context().new_context(source)) << kit.ws->get_last_error();
    const std::string saved = dir.file("saved.xml");
    const auto press = [&kit](const KeysFrom& k) {
      kit.context().change_to_cell_mode();
      kit.go(k.at.x, k.at.y);
      kit.keys(k.keys);
      kit.keys("<Esc>");
    };
    for (const KeysFrom& k : c.reach)
      press(k);
    ASSERT_EQ(kit.ws->get_cells()->get_covered(), ModelElementCells::MAX_COVER - c.left);
    expect_saved_document_reopens(kit, saved, "at the bound");
    const std::string at_bound = kit.doc();
    const size_t steps = kit.undo_steps();
    for (const KeysFrom& k : c.refused) {
      const std::string where = k.keys + " at " + k.at.to_string();
      kit.command_bar->refusals.clear();
      press(k);
      EXPECT_EQ(kit.doc(), at_bound) << where;
      EXPECT_EQ(kit.undo_steps(), steps) << where;
      EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{refusal}) << where;
      expect_saved_document_reopens(kit, saved, where);
    }
  }
}

// A line opened through a free text read with an extent, beyond every
// anchor and connector, moves nothing and stretches nothing: no step is
// kept, and the document is as it was.
TEST(ClsCoverBoundKeys, ALineOpenedThroughAWideTextAloneKeepsNoStep)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellPos at;
    const char* keys;
  };
  const std::vector<Case> cases = {
    {"a row below the text's anchor", {3, 1}, "o"},
    {"a row below the class's", {1, 1}, "o"},
    {"a column right of the text's anchor", {3, 1}, "<space>o"},
  };
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace><element_cells>\n"
                           R"(<cell h="1" v="1"><class><name>A</name></class></cell>)"
                           R"(<cell h="3" v="1"><text width="4" height="4">W</text></cell>)"
                           "</element_cells><connector_set/></workspace>\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClsKit kit;
    TempDir dir;
    const std::string source = dir.file("wide.xml");
    std::ofstream(source, std::ios::binary) << text;
    ASSERT_TRUE(kit.context().new_context(source)) << kit.ws->get_last_error();
    const std::string before = kit.doc();
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), 0u);
  }
}

} // namespace
} // namespace velkaro::test
