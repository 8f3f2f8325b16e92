// The sequence cell mode through the keys on a real canvas: a table of
// (document, cursor, axis, keys) giving the cells that changed and the mode
// that is current, each case undone back to its document; its own actions
// with their names, keys, descriptions and trial tests; copy and change in
// detail.

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/undo/action_processor.h"
#include "ctrl/keys/action_wrapper.h"
#include "model/document_for_test.h"
#include "model/element_cells.h"
#include "seq/cell_vh_mode.h"
#include "seq/doc/workspace.h"
#include "seq_diagram.h"
#include "seq/range_mode.h"
#include "seq/select_mode.h"
#include "seq/seq_modes_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

using Lines = std::vector<std::string>;

const char* const CELL = "CELL MODE";
const char* const RANGE = "RANGE MODE";
const char* const SELECT = "SELECT MODE";
const char* const INSERT_CELL = "INSERT MODE (CELL)";
const char* const NORMAL_TEXT = "NORMAL MODE (TEXT)";

struct KeyCase {
  const char* name;
  std::function<void(SeqWorkspace&)> setup;
  CellPos at;
  bool vertical;
  const char* keys;
  // Dump lines the keys added, and those they took away.
  Lines added;
  Lines removed;
  const char* mode;
};

Lines minus(const Lines& a, const Lines& b)
{
  Lines out;
  for (const auto& line : a)
    if (std::find(b.begin(), b.end(), line) == b.end())
      out.push_back(line);
  std::sort(out.begin(), out.end());
  return out;
}

