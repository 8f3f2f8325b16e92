// "R" in the state-machine editor: a resized line element keeps its axis,
// or the resize is refused and the command bar says why; a line stores
// only the extent it is drawn with, so a resize that leaves the picture as
// it was is no step and covers no cell the picture leaves empty, and one
// asked across the line's axis is answered; and where "R" resizes nothing,
// the command bar says why. Each is checked in the cells, in the history
// and in the saved document read back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/directions.h"
#include "model/document_for_test.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_paths_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// A concurrency line from (1, 1) down to (1, 3), as a file holds it.
void resize_put_bar(StmWorkspace& ws)
{
  auto bar = ws.insert_elm_4_edit({1, 1}, "concurrent");
  ASSERT_NE(bar, nullptr);
  (void)ws.resize(bar, CellRange{{1, 1}, {1, 3}}, {1, 1});
  ws.clear_in_process();
}

// A begin state at (9, 9) and a transition leaving it with the extent
// extent ("width=\"-4\""), as a file holds them.
void resize_load(StmKit& kit, const std::string& extent)
{
  std::string error;
  ASSERT_TRUE(load_text(*kit.ws,
                        "<?xml version=\"1.0\"?><workspace><element_cells><cell h=\"9\" v=\"9\"><beginstate/>"
                        "<transaction " + extent + "/></cell></element_cells></workspace>",
                        &error))
    << error;
}

// Keys refused on what a test draws: the drawing, and what is made before
// it when not null; the keys, pressed with the cursor on at; the refusal
// the command bar shows, and the one it shows before that for a key before,
// if any.
struct ResizeRefusal {
  const char* name;
  StmDrawing drawing;
  void (*build)(StmKit& kit);
  CellPos at;
  const char* keys;
  std::string refusal;
  // A refusal the command bar shows before it, if any.
  std::string before = {};
};

// Makes c's document in kit and presses its keys, expecting them refused
// with its refusal alone: the editor back in the cell mode, the document
// and the history as they were.
void expect_resize_refused(StmKit& kit, const ResizeRefusal& c)
{
  if (c.build)
    c.build(kit);
  ASSERT_NO_FATAL_FAILURE(draw_by_keys(kit, c.drawing));
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  ASSERT_TRUE(kit.command_bar->refusals.empty());
  const std::string before = kit.doc();
  const size_t steps = kit.undo_steps();
  kit.go(c.at.x, c.at.y);
  kit.keys(c.keys);
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), steps);
  std::vector<std::string> said{c.refusal};
  if (!c.before.empty())
    said.insert(said.begin(), c.before);
  EXPECT_EQ(kit.command_bar->refusals, said);
}

// Fault: "R" pulled a transition's far corner across its axis until the
// block it covered was wider than high: it turned into a row, drawn over
// another transition and ending on a state it never reached, the state it
// ended on left with nothing arriving; a step was kept and nothing said.
TEST(StmResizeKeys, ALineThatWouldTurnOntoTheOtherAxisIsRefused)
{
  VELKARO_REQUIRE_GTK();
  const ResizeRefusal cases[] = {
    {"a column pulled sideways",
     {{{"beginstate", {1, 1}}, {"exit", {1, 3}}, {"sinkstate", {4, 1}}},
      {{{1, 1}, "ijj<Enter>"}, {{1, 1}, "illl<Enter>"}}},
     nullptr, {1, 2}, "Rlll<Enter>", "The transition is not resized: it would turn from its column into a row.",
     "The transition is not resized: it stretches only along its column."},
    {"a row pulled down",
     {{{"beginstate", {1, 1}}, {"sinkstate", {3, 1}}}, {{{1, 1}, "ill<Enter>"}}},
     nullptr, {2, 1}, "Rjjj<Enter>", "The transition is not resized: it would turn from its row into a column.",
     "The transition is not resized: it stretches only along its row."},
    {"a concurrency line pulled sideways", {}, [](StmKit& kit) { resize_put_bar(*kit.ws); }, {1, 2}, "Rlll<Enter>",
     "The element is not resized: it would turn from its column into a row.",
     "The element is not resized: it stretches only along its column."},
  };
  for (const ResizeRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_NO_FATAL_FAILURE(expect_resize_refused(kit, c));
    expect_paths_joined(*kit.ws, c.name);
    kit.expect_reads_back_alike(c.name);
  }
}

