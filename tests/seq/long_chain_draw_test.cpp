// Documents with thousands of sequence elements in one cell (a file may
// hold them; the editor never makes them): opening them (reading and
// laying out) and drawing them cost a time in their number, not in its
// square.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cell_range.h"
#include "model/document_for_test.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "seq/doc/workspace.h"
#include "seq_draw_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// As many as a cell may hold besides one element that starts it (a life
// line, a head, a frame line).
constexpr int COUNT = ModelElementCells::MAX_IN_CELL - 1;

struct LongChain {
  const char* name;
  // The cells before the long one, the start of the long cell, the element
  // repeated in it and what follows the repeated elements there.
  std::vector<std::string> before;
  std::string anchor;
  std::string repeated;
  std::string after = "";
};

const std::string HEAD = R"(<cell h="1" v="0"><life_head/><seq_text pi="0">A</seq_text></cell>)";
const std::string LIFE_LINE = R"(<life_line pi="0" pv="0" has_stop="false"/>)";
const std::string FRAGMENT = R"(<cell h="5" v="0"><fragment/><seq_text pi="0">loop x</seq_text></cell>)";
const std::string FRAME_LEFT = R"(<fragment_line role="1" pi="0" pv="0" is_topleft="true" is_start="true"/>)";

std::vector<LongChain> chains()
{
  return {
      {"life lines", {HEAD}, R"(h="1" v="1")", LIFE_LINE},
      {"messages on a life line", {HEAD}, R"(h="1" v="1">)" + LIFE_LINE, R"(<message role="1" pi="0"/>)"},
      {"found messages", {}, R"(h="1" v="1")", R"(<message role="1"/>)"},
      // Texts of a life head: free texts never share a cell.
      {"texts", {}, R"(h="1" v="0"><life_head/)", R"(<seq_text pi="0">t</seq_text>)"},
      // A message's lines all in the cell to its right.
      {"message lines",
       {HEAD, R"(<cell h="1" v="1">)" + LIFE_LINE + R"(<message role="1" pi="0"/></cell>)"},
       R"(h="2" v="1")",
       R"(<message_line pi="1" ph="1"/>)"},
      {"separators", {FRAGMENT}, R"(h="5" v="1">)" + FRAME_LEFT, R"(<separator pi="0"/>)"},
      {"separator lines",
       {FRAGMENT, R"(<cell h="5" v="1">)" + FRAME_LEFT + R"(<separator pi="0"/></cell>)"},
       R"(h="6" v="1")",
       R"(<separator-line pi="1" ph="5"/>)"},
      {"frame lines", {FRAGMENT}, R"(h="6" v="0")", R"(<fragment_line pi="0" ph="5" is_topleft="true" is_start="true"/>)"},
      // The life line last: each box looks for it through the chain.
      {"execution specifications", {HEAD}, R"(h="1" v="1")", R"(<execution_specification top="true"/>)", LIFE_LINE},
  };
}

void write_chain(const std::string& path, const LongChain& chain, int count)
{
  std::ofstream out(path);
  out << R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)";
  for (const auto& cell : chain.before)
    out << cell;
  out << "<cell " << chain.anchor << ">";
  for (int i = 0; i < count; ++i)
    out << chain.repeated << "\n";
  out << chain.after << "</cell></element_cells></workspace>\n";
}