Lines sorted(Lines lines)
{
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The document setup makes in kit, not in process, with the line edits
// along the columns when vertical and the cursor on at; gives the
// document.
std::string start_on(SeqKit& kit, const std::function<void(SeqWorkspace&)>& setup, const CellPos& at,
                     bool vertical = false)
{
  setup(*kit.ws);
  kit.ws->clear_in_process();
  if (vertical)
    kit.ctx->set_now_dir(CellDir::v);
  kit.go(at.x, at.y);
  return kit.doc();
}

void none(SeqWorkspace&) {}
void short_life_line(SeqWorkspace& ws) { life_line(ws, 1, 0, 3); }
void stopped_life_line(SeqWorkspace& ws) { life_line(ws, 1, 0, 3, true); }
void long_life_line(SeqWorkspace& ws) { life_line(ws, 1, 0, 4); }
void spec_on_life_line(SeqWorkspace& ws)
{
  life_line(ws, 1, 0, 4);
  add_exec_spec(ws, 1, 2, 1);
}
void life_line_at_2(SeqWorkspace& ws) { life_line(ws, 2, 0, 4); }
void life_line_at_0(SeqWorkspace& ws) { life_line(ws, 0, 0, 4); }
void one_message(SeqWorkspace& ws) { add_message(ws, 0, 1, range(0, 1, 3, 1)); }
void one_fragment(SeqWorkspace& ws) { add_fragment(ws, 0, 0, 3, 3); }
void fragment_with_separator(SeqWorkspace& ws)
{
  add_fragment(ws, 0, 0, 4, 4);
  ASSERT_TRUE(ws.insert_separator({0, 2}));
  ws.clear_in_process();
}
void free_text(SeqWorkspace& ws) { put(ws, SeqTextElement::create(), 1, 1); }

const std::vector<KeyCase>& key_cases()
{
  static const std::vector<KeyCase> cases = {
    {"i on an empty cell adds a life line", none, {1, 1}, false, "i",
     {"1,1: head text^", "1,2: ll", "1,3: ll", "1,4: ll", "1,5: ll", "1,6: ll"}, {}, CELL},
    {"a on an empty cell adds a text to type into", none, {1, 1}, false, "a", {"1,1: text"}, {}, INSERT_CELL},
    {"vertical: a on an empty cell starts a message", none, {1, 1}, true, "a", {"1,1: msg> sync"}, {}, RANGE},
    {"vertical: i on an empty cell adds a life line", none, {1, 1}, true, "i",
     {"1,1: head text^", "1,2: ll", "1,3: ll", "1,4: ll", "1,5: ll", "1,6: ll"}, {}, CELL},
    {"vertical: I starts a message reaching the next element on the left", life_line_at_0, {3, 2}, true, "I",
     {"0,2: ll ml<", "1,2: ml<", "2,2: ml<", "3,2: msg< sync"}, {"0,2: ll"}, RANGE},
    {"vertical: I with nothing to reach starts a bare message", none, {3, 2}, true, "I", {"3,2: msg< sync"}, {},
     RANGE},
    {"i on the last cell of a life line stops it", short_life_line, {1, 3}, false, "i", {"1,3: ll!"}, {"1,3: ll"},
     CELL},
    {"a on the stopped last cell takes the stop away", stopped_life_line, {1, 3}, false, "a", {"1,3: ll"},
     {"1,3: ll!"}, CELL},
    {"x on the stopped last cell takes the stop only", stopped_life_line, {1, 3}, false, "x", {"1,3: ll"},
     {"1,3: ll!"}, CELL},
    {"i on a middle cell inserts an execution specification", long_life_line, {1, 2}, false, "i",
     {"1,2: ll es0T"}, {"1,2: ll"}, RANGE},
    {"a beside one of level 0 nests one on its right", spec_on_life_line, {1, 2}, false, "a",
     {"1,2: ll es0T es1T"}, {"1,2: ll es0T"}, RANGE},
    {"i beside one of level 0 nests one on its left", spec_on_life_line, {1, 2}, false, "i",
     {"1,2: ll es0T es-1T"}, {"1,2: ll es0T"}, RANGE},
    {"vertical: i on a middle cell starts a message to the left", life_line_at_2, {2, 2}, true, "i",
     {"2,2: ll msg< sync"}, {"2,2: ll"}, RANGE},
    {"vertical: a on a middle cell starts a message to the right", life_line_at_2, {2, 2}, true, "a",
     {"2,2: ll msg> sync"}, {"2,2: ll"}, RANGE},
    {"i on a message line adds its text", one_message, {1, 1}, false, "i", {"1,1: ml> text^"}, {"1,1: ml>"},
     INSERT_CELL},
    {"i on the tip of a message does nothing", one_message, {3, 1}, false, "i", {}, {}, CELL},
    {"i on a separator adds its text", fragment_with_separator, {2, 2}, false, "i", {"2,2: spl text^"},
     {"2,2: spl"}, INSERT_CELL},
    {"i on the top edge of a fragment adds a text", one_fragment, {1, 0}, false, "i", {"1,0: fhts text^"},
     {"1,0: fhts"}, INSERT_CELL},
    {"i on the bottom edge does nothing", one_fragment, {1, 3}, false, "i", {}, {}, CELL},
    {"i on the left edge inserts a separator across", one_fragment, {0, 1}, false, "i",
     {"0,1: fvts sp", "1,1: spl", "2,1: spl", "3,1: fv spl"}, {"0,1: fvts", "3,1: fv"}, CELL},
    {"i on the right edge does nothing", one_fragment, {3, 1}, false, "i", {}, {}, CELL},
    {"M on an occupied cell does nothing", short_life_line, {1, 2}, false, "M", {}, {}, CELL},
    {"x on a cell without candidates cuts the life line", short_life_line, {1, 2}, false, "x", {},
     {"1,0: head text^", "1,1: ll", "1,2: ll", "1,3: ll"}, CELL},
    {"x with one candidate deletes it at once", spec_on_life_line, {1, 2}, false, "x", {"1,2: ll"},
     {"1,2: ll es0T"}, CELL},
    {"x on a message anchor cuts the message", one_message, {0, 1}, false, "x", {},
     {"0,1: msg> sync", "1,1: ml>", "2,1: ml>", "3,1: ml>"}, CELL},
    {"x on a message line cuts its message", one_message, {2, 1}, false, "x", {},
     {"0,1: msg> sync", "1,1: ml>", "2,1: ml>", "3,1: ml>"}, CELL},
    {"x on a frame line cuts its fragment", one_fragment, {3, 2}, false, "x", {},
     {"0,0: frag text^", "1,0: fhts", "2,0: fhte", "3,0: fvs", "0,1: fvts", "3,1: fv", "0,2: fvt", "3,2: fv",
      "0,3: fvte", "1,3: fhs", "2,3: fhe", "3,3: fve"},
     CELL},
    {"c on a text starts the normal text mode", free_text, {1, 1}, false, "c", {}, {}, NORMAL_TEXT},
    {"c on the last cell of a life line stretches it", short_life_line, {1, 3}, false, "cjj<Enter>",
     {"1,4: ll", "1,5: ll"}, {}, CELL},
    {"c on a message stretches it from its tip", one_message, {0, 1}, false, "cl<Enter>", {"4,1: ml>"}, {}, CELL},
    {"c on a message line stretches its message", one_message, {1, 1}, false, "cl<Enter>", {"4,1: ml>"}, {},
     CELL},
    {"c on nothing does nothing", none, {1, 1}, false, "c", {}, {}, CELL},
  };
  return cases;
}

TEST(SeqCellMode, KeysChangeTheDocumentByCellContentAndUndoBack)
{
  VELKARO_REQUIRE_GTK();
  for (const KeyCase& c : key_cases()) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    const std::string before = start_on(kit, c.setup, c.at, c.vertical);
    const Lines before_cells = kit.cells();

    kit.keys(c.keys);
    const Lines after_cells = kit.cells();
    EXPECT_EQ(minus(after_cells, before_cells), sorted(c.added));
    EXPECT_EQ(minus(before_cells, after_cells), sorted(c.removed));
    EXPECT_EQ(kit.mode_name(), c.mode);

    kit.undo_all();
    EXPECT_EQ(kit.doc(), before);
  }
}

