// Seeded random key scripts through the cell modes (with pointer presses,
// drags and releases among the keys) and through the text modes: whatever
// they did, nothing breaks, a document that is no longer the one saved is
// marked modified after every key, a key that leaves the document as it
// was keeps no step and leaves the flag (UnchangedDocumentWatch), and back
// in the cell mode, undoing every step the history holds gives the
// document it started with.
// In the cell modes, after every key the refresh of enabled actions (whose
// dry runs work on scratch cells mirroring the document) leaves the document
// as it was; in both, after every key and every undo the covering index, the
// positions and the grid equal a full recomputation from the cells, and
// every parent link leads to an element of the document that lists its
// child.
// A third of the cell modes' scripts start beside texts whose copies come
// near the bound on the cells a document's elements cover
// (ModelElementCells::MAX_COVER), and yank, cut and paste blocks there
// often: a paste fits or is refused whole, and a cut pasted back where it
// was gives the document before it (CoverWatch).

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/point.h"
#include "ctrl/cover_watch_for_test.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/modes/mode.h"
#include "ctrl/mode_scripts_for_test.h"
#include "ctrl/mode_text_kit.h"
#include "ctrl/test_kind.h"
#include "ctrl/unchanged_steps_for_test.h"
#include "model/element_cells.h"
#include "model/structures_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

constexpr unsigned kSeeds = 100;
constexpr int kKeysPerScript = 40;

// Keys the modes bind and keys nothing binds, alike; "MOUSE" stands for a
// pointer event handed to the current mode.
const std::vector<std::string> kCellKeys = {
    "MOUSE",      "MOUSE",   "MOUSE", "MOUSE",  "MOUSE", "h",         "j",       "k",      "l",     "w",
    "b",          "e",       "0",     "$",      "g",     "G",         "i",       "a",      "I",     "A",
    "o",          "O",       "d",     "y",      "p",     "P",         "x",       "c",      "C",     "v",
    "V",          "R",       "u",     "<C-r>",  "<Esc>", "<Enter>",   "<space>", "<Tab>",  "t",     "T",
    "s",          "S",       "r",     "D",      "<C-v>", "<greater>", "<lt>",    "H",      "J",     "K",
    "L",          "m",       "n",     "z",      "Z",     "Q",         "X",       "q",      "<BS>",  "<Del>",
    "<Left>",     "<Right>", "<Up>",  "<Down>", "<C-a>", "1",         "2",       "f",      ";",     "gg",
    "dd",         "yy",      "tt",    "<C-c>",  "<C-[>", "<CR>",      "<S-Tab>", "<Home>", "<End>", "<PageUp>",
    "<PageDown>"};

// Blocks yanked, cut and pasted among the texts near the bound
// (put_near_bound()), and moves to their anchors, from wherever the cursor
// is; drawn beside kCellKeys.
const std::vector<std::string> kNearBoundKeys = {
    "vlly", "vjjy",  "vllx",     "vjjx",     "vllljjjy",        "vlllllllx",         "vjjjjjjjx",
    "p",    "p",     "lllllllp", "jjjjjjjp", "llllllljjjjjjjp", "vlllllllljjjjjjjjy", "yjp",
    "xp",   "vjlyp", "vjlxp",    "lllllll",  "jjjjjjj"};

// Texts covering nearly as many cells as a document may: one 1,712 cells
// square at (7, 7), and two 600 cells square at (7, 0) and (0, 7), which
// the test kind lets lie over each other and over the layout the scripts
// start with. One more copy of either small square fits under the bound,
// two do not, and none of the large one.
void put_near_bound(ModelWorkspace& ws)
{
  const auto big = make_text("big", 1711);
  big->dv = 1711;
  ASSERT_TRUE(place(ws, big, 7, 7));
  for (const CellPos& at : {CellPos{7, 0}, CellPos{0, 7}}) {
    const auto text = make_text("square", 599);
    text->dv = 599;
    ASSERT_TRUE(place(ws, text, at.x, at.y));
  }
  const int64_t left = ModelElementCells::MAX_COVER - ws.get_cells()->get_covered();
  ASSERT_GE(left, 360000);
  ASSERT_LT(left, 720000);
  ws.clear_in_process();
}

