// Seeded random scripts through the sequence modes on a real canvas: keys
// the modes bind and keys nothing binds, typing, and pointer presses,
// double clicks, drags and releases, all delivered to the canvas widget.
// Whatever a script did, nothing breaks or complains, a document that is no
// longer the one it started as is marked modified after every event, and
// back in the cell mode, undoing every step the history holds gives the
// starting document, and redoing them all gives the document again. After
// every event, undo and redo, the covering index, the positions and the
// grid equal a full recomputation from the cells, every parent link
// leads to an element of the document that lists its child, the document as
// saved reads back the same, as the same document (every element keeps its
// kind and its parent), and neither stack of the history holds a step that
// changes nothing. No two frames cross, no label stands empty but
// while it is typed, and each event changes what its cells cover and
// nothing else, the copy buffer holding what it copied (CoverWatch).
//
// One seed in ten starts from a document with a cell holding as many
// elements as a cell may, of a kind a sequence cell holds, the cursor on
// it (seq_crowded_documents()); the check that the document as saved
// reads back runs after each of its steps as after any other. A third of
// the others start among rows of messages between six life lines, with a
// fragment across them, and yank, cut and paste whole rows.
//
// A share of the events are blocks of the select-cell mode (a selection
// stretched from the cursor, then "i", "a", "I", "A", "dd", "o" or "O"),
// some across the whole width or height of a fragment nested on the
// separator row of another, and yanks pasted a cell or two away, over
// what stands there; the suite's own seeds must reach each outcome of them.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/cover_watch_for_test.h"
#include "ctrl/text/mode_text.h"
#include "model/structures_for_test.h"
#include "seq/seq_modes_for_test.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "view/random_scripts_for_test.h"