TEST(SeqCellMode, OwnActionsHaveTheirNamesKeysDescriptionsAndTrials)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  auto& mode = kit.mode<SeqCellVHMode>();
  const auto actions = mode.enum_actions();
  ASSERT_GE(actions.size(), 2u);
  struct Own {
    const char* name;
    CtrlActionWrapper::Keys keys;
    const char* description;
  };
  const Own own[] = {
    {"insert-life-line", {}, "Insert new Life Line"},
    {"insert-message", {"tm", "M"}, "Insert new Message"},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& wrapper = actions[actions.size() - 2 + i];
    SCOPED_TRACE(own[i].name);
    EXPECT_EQ(wrapper->get_name(), own[i].name);
    EXPECT_EQ(wrapper->get_app_keys(), own[i].keys);
    EXPECT_EQ(wrapper->get_assigned(), own[i].keys);
    EXPECT_EQ(wrapper->get_description(), own[i].description);
    EXPECT_EQ(wrapper->get_record(), CtrlRecord::diff);
    EXPECT_TRUE(wrapper->has_is_actionable_func());
  }
  // The base's keys stay: "T" and "tt" still add a text, "tm" a message.
  EXPECT_EQ(mode.get_key_action_map().get("tt"), "append-text");
  EXPECT_EQ(mode.get_key_action_map().get("tm"), "insert-message");
}

TEST(SeqCellMode, InsertionsAreActionableWhereTheirTrialSucceeds)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  life_line(*kit.ws, 1, 0, 3);
  const std::string before = kit.doc();
  auto names = [&kit] { return kit.ctx->enum_actionable_name(); };

  kit.go(4, 1);
  auto set = names();
  EXPECT_TRUE(set.count("insert-life-line"));
  EXPECT_TRUE(set.count("insert-message"));

  // On a life-line cell neither can be made; the trials changed nothing.
  kit.go(1, 2);
  set = names();
  EXPECT_FALSE(set.count("insert-life-line"));
  EXPECT_FALSE(set.count("insert-message"));
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
  EXPECT_EQ(kit.mode_name(), CELL);
  EXPECT_EQ(kit.cursor(), (CellPos{1, 2}));
  EXPECT_FALSE(kit.ctx->edit_elm);

  // A head two rows above leaves no room for a new head below it.
  kit.go(1, 1);
  EXPECT_FALSE(names().count("insert-life-line"));

  // Run by name, the life line comes without keys.
  kit.go(5, 0);
  ASSERT_TRUE(kit.ctx->action("insert-life-line"));
  EXPECT_EQ(at<SeqLifeHead>(*kit.ws, 5, 0) != nullptr, true);
  EXPECT_EQ(kit.mode_name(), CELL);
  kit.keys("u");
  EXPECT_EQ(kit.doc(), before);
}

TEST(SeqCellMode, YankOnAStoppedLastCellLeavesTheDocumentAndCopiesTheLifeLine)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  life_line(*kit.ws, 1, 0, 3, true);
  kit.ws->modified = false;
  const std::string before = kit.doc();
  kit.go(1, 3);
  kit.keys("y");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_FALSE(kit.ws->modified);
  EXPECT_EQ(kit.undo_steps(), 0u);
  ASSERT_TRUE(kit.ctx->get_has_yanked());
  EXPECT_EQ(std::string(kit.ctx->get_yank_elms()->front()->get_type_name()), "SeqLifeHead");
  // The copy is the whole life line, stop included.
  kit.go(4, 0);
  kit.keys("p");
  const auto last = at<SeqLifeLine>(*kit.ws, 4, 3);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->has_stop);
}