// "TYPE" stands for text typed through the input method while an insert
// mode is current.
const std::vector<std::string> kTextKeys = {
    "tt", "i",  "a",  "I",    "A",            "c",       "h",      "j",       "k",     "l",      "u",     "<Esc>", "x",
    "dd", "dw", "cw", "o",    "O",            "v",       "V",      "y",       "p",     "P",      "D",     "w",     "b",
    "e",  "0",  "$",  "<BS>", "<Del>",        "<Enter>", "<Left>", "<Right>", "<Up>",  "<Down>", "<C-r>", "r",     "s",
    "m",  "C",  "S",  "J",    "<asciitilde>", "yy",      "gg",     "G",       "<Tab>", "TYPE",   "TYPE",  "TYPE"};

// Hands the current mode of kit one pointer event at the centre of a cell
// near the document or at a point anywhere around it; what it did, for the
// trace.
std::string pointer_event(std::mt19937& random, KindKit& kit, std::optional<Point>& drag_start)
{
  const auto pt = random() % 3
                      ? centre_of(*kit.ws, {static_cast<int32_t>(random() % 7), static_cast<int32_t>(random() % 7)})
                      : Point(static_cast<double>(random() % 2000) - 500.0,
                              static_cast<double>(random() % 2000) - 500.0);
  const auto mode = kit.ctx->get_now_mode();
  switch (random() % 6) {
  case 0:
    drag_start = pt;
    mode->on_press_left_button(pt);
    return "[press " + pt.to_string() + "]";
  case 1:
    mode->on_drag_with_left_button(drag_start ? *drag_start : pt, pt);
    return "[drag " + pt.to_string() + "]";
  case 2:
    drag_start.reset();
    mode->on_release_left_button(pt);
    return "[release " + pt.to_string() + "]";
  case 3:
    mode->on_double_press_left_button(pt);
    return "[double " + pt.to_string() + "]";
  case 4:
    mode->on_press_right_button(pt);
    return "[right " + pt.to_string() + "]";
  default:
    mode->on_release_right_button(pt);
    return "[right release " + pt.to_string() + "]";
  }
}

