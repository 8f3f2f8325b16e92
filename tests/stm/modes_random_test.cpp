// Seeded random scripts through every state-machine mode on a real canvas:
// the cell mode's keys, the range mode stretching transitions, concurrency
// lines, composites and texts, the select-cell mode and its composites,
// the text modes typing, the move-view mode, and the insert popup, whose
// grab takes the keys while it is up. Whatever a script did, nothing
// breaks or complains, and back in the cell mode, undoing every step the
// history holds gives the starting document, and redoing them all gives
// the document again. After every event the covering index, the positions
// and the grid equal a full recomputation from the cells, every parent
// link leads to an element of the document that lists its child, no cell
// holds an empty text but the one a text mode is editing, neither stack
// of the history holds a step that changes nothing, every transition path
// is joined, every transition ending on a state and every path's last
// part has its head, every line element keeps its axis and stores only the
// extent it is drawn with (stm_axes_for_test.h), a row or column opened or
// deleted moves no element into or out of a composite state
// (stm_paths_for_test.h), an element lying wholly outside the cells an
// event covers is still there, moved only by the lines it opened or
// closed, and a copy, a cut and a paste hold as many elements of each kind
// as the cells they took (CoverWatch), a resize changes the element under
// edit alone, every other element standing as it stood and every arrival
// at a state arriving still (StmResizeWatch), and the grid is the one its
// saved file opens with, and, after an input that changed the document
// back in the cell mode, the picture its saved file draws opened again;
// after undoing everything no element is left in process. What a script
// leaves, and the same once undone and redone, is drawn as its saved file
// opened again. The scripts reach double clicks that bring up the popup,
// its items chosen, text modes left with their text empty, and resizes of
// lines begun with "R" on their paths. One seed in ten starts from a
// document whose cell (1, 1) holds as many elements as a cell may
// (stm_crowded_documents()), checked after every step as any other; of
// the others, every other one from paths with a branch and turns and
// lines running left and up (kLinesDocument), and one in five from
// elements covering nearly as many cells as a document may
// (build_near_bound()), opening and deleting lines and blocks across them
// and making composites often, which the bound may refuse. Such a
// document would be an image of billions of pixels: its picture is
// compared in the top-left corner the scripts work in.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/cover_watch_for_test.h"
#include "ctrl/gdk_events_for_test.h"
#include "ctrl/text/mode_text.h"
#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "model/document_for_test.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/workspace_diff.h"
#include "model/structures_for_test.h"
#include "stm/doc/line_elms.h"
#include "stm/doc/transaction.h"
#include "stm/exporting_cnavas.h"
#include "stm/stm_axes_for_test.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_paths_for_test.h"
#include "stm/stm_resize_watch_for_test.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "view/bars_for_test.h"
#include "view/random_scripts_for_test.h"

namespace velkaro::test {
namespace {

constexpr int kSeeds = 60;
constexpr int kEventsPerScript = 50;

// What the popup takes while it holds the grab.
const std::vector<std::string> kMenuKeys = {"j", "j", "k", "l", "h", "<Enter>", "<Enter>", "<Esc>"};

// The text mode the context is in, or null.
CtrlATextModeRoot* text_mode(StmKit& kit)
{
  return dynamic_cast<CtrlATextModeRoot*>(kit.ctx->get_now_mode().get());
}

// The line elements of the document, each by its anchor and end cells:
// "R" on a cell of its path past the anchor resizes it when no other
// resizable element covers that cell.
std::vector<std::pair<CellPos, CellPos>> line_paths(StmKit& kit)
{
  std::vector<std::pair<CellPos, CellPos>> paths;
  kit.ws->get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      if (const auto* line = dynamic_cast<const StmLineElms*>(e.get()))
        paths.emplace_back(CellPos{x, y}, line->get_endpos());
    });
    return true;
  });
  return paths;
}

// Back in the cell mode: no transition of no length.
void expect_no_transition_of_no_length(StmKit& kit, const std::string& where)
{
  if (kit.mode_name() != "CELL MODE")
    return;
  kit.ws->get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      if (std::dynamic_pointer_cast<StmTransaction>(e) && e->dh == 0 && e->dv == 0)
        ADD_FAILURE() << "a transition of no length at (" << x << ", " << y << "), " << where;
    });
    return true;
  });
}