TEST(SeqCellMode, YankTakesTheOwnerOfWhatTheCellHolds)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    std::function<void(SeqWorkspace&)> setup;
    CellPos at;
    const char* copied;
  };
  const Case cases[] = {
    {"a fragment's top-left corner", one_fragment, {0, 0}, "SeqFragment"},
    {"a frame line", one_fragment, {2, 3}, "SeqFragment"},
    {"a message line", one_message, {2, 1}, "SeqMessage"},
    {"a life head", short_life_line, {1, 0}, "SeqLifeHead"},
    {"a separator line", fragment_with_separator, {3, 2}, "SeqSeparator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    const std::string before = start_on(kit, c.setup, c.at);
    kit.keys("y");
    EXPECT_EQ(kit.doc(), before);
    ASSERT_TRUE(kit.ctx->get_has_yanked());
    EXPECT_EQ(std::string(kit.ctx->get_yank_elms()->front()->get_type_name()), c.copied);
  }
}

TEST(SeqCellMode, ChangeOfALifeLineCellWithTwoCandidatesAsksWhichToChange)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  life_line(*kit.ws, 1, 0, 4);
  add_exec_spec(*kit.ws, 1, 2, 1);
  add_message(*kit.ws, 1, 2, range(1, 2, 3, 2));
  kit.go(1, 2);
  kit.keys("c");
  EXPECT_EQ(kit.mode_name(), SELECT);
  EXPECT_EQ(kit.mode<SeqSelectMode>().mode, CtrlSelectModeModes::chg_msg);
  kit.keys("<Esc>");
  EXPECT_EQ(kit.mode_name(), CELL);

  // With the message alone, the message is changed at once, at its tip.
  SeqKit alone;
  life_line(*alone.ws, 1, 0, 4);
  const auto msg = add_message(*alone.ws, 1, 2, range(1, 2, 3, 2));
  alone.go(1, 2);
  alone.keys("c");
  EXPECT_EQ(alone.mode_name(), RANGE);
  EXPECT_EQ(alone.mode<SeqRangeMode>().mode, CtrlRangeModeModes::change);
  EXPECT_EQ(alone.ctx->edit_elm, msg->get_tip());
  EXPECT_EQ(alone.cursor(), (CellPos{3, 2}));
}

void life_line_at_row_2(SeqWorkspace& ws) { life_line(ws, 1, 2, 3); }
void message_to_the_right(SeqWorkspace& ws)
{
  life_line(ws, 2, 0, 4);
  add_message(ws, 2, 2, range(2, 2, 5, 2));
}

struct RefusalCase {
  const char* name;
  std::function<void(SeqWorkspace&)> setup;
  CellPos at;
  bool vertical;
  const char* keys;
  // What the command bar says; "" for nothing (the key was handed on to
  // another mode, which is then current).
  const char* refusal;
  const char* mode;
};

