// The sequence workspace's frame: how its elements continue over inserted
// rows and columns, what survives a removed row, and what a block cut takes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq/doc/seq_for_test.h"

namespace velkaro::test {
namespace {

std::function<bool(SeqWorkspace&)> row(int32_t index)
{
  // Captures the index by value so the operation can run after row returns.
  return [index](SeqWorkspace& ws) { return ws.insert_row(index); };
}

std::function<bool(SeqWorkspace&)> col(int32_t index)
{
  return [index](SeqWorkspace& ws) { return ws.insert_col(index); };
}

// Column 1 from the head on row 0: the given rows, each "ll" plus what
// follows it.
Lines column(const std::vector<std::string>& cells, int32_t head_row = 0)
{
  // The head comes first. Each entry then fills the next row down, so column({"", " es0T"}) yields
  // "1,0: head text^", "1,1: ll", "1,2: ll es0T".
  Lines lines{"1," + std::to_string(head_row) + ": head text^"};
  for (size_t i = 0; i < cells.size(); ++i)
    lines.push_back("1," + std::to_string(head_row + 1 + static_cast<int32_t>(i)) + ": ll" + cells[i]);
  return lines;
}

TEST(SeqWorkspaceFrame, InsertedRows)
{
  // With no range, add_lifeline stores the head on row 0 and five cells on rows 1 to 5.
  const auto life = [](SeqWorkspace& ws) { ASSERT_TRUE(ws.add_lifeline({1, 0})); };
  // A run of level 0 on rows 2 to 4 of a life line of six cells.
  const auto run = [](SeqWorkspace& ws) {
    const CellRange six = range(1, 0, 1, 6);
    // The life line gets six cells, so the run and one plain cell after it fit below.
    ASSERT_TRUE(ws.add_lifeline({1, 0}, &six));
    const CellRange r = range(1, 2, 1, 4);
    // Step 1 on a cell without boxes makes level 0. Its range from row 2 to row 4 gives the top on
    // row 2.
    ASSERT_TRUE(ws.insert_execspec({1, 2}, 1, &r, true));
  };
  const auto frame = [](SeqWorkspace& ws) { ASSERT_TRUE(ws.insert_frag(range(1, 1, 3, 3))); };
  // Row 1 between head and first cell lengthens the line to six cells. Row 0 moves the whole line
  // down and leaves it five cells long. Row 2 puts a plain cell above the run, moving the run to
  // rows 3 to 5. Rows 3 and 4 fall inside the run and lengthen it to four cells. Above a fragment
  // the whole frame moves down. Inside it, both sides gain a cell.
  const std::vector<OpCase> cases{
      {"between the head and the first cell: one cell more", life, row(1), true,
       column({"", "", "", "", "", ""}), 1},
      {"above the head: nothing", life, row(0), true, column({"", "", "", "", ""}, 1), 1},
      {"right above the first cell of a run: a plain cell", run, row(2), true,
       column({"", "", " es0T", " es0", " es0", "", ""}), 1},
      {"inside a run: one cell more", run, row(3), true, column({"", " es0T", " es0", " es0", " es0", "", ""}), 1},
      {"right above the last cell of a run: one cell more", run, row(4), true,
       column({"", " es0T", " es0", " es0", " es0", "", ""}), 1},
      {"above a fragment: nothing, not even above its top-right corner", frame, row(1), true,
       Lines{"1,2: frag text^", "2,2: fhtse", "3,2: fvs", "1,3: fvts", "3,3: fv", "1,4: fvte", "2,4: fhse",
             "3,4: fve"},
       1},
      {"inside a fragment: both sides go on", frame, row(2), true,
       Lines{"1,1: frag text^", "2,1: fhtse", "3,1: fvs", "1,2: fvt", "3,2: fv", "1,3: fvts", "3,3: fv",
             "1,4: fvte", "2,4: fhse", "3,4: fve"},
       1},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

TEST(SeqWorkspaceFrame, InsertedColumns)
{
  // Life lines on columns 1 and 4 and a message on row 2 between them,
  // going right (anchor on column 1) or left (anchor on column 4).
  const auto message = [](int32_t right) {
    // The anchor is column 1 for a rightward message and column 4 for a leftward one. The far end
    // is 5 - from, so 1 goes to 4 and 4 goes to 1.
    return [right](SeqWorkspace& ws) {
      ASSERT_TRUE(ws.add_lifeline({1, 0}));
      ASSERT_TRUE(ws.add_lifeline({4, 0}));
      int32_t r = right;
      const int32_t from = right == 1 ? 1 : 4;
      const CellRange cr = range(from, 2, 5 - from, 2);
      ASSERT_TRUE(ws.insert_message({from, 2}, r, &cr, ANY_ROLE));
    };
  };
  // The rows of the two life lines, with row 2 given.
  const auto lines = [](int32_t second, const Lines& row2) {
    // b is the column of the second life line, which is 5 once a column opens between the two and
    // 4 otherwise.
    const std::string b = std::to_string(second);
    Lines l{"1,0: head text^", b + ",0: head text^", "1,1: ll", b + ",1: ll"};
    l.insert(l.end(), row2.begin(), row2.end());
    // Rows 3 to 5 hold plain cells of both life lines, after the given row 2.
    for (int32_t y = 3; y <= 5; ++y)
      l.insert(l.end(), {"1," + std::to_string(y) + ": ll", b + "," + std::to_string(y) + ": ll"});
    return l;
  };
  // A fragment on (1, 1) to (4, 4) with a separator on row 2.
  const auto frame = [](SeqWorkspace& ws) {
    ASSERT_TRUE(ws.insert_frag(range(1, 1, 4, 4)));
    ASSERT_TRUE(ws.insert_separator({1, 2}));
  };
  // Opening a column between a message's anchor and its tip lengthens the message by one line and
  // moves the second life line to column 5. One opened beyond the tip, or left of a leftward tip,
  // only moves things. Opening a column on the fragment's left moves the frame. Opening one inside
  // it, or just before its right edge, lengthens the top, the bottom and the separator.
  const std::vector<OpCase> cases{
      {"between a rightward message's anchor and its first line", message(1), col(2), true,
       lines(5, {"1,2: ll msg> sync", "2,2: ml>", "3,2: ml>", "4,2: ml>", "5,2: ll ml>"}), 1},
      {"between two lines of a rightward message", message(1), col(3), true,
       lines(5, {"1,2: ll msg> sync", "2,2: ml>", "3,2: ml>", "4,2: ml>", "5,2: ll ml>"}), 1},
      {"right of a rightward message's tip: nothing", message(1), col(5), true,
       lines(4, {"1,2: ll msg> sync", "2,2: ml>", "3,2: ml>", "4,2: ll ml>"}), 1},
      {"between a leftward message's anchor and its first line", message(-1), col(4), true,
       lines(5, {"1,2: ll ml<", "2,2: ml<", "3,2: ml<", "4,2: ml<", "5,2: ll msg< sync"}), 1},
      {"left of a leftward message's tip: nothing", message(-1), col(1), true,
       Lines{"2,0: head text^", "5,0: head text^", "2,1: ll", "5,1: ll", "2,2: ll ml<", "3,2: ml<", "4,2: ml<",
             "5,2: ll msg< sync", "2,3: ll", "5,3: ll", "2,4: ll", "5,4: ll", "2,5: ll", "5,5: ll"},
       1},
      {"left of a fragment: nothing", frame, col(1), true,
       Lines{"2,1: frag text^", "3,1: fhts", "4,1: fhte", "5,1: fvs", "2,2: fvts sp", "3,2: spl", "4,2: spl",
             "5,2: fv spl", "2,3: fvt", "5,3: fv", "2,4: fvte", "3,4: fhs", "4,4: fhe", "5,4: fve"},
       1},
      {"inside a fragment: top, bottom and separator go on", frame, col(2), true,
       Lines{"1,1: frag text^", "2,1: fht", "3,1: fhts", "4,1: fhte", "5,1: fvs", "1,2: fvts sp", "2,2: spl",
             "3,2: spl", "4,2: spl", "5,2: fv spl", "1,3: fvt", "5,3: fv", "1,4: fvte", "2,4: fh", "3,4: fhs",
             "4,4: fhe", "5,4: fve"},
       1},
      {"right before the right edge: the corners carry top and bottom on", frame, col(4), true,
       Lines{"1,1: frag text^", "2,1: fhts", "3,1: fhte", "4,1: fht", "5,1: fvs", "1,2: fvts sp", "2,2: spl",
             "3,2: spl", "4,2: spl", "5,2: fv spl", "1,3: fvt", "5,3: fv", "1,4: fvte", "2,4: fhs", "3,4: fhe",
             "4,4: fh", "5,4: fve"},
       1},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

TEST(SeqWorkspaceFrame, RemovedRows)
{
  // The same six-cell life line with a level-0 run on rows 2 to 4 as in InsertedRows.
  const auto run = [](SeqWorkspace& ws) {
    const CellRange six = range(1, 0, 1, 6);
    ASSERT_TRUE(ws.add_lifeline({1, 0}, &six));
    const CellRange r = range(1, 2, 1, 4);
    ASSERT_TRUE(ws.insert_execspec({1, 2}, 1, &r, true));
  };
  // Removing the run's first row leaves a two-cell run whose first cell takes the top flag, and
  // the line goes from six cells to five. Removing the head's row takes the whole life line, so
  // the dump is empty. The fragment case is refused, so its bottom edge and the fragment stay.
  const std::vector<OpCase> cases{
      {"the first row of a run: the next cell becomes its first", run,
       [](SeqWorkspace& ws) { return ws.remove_row(2); }, true, column({"", " es0T", " es0", "", ""}), 1},
      {"a middle row of a run", run, [](SeqWorkspace& ws) { return ws.remove_row(3); }, true,
       column({"", " es0T", " es0", "", ""}), 1},
      {"the head's row takes the whole life line", run, [](SeqWorkspace& ws) { return ws.remove_row(0); }, true,
       Lines{}, 1},
      {"the row of a fragment's bottom edge stays, and so does the fragment",
       [](SeqWorkspace& ws) { ASSERT_TRUE(ws.insert_frag(range(1, 1, 3, 3))); },
       [](SeqWorkspace& ws) { return ws.remove_row(3); }, false, std::nullopt, 0},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

TEST(SeqWorkspaceFrame, RangeCutTargets)
{
  // copy is range_cut_target's answer when the second argument is false. rows and cols are its
  // answers when that argument is true, with the vertical and horizontal direction.
  struct Case {
    ElementPtr elm;
    bool copy, rows, cols;
  };
  // A separate message used only as the parent of the text in the owned-text case.
  const auto msg = SeqMessage::create();
  const std::vector<Case> cases{
      {SeqLifeHead::create(), true, true, true},
      {SeqTextElement::create(), true, true, true},
      {SeqMessage::create(), true, true, true},
      {SeqFragment::create(), true, true, true},
      {SeqMsgLine::create(), false, true, false},
      {SeqLifeLine::create(), false, false, true},
      {SeqExecSpec::create(), false, false, true},
      {SeqMsgType::create(), false, false, false},
      // A block moves a fragment's frame and separators cell by cell, so
      // that a fragment stretches and shrinks with it.
      {SeqFragLine::create(), false, true, true},
      {SeqSeparator::create(), false, true, true},
      {SeqSepLine::create(), false, true, true},
      // A text that belongs to an element goes with it in a block.
      {SeqTextElement::create_with_parent(msg), true, false, false},
      {ModelTextElement::create(), false, false, false},
  };
  const auto ws = test::new_ws();
  for (const auto& c : cases) {
    // The element's type name is printed on a failure, so the failing row of the table can be
    // found.
    EXPECT_EQ(ws->range_cut_target(*c.elm, false, CellDir::v), c.copy) << c.elm->get_type_name();
    EXPECT_EQ(ws->range_cut_target(*c.elm, true, CellDir::v), c.rows) << c.elm->get_type_name();
    EXPECT_EQ(ws->range_cut_target(*c.elm, true, CellDir::h), c.cols) << c.elm->get_type_name();
  }
}

TEST(SeqWorkspaceFrame, CopyingARangeTakesHeadsTextsMessagesAndFragments)
{
  const auto ws = test::new_ws();
  ASSERT_TRUE(ws->add_lifeline({1, 0}));
  // With no range, the execution specification takes the single cell (1, 2).
  ASSERT_TRUE(ws->insert_execspec({1, 2}, 1, nullptr, true));
  int32_t right = 1;
  const CellRange r = range(1, 3, 3, 3);
  // The message runs from (1, 3) on the life line to (3, 3).
  ASSERT_TRUE(ws->insert_message({1, 3}, right, &r, ANY_ROLE));
  ASSERT_TRUE(ws->insert_frag(range(5, 0, 7, 2)));
  ws->clear_in_process();
  // The yank position starts at the grid's maximum on both axes; range_cut moves it to the place
  // of what it takes.
  CellPos yank{CellPos::MAX, CellPos::MAX};
  // The range covers the whole fixture, copying with no row or column cut.
  const auto copies = ws->range_cut(yank, range(0, 0, 9, 9), false, false, CellDir::v);
  std::vector<std::string> names;
  for (const auto& c : copies)
    names.emplace_back(c->get_type_name());
  // The message and the texts come along as descendants of the head and
  // the fragment.
  EXPECT_EQ(names, (std::vector<std::string>{"SeqLifeHead", "SeqFragment"}));
  // A range holding only the message takes it alone, without the life line.
  yank = {CellPos::MAX, CellPos::MAX};
  // A one-row range on the message's cells holds none of the life line's head.
  const auto alone = ws->range_cut(yank, range(1, 3, 3, 3), false, false, CellDir::v);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_STREQ(alone[0]->get_type_name(), "SeqMessage");
  // The yank position comes back as the message's anchor cell.
  EXPECT_EQ(yank, (CellPos{1, 3}));
}

} // namespace
} // namespace velkaro::test