// Fault: a resize across a line's axis that did not turn it stored the
// extent across the axis all the same, and so did an insertion drawn past
// its axis: the picture stayed as it was, yet a step was kept, the file
// gained a "height", and cells that look empty were covered (no popup
// there, a column deletion refused as turning the line).
TEST(StmResizeKeys, ALineStoresOnlyTheExtentItIsDrawnWith)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* draw;
    const char* resize;
    const char* cells;
    size_t steps;
    // The one refusal a move across the axis is answered with, if any.
    std::string refusal;
  };
  const std::string across = "The transition is not resized: it stretches only along its row.";
  const Case cases[] = {
    {"illl<Enter>", "Rj<Enter>", "1,1: beginstate transaction(3,0)", 1, across},
    {"illll<Enter>", "Rjjjj<Enter>", "1,1: beginstate transaction(4,0)", 1, across},
    {"illjj<Enter>", "", "1,1: beginstate transaction(2,0)", 1, ""},
    {"illl<Enter>", "Rjl<Enter>", "1,1: beginstate transaction(4,0)", 2, across},
  };
  for (const Case& c : cases) {
    const std::string where = std::string(c.draw) + " " + c.resize;
    SCOPED_TRACE(where);
    StmKit kit;
    put_state(*kit.ws, "beginstate", 1, 1);
    kit.go(1, 1);
    kit.keys(c.draw);
    kit.go(2, 1);
    kit.keys(c.resize);
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.cells(), std::vector<std::string>{c.cells});
    EXPECT_EQ(kit.undo_steps(), c.steps);
    EXPECT_EQ(kit.doc().find("height="), std::string::npos) << kit.doc();
    EXPECT_EQ(kit.command_bar->refusals, c.refusal.empty() ? std::vector<std::string>{} : std::vector{c.refusal});
    kit.expect_reads_back_alike(where);
    // Under the line nothing is covered: a column deletion there is no
    // turn, and "i" below it pops up the menu of an empty cell.
    EXPECT_EQ(kit.ws->why_line_stays(CellDir::h, 2), "");
    kit.go(2, 2);
    EXPECT_NE(kit.popup_by_keys("i"), nullptr);
    close_popups();
  }
}

// Fault: "R" with the cursor moved across a line's axis (one or two cells
// off it, not enough to turn it) changed nothing and said nothing, while a
// move past its anchor cell was answered.
TEST(StmResizeKeys, ACursorMovedAcrossALineSaysItStretchesOnlyAlongIt)
{
  VELKARO_REQUIRE_GTK();
  const std::string row = "The transition is not resized: it stretches only along its row.";
  const StmDrawing across = {{{"beginstate", {1, 1}}}, {{{1, 1}, "illll<Enter>"}}};
  const ResizeRefusal cases[] = {
    {"a row, the cursor a row below it", across, nullptr, {3, 1}, "Rj<Enter>", row},
    {"a row, the cursor two rows below it", across, nullptr, {3, 1}, "Rjj<Enter>", row},
    {"a column, the cursor a column right of it", {{{"beginstate", {1, 1}}}, {{{1, 1}, "ijjjj<Enter>"}}}, nullptr,
     {1, 3}, "Rl<Enter>", "The transition is not resized: it stretches only along its column."},
    {"a concurrency line, the cursor a column right of it", {}, [](StmKit& kit) { resize_put_bar(*kit.ws); }, {1, 2},
     "Rl<Enter>", "The element is not resized: it stretches only along its column."},
  };
  for (const ResizeRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_NO_FATAL_FAILURE(expect_resize_refused(kit, c));
    kit.expect_reads_back_alike(c.name);
  }
}