// The grid of the kit's document against that of text, its saved file,
// opened again, up to the last line either uses; text is read only when it
// differs from the one read last (last).
void expect_grid_reopens(StmKit& kit, const std::string& text, std::string& last, const std::string& where)
{
  if (text == last)
    return;
  last = text;
  const auto opened = ModelWorkspace::create<StmWorkspace>();
  if (!load_text(*opened, text))
    return;  // expect_reads_back() says why
  int32_t lines = 0;
  for (const auto& grid : {kit.ws->grid, opened->grid})
    for (const auto& list : {grid->h, grid->v})
      if (!list->get_entries().empty())
        lines = std::max(lines, list->get_entries().back().index + 1);
  for (int32_t i = 0; i < lines; ++i)
    if (kit.ws->grid->h->get(i) != opened->grid->h->get(i) || kit.ws->grid->v->get(i) != opened->grid->v->get(i)) {
      ADD_FAILURE() << "the grid differs from its saved file's at line " << i << ", " << where;
      return;
    }
}

std::string picture_difference_of(StmKit& kit, bool near_bound);

// The picture of the kit's document against that of its saved file opened
// again, after an input that changed text, the document as saved, since
// the last time (last), in the cell mode, where what is drawn is settled.
void expect_picture_reopens_after(StmKit& kit, const std::string& text, std::string& last, bool near_bound,
                                  const std::string& where)
{
  if (text == last || kit.mode_name() != "CELL MODE")
    return;
  last = text;
  if (const std::string differs = picture_difference_of(kit, near_bound); !differs.empty())
    ADD_FAILURE() << "the picture of the saved document opened again differs: " << differs << ", " << where;
}

void build_document(StmWorkspace& ws)
{
  ASSERT_TRUE(ws.insert_multi_elm("composite", CellRange{{4, 3}, {8, 7}}));
  ASSERT_TRUE(ws.insert_elm({1, 1}, "beginstate"));
  ASSERT_TRUE(ws.insert_elm({5, 5}, "junction"));
  ASSERT_TRUE(ws.insert_elm({1, 8}, "sinkstate"));
  auto tr = ws.insert_elm_4_edit({1, 1}, "transaction");
  ASSERT_NE(tr, nullptr);
  (void)ws.resize(tr, CellRange{{1, 1}, {5, 1}}, {1, 1});
  auto down = ws.insert_elm_4_edit({5, 1}, "transaction");
  ASSERT_NE(down, nullptr);
  (void)ws.resize(down, CellRange{{5, 1}, {5, 5}}, {5, 1});
  auto bar = ws.insert_elm_4_edit({6, 3}, "concurrent");
  ASSERT_NE(bar, nullptr);
  (void)ws.resize(bar, CellRange{{6, 3}, {6, 7}}, {6, 3});
  ASSERT_TRUE(ws.add_text({2, 6}));
  const auto text = std::dynamic_pointer_cast<ModelTextElement>(ws.elm_at({2, 6}));
  text->set_text("go");
  ws.may_updated(text);
  ws.clear_in_process();
}