// Insertions that find nothing to insert say why in the command bar, with
// no dialog, change nothing and record no step; a key another mode takes
// over says nothing. The next key takes the refusal away.
TEST(SeqCellMode, ARefusedInsertionSaysWhy)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<RefusalCase> cases = {
    {"i over a life head", life_line_at_row_2, {1, 1}, false, "i",
     "Nothing is inserted: the life line at (1, 2) is in the way.", CELL},
    {"vertical: a where a message to the right starts", message_to_the_right, {2, 2}, true, "a",
     "Nothing is inserted: the message at (2, 2) is in the way.", CELL},
    {"vertical: A there", message_to_the_right, {2, 2}, true, "A",
     "Nothing is inserted: the message at (2, 2) is in the way.", CELL},
    {"i on the tip of a message", one_message, {3, 1}, false, "i",
     "Nothing is inserted: no text goes on the tip of the message at (0, 1).", CELL},
    {"a on the tip of a message", one_message, {3, 1}, false, "a",
     "Nothing is inserted: no text goes on the tip of the message at (0, 1).", CELL},
    {"i on a message without a life line", one_message, {0, 1}, false, "i",
     "Nothing is inserted: the message at (0, 1) is in the way.", CELL},
    {"i on the bottom edge", one_fragment, {1, 3}, false, "i",
     "Nothing is inserted: no text goes on the bottom edge of the fragment at (0, 0).", CELL},
    {"i on the right edge", one_fragment, {3, 1}, false, "i",
     "Nothing is inserted: a separator starts on the left edge of the fragment at (0, 0).", CELL},
    {"M on a life-line cell", short_life_line, {1, 2}, false, "M",
     "Nothing is inserted: a new message starts only on an empty cell.", CELL},
    {"tm on a text", free_text, {1, 1}, false, "tm",
     "Nothing is inserted: a new message starts only on an empty cell.", CELL},
    {"tt on a life-line cell", short_life_line, {1, 2}, false, "tt",
     "Nothing is inserted: a new text goes only on an empty cell.", CELL},
    {"T on a text", free_text, {1, 1}, false, "T", "Nothing is inserted: a new text goes only on an empty cell.",
     CELL},
    {"a on a text types into it", free_text, {1, 1}, false, "a", "", INSERT_CELL},
    {"i on a life-line cell starts a box", long_life_line, {1, 2}, false, "i", "", RANGE},
    {"c is no insertion", one_fragment, {1, 1}, false, "c", "", CELL},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    const std::string before = start_on(kit, c.setup, c.at, c.vertical);
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), c.mode);
    EXPECT_EQ(kit.ctx->get_refusal(), c.refusal);
    EXPECT_TRUE(kit.main_window->alerts.empty()) << "no dialog";
    if (*c.refusal) {
      EXPECT_EQ(kit.command_bar->refusals.size(), 1u);
      EXPECT_EQ(kit.doc(), before);
      EXPECT_EQ(kit.undo_steps(), 0u);
      kit.keys("<Right>");
      EXPECT_EQ(kit.ctx->get_refusal(), "") << "the next key takes it away";
    }
  }
  // A double click inserts, else appends: when neither goes, it says why
  // once.
  SeqKit kit;
  one_message(*kit.ws);
  kit.double_press({3, 1});
  EXPECT_EQ(kit.mode_name(), CELL);
  EXPECT_EQ(kit.command_bar->refusals,
            std::vector<std::string>{"Nothing is inserted: no text goes on the tip of the message at (0, 1)."});
}

TEST(SeqCellMode, TypingAfterAppendIsUndoneWithTheNewText)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  const std::string before = kit.doc();
  kit.go(2, 2);
  kit.keys("aab");
  EXPECT_EQ(kit.mode_name(), INSERT_CELL);
  kit.keys("<Esc>");
  const auto text = at<SeqTextElement>(*kit.ws, 2, 2);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->get_text(), "ab");
  EXPECT_EQ(kit.undo_steps(), 1u);
  kit.keys("u");
  EXPECT_EQ(kit.doc(), before);
}

// A label left empty goes when the typing ends, as an emptied free text
// does: a label added and left without typing leaves no step and nothing
// in the saved file, and an emptied one goes in the step that emptied it.
// A life head's name and a fragment's operator label stay, empty or not.
TEST(SeqCellMode, ALabelLeftEmptyGoesWhenTheTypingEnds)
{
  VELKARO_REQUIRE_GTK();
  const auto named_message = [](SeqWorkspace& ws) {
    one_message(ws);
    ASSERT_TRUE(ws.add_text({1, 1}));
    at<SeqTextElement>(ws, 1, 1)->set_text("ab");
    ws.clear_in_process();
  };
  const struct {
    const char* name;
    std::function<void(SeqWorkspace&)> setup;
    CellPos at;
    const char* keys;
    // Whether a text stays in the cell, and the steps recorded.
    bool text_stays;
    size_t steps;
  } cases[] = {
    {"i on a message line", one_message, {1, 1}, "i<Esc>", false, 0},
    {"a on a message line", one_message, {1, 1}, "a<Esc>", false, 0},
    {"i on a top edge", one_fragment, {1, 0}, "i<Esc>", false, 0},
    {"a on a top edge", one_fragment, {1, 0}, "a<Esc>", false, 0},
    {"a on a separator", fragment_with_separator, {2, 2}, "a<Esc>", false, 0},
    {"a label emptied", named_message, {1, 1}, "A<BS><BS><Esc>", false, 1},
    {"a label emptied in the normal text mode", named_message, {1, 1}, "cxx<Esc>", false, 1},
    {"a label typed", one_message, {1, 1}, "ax<Esc>", true, 1},
    {"a head's name", short_life_line, {1, 0}, "a<Esc>", true, 0},
    {"a fragment's operator label", one_fragment, {0, 0}, "a<Esc>", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    const std::string before = start_on(kit, c.setup, c.at);
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), CELL);
    EXPECT_EQ(at<SeqTextElement>(*kit.ws, c.at.x, c.at.y) != nullptr, c.text_stays);
    EXPECT_EQ(empty_labels(*kit.ws), "");
    const auto read = ModelWorkspace::create<SeqWorkspace>();
    std::string error;
    ASSERT_TRUE(load_text(*read, kit.doc(), &error)) << error;
    EXPECT_EQ(empty_labels(*read), "") << "as saved";
    EXPECT_EQ(kit.undo_steps(), c.steps);
    if (c.steps == 0) {
      EXPECT_EQ(kit.doc(), before);
    }
    kit.undo_all();
    EXPECT_EQ(kit.doc(), before);
  }
}

