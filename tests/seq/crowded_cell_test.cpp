// Sequence cells crowded with elements of a kind, as a file may hold them:
// the keys on such a cell cost what the cell holds, not its square, and a
// cell holds at most ModelElementCells::MAX_IN_CELL elements besides the
// execution specifications on its life line.

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "model/document_for_test.h"
#include "model/element_cells.h"
#include "seq/canvas.h"
#include "seq/doc/workspace.h"
#include "seq/life_line_drawer.h"
#include "seq/seq_draw_for_test.h"
#include "seq/seq_modes_for_test.h"
#include "support/test_env.h"
#include "view/canvas_harness_for_test.h"
#include "view/color_map.h"
#include "view/drawer_context.h"
#include "view/pixels_for_test.h"

namespace velkaro::test {
namespace {

const std::string CROWD_HEAD = R"(<cell h="1" v="0"><life_head/><seq_text pi="0">A</seq_text></cell>)";
const std::string CROWD_LIFE_LINE = R"(<life_line pi="0" pv="0" has_stop="false"/>)";

std::string crowd_repeated(int n, const std::function<std::string(int)>& one)
{
  std::string text;
  for (int i = 0; i < n; ++i)
    text += one(i) + "\n";
  return text;
}

std::string crowd_document(const std::string& cells)
{
  return R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)" + cells +
         "</element_cells></workspace>\n";
}

// A life line whose last cell (1, 3) holds n messages.
std::string crowd_messages(int n)
{
  std::string cells = CROWD_HEAD;
  for (int y = 1; y <= 3; ++y)
    cells += R"(<cell h="1" v=")" + std::to_string(y) + R"(">)" + CROWD_LIFE_LINE +
             (y == 3 ? crowd_repeated(n, [](int) { return R"(<message role="1" pi="0"/>)"; }) : "") + "</cell>";
  return crowd_document(cells);
}

// A life head whose cell below, (1, 1), holds n life-line cells.
std::string crowd_life_lines(int n)
{
  return crowd_document(CROWD_HEAD + R"(<cell h="1" v="1">)" + crowd_repeated(n, [](int) { return CROWD_LIFE_LINE; }) + "</cell>");
}

// A fragment whose left edge at (5, 1) holds n separators, each with its
// text.
std::string crowd_separators(int n)
{
  return crowd_document(R"(<cell h="5" v="0"><fragment/><seq_text pi="0">loop x</seq_text></cell>)"
                  R"(<cell h="5" v="1"><fragment_line role="1" pi="0" pv="0" is_topleft="true" is_start="true"/>)" +
                  crowd_repeated(n,
                           [](int i) {
                             return R"(<separator pi="0"/><seq_text pi=")" + std::to_string(1 + 2 * i) +
                                    R"(">[else]</seq_text>)";
                           }) +
                  "</cell>");
}

struct CrowdKeys {
  const char* name;
  std::string (*doc)(int n);
  CellPos at;
  const char* keys;
  // What gives the document back.
  const char* undo;
};

// The links between elements the keys follow, the elements they walk past
// in chains and families, and the entries that the covering indexes of the
// document and of the scratch cells look at again or move.
uint64_t crowd_work(SeqKit& kit)
{
  return ModelElement::get_links_followed() + kit.ws->get_elements_visited() +
         kit.ws->get_cells()->get_index_work() + kit.ws->tmp_cells->get_index_work();
}

// Faults: the stop of a life line whose last cell holds thousands of
// messages moved each message alone, a walk of the cell for each (32 s for
// 8,000); a row opened above a cell of thousands of life-line cells stored
// each new cell by a walk of the new chain, moving the life line's cells in
// the covering index for each; the row's removal took the life line's
// family once for each cell of it; a paste of such a cell walked the chain
// it grew for each element; a selection of separators with their texts
// compared every text taken with every other. Each key now walks the cell
// a few times: four times the elements, about four times the work (the
// square would be sixteen); undo gives the document back.
TEST(CrowdedCells, KeysOnACrowdedCellWalkItAFewTimes)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<CrowdKeys> cases = {
      {"stop set", crowd_messages, {1, 3}, "<space>a", "u"},
      {"stop taken back", crowd_messages, {1, 3}, "<space>aai", "uuu"},
      {"row opened above", crowd_life_lines, {1, 1}, "O", "u"},
      {"row removed", crowd_life_lines, {1, 1}, "dd", "u"},
      {"cell cut", crowd_life_lines, {1, 1}, "x", "u"},
      {"cell yanked and pasted beside", crowd_life_lines, {1, 1}, "ylp", "u"},
      {"cut with the life head", crowd_life_lines, {1, 0}, "vjx", "u"},
      {"separators yanked", crowd_separators, {5, 1}, "vly", ""},
      {"separators cut", crowd_separators, {5, 1}, "vlx", "u"},
  };
  for (const CrowdKeys& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cost = [&c](int n) {
      SeqKit kit;
      std::string error;
      EXPECT_TRUE(load_text(*kit.ws, c.doc(n), &error)) << error;
      const std::string before = document_of(*kit.ws);
      kit.go(c.at.x, c.at.y);
      const uint64_t start = crowd_work(kit);
      kit.keys(c.keys);
      const uint64_t spent = crowd_work(kit) - start;
      if (*c.undo) {
        EXPECT_NE(document_of(*kit.ws), before) << "the keys changed nothing";
      }
      kit.keys(c.undo);
      EXPECT_EQ(document_of(*kit.ws), before);
      return spent;
    };
    const uint64_t small = cost(300);
    const uint64_t large = cost(1200);
    EXPECT_LT(large, 8 * small + 64) << small << " elements walked, then " << large;
  }
}

