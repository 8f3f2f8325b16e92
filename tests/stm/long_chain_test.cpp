// State-machine documents that the editor never makes but a file may hold:
// composites, transitions or texts in one cell each the parent of the next,
// as many as a cell may hold, and a composite over millions of cells.
// Opening and exporting them costs what they hold and what the image
// shows; a cell holding more than the bound is refused.

#include <cstdint>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/cell_range.h"
#include "model/document_for_test.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "stm/exporting_cnavas.h"
#include "stm/stm_draw_for_test.h"
#include "stm/stm_modes_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// Opens the document text into kit and exports the whole of it; true when
// both worked.
bool open_and_export(StmDrawKit& kit, const std::string& text, TempDir& dir)
{
  const std::string path = dir.file("doc.xml");
  std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)" << text
                      << "</element_cells></workspace>\n";
  if (!kit.ws->load(path)) {
    ADD_FAILURE() << kit.ws->get_last_error();
    return false;
  }
  CellRange used = *kit.ws->get_cells()->get_exists_range();
  used.start = {0, 0};
  const Rectangle r = kit.ws->grid->get_range_rect(used);
  const auto exporter = ViewExportingCnavas::create<StmExportingCnavas>(
    kit.ctx, Rectangle{-12, -12, r.width + 24, r.height + 24});
  const bool exported = exporter && exporter->export_png(dir.file("doc.png"));
  EXPECT_TRUE(exported) << (exporter ? exporter->get_last_error() : "");
  return exported;
}

// Fault: the drawers asked every element whether it was in process, which
// walked all its ancestors: a time in the square of the chain.
TEST(StmLongChains, ElementsEachTheParentOfTheNextOpenAndExportInATimeOfTheirLength)
{
  // (Texts in one cell are refused: a text is drawn only alone in its cell.)
  for (const std::string element : {"composite width=\"1\" height=\"1\"", "transaction width=\"1\""}) {
    SCOPED_TRACE(element);
    TempDir dir;
    // The work of opening and exporting a chain of count elements.
    const auto work = [&](int count) {
      const std::string name = element.substr(0, element.find(' '));
      std::string cell = "<cell h=\"1\" v=\"1\"><" + element + ">t</" + name + ">";
      for (int i = 0; i + 1 < count; ++i)
        cell += "<" + element + " pi=\"" + std::to_string(i) + "\">t</" + name + ">";
      cell += "</cell>";
      StmDrawKit kit;
      const uint64_t start = work_so_far(*kit.ws);
      EXPECT_TRUE(open_and_export(kit, cell, dir));
      return work_so_far(*kit.ws) - start;
    };
    // Four times the chain, the longest a cell may hold: about four times
    // the work (a little more for the fixed costs of a short run); the
    // square would do sixteen.
    const uint64_t shorter = work(ModelElementCells::MAX_IN_CELL / 4);
    const uint64_t longer = work(ModelElementCells::MAX_IN_CELL);
    EXPECT_GT(shorter, 0u);
    EXPECT_LT(longer, 6 * shorter) << "work " << shorter << ", then " << longer;
  }
}

// Composites or transitions over each other in one cell: a cell holds at
// most MAX_IN_CELL elements, and a document whose cell holds more is
// refused with the line of the element past the bound, the open document
// kept; the editor makes none in a full cell and says why.
TEST(StmLongChains, ACellHoldsAtMostTheBound)
{
  VELKARO_REQUIRE_GTK();
  constexpr int MAX = ModelElementCells::MAX_IN_CELL;
  for (const std::string element : {"composite width=\"1\" height=\"1\"", "transaction width=\"1\""}) {
    SCOPED_TRACE(element);
    const auto cell = [&element](int count) {
      std::string text = R"(<?xml version="1.0"?>)" "\n"
                         R"(<workspace><element_cells><cell h="1" v="1">)" "\n";
      for (int i = 0; i < count; ++i)
        text += "<" + element + "/>\n";
      return text + "</cell></element_cells></workspace>\n";
    };
    StmKit kit;
    std::string error;
    ASSERT_TRUE(load_text(*kit.ws, cell(MAX), &error)) << error;
    const std::string full = document_of(*kit.ws);
    EXPECT_FALSE(load_text(*kit.ws, cell(MAX + 1), &error));
    // The declaration and the cell's start take the first two lines.
    EXPECT_NE(error.find("line " + std::to_string(MAX + 3) + ": the cell (1, 1) holds more than " +
                         std::to_string(MAX) + " elements"),
              std::string::npos)
      << error;
    EXPECT_EQ(document_of(*kit.ws), full);
  }
  // On a full cell, a composite over a selection and a transition from a
  // state there are not made, and the window says why.
  StmKit kit;
  std::string text = R"(<workspace><element_cells><cell h="1" v="1"><beginstate/>)";
  for (int i = 1; i < MAX; ++i)
    text += R"(<transaction width="2"/>)";
  std::string error;
  ASSERT_TRUE(load_text(*kit.ws, text + "</cell></element_cells></workspace>", &error)) << error;
  const std::string full = document_of(*kit.ws);
  kit.go(1, 1);
  kit.keys("vljI");
  EXPECT_EQ(kit.command_bar->refusals,
            std::vector<std::string>{"No composite state is made there: the cell (1, 1) holds 4096 elements already."});
  kit.keys("<Esc>");
  kit.go(1, 1);
  kit.keys("a");
  EXPECT_EQ(kit.command_bar->refusals.back(), "Nothing is inserted: the cell (1, 1) holds 4096 elements already.");
  kit.keys("<Esc>");
  EXPECT_EQ(document_of(*kit.ws), full);
  EXPECT_EQ(kit.undo_steps(), 0u);
}

