// Class documents that the editor never makes but a file may hold: texts in
// one cell each the parent of the next, refused, and a text over millions
// of cells, whose opening and export cost what the image shows.

#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "cls/cls_draw_for_test.h"
#include "cls/exporting_cnavas.h"
#include "cls_diagram.h"
#include "cls_whole_rect.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// Opens the document at path into kit and exports the whole of it, or the
// cells of part; true when both worked.
bool open_and_export(ClsDrawKit& kit, const std::string& path, TempDir& dir,
                     const std::optional<CellRange>& part = std::nullopt)
{
  if (!kit.ws->load(path)) {
    ADD_FAILURE() << kit.ws->get_last_error();
    return false;
  }
  const Rectangle rect = part ? kit.ws->grid->get_range_rect(*part) : cls_whole_rect(*kit.ws, 12);
  const auto exporter = ViewExportingCnavas::create<ClsExportingCnavas>(kit.ctx, rect);
  const bool exported = exporter && exporter->export_png(dir.file("chain.png"));
  EXPECT_TRUE(exported) << (exporter ? exporter->get_last_error() : "");
  return exported;
}

// A class cell holds one class or one free text: texts each the parent of
// the next in one cell (their chain never drawn) are refused at the second,
// with its line and cell, at once whatever the chain's length.
TEST(ClsLongChains, TextsEachTheParentOfTheNextInOneCellAreRefusedAtTheSecond)
{
  TempDir dir;
  const std::string path = dir.file("chain.xml");
  {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace><element_cells><cell h=\"1\" v=\"1\">\n"
        << "<text>t</text>\n";
    for (int i = 0; i + 1 < 30000; ++i)
      out << R"(<text pi=")" << i << R"(">t</text>)" << "\n";
    out << "</cell></element_cells></workspace>\n";
  }
  ClsDrawKit kit;
  EXPECT_FALSE(kit.ws->load(path));
  EXPECT_NE(kit.ws->get_last_error().find(
              "line 4: <text> shares the cell (1, 1) with another text; a cell holds one class or one free text"),
            std::string::npos)
    << kit.ws->get_last_error();
  EXPECT_EQ(kit.ws->elm_at({1, 1}), nullptr) << "the empty document is kept";
}

// Fault: the export built a covering entry for each of the four million
// cells of one text before drawing an image of a few cells (the whole
// diagram, the text's cells, is beyond what an export makes).
TEST(ClsLongChains, ATextOverMillionsOfCellsExportsWithoutAnEntryPerCell)
{
  TempDir dir;
  const std::string path = dir.file("huge.xml");
  std::ofstream(path) << R"(<?xml version="1.0"?><workspace><element_cells><cell h="0" v="0">)"
                      << R"(<text width="2047" height="2047">x</text></cell></element_cells></workspace>)";
  ClsDrawKit kit;
  const long before = resident_bytes();
  ASSERT_TRUE(open_and_export(kit, path, dir, CellRange{{0, 0}, {1, 1}}));
  // An entry per covered cell takes hundreds of megabytes.
  EXPECT_LT(resident_bytes() - before, 64L << 20);
}

} // namespace
} // namespace velkaro::test