// Elements covering nearly as many cells as a document may
// (ModelElementCells::MAX_COVER): transitions 600 cells long from begin
// states at (1, 1) and (1, 3) to sink states, a composite state 600 cells
// square from (1, 5) with a junction and a text in it, and right of them a
// composite of 1,956 by 1,957 cells with a junction in it. The room left
// takes two rows opened across both composites, not three.
void build_near_bound(StmWorkspace& ws)
{
  ASSERT_TRUE(ws.insert_multi_elm("composite", CellRange{{620, 0}, {2575, 1956}}));
  ASSERT_TRUE(ws.insert_multi_elm("composite", CellRange{{1, 5}, {600, 604}}));
  ASSERT_TRUE(ws.insert_elm({622, 2}, "junction"));
  ASSERT_TRUE(ws.insert_elm({3, 7}, "junction"));
  for (const int32_t y : {1, 3}) {
    ASSERT_TRUE(ws.insert_elm({1, y}, "beginstate"));
    ASSERT_TRUE(ws.insert_elm({600, y}, "sinkstate"));
    const auto tr = ws.insert_elm_4_edit({1, y}, "transaction");
    ASSERT_NE(tr, nullptr);
    ASSERT_NE(ws.resize(tr, CellRange{{1, y}, {600, y}}, {1, y}), nullptr);
  }
  ASSERT_TRUE(ws.add_text({5, 8}));
  const auto text = std::dynamic_pointer_cast<ModelTextElement>(ws.elm_at({5, 8}));
  ASSERT_NE(text, nullptr);
  text->set_text("in");
  ws.may_updated(text);
  ws.clear_in_process();
  const int64_t row_across = 600 + 1956;
  const int64_t left = ModelElementCells::MAX_COVER - ws.get_cells()->get_covered();
  ASSERT_GE(left, 2 * row_across);
  ASSERT_LT(left, 3 * row_across);
}

// The keys of the scripts near the bound: the alphabet with rows and
// columns opened and deleted across the composites, blocks opened and
// closed, and composites made over blocks, each of which the bound may
// refuse. (The state-machine editor copies nothing, so it pastes nothing.)
const RandomAlphabet& near_bound_alphabet()
{
  static const RandomAlphabet alphabet = [] {
    RandomAlphabet a = stm_alphabet();
    for (const char* key : {"o", "O", "jjjjjjo", "vjji", "vlla", "vjjjlllI", "vjjjjjjjjjjjjjlllllllllllllI", "vjjdd",
                            "vlldd", "dd", "jjjjdd", "<C-space>dd", "<S-space>dd"})
      a.keys.emplace_back(key);
    return a;
  }();
  return alphabet;
}

// The picture of the kit's document against that of its saved file opened
// again (reopened_picture_difference()); near the bound, in the top-left
// corner alone.
std::string picture_difference_of(StmKit& kit, bool near_bound)
{
  if (!near_bound)
    return reopened_picture_difference<StmExportingCnavas>(kit);
  const auto opened = ModelWorkspace::create<StmWorkspace>();
  std::string error;
  if (!load_text(*opened, kit.doc(), &error))
    return "the saved document is refused: " + error;
  const auto corner = [](const ModelWorkspace& ws) {
    const Rectangle whole = StmExportingCnavas::whole_rect(ws);
    const Rectangle cells = ws.grid->get_range_rect(CellRange{{0, 0}, {40, 40}});
    const double x = std::max(whole.x, cells.x);
    const double y = std::max(whole.y, cells.y);
    return Rectangle::init(x, y, std::max(0.0, std::min(whole.get_right(), cells.get_right()) - x),
                           std::max(0.0, std::min(whole.get_bottom(), cells.get_bottom()) - y));
  };
  return picture_difference(kit.ctx, opened, corner, [](const std::shared_ptr<CtrlContext>& ctx, const Rectangle& rect) {
    return ViewExportingCnavas::create<StmExportingCnavas>(ctx, rect);
  });
}

