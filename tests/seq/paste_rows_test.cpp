// Rows of messages selected below the life heads, copied or cut and pasted
// with the keys a user types: the block's top-left cell is its origin,
// wherever the cursor ended the selection, so the messages land on the life
// lines of their own columns further down, and a cut pasted back where it
// was gives the document before the cut, byte for byte.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq/seq_modes_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// A labelled text at cell of the message there.
void label(SeqWorkspace& ws, const CellPos& cell, const std::string& words)
{
  ASSERT_TRUE(ws.add_text(cell));
  const auto text = at<SeqTextElement>(ws, cell.x, cell.y);
  ASSERT_TRUE(text);
  text->set_text(words);
  ws.may_updated(text);
  ws.clear_in_process();
}

// Life lines A at column 1 and B at column 3 from row 0 down to row 12, and
// a synchronous message A to B labelled "m1" on row 2.
void two_life_lines_and_a_call(SeqWorkspace& ws)
{
  life_line(ws, 1, 0, 12);
  life_line(ws, 3, 0, 12);
  ASSERT_TRUE(add_message(ws, 1, 2, CellRange{{1, 2}, {3, 2}}));
  label(ws, {2, 2}, "m1");
}

// The dump lines of row y.
std::vector<std::string> row_of(const std::vector<std::string>& dump, int32_t y)
{
  std::vector<std::string> row;
  const std::string suffix = "," + std::to_string(y) + ":";
  for (const auto& line : dump)
    if (line.find(suffix) != std::string::npos && line.find(suffix) == line.find(','))
      row.push_back(line.substr(line.find(':')));
  return row;
}

struct RowSelection {
  std::string name;
  CellPos from;
  std::string keys;
};

// Before, the origin was the nearer of the cursor and the top-left element:
// selected rightwards (the cursor ending on the block's far side), the row
// pasted one column left of its life lines and was refused ("the life-line
// cell at (1, 5) is in the way, and it goes only with the life line at
// (1, 0), outside the pasted cells"), and a cut could not be pasted back.
TEST(SeqPasteRows, ARowOfMessagesPastesOntoItsOwnLifeLinesHoweverItWasSelected)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<RowSelection> cases{
      {"selected rightwards", {0, 2}, "vllll"},
      {"selected leftwards", {4, 2}, "vhhhh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    two_life_lines_and_a_call(*kit.ws);
    const std::string before = kit.doc();
    const auto cells = kit.cells();
    kit.go(c.from.x, c.from.y);
    kit.keys(c.keys + "y");
    kit.go(0, 5);
    kit.keys("p");
    EXPECT_TRUE(kit.command_bar->refusals.empty()) << kit.command_bar->refusals.back();
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_EQ(row_of(kit.cells(), 5), row_of(cells, 2));
    const auto message = at<SeqMessage>(*kit.ws, 1, 5);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->get_ll(), at<SeqLifeLine>(*kit.ws, 1, 5)) << "it starts from A's cell";
    EXPECT_EQ(message->get_tip(), at<SeqMsgLine>(*kit.ws, 3, 5));
    EXPECT_EQ(at<SeqTextElement>(*kit.ws, 2, 5)->get_text(), "m1");
    kit.expect_reads_back_alike("pasted three rows lower");
    kit.undo(1);
    EXPECT_EQ(kit.doc(), before);
  }
}

TEST(SeqPasteRows, ACutRowPastedBackWhereItWasGivesTheDocumentBeforeTheCut)
{
  VELKARO_REQUIRE_GTK();
  for (const auto& c : std::vector<RowSelection>{{"selected rightwards", {0, 2}, "vllll"},
                                                 {"selected leftwards", {4, 2}, "vhhhh"}}) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    two_life_lines_and_a_call(*kit.ws);
    const std::string before = kit.doc();
    kit.go(c.from.x, c.from.y);
    kit.keys(c.keys + "x");
    EXPECT_FALSE(at<SeqMessage>(*kit.ws, 1, 2));
    kit.go(0, 2);
    kit.keys("p");
    EXPECT_TRUE(kit.command_bar->refusals.empty()) << kit.command_bar->refusals.back();
    EXPECT_EQ(kit.doc(), before);
    kit.expect_reads_back("pasted back");
  }
}