// A transition ending at a full cell: the popup's line item starts no
// transition there, and the window says why, as the keys do.
TEST(StmLongChains, ThePopupStartsNoTransitionInAFullCell)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  std::string text = R"(<workspace><element_cells><cell h="1" v="1"><beginstate/><transaction width="2"/></cell>)"
                     R"(<cell h="3" v="1">)";
  for (int i = 0; i < ModelElementCells::MAX_IN_CELL; ++i)
    text += R"(<composite width="1" height="1"/>)";
  std::string error;
  ASSERT_TRUE(load_text(*kit.ws, text + "</cell></element_cells></workspace>", &error)) << error;
  const std::string full = document_of(*kit.ws);
  kit.go(3, 1);
  StmVKMenu* menu = kit.popup_by_keys("i");
  ASSERT_NE(menu, nullptr);
  ASSERT_NO_FATAL_FAILURE(choose_item(*menu, "_Transaction"));
  ASSERT_FALSE(kit.command_bar->refusals.empty());
  EXPECT_EQ(kit.command_bar->refusals.back(), "Nothing is inserted: the cell (3, 1) holds 4096 elements already.");
  EXPECT_EQ(document_of(*kit.ws), full);
  EXPECT_EQ(kit.undo_steps(), 0u);
}

// Fault: a row or column deleted under composites that would then join a
// cell near the bound was refused saying the cell "holds 4096 elements
// already", while it held fewer: the refusal names the cell the deletion
// would fill and says what it would hold, and the document stays.
TEST(StmLongChains, ALineDeletedOntoANearlyFullCellNamesTheCellItWouldFill)
{
  VELKARO_REQUIRE_GTK();
  constexpr int MAX = ModelElementCells::MAX_IN_CELL;
  struct Case {
    const char* name;
    CellPos crowded;
    const char* keys;
    const char* refusal;
  };
  const Case cases[] = {
    {"a row", {1, 2}, "dd", "No row is deleted there: the cell (1, 2) would hold more than 4096 elements."},
    {"a column", {2, 1}, "<space>dd", "No column is deleted there: the cell (2, 1) would hold more than 4096 elements."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two composites anchored on the deleted line come down onto the
    // crowded cell, which holds one fewer than the bound.
    std::string text = R"(<workspace><element_cells><cell h="1" v="1">)"
                       R"(<composite width="1" height="1"/><composite width="1" height="1"/></cell>)";
    text += "<cell h=\"" + std::to_string(c.crowded.x) + "\" v=\"" + std::to_string(c.crowded.y) + "\">";
    for (int i = 0; i < MAX - 1; ++i)
      text += R"(<composite width="1" height="1"/>)";
    StmKit kit;
    std::string error;
    ASSERT_TRUE(load_text(*kit.ws, text + "</cell></element_cells></workspace>", &error)) << error;
    const std::string opened = document_of(*kit.ws);
    kit.go(1, 1);
    kit.keys(c.keys);
    ASSERT_FALSE(kit.command_bar->refusals.empty());
    EXPECT_EQ(kit.command_bar->refusals.back(), c.refusal);
    EXPECT_EQ(kit.ws->get_cells()->counted_at(c.crowded.x, c.crowded.y), MAX - 1);
    EXPECT_EQ(document_of(*kit.ws), opened);
    EXPECT_EQ(kit.undo_steps(), 0u);
  }
}

// Fault: the export built a covering entry for each of the four million
// cells of one composite before drawing an image of a few cells.
TEST(StmLongChains, ACompositeOverMillionsOfCellsExportsWithoutAnEntryPerCell)
{
  TempDir dir;
  StmDrawKit kit;
  const long before = resident_bytes();
  ASSERT_TRUE(open_and_export(kit, R"(<cell h="0" v="0"><composite width="2047" height="2047"/></cell>)", dir));
  // An entry per covered cell takes hundreds of megabytes.
  EXPECT_LT(resident_bytes() - before, 64L << 20);
}

} // namespace
} // namespace velkaro::test