// The enabled state of "change", "insert-life-line", "insert-message" and
// "append-text" comes from the cursor cell alone where the cell tells it,
// with no dry run (which would copy the cell's chain first): on every cell
// of a generated diagram (life heads, lines, boxes, messages and their
// lines, texts, frames and separators) and around it, on both axes, the
// answer is the dry run's.
TEST(SeqCellVHMode, WhatTheCellTellsOfTheEnabledActionsIsWhatADryRunFinds)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  (void)seq_generate_diagram(*kit.ws, 30);
  auto& mode = kit.mode<SeqCellVHMode>();
  auto& ctx = *kit.ctx;
  const CellRange used = *kit.ws->get_cells()->get_exists_range();
  int occupied = 0;
  for (const bool vertical : {false, true}) {
    if (ctx.get_is_virtical() != vertical)
      kit.keys("<space>");
    for (int32_t y = 0; y <= used.end.y + 1; ++y)
      for (int32_t x = 0; x <= used.end.x + 1; ++x) {
        kit.go(x, y);
        const std::string where = CellPos{x, y}.to_string() + (vertical ? " vertical" : " horizontal");
        occupied += kit.ws->elm_at({x, y}) != nullptr;
        EXPECT_EQ(mode.can_change(), ctx.do_test([&mode] { return mode.change_(); })) << where;
        EXPECT_EQ(mode.on_empty_cell_would_insert(false), ctx.do_test([&mode] { return mode.insert_ll(1, false, true); }))
          << where;
        EXPECT_EQ(mode.on_empty_cell_would_insert(true), ctx.do_test([&mode] { return mode.insert_msg(1, false, true); }))
          << where;
        EXPECT_EQ(ctx.enum_actionable_name().count("append-text") == 1,
                  ctx.do_test([&mode] { return mode.insert_text(); }))
          << where;
      }
  }
  EXPECT_GT(occupied, 200);
}

// Fault: the refresh of the enabled actions after a move onto a cell ran
// dry runs that copied the cell's whole chain, through the XML form, one
// after the other: seconds for a cell of thousands of boxes. The cell
// settles the answers it can; what is copied is counted.
TEST(SeqCellVHMode, TheEnabledActionsOnACellOfThousandsOfBoxesCopyNoneOfThem)
{
  VELKARO_REQUIRE_GTK();
  std::string doc = R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)"
                    R"(<cell h="1" v="0"><life_head/><seq_text pi="0">A</seq_text></cell>)"
                    R"(<cell h="1" v="1"><life_line pi="0" pv="0" has_stop="false"/>)";
  for (int i = 0; i < 3000; ++i)
    doc += "<execution_specification role=\"" + std::to_string(i) + "\" top=\"true\"/>";
  doc += "</cell></element_cells></workspace>\n";
  SeqKit kit;
  std::string error;
  ASSERT_TRUE(load_text(*kit.ws, doc, &error)) << error;
  for (const bool vertical : {false, true}) {
    if (kit.ctx->get_is_virtical() != vertical)
      kit.keys("<space>");
    kit.go(1, 0);
    kit.keys("j");
    ASSERT_EQ(kit.cursor(), (CellPos{1, 1}));
    const uint64_t copied = kit.ws->tmp_cells->get_copies_made();
    const auto names = kit.ctx->enum_actionable_name();
    EXPECT_TRUE(names.count("change")) << vertical;
    EXPECT_FALSE(names.count("append-text")) << vertical;
    EXPECT_LT(kit.ws->tmp_cells->get_copies_made() - copied, 100u) << vertical;
  }
}

} // namespace
} // namespace velkaro::test
