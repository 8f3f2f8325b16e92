// The state-machine editor's history as a user meets it: every step a key
// leaves changes the document, every undo and redo shows a change, no undo
// brings back a text emptied while it was edited, and no mode stores a
// transition of no length.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/document_for_test.h"
#include "stm/doc/transaction.h"
#include "stm/stm_modes_for_test.h"
#include "support/test_env.h"
#include "view/random_scripts_for_test.h"

namespace velkaro::test {
namespace {

// A transition resized so that it would end where it starts keeps its
// length: nothing of no length is stored, and nothing is recorded.
TEST(StmHistory, ATransitionIsNeverResizedToNoLength)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellPos at;
    const char* keys;
    std::vector<std::string> cells;
    size_t steps;
  };
  const Case cases[] = {
    {"pulled back onto its start", {6, 2}, "Rhhhh<Enter>",
     {"2,2: beginstate transaction(4,0)", "6,2: sinkstate"}, 1},
    {"pulled back onto its start by a click", {6, 2}, "R", {"2,2: beginstate transaction(4,0)", "6,2: sinkstate"},
     1},
    {"pulled back and out again", {6, 2}, "Rhhhhll<Enter>",
     {"2,2: beginstate transaction(2,0)", "6,2: sinkstate"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    put_state(*kit.ws, "beginstate", 2, 2);
    put_state(*kit.ws, "sinkstate", 6, 2);
    const std::string start = kit.doc();
    kit.go(2, 2);
    kit.keys("illll<Enter>");
    ASSERT_EQ(kit.cells(), (std::vector<std::string>{"2,2: beginstate transaction(4,0)", "6,2: sinkstate"}));
    kit.go(c.at.x, c.at.y);
    kit.keys(c.keys);
    if (kit.mode_name() == "RANGE MODE") {
      // Settled with a double click on the transition's start.
      kit.double_press({2, 2});
    }
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.cells(), c.cells);
    EXPECT_EQ(kit.undo_steps(), c.steps);
    const auto tr = stm_at<StmTransaction>(*kit.ws, 2, 2);
    ASSERT_NE(tr, nullptr);
    EXPECT_TRUE(tr->dh != 0 || tr->dv != 0);
    kit.expect_reads_back(c.name);
    expect_every_step_shows_a_change(kit, start);
  }
}

// A free text emptied in the text modes goes when they are left, in the step
// that emptied it; one emptied in one visit of a text mode and typed into in
// the next is one step too. The first undo brings the word back, never an
// empty text that draws nothing.
TEST(StmHistory, NoUndoBringsBackATextEmptiedInTheTextModes)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    const char* keys;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
    {"emptied and left", "cA<BS><BS><BS><BS><Esc><Esc>", {}},
    {"emptied, then typed into anew", "cA<BS><BS><BS><BS><Esc>ix<Esc><Esc>", {"6,3: stm_text:x"}},
    {"emptied at once, then left from the insert mode", "c0Di<Esc><Esc>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    const std::string start = kit.doc();
    kit.go(6, 3);
    kit.keys("Tdone<Esc>");
    ASSERT_EQ(kit.cells(), (std::vector<std::string>{"6,3: stm_text:done"}));
    const std::string with_text = kit.doc();
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.cells(), c.cells);
    EXPECT_EQ(kit.undo_steps(), 2u);
    kit.keys("u");
    EXPECT_EQ(kit.doc(), with_text) << "one undo brings the word back";
    kit.keys("<C-r>");
    EXPECT_EQ(kit.cells(), c.cells);
    expect_every_step_shows_a_change(kit, start);
  }
}

// A row opened or deleted through a concurrency line across it (which no
// line edit stretches: it does not run along the rows) moves what lies
// below; with nothing there the document stays as it was, and the key
// keeps no step and leaves the document unmodified.
TEST(StmHistory, ARowThroughALineAcrossItWithNothingBelowIsNoStep)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    const char* keys; // at (0, 6)
  };
  const Case cases[] = {{"opened above (O)", "O"}, {"opened below (o)", "o"}, {"deleted (dd)", "dd"}};
  for (const Case& c : cases)
    for (const bool below : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (below ? ", a state below" : ", nothing below"));
      StmKit kit;
      std::string error;
      ASSERT_TRUE(load_text(*kit.ws,
                            R"(<workspace><element_cells><cell h="0" v="0"><beginstate/></cell>)"
                            R"(<cell h="2" v="5"><concurrent width="2" height="2"/></cell>)" +
                              std::string(below ? R"(<cell h="0" v="9"><sinkstate/></cell>)" : "") +
                              "</element_cells></workspace>",
                            &error))
        << error;
      kit.ws->modified = false;
      const std::string before = kit.doc();
      kit.go(0, 6);
      kit.keys(c.keys);
      EXPECT_EQ(kit.doc() != before, below);
      EXPECT_EQ(kit.undo_steps(), below ? 1u : 0u);
      EXPECT_EQ(kit.ws->modified, below);
    }
}

} // namespace
} // namespace velkaro::test