// Faults: every life line of a chain walked the chain for its rectangle,
// every cell asked a chain element its index or head by walking back, every
// box searched the chain for its life line while the reader looked for rings
// of parents, every message line asked all the lines of its message whether
// it was the tip, every text walked to the chain's end and counted back.
TEST(LongChains, OpenAndDrawInATimeOfTheirLength)
{
  for (const auto& chain : chains()) {
    SCOPED_TRACE(chain.name);
    TempDir dir;
    const std::string path = dir.file("chain.xml");
    // The work of opening and drawing a chain of count elements.
    const auto open_and_draw = [&](int count) {
      write_chain(path, chain, count);
      SeqDrawKit kit;
      const uint64_t start = work_so_far(*kit.ws);
      EXPECT_TRUE(kit.ws->load(path)) << kit.ws->get_last_error();
      const uint64_t opening = work_so_far(*kit.ws) - start;
      // Every element read is kept (a walk left out of the work).
      int64_t elements = 0;
      kit.ws->get_cells()->foreach([&elements](int32_t, int32_t, const ModelElement::ElementPtr& head) {
        head->foreach([&elements](const ModelElement::ElementPtr&) { ++elements; });
        return true;
      });
      EXPECT_GE(elements, count);
      const uint64_t drawn_from = work_so_far(*kit.ws);
      CellRange whole_cells = *kit.ws->get_cells()->get_exists_range();
      whole_cells.start = {0, 0};
      const Rectangle whole = kit.ws->grid->get_range_rect(whole_cells);
      const auto image = kit.export_png(whole, dir, "chain.png");
      EXPECT_TRUE(image && image->get_width() > 0);
      return opening + work_so_far(*kit.ws) - drawn_from;
    };
    // Four times the chain does about four times the work (a little more
    // for the fixed costs of a short run); the square of its length would
    // do sixteen.
    const uint64_t shorter = open_and_draw(COUNT / 4);
    const uint64_t longer = open_and_draw(COUNT);
    EXPECT_GT(shorter, 0u);
    EXPECT_LT(longer, 6 * shorter) << "work " << shorter << ", then " << longer;
  }
}

// A life line whose first cell holds boxes of the levels -depth to depth,
// each nested in the one before, all starting and ending in that cell.
void write_nested_boxes(const std::string& path, int depth)
{
  std::ofstream out(path);
  out << R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)" << HEAD
      << R"(<cell h="1" v="1">)" << LIFE_LINE << "\n";
  for (int level = -depth; level <= depth; ++level)
    out << R"(<execution_specification role=")" << level << R"(" top="true"/>)" << "\n";
  out << "</cell></element_cells></workspace>\n";
}

// Fault: the drawer went out one level of boxes per call, so thirty
// thousand levels overflowed the stack of the sanitized build (a hundred
// thousand that of the release build). The cell is as wide and as high as
// eight units per level; a page of it at the boxes' top right corner is
// drawn, where every level shows its top edge and its left side.
TEST(LongChains, DeeplyNestedBoxesOpenAndDrawALevelAfterAnother)
{
  constexpr int DEPTH = 30000;
  TempDir dir;
  const std::string path = dir.file("nested.xml");
  write_nested_boxes(path, DEPTH);
  SeqDrawKit kit;
  ASSERT_TRUE(kit.ws->load(path)) << kit.ws->get_last_error();
  const Rectangle cell = kit.cell(1, 1);
  EXPECT_GE(cell.width, 8.0 * DEPTH);
  EXPECT_GE(cell.height, 8.0 * DEPTH);
  const double xmid = cell.get_xmid();
  // Level n's left side runs down at xmid + 2.4 + 4 (n - 1) from its top
  // edge at cell.y + 4 + 4 n: the page shows levels 995 to 1095.
  const Rectangle page{std::floor(xmid) + 3980, std::floor(cell.y) + 3950, 400, 600};
  const auto image = kit.export_png(page, dir, "nested.png");
  ASSERT_TRUE(image);
  const SeqProbe probe{image, page.x, page.y};
  for (const int level : {1000, 1001, 1050, 1090}) {
    SCOPED_TRACE(level);
    const double side = xmid + 2.4 + 4.0 * (level - 1);
    const double top = cell.y + 4.0 + 4.0 * level;
    EXPECT_TRUE(drawn(probe.vline(side, top + 100)));
    EXPECT_TRUE(blank(probe.vline(side + 2, top + 100)));
    EXPECT_TRUE(blank(probe.vline(side, top - 2)));
    EXPECT_TRUE(drawn(probe.hline(side + 2, top)));
  }
}

} // namespace
} // namespace velkaro::test