// Every other seed starts from paths as a file may hold them: one with a
// branch and two turns, one running left and one running up, each going
// on from its end, and a composite crossed by a concurrency line running
// left and one running up.
const char* const kLinesDocument =
  R"(<?xml version="1.0"?><workspace><element_cells>)"
  R"(<cell h="1" v="1"><beginstate h="1" v="1"/><transaction h="1" v="1" width="4"/></cell>)"
  R"(<cell h="3" v="1"><junction h="3" v="1"/><transaction h="3" v="1" height="3" pi="1" ph="1"/></cell>)"
  R"(<cell h="5" v="1"><transaction h="5" v="1" height="3" pi="1" ph="1"/></cell>)"
  R"(<cell h="3" v="4"><exit h="3" v="4"/></cell>)"
  R"(<cell h="5" v="4"><transaction h="5" v="4" width="3" pi="0" pv="1"/></cell>)"
  R"(<cell h="8" v="4"><sinkstate h="8" v="4"/></cell>)"
  R"(<cell h="2" v="6"><stm_text h="2" v="6">go</stm_text></cell>)"
  R"(<cell h="1" v="8"><transaction h="1" v="8" width="2" pi="1" pv="12"/></cell>)"
  R"(<cell h="3" v="8"><junction h="3" v="8"/></cell>)"
  R"(<cell h="4" v="9"><transaction h="4" v="9" height="2" pi="1" ph="9"/></cell>)"
  R"(<cell h="9" v="9"><beginstate h="9" v="9"/><transaction h="9" v="9" width="-5"/></cell>)"
  R"(<cell h="4" v="11"><sinkstate h="4" v="11"/></cell>)"
  R"(<cell h="1" v="12"><beginstate h="1" v="12"/><transaction h="1" v="12" height="-4"/></cell>)"
  R"(<cell h="6" v="12"><composite h="6" v="12" width="4" height="3"/></cell>)"
  R"(<cell h="10" v="13"><concurrent h="10" v="13" width="-4"/></cell>)"
  R"(<cell h="8" v="15"><concurrent h="8" v="15" height="-3"/></cell>)"
  "</element_cells></workspace>";

