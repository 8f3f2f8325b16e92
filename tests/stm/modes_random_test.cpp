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
// is joined and a row or column opened or deleted moves no element into or
// out of a composite state (stm_paths_for_test.h); after undoing
// everything no element is left in process. What a script leaves, and the
// same once undone and redone, is drawn as its saved file opened again. The
// scripts reach double clicks that bring up the popup, its items chosen,
// and text modes left with their text empty. One seed in ten starts from a
// document whose cell (1, 1) holds as many elements as a cell may
// (stm_crowded_documents()), checked after every step as any other.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/gdk_events_for_test.h"
#include "ctrl/text/mode_text.h"
#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "model/workspace_diff.h"
#include "model/structures_for_test.h"
#include "stm/doc/transaction.h"
#include "stm/exporting_cnavas.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_paths_for_test.h"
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

TEST(StmRandomScripts, NothingBreaksAndEveryStepUndoesBackToTheStart)
{
  VELKARO_REQUIRE_GTK();
  // The scripts reach the popup.
  int menu_events = 0;
  int double_click_popups = 0;
  int items_chosen = 0;
  int empty_texts_left = 0;
  const SeedRange seeds = seed_range(0, kSeeds);
  const int events = script_steps(kEventsPerScript);
  for (int seed = int(seeds.first); seed < int(seeds.end()); ++seed) {
    StmKit kit;
    RandomScript script(seed, kit, stm_alphabet());
    kit.main_view->long_press_time = 5;
    // Some seeds start on a cell at the bound.
    static const std::vector<CrowdedDocument> crowded = stm_crowded_documents();
    const CrowdedDocument* start = crowded_start(seed, crowded);
    if (start) {
      std::string error;
      ASSERT_TRUE(load_text(*kit.ws, start->text, &error)) << error;
      script.note("[" + start->name + "]");
    } else {
      build_document(*kit.ws);
    }
    const std::string before = kit.doc();
    kit.go(1, 1);
    EmptyStepWatch watch(kit);
    UnchangedDocumentWatch unchanged = unchanged_document_watch(kit);
    StmCompositeWatch composites(kit);
    LogCapture log;
    for (int i = 0; i < events; ++i) {
      composites.note();
      const CtrlATextModeRoot* text_before = text_mode(kit);
      const bool empty_before = text_before && text_before->get_edited_text() &&
                                text_before->get_edited_text()->get_text().empty();
      if (VKMenu* menu = shown_popup()) {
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
      script.pause_now_and_then();
      expect_structures_and_links(*kit.ws, script.where());
      expect_no_empty_text(kit, script.where());
      // The document as saved, written once for the checks that read it.
      const std::string text = kit.doc();
      kit.expect_reads_back(script.where(), text);
      expect_no_transition_of_no_length(kit, script.where());
      expect_paths_joined(*kit.ws, script.where());
      composites.check(script.where());
      watch.check(script.where());
      unchanged.check(script.where(), text);
    }
    SCOPED_TRACE(script.where());
    close_popups();
    // What the script leaves is drawn as its file opened again; the same
    // once undone and redone.
    expect_picture_reopens<StmExportingCnavas>(kit, "at the end");
    expect_history_round_trip(
      kit, before, [&kit](const std::string& where) { expect_structures_and_links(*kit.ws, where); },
      [&kit] { EXPECT_EQ(in_process_count(*kit.ws), 0); });
    expect_picture_reopens<StmExportingCnavas>(kit, "undone and redone");
    EXPECT_EQ(log.criticals, LogCapture::Lines{});
    EXPECT_EQ(log.warnings, LogCapture::Lines{});
  }
  if (seeds.chosen)
    return;
  EXPECT_GT(menu_events, int(seeds.count));
  EXPECT_GT(double_click_popups, int(seeds.count) / 4);
  EXPECT_GT(items_chosen, int(seeds.count) / 4);
  EXPECT_GT(empty_texts_left, int(seeds.count) / 4);
}

} // namespace
} // namespace velkaro::test
