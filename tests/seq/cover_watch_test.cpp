// The cover watch (ctrl/cover_watch_for_test.h) on the sequence editor:
// what it lets pass and what it fails. Each loss below is one the watch
// once let pass: a key at a life-line cell excused everything of the life
// line's messages, an input that kept no step was not checked, an undo or
// a redo was checked only by the round trip at the end of a script, and a
// cut was never pasted back, and a paste was held to the copies the
// buffer kept after it, not to those it held before. A cut pasted back
// may cut what a file let share its cell, and no more. A yank is no cut,
// though the same input makes a step after it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/cover_watch_for_test.h"
#include "model/document_for_test.h"
#include "seq/seq_modes_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// Life lines at columns 1 and 5 from row 1, messages from the first to
// the second on rows 3 ("one") and 8 ("two").
void two_calls(SeqWorkspace& ws)
{
  life_line(ws, 1, 1, 10);
  life_line(ws, 5, 1, 10);
  for (const auto& [y, words] : {std::pair{3, "one"}, std::pair{8, "two"}}) {
    ASSERT_TRUE(add_message(ws, 1, y, CellRange{{1, y}, {5, y}}));
    ASSERT_TRUE(ws.add_text({2, y}));
    at<SeqTextElement>(ws, 2, y)->set_text(words);
    ws.may_updated(at<SeqTextElement>(ws, 2, y));
  }
  ws.clear_in_process();
}

// A life line at column 1 from row 0 to 3 as a file may hold it: its cell
// (1, 2) holds a message going right and one going second_way, neither
// with lines.
void two_messages_in_one_cell(SeqWorkspace& ws, int32_t second_way)
{
  const std::string life_line = R"(<life_line pi="0" pv="0" has_stop="false"/>)";
  const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<workspace><element_cells>
<cell h="1" v="0"><life_head/><seq_text pi="0">A</seq_text></cell>
<cell h="1" v="1">)" + life_line + R"(</cell>
<cell h="1" v="2">)" + life_line + R"(<message role="1" pi="0"/><message role=")" +
                           std::to_string(second_way) + R"(" pi="0"/></cell>
<cell h="1" v="3">)" + life_line + R"(</cell>
</element_cells></workspace>
)";
  std::string error;
  ASSERT_TRUE(load_text(ws, text, &error)) << error;
}