TEST(RandomScripts, CellModesUndoBackToTheStart)
{
  const SeedRange seeds = seed_range(0, kSeeds);
  const int keys_per_script = script_steps(kKeysPerScript);
  // Pastes at the bound on the cells a document covers: refused, and put
  // down (a step kept).
  int bound_refusals = 0;
  int pastes_near_bound = 0;
  for (unsigned seed = seeds.first; seed < seeds.end(); ++seed) {
    std::mt19937 random(seed);
    KindKit kit = cell_kit();
    auto& ctx = *kit.ctx;
    put_layout(*kit.ws, {"a@1,1", "b+c@2,1", "d@1,3", "e@4,4"});
    put_marks(*kit.ws, {"m@3,2+1,1", "n@0,5"});
    const bool near_bound = seed % 3 == 2;
    if (near_bound) {
      ASSERT_NO_FATAL_FAILURE(put_near_bound(*kit.ws));
    }
    const std::string before = document_of(*kit.ws);
    kit.ws->modified = false;
    ctx.set_pos({1, 1});
    std::string script = near_bound ? "[near the bound]" : "";
    std::optional<Point> drag_start;
    bool unmarked = false;
    UnchangedDocumentWatch unchanged(*kit.ws, *ctx.get_action_proc(), [&kit] { return document_of(*kit.ws); });
    CoverWatch cover(ctx);
    const size_t alphabet = kCellKeys.size() + (near_bound ? kNearBoundKeys.size() : 0);
    for (int i = 0; i < keys_per_script && !unmarked; ++i) {
      cover.note();
      const size_t refusals_before = kit.command_bar->refusals.size();
      const size_t steps_before = undo_steps(kit);
      const size_t drawn = random() % alphabet;
      const std::string& keys =
        drawn < kCellKeys.size() ? kCellKeys[drawn] : kNearBoundKeys[drawn - kCellKeys.size()];
      if (keys == "MOUSE") {
        script += pointer_event(random, kit, drag_start);
      } else {
        script += keys;
        // One key at a time, the cover watch looking before each; each key
        // is an input of its own to the check that a step leaving the
        // document as it was is no step ("xp" cuts and pastes back, two
        // steps).
        for (size_t k = 0; k < keys.size();) {
          const size_t n = keys[k] == '<' ? keys.find('>', k) + 1 - k : 1;
          cover.look(keys.substr(k, n));
          press_keys(ctx, keys.substr(k, n));
          k += n;
          unchanged.check("seed " + std::to_string(seed) + ": " + script + " (after " + keys.substr(0, k) + ")");
        }
        const std::string now = document_of(*kit.ws);
        (void)ctx.enum_actionable_name();
        ASSERT_EQ(document_of(*kit.ws), now) << "seed " << seed << ": " << script;
        expect_structures_and_links(*kit.ws, "seed " + std::to_string(seed) + ": " + script);
      }
      if (kit.command_bar->refusals.size() > refusals_before &&
          kit.command_bar->refusals.back().find("would cover more than") != std::string::npos)
        ++bound_refusals;
      pastes_near_bound += near_bound && keys.back() == 'p' && undo_steps(kit) > steps_before;
      cover.check("seed " + std::to_string(seed) + ": " + script);
      if (keys == "MOUSE")
        unchanged.check("seed " + std::to_string(seed) + ": " + script);
      unmarked = !kit.ws->modified && document_of(*kit.ws) != before;
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + script);
    EXPECT_FALSE(unmarked) << "the document changed but is not marked modified";
    ctx.change_to_cell_mode();
    for (size_t i = undo_steps(kit); i > 0; --i) {
      ctx.get_action_proc()->undo(false);
      expect_structures_and_links(*kit.ws, "seed " + std::to_string(seed) + ", undoing: " + script);
    }
    EXPECT_EQ(document_of(*kit.ws), before);
  }
  std::printf("near the bound: %d refused at the bound, %d pastes kept\n", bound_refusals, pastes_near_bound);
}

TEST(RandomScripts, TextModesUndoBackToTheStart)
{
  VELKARO_REQUIRE_GTK();
  const SeedRange seeds = seed_range(0, kSeeds);
  const int keys_per_script = script_steps(kKeysPerScript);
  for (unsigned seed = seeds.first; seed < seeds.end(); ++seed) {
    std::mt19937 random(seed);
    TextKit kit;
    kit.put_text(1, 1, "hello world");
    kit.put_text(1, 2, "two\nlines é");
    kit.put_text(2, 1, "");
    const std::string before = document_of(*kit.ws);
    kit.ws->modified = false;
    kit.go(1, 1);
    std::string script;
    bool unmarked = false;
    UnchangedDocumentWatch unchanged(*kit.ws, *kit.ctx->get_action_proc(), [&kit] { return document_of(*kit.ws); });
    for (int i = 0; i < keys_per_script && !unmarked; ++i) {
      const std::string& keys = kTextKeys[random() % kTextKeys.size()];
      script += keys + " ";
      if (keys != "TYPE")
        press_keys(*kit.ctx, keys);
      else if (kit.mode_name().find("INSERT") != std::string::npos)
        kit.type(random() % 2 ? "xé" : "\n");
      // Now and then the idle work the modes queued runs in between.
      if (random() % 5 == 0)
        run_main_loop();
      expect_structures_and_links(*kit.ws, "seed " + std::to_string(seed) + ": " + script);
      unchanged.check("seed " + std::to_string(seed) + ": " + script);
      unmarked = !kit.ws->modified && document_of(*kit.ws) != before;
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + script);
    EXPECT_FALSE(unmarked) << "the document changed but is not marked modified";
    kit.ctx->change_to_cell_mode();
    run_main_loop();
    for (size_t i = kit.undo_depth(); i > 0; --i) {
      kit.ctx->get_action_proc()->undo(false);
      expect_structures_and_links(*kit.ws, "seed " + std::to_string(seed) + ", undoing: " + script);
    }
    EXPECT_EQ(document_of(*kit.ws), before);
  }
}

} // namespace
} // namespace velkaro::test
