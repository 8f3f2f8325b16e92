// Class documents that the editor never makes but a file may hold: texts in
// one cell each the parent of the next, and a text over millions of cells.
// Opening and exporting them costs what they hold and what the image shows.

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

// Fault: the drawers asked every element whether it was in process, which
// walked all its ancestors: a time in the square of the chain.
TEST(ClsLongChains, TextsEachTheParentOfTheNextOpenAndExportInATimeOfTheirLength)
{
  TempDir dir;
  const auto seconds = [&dir](int count) {
    const std::string path = dir.file("chain.xml");
    {
      std::ofstream out(path);
      out << R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells><cell h="1" v="1"><text>t</text>)";
      for (int i = 0; i + 1 < count; ++i)
        out << R"(<text pi=")" << i << R"(">t</text>)";
      out << "</cell></element_cells></workspace>\n";
    }
    ClsDrawKit kit;
    const double start = cpu_seconds();
    EXPECT_TRUE(open_and_export(kit, path, dir));
    return cpu_seconds() - start;
  };
  // Four times the chain: about four times as long (a little more for the
  // fixed costs of a short run); the square would take sixteen.
  const double shorter = seconds(2500);
  const double longer = seconds(10000);
  EXPECT_LT(longer, 6 * shorter + 0.1) << shorter << " s, then " << longer << " s";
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