// Two life heads in the cell (1, 0), the first named "A", as a file may
// hold them.
void two_heads_in_one_cell(SeqWorkspace& ws)
{
  std::string error;
  ASSERT_TRUE(load_text(ws, R"(<?xml version="1.0" encoding="UTF-8"?>
<workspace><element_cells>
<cell h="1" v="0"><life_head/><life_head/><seq_text pi="0">A</seq_text></cell>
</element_cells></workspace>
)", &error)) << error;
}

// The two life lines of add_two_life_lines(), and below them a fragment
// over columns 0 to 6 and rows 8 to 10.
void two_life_lines_over_a_fragment(SeqWorkspace& ws)
{
  add_two_life_lines(ws);
  add_fragment(ws, 0, 8, 6, 10);
}

// Takes the element pick() names with its descendants, outside every
// step.
void lose(SeqKit& kit, const std::function<std::shared_ptr<ModelElement>(SeqWorkspace&)>& pick)
{
  const std::shared_ptr<ModelElement> elm = pick(*kit.ws);
  ASSERT_TRUE(elm);
  (void)kit.ws->remove_all(elm, false);
}

// The message on row 8 and its label.
std::shared_ptr<ModelElement> far_message(SeqWorkspace& ws) { return at<SeqMessage>(ws, 1, 8); }
std::shared_ptr<ModelElement> far_label(SeqWorkspace& ws) { return at<SeqTextElement>(ws, 2, 8); }

struct Input {
  const char* name;
  // Inputs checked before the one under test, as keys from (1, 3).
  std::vector<std::string> earlier;
  // The input under test, between the watch's note() and check().
  std::function<void(SeqKit&)> input;
  // A piece of a failure it must give; "" for none.
  const char* fails;
  // The document, the cursor then put at (1, 3).
  std::function<void(SeqWorkspace&)> document = two_calls;
};

TEST(SeqCoverWatch, PassesWhatAKeyTakesAndFailsWhatItLosesElsewhere)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<Input> inputs = {
    {"x on a life-line cell cuts its one message", {}, [](SeqKit& kit) { kit.keys("x"); }, ""},
    {"x on a bare life-line cell cuts the whole life line", {},
     [](SeqKit& kit) {
       kit.go(1, 5);
       kit.keys("x");
       ASSERT_FALSE(at<SeqLifeHead>(*kit.ws, 1, 1));
     },
     ""},
    {"x on a life-line cell, and a message further down the life line lost", {},
     [](SeqKit& kit) {
       kit.keys("x");
       lose(kit, far_message);
     },
     "gone or changed"},
    {"a cursor move, and a label lost without a step", {},
     [](SeqKit& kit) {
       kit.keys("j");
       lose(kit, far_label);
     },
     "kept no step"},
    {"an undo, and a label lost besides", {"x"},
     [](SeqKit& kit) {
       kit.keys("u");
       lose(kit, far_label);
     },
     "an undo did not give the document before its step"},
    {"a redo, and a label lost besides", {"x", "u"},
     [](SeqKit& kit) {
       kit.keys("<C-r>");
       lose(kit, far_label);
     },
     "a redo did not give the document its step left"},
    {"a cut whose copy does not hold what it took", {},
     [](SeqKit& kit) {
       kit.keys("x");
       std::vector<std::shared_ptr<ModelElement>> copies = *kit.ctx->get_yank_elms();
       for (size_t i = 0; i < copies.size(); ++i) {
         if (const auto text = std::dynamic_pointer_cast<SeqTextElement>(copies[i]))
           text->set_text("changed");
         copies.insert(copies.end(), copies[i]->subs.begin(), copies[i]->subs.end());
       }
     },
     "a cut pasted back where it was does not give the document before the cut"},
    {"a paste that puts down all but the label the buffer held, and leaves it out of the buffer too", {"0vlllllly"},
     [](SeqKit& kit) {
       // Emptied, the label is kept out of the paste, and the paste's
       // fresh copies hold none.
       std::vector<std::shared_ptr<ModelElement>> copies = *kit.ctx->get_yank_elms();
       for (size_t i = 0; i < copies.size(); ++i) {
         if (const auto text = std::dynamic_pointer_cast<SeqTextElement>(copies[i]))
           text->set_text("");
         copies.insert(copies.end(), copies[i]->subs.begin(), copies[i]->subs.end());
       }
       kit.keys("jjp");
       ASSERT_EQ(kit.undo_steps(), 1u) << kit.command_bar->refusals.back();
     },
     "the paste put down"},
    // Pasted back, the message cut cuts the other one going its way.
    {"x on one of two messages going one way from one cell", {},
     [](SeqKit& kit) {
       kit.go(1, 2);
       kit.keys("x");
     },
     "", [](SeqWorkspace& ws) { two_messages_in_one_cell(ws, 1); }},
    {"x on one of two life heads of one cell", {},
     [](SeqKit& kit) {
       kit.go(1, 0);
       kit.keys("x");
     },
     "", [](SeqWorkspace& ws) { two_heads_in_one_cell(ws); }},
    // x offers both; x again cuts the one going right.
    {"x x on one of two messages going two ways from one cell", {},
     [](SeqKit& kit) {
       kit.go(1, 2);
       kit.keys("xx");
     },
     "", [](SeqWorkspace& ws) { two_messages_in_one_cell(ws, -1); }},
    {"x x on one of two messages going two ways from one cell, its copy turned the other way", {},
     [](SeqKit& kit) {
       kit.go(1, 2);
       kit.keys("xx");
       ASSERT_EQ(kit.ctx->get_yank_elms()->size(), 1U);
       const auto& copy = kit.ctx->get_yank_elms()->front();
       copy->set_role(-copy->get_role());
     },
     "a cut pasted back where it was does not give the document before the cut",
     [](SeqWorkspace& ws) { two_messages_in_one_cell(ws, -1); }},
    // "y" on (1, 3) offers the message beside the box; the first press of
    // the double click settles the yank, no step, and the double click
    // then begins a text on the top edge of the fragment below, a step
    // that took nothing.
    {"a yank settled by the first press of a double click that begins a text", {"y"},
     [](SeqKit& kit) {
       ASSERT_EQ(kit.mode_name(), "SELECT MODE");
       kit.double_press({3, 8});
       ASSERT_TRUE(kit.ctx->get_has_yanked());
       const auto label = at<SeqTextElement>(*kit.ws, 3, 8);
       ASSERT_TRUE(label);
       ASSERT_EQ(label->get_text(), "");
       ASSERT_EQ(kit.undo_steps(), 1U);
     },
     "", two_life_lines_over_a_fragment},
    // "x" on (1, 3) offers the same message to cut; a press settles it.
    {"a cut settled by a press, its copy turned the other way", {"x"},
     [](SeqKit& kit) {
       ASSERT_EQ(kit.mode_name(), "SELECT MODE");
       kit.press({7, 4});
       ASSERT_FALSE(at<SeqMessage>(*kit.ws, 1, 3));
       ASSERT_EQ(kit.ctx->get_yank_elms()->size(), 1U);
       const auto& copy = kit.ctx->get_yank_elms()->front();
       copy->set_role(-copy->get_role());
     },
     "a cut pasted back where it was does not give the document before the cut", add_two_life_lines},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    SeqKit kit;
    in.document(*kit.ws);
    if (HasFatalFailure())
      return;
    kit.go(1, 3);
    CoverWatch cover(kit.context());
    kit.before_key = [&cover, &kit] { cover.look(kit.pressing); };
    for (const std::string& keys : in.earlier) {
      cover.note();
      kit.keys(keys);
      cover.check(keys);
    }
    ASSERT_FALSE(HasFailure());
    cover.note();
    in.input(kit);
    if (HasFatalFailure())
      return;
    const std::vector<std::string> failures = failures_of([&] { cover.check(in.name); });
    if (*in.fails == '\0') {
      EXPECT_EQ(failures, std::vector<std::string>{});
    } else {
      bool found = false;
      for (const std::string& f : failures)
        found = found || f.find(in.fails) != std::string::npos;
      EXPECT_TRUE(found) << "failures: " << ::testing::PrintToString(failures);
    }
    kit.before_key = nullptr;
  }
}

} // namespace
} // namespace velkaro::test