namespace velkaro::test {
namespace {

constexpr int kSeeds = 80;
constexpr int kEventsPerScript = 50;

// The editor's alphabet, with blocks across the whole width (height) of
// the nested fragments below the rest, and pointer events down to them.
const RandomAlphabet& nested_alphabet()
{
  static const RandomAlphabet alphabet = [] {
    RandomAlphabet a = seq_alphabet();
    for (const char* key : {"hhhhhhhhvllllllli", "hhhhhhhhvlllllllja", "hhhhhhhhvllllllljdd",
                            "<C-space>kkkkkkkkkkkkkkkkkkkkkkkvjjjjjjjjjjjjjjjjjjjjjji",
                            "<C-space>kkkkkkkkkkkkkkkkkkkkkkkvjjjjjjjjjjjjjjjjjjjjjjla",
                            "<C-space>kkkkkkkkkkkkkkkkkkkkkkkvjjjjjjjjjjjjjjjjjjjjjjdd"})
      a.keys.emplace_back(key);
    a.rows = 23;
    return a;
  }();
  return alphabet;
}

std::shared_ptr<SeqTextElement> at_text(SeqWorkspace& ws, const CellPos& cell);

// The editor's alphabet with rows of a conversation yanked or cut across
// its width and pasted a few rows lower, higher or back where they were.
const RandomAlphabet& rows_alphabet()
{
  static const RandomAlphabet alphabet = [] {
    RandomAlphabet a = seq_alphabet();
    for (const char* key : {"0vllllllllllllyjjjp", "0vllllllllllllykkp", "0vlllllllllllljx", "0vllllllllllllx",
                            "0vlllllllllllljyjjjjjjjjjjjp", "0p", "0jjjp", "0kkkp", "0vllllllllllllxp"})
      a.keys.emplace_back(key);
    a.columns = 13;
    a.rows = 32;
    return a;
  }();
  return alphabet;
}

// Message rows between six life lines (columns 1 to 11, their heads on
// row 0): calls to the right, asynchronous messages, replies to the left
// and self messages, one a row from row 2 to row 30, each labelled, but on
// the rows of a fragment's frame and separator (columns 0 to 12, rows 10
// to 16, the separator on row 13).
void build_conversation(SeqWorkspace& ws)
{
  for (int32_t x = 1; x <= 11; x += 2)
    life_line(ws, x, 0, 32);
  add_fragment(ws, 0, 10, 12, 16);
  ASSERT_TRUE(ws.insert_separator({0, 13}));
  for (int32_t y = 2; y <= 30; ++y) {
    if (y == 10 || y == 13 || y == 16)
      continue;
    const int32_t from = 1 + 2 * (y % 5);
    const int32_t to = from + 2 > 11 ? from - 2 : from + 2;
    const int32_t kind = y % 4;
    const CellRange r = kind == 3 ? CellRange{{from, y}, {from, y}} : CellRange{{from, y}, {to, y + kind}};
    ASSERT_TRUE(add_message(ws, from, y, r)) << y;
    if (kind != 3) {
      const CellPos cell{std::min(from, to) + 1, y};
      ASSERT_TRUE(ws.add_text(cell)) << y;
      const auto text = at_text(ws, cell);
      // Appended, not "m" + std::to_string(y): g++ 12's optimised build,
      // inlining that concatenation here, warned of a copy past any size.
      std::string label = "m";
      label += std::to_string(y);
      text->set_text(label);
      ws.may_updated(text);
    }
  }
  ws.clear_in_process();
}

// A small diagram of every kind.
void build_document(SeqWorkspace& ws)
{
  add_two_life_lines(ws);
  // Below the rest, a fragment nested on the separator row of another.
  add_fragment_nested_on_separator(ws, 14);
  add_fragment(ws, 0, 9, 6, 12);
  ASSERT_TRUE(ws.insert_separator({0, 11}));
  // Labels of the messages and of the separator, as typing leaves them.
  for (const CellPos& cell : {CellPos{2, 3}, CellPos{4, 5}, CellPos{1, 11}}) {
    ASSERT_TRUE(ws.add_text(cell));
    const auto text = at_text(ws, cell);
    text->set_text("label");
    ws.may_updated(text);
  }
  ws.clear_in_process();
}

std::shared_ptr<SeqTextElement> at_text(SeqWorkspace& ws, const CellPos& cell)
{
  return at<SeqTextElement>(ws, cell.x, cell.y);
}

// What a block or a paste of the alphabet did, for the reach of the
// suite's seeds: keys is the event's key pattern, from the cell mode;
// changed, that it recorded a step.
std::string block_outcome(const std::string& keys, bool changed, bool refused, bool occupied)
{
  const auto ends = [&keys](const std::string& tail) {
    return keys.size() >= tail.size() && keys.compare(keys.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (keys.empty() || (keys[0] != 'v' && keys[0] != 'y' && keys.rfind("<C-space>", 0) != 0))
    return {};
  std::string what;
  if (ends("dd"))
    what = "a block closed";
  else if (ends("i") || ends("a"))
    what = "a block opened";
  else if (ends("I"))
    what = "a fragment";
  else if (ends("A"))
    what = "A on a selection";
  else if (ends("o") || ends("O"))
    what = "a line opened from a selection";
  else if (ends("p"))
    what = occupied ? "a paste over occupied cells" : "a paste on free cells";
  if (what.empty())
    return {};
  if (refused)
    return what + ", refused";
  return changed ? what : what + ", nothing changed";
}

TEST(SeqRandomScripts, NothingBreaksAndEveryStepUndoesBackToTheStart)
{
  VELKARO_REQUIRE_GTK();
  const SeedRange seeds = seed_range(0, kSeeds);
  const int events = script_steps(kEventsPerScript);
  std::set<std::string> reached;
  for (int seed = int(seeds.first); seed < int(seeds.end()); ++seed) {
    SeqKit kit;
    // Some seeds start on a cell at the bound, with the editor's alphabet
    // (their document holds no nested fragments).
    static const std::vector<CrowdedDocument> crowded = seq_crowded_documents();
    const CrowdedDocument* start = crowded_start(seed, crowded);
    // A third of the others start among message rows between many life
    // lines, with a fragment across them.
    const bool rows = !start && seed % 3 == 1;
    RandomScript script(seed, kit, start ? seq_alphabet() : rows ? rows_alphabet() : nested_alphabet());
    // Long presses happen now and then between events.
    kit.main_view->long_press_time = 5;
    if (start) {
      std::string error;
      ASSERT_TRUE(load_text(*kit.ws, start->text, &error)) << error;
      script.note("[" + start->name + "]");
    } else if (rows) {
      build_conversation(*kit.ws);
      script.note("[message rows]");
    } else {
      build_document(*kit.ws);
    }
    const std::string before = kit.doc();
    kit.ws->modified = false;
    // Half of the other scripts start among the nested fragments.
    if (start)
      kit.go(start->crowded.x, start->crowded.y);
    else if (rows)
      kit.go(0, 4 + seed % 20);
    else
      kit.go(1, seed % 2 ? 3 : 16);
    bool unmarked = false;
    EmptyStepWatch watch(kit);
    UnchangedDocumentWatch unchanged = unchanged_document_watch(kit);
    CoverWatch cover(kit.context());
    kit.before_key = [&cover, &unchanged, &kit] {
      cover.look(kit.pressing);
      unchanged.look();
    };
    LogCapture log;
    for (int i = 0; i < events && !unmarked; ++i) {
      cover.note();
      const bool in_cell_mode = kit.mode_name() == "CELL MODE";
      const size_t steps = kit.undo_steps();
      const size_t alerts = kit.command_bar->refusals.size();
      const auto cursor = kit.cursor();
      const bool occupied = kit.ws->elm_at({cursor.x, cursor.y + 1}) || kit.ws->elm_at({cursor.x + 1, cursor.y}) ||
                            kit.ws->elm_at({cursor.x, cursor.y - 1}) || kit.ws->elm_at({cursor.x + 2, cursor.y});
      script.event();
      if (in_cell_mode) {
        const std::string what = block_outcome(script.last_keys(), kit.undo_steps() > steps,
                                               kit.command_bar->refusals.size() > alerts, occupied);
        if (!what.empty())
          reached.insert(what);
      }
      script.pause_now_and_then();
      expect_structures_and_links(*kit.ws, script.where());
      cover.check(script.where());
      EXPECT_EQ(crossing_frames(*kit.ws), "") << "frames cross, " << script.where();
      // A label may stand empty only while it is typed.
      if (!dynamic_cast<const CtrlATextModeRoot*>(kit.context().get_now_mode().get())) {
        EXPECT_EQ(empty_labels(*kit.ws), "") << "an empty label, " << script.where();
      }
      // The document as saved, written once for the checks that read it.
      const std::string text = kit.doc();
      kit.expect_reads_back_alike(script.where(), text);
      watch.check(script.where());
      unchanged.check(script.where(), text);
      unmarked = !kit.ws->modified && text != before;
      if (HasFailure())
        break;
    }
    SCOPED_TRACE(script.where());
    EXPECT_FALSE(unmarked) << "the document changed but is not marked modified";
    expect_history_round_trip(kit, before,
                              [&kit](const std::string& where) { expect_structures_and_links(*kit.ws, where); });
    EXPECT_EQ(log.criticals, LogCapture::Lines{});
    EXPECT_EQ(log.warnings, LogCapture::Lines{});
    if (HasFailure())
      return;
  }
  if (seeds.chosen)
    return;
  for (const char* what : {"a block opened", "a block opened, refused", "a block closed", "a block closed, refused",
                           "a fragment", "a fragment, refused", "a line opened from a selection",
                           "a paste over occupied cells", "a paste over occupied cells, refused"})
    EXPECT_TRUE(reached.count(what)) << what;
}

} // namespace
} // namespace velkaro::test