// A file's line with an extent across its axis reads and saves as it did;
// a resize that draws it as it was changes nothing, and one that changes
// the picture stores the line with the extent it is drawn with.
TEST(StmResizeKeys, AHiddenExtentAFileHoldsStaysUntilTheLineIsResized)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace><element_cells>\n"
                           "<cell h=\"1\" v=\"1\"><beginstate/><transaction width=\"3\" height=\"1\"/></cell>\n"
                           "</element_cells></workspace>\n";
  std::string error;
  ASSERT_TRUE(load_text(*kit.ws, file, &error)) << error;
  const std::string read = kit.doc();
  EXPECT_NE(read.find("height=\"1\""), std::string::npos) << read;
  kit.expect_reads_back_alike("as read");

  kit.go(2, 1);
  kit.keys("Rj<Enter>");
  EXPECT_EQ(kit.doc(), read);
  EXPECT_EQ(kit.undo_steps(), 0u);

  kit.go(2, 1);
  kit.keys("Rl<Enter>");
  EXPECT_EQ(kit.cells(), std::vector<std::string>{"1,1: beginstate transaction(4,0)"});
  EXPECT_EQ(kit.undo_steps(), 1u);
  kit.expect_reads_back_alike("resized");
  kit.keys("u");
  EXPECT_EQ(kit.doc(), read);
}

// Fault: "R" where it resizes nothing did nothing and said nothing: on a
// cell where several elements could be meant, and with the cursor past
// the side of its anchor cell an element cannot stretch across; and on a
// line running left or up from its cell, as a file may hold one, the
// answer spoke of stretching right of and below that cell, where the line
// never runs, without saying that it runs the other way.
TEST(StmResizeKeys, WhereRResizesNothingTheCommandBarSaysWhy)
{
  VELKARO_REQUIRE_GTK();
  const std::string two = "Nothing is resized: 2 elements here could be, and which one is meant cannot be told.";
  const ResizeRefusal cases[] = {
    {"a state two transitions leave",
     {{{"beginstate", {1, 1}}}, {{{1, 1}, "illl<Enter>"}, {{1, 1}, "ijj<Enter>"}}},
     nullptr, {1, 1}, "R", two},
    {"a turn",
     {{{"beginstate", {1, 1}}}, {{{1, 1}, "illl<Enter>"}, {{4, 1}, "ajj<Enter>"}}},
     nullptr, {4, 1}, "R", two},
    {"a transition through a composite",
     {{{"beginstate", {1, 1}}}, {{{1, 1}, "illl<Enter>"}}},
     [](StmKit& kit) {
       ASSERT_TRUE(kit.ws->insert_multi_elm("composite", CellRange{{0, 0}, {5, 5}}));
       kit.ws->clear_in_process();
     },
     {2, 1}, "R", two},
    {"past a composite's left side", {},
     [](StmKit& kit) {
       ASSERT_TRUE(kit.ws->insert_multi_elm("composite", CellRange{{2, 2}, {4, 4}}));
       kit.ws->clear_in_process();
     },
     {3, 3}, "Rhhh<Esc>", "Nothing is resized there: the element stretches only right of and below its cell (2, 2)."},
    {"past a text's top side", {},
     [](StmKit& kit) {
       ASSERT_TRUE(kit.ws->add_text({3, 4}));
       kit.ws->clear_in_process();
     },
     {3, 4}, "Rk<Esc>", "Nothing is resized there: the element stretches only right of and below its cell (3, 4)."},
    {"past a transition running left, as a file holds it", {}, [](StmKit& kit) { resize_load(kit, "width=\"-4\""); },
     {7, 9}, "Rh<Esc>",
     "Nothing is resized there: the transition at (9, 9) runs left from its cell, and is stretched only right of "
     "and below it."},
    {"past a transition running up, as a file holds it", {}, [](StmKit& kit) { resize_load(kit, "height=\"-4\""); },
     {9, 7}, "Rl<Esc>",
     "Nothing is resized there: the transition at (9, 9) runs up from its cell, and is stretched only right of and "
     "below it."},
  };
  for (const ResizeRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_NO_FATAL_FAILURE(expect_resize_refused(kit, c));
  }
}

} // namespace
} // namespace velkaro::test