TEST(StmRandomScripts, NothingBreaksAndEveryStepUndoesBackToTheStart)
{
  VELKARO_REQUIRE_GTK();
  // The scripts reach the popup.
  int menu_events = 0;
  int double_click_popups = 0;
  int items_chosen = 0;
  int empty_texts_left = 0;
  int resize_inputs = 0;
  int resizes = 0;
  int resize_keys = 0;
  // Refusals at the bound on the cells a document covers.
  int bound_refusals = 0;
  const SeedRange seeds = seed_range(0, kSeeds);
  const int events = script_steps(kEventsPerScript);
  for (int seed = int(seeds.first); seed < int(seeds.end()); ++seed) {
    StmKit kit;
    kit.main_view->long_press_time = 5;
    // Some seeds start on a cell at the bound.
    static const std::vector<CrowdedDocument> crowded = stm_crowded_documents();
    const CrowdedDocument* start = crowded_start(seed, crowded);
    const bool near_bound = !start && seed % 5 == 2;
    RandomScript script(seed, kit, near_bound ? near_bound_alphabet() : stm_alphabet());
    if (start) {
      std::string error;
      ASSERT_TRUE(load_text(*kit.ws, start->text, &error)) << error;
      script.note("[" + start->name + "]");
    } else if (near_bound) {
      ASSERT_NO_FATAL_FAILURE(build_near_bound(*kit.ws));
      script.note("[near the bound]");
    } else if (seed % 2 == 1) {
      std::string error;
      ASSERT_TRUE(load_text(*kit.ws, kLinesDocument, &error)) << error;
      script.note("[lines]");
    } else {
      build_document(*kit.ws);
    }
    const std::string before = kit.doc();
    kit.go(1, 1);
    EmptyStepWatch watch(kit);
    UnchangedDocumentWatch unchanged = unchanged_document_watch(kit);
    StmCompositeWatch composites(kit);
    StmLineAxisWatch axes(kit);
    CoverWatch cover(*kit.ctx);
    StmResizeWatch resize(kit);
    kit.before_key = [&cover, &resize, &unchanged, &kit] {
      cover.look(kit.pressing);
      resize.look();
      unchanged.look();
    };
    std::string last_grid;
    std::string last_picture;
    LogCapture log;
    for (int i = 0; i < events; ++i) {
      composites.note();
      cover.note();
      resize.note();
      const size_t refusals_before = kit.command_bar->refusals.size();
      const CtrlATextModeRoot* text_before = text_mode(kit);
      const bool empty_before = text_before && text_before->get_edited_text() &&
                                text_before->get_edited_text()->get_text().empty();
      if (StmVKMenu* menu = shown_popup()) {
        const std::string& key = kMenuKeys[script.draw(kMenuKeys.size())];
        script.note("[menu " + key + "]");
        ++menu_events;
        items_chosen += key == "<Enter>" && !selected_label(*menu).empty();
        menu_keys(*menu, key);
        settle();
      } else if (empty_before && script.draw(3) == 0) {
        // Now and then a text mode is left before anything is typed.
        script.note("<Esc>");
        kit.keys("<Esc>");
      } else if (kit.mode_name() == "CELL MODE" && script.draw(20) == 0) {
        // "R" on a line more often than the alphabet lands on one: the
        // resizes the resize watch looks at.
        const auto paths = line_paths(kit);
        if (paths.empty()) {
          script.event();
        } else {
          // A cell of its path past its anchor, the end cell included.
          const auto& [from, to] = paths[script.draw(paths.size())];
          const int32_t length = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
          const int32_t step = length == 0 ? 0 : 1 + int32_t(script.draw(size_t(length)));
          const CellPos cell{from.x + (to.x - from.x) / std::max(length, 1) * step,
                             from.y + (to.y - from.y) / std::max(length, 1) * step};
          script.note("[R at " + cell.to_string() + "]");
          kit.go(cell.x, cell.y);
          kit.keys("R");
          ++resize_keys;
        }
      } else if (script.draw(25) == 0) {
        // Double clicks more often than the pointer events give them.
        const CellPos cell{int32_t(script.draw(10)), int32_t(script.draw(10))};
        script.note("[double " + cell.to_string() + "]");
        kit.double_press(cell);
        double_click_popups += shown_popup() != nullptr;
      } else {
        script.event();
      }
      empty_texts_left += empty_before && !text_mode(kit);
      if (kit.command_bar->refusals.size() > refusals_before &&
          kit.command_bar->refusals.back().find("would cover more than") != std::string::npos)
        ++bound_refusals;
      script.pause_now_and_then();
      expect_structures_and_links(*kit.ws, script.where());
      expect_no_empty_text(kit, script.where());
      // The document as saved, written once for the checks that read it.
      const std::string text = kit.doc();
      kit.expect_reads_back(script.where(), text);
      expect_no_transition_of_no_length(kit, script.where());
      expect_paths_joined(*kit.ws, script.where());
      expect_grid_reopens(kit, text, last_grid, script.where());
      expect_picture_reopens_after(kit, text, last_picture, near_bound, script.where());
      composites.check(script.where());
      cover.check(script.where());
      resize.check(script.where());
      axes.check(script.where());
      watch.check(script.where());
      unchanged.check(script.where(), text);
    }
    kit.before_key = nullptr;
    resize_inputs += resize.inputs_seen();
    resizes += resize.resizes_seen();
    SCOPED_TRACE(script.where());
    close_popups();
    // What the script leaves is drawn as its file opened again; the same
    // once undone and redone.
    const auto expect_picture_reopens = [&kit, near_bound](const std::string& where) {
      kit.context().change_to_cell_mode();
      kit.pause();
      EXPECT_EQ(picture_difference_of(kit, near_bound), "")
        << where << ": the picture of the saved document opened again differs";
    };
    expect_picture_reopens("at the end");
    expect_history_round_trip(
      kit, before, [&kit](const std::string& where) { expect_structures_and_links(*kit.ws, where); },
      [&kit] { EXPECT_EQ(in_process_count(*kit.ws), 0); });
    expect_picture_reopens("undone and redone");
    EXPECT_EQ(log.criticals, LogCapture::Lines{});
    EXPECT_EQ(log.warnings, LogCapture::Lines{});
  }
  std::printf("%d resizes seen to their end, over %d inputs; %d R on a line; %d refused at the bound\n", resizes,
              resize_inputs, resize_keys, bound_refusals);
  if (seeds.chosen)
    return;
  EXPECT_GT(resizes, int(seeds.count) / 4);
  EXPECT_GT(menu_events, int(seeds.count));
  EXPECT_GT(double_click_popups, int(seeds.count) / 4);
  EXPECT_GT(items_chosen, int(seeds.count) / 4);
  EXPECT_GT(empty_texts_left, int(seeds.count) / 4);
}

} // namespace
} // namespace velkaro::test