// A cell holds at most MAX_IN_CELL elements besides the execution
// specifications of its life line, which the editor nests without end; a
// document over the bound is refused with the line of the element past it
// and the bound, and the open document stays.
TEST(CrowdedCells, ACellHoldsAtMostTheBoundBesidesExecutionSpecifications)
{
  constexpr int MAX = ModelElementCells::MAX_IN_CELL;
  const auto ws = ModelWorkspace::create<SeqWorkspace>();
  std::string error;
  // The fullest cells, of a kind each: the life line's cell and its
  // messages, the life-line cells, the frame line with separators and
  // texts.
  for (const std::string& full : {crowd_messages(MAX - 1), crowd_life_lines(MAX), crowd_separators((MAX - 1) / 2)})
    EXPECT_TRUE(load_text(*ws, full, &error)) << error;
  const std::string before = document_of(*ws);
  struct Case {
    std::string text;
    CellPos cell;
    // The line of the element past the bound.
    int line;
  };
  // Each item of a cell on a line of its own.
  const std::vector<Case> over = {
      {crowd_messages(MAX), {1, 3}, MAX},
      {crowd_life_lines(MAX + 1), {1, 1}, MAX + 1},
      {crowd_separators(MAX / 2), {5, 1}, MAX / 2},
  };
  for (const Case& c : over) {
    EXPECT_FALSE(load_text(*ws, c.text, &error));
    EXPECT_NE(error.find("line " + std::to_string(c.line) + ": the cell " + c.cell.to_string() + " holds more than " +
                         std::to_string(MAX) + " elements besides execution specifications"),
              std::string::npos)
      << error;
    EXPECT_EQ(document_of(*ws), before);
  }
  // Boxes do not count: the life line's cell with 9,000 nested boxes.
  std::string boxes = CROWD_HEAD + R"(<cell h="1" v="1">)" + CROWD_LIFE_LINE;
  for (int level = 1; level <= 9000; ++level)
    boxes += R"(<execution_specification role=")" + std::to_string(level) + R"(" top="true"/>)";
  EXPECT_TRUE(load_text(*ws, crowd_document(boxes + "</cell>"), &error)) << error;
}

// The strokes and fills reaching an image drawn through cr_of(cr) and
// counted on the way.
int strokes_and_fills(const std::function<void(cairo_t*)>& draw)
{
  int operations = 0;
  const auto count = [](cairo_surface_t*, cairo_surface_t*, void* data) { ++*static_cast<int*>(data); };
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300);
  cairo_surface_t* observer = cairo_surface_create_observer(image, CAIRO_SURFACE_OBSERVER_NORMAL);
  cairo_surface_observer_add_stroke_callback(observer, count, &operations);
  cairo_surface_observer_add_fill_callback(observer, count, &operations);
  cairo_t* cr = cairo_create(observer);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(observer);
  cairo_surface_destroy(image);
  return operations;
}

// Fault: the canvas drew every one of thousands of alike messages or
// life-line cells in one cell at every redraw, each stroked over the ones
// before (the export left out those past the settling point, the canvas
// did not, and the life-line cells were drawn whole everywhere). Now the
// canvas, whose window has 8-bit channels, draws them until they have
// settled: what it strokes stops growing with the cell; and the life-line
// cells left out change no pixel.
TEST(CrowdedCells, AlikeElementsOfOneCellAreDrawnUntilTheySettle)
{
  VELKARO_REQUIRE_GTK();
  for (const auto doc : {crowd_messages, crowd_life_lines}) {
    const auto drawn = [doc](int n) {
      SeqDrawKit k;
      std::string error;
      EXPECT_TRUE(load_text(*k.ws, doc(n), &error)) << error;
      k.finish();
      const auto canvas = std::make_shared<SeqCanvas>(*k.ctx);
      CanvasHarness harness(*k.ctx, canvas);
      harness.settle();
      // The draw signal, as GTK sends it, on the counting surface itself.
      return strokes_and_fills([&canvas](cairo_t* cr) {
        gboolean done = FALSE;
        g_signal_emit_by_name(canvas->gobj(), "draw", cr, &done);
      });
    };
    const int few = drawn(2 * ViewDrawerContext::SETTLED_AFTER);
    EXPECT_EQ(drawn(8 * ViewDrawerContext::SETTLED_AFTER), few) << few;
  }
  // The life-line drawer alone, drawing all or until they settle.
  const auto image = [](int n, bool settling) {
    SeqDrawKit k;
    std::string error;
    EXPECT_TRUE(load_text(*k.ws, crowd_life_lines(n), &error)) << error;
    const auto dc = ViewDrawerContext::create_make_surface(k.up_to(3, 3));
    dc->color_map = ViewColorMap::create_light();
    dc->settles_repeats = settling;
    SeqLifeLineDrawer drawer;
    drawer.draw_for(dc, k.ctx);
    return dc->surface;
  };
  const int many = 3 * ViewDrawerContext::SETTLED_AFTER;
  EXPECT_EQ(image_differences(image(many, true), image(many, false)), "");
}

} // namespace
} // namespace velkaro::test
