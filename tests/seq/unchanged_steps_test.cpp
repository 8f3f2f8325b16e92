// Steps of the sequence editor that leave the document as they found it:
// none is kept in the history, and none marks a saved document modified
// (which would make ":r" refuse and quitting ask to save for nothing).

#include <string>

#include <gtest/gtest.h>

#include "seq/seq_modes_for_test.h"
#include "seq_diagram.h"
#include "support/test_env.h"
#include "view/random_scripts_for_test.h"

namespace velkaro {
namespace {

using test::SeqKit;

// Input that changes the document and changes it back before its step
// ends: the document stays saved, and the history keeps no step.
TEST(SeqUnchangedSteps, WhatIsUndoneBeforeItsStepEndsLeavesASavedDocumentUnmodified)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellPos at;
    const char* keys;
  };
  const Case cases[] = {
    {"a letter typed into a text and rubbed out", {8, 6}, "cAa<BS><Esc><Esc>"},
    {"a box's end moved and the change given up", {1, 3}, "cj<Esc>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    test::add_two_life_lines(*kit.ws);
    kit.go(8, 6);
    kit.keys("Tword<Esc><Esc>");
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    test::TempDir dir;
    ASSERT_TRUE(kit.ws->save(dir.file("saved.xml")));
    const std::string saved = kit.doc();
    const size_t steps = kit.undo_steps();
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.doc(), saved);
    EXPECT_EQ(kit.undo_steps(), steps);
    EXPECT_FALSE(kit.ws->modified) << "the document is the one saved";
  }
}

// A block of a generated diagram (life lines, boxes, messages, fragments
// and separators, texts) pasted a second time onto the cells it was just
// pasted on: the document is the same byte for byte, so no step is kept
// and a saved document stays unmodified; the next "u" takes the first
// paste back.
TEST(SeqUnchangedSteps, ABlockPastedAgainOntoItselfIsNoStep)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  (void)seq_generate_diagram(*kit.ws, 60);
  kit.go(0, 10);
  // Appended to the literal: g++ 12 at -O2 and above warns falsely
  // (-Warray-bounds) about the copy that puts a literal before a string.
  kit.keys(std::string("v").append(18, 'l').append(30, 'j').append("y"));
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  test::expect_second_paste_onto_itself_is_no_step(kit, {2, 150});
}

} // namespace
} // namespace velkaro