// A login flow of 25 messages between four life lines, one every other
// row: calls to the right, replies to the left and self messages. Two rows
// of it, a reply and the self message after it, cut and pasted three and
// eleven rows lower, where they land between the rows of other messages,
// and back where they were.
TEST(SeqPasteRows, TwoRowsOfALoginFlowPasteLowerDownTheSameLifeLinesAndBack)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  for (const int32_t x : {1, 3, 5, 7})
    life_line(*kit.ws, x, 0, 60);
  for (int32_t i = 0; i < 25; ++i) {
    const int32_t y = 2 + 2 * i;
    const int32_t from = 1 + 2 * (i % 3);
    switch (i % 4) {
    case 0:
    case 1:
      ASSERT_TRUE(add_message(*kit.ws, from, y, CellRange{{from, y}, {from + 2, y}})) << y;
      break;
    case 2:
      ASSERT_TRUE(add_message(*kit.ws, from + 2, y, CellRange{{from + 2, y}, {from, y + 2}})) << y;
      break;
    default:
      ASSERT_TRUE(add_message(*kit.ws, from, y, CellRange{{from, y}, {from, y}})) << y;
      break;
    }
  }
  const std::string before = kit.doc();
  const auto cells = kit.cells();
  // Rows 6 (a reply) and 8 (a self message).
  ASSERT_TRUE(at<SeqMessage>(*kit.ws, 7, 6));
  ASSERT_TRUE(at<SeqMessage>(*kit.ws, 1, 8));
  kit.go(0, 6);
  kit.keys(select_keys(9, 3) + "x");
  EXPECT_FALSE(at<SeqMessage>(*kit.ws, 7, 6));
  const std::string cut = kit.doc();
  for (const int32_t down : {3, 11}) {
    SCOPED_TRACE(down);
    kit.go(0, 6 + down);
    kit.keys("p");
    EXPECT_TRUE(kit.command_bar->refusals.empty()) << kit.command_bar->refusals.back();
    for (const int32_t y : {6, 8})
      EXPECT_EQ(row_of(kit.cells(), y + down), row_of(cells, y)) << y;
    kit.expect_reads_back_alike("pasted lower");
    kit.undo(1);
    EXPECT_EQ(kit.doc(), cut);
  }
  kit.go(0, 6);
  kit.keys("p");
  EXPECT_TRUE(kit.command_bar->refusals.empty()) << kit.command_bar->refusals.back();
  EXPECT_EQ(kit.doc(), before);
}

// A fragment with another nested on its separator row (the inner one's top
// edge running along the separator, as a file may hold them; the editor's
// own edits lay no separator along a frame's edge), the outer one cut by
// its frame: its separator cannot be put back along the inner one's edge,
// so the paste back is refused whole, saying why, and "u" brings the cut
// back. The inner fragment and its label stay as they were throughout.
TEST(SeqPasteRows, AFragmentAroundOneNestedOnItsSeparatorRowIsNotPastedInPart)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  add_fragment_nested_on_separator(*kit.ws, 14);
  const std::string before = kit.doc();
  kit.go(1, 16);
  kit.keys("x");
  ASSERT_FALSE(at<SeqFragment>(*kit.ws, 1, 14));
  ASSERT_TRUE(at<SeqFragment>(*kit.ws, 3, 17));
  EXPECT_TRUE(at<SeqTextElement>(*kit.ws, 3, 17)) << "the cut leaves the inner fragment's label";
  const std::string cut = kit.doc();
  kit.go(1, 14);
  kit.keys("p");
  EXPECT_EQ(kit.doc(), cut);
  ASSERT_FALSE(kit.command_bar->refusals.empty());
  EXPECT_EQ(kit.command_bar->refusals.back(),
            "Nothing is pasted: the fragment at (3, 17) is in the way, and it goes only with the frame line at "
            "(3, 18), outside the pasted cells.");
  EXPECT_EQ(kit.undo_steps(), 1u);
  kit.keys("u");
  EXPECT_EQ(kit.doc(), before);
}

} // namespace
} // namespace velkaro::test
