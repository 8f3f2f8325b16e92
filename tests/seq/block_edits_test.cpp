// Blocks of the select-cell mode and pastes over occupied cells, on the
// large generated diagram and on small ones, as a user keys them: nothing
// outside what the user selected or covers is lost, every element keeps
// its parts and labels (the saved document reads back as the same
// document), and a refusal changes nothing, records no step and says why.

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq/seq_modes_for_test.h"
#include "seq_diagram.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

using Cols = SeqDiagramColumns;

// How many elements of each type the document holds.
std::map<std::string, int> census(ModelWorkspace& ws)
{
  std::map<std::string, int> counts;
  ws.get_cells()->foreach([&](int32_t, int32_t, const ElementPtr& head) {
    head->foreach([&](const ElementPtr& e) { ++counts[e->get_type_name()]; });
    return true;
  });
  return counts;
}

// The kit's document becomes the generated diagram of n messages, saved.
void generate(SeqKit& kit, int n)
{
  seq_generate_diagram(*kit.ws, n);
  kit.ws->clear_in_process();
  kit.ws->modified = false;
}

// Yanks the block of columns x rows at from and pastes it at to, by keys.
void yank_and_paste(SeqKit& kit, const CellPos& from, int columns, int rows, const CellPos& to)
{
  kit.go(from.x, from.y);
  kit.keys(select_keys(columns, rows));
  kit.keys("y");
  kit.go(to.x, to.y);
  kit.keys("p");
}

// yank_and_paste(), refused: the document as it was, no step recorded, and
// alert ("" for none) as the command bar's latest refusal.
void expect_paste_refused(SeqKit& kit, const CellPos& from, int columns, int rows, const CellPos& to,
                          const std::string& alert)
{
  const std::string before = kit.doc();
  yank_and_paste(kit, from, columns, rows, to);
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
  EXPECT_EQ(kit.command_bar->refusals.empty() ? "" : kit.command_bar->refusals.back(), alert);
}

struct RefusedBlock {
  std::string name;
  CellPos cursor;
  int columns;
  int rows;
  std::string key;
  std::string alert;
};

// One selected cell among the message lines and texts of the large
// diagram's first rows, and a 3 x 4 block among its life lines, cannot open
// or close cells without tearing what crosses them: before, such a block
// deleted both fragments of the first rows and moved message labels a row
// away from their arrows.
TEST(SeqBlocks, ABlockThatWouldTearAnElementApartChangesNothingAndSaysWhy)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<RefusedBlock> cases{
      {"one cell, insert", {3, 4}, 1, 1, "i",
       "No cells are opened there: the message at (14, 4) reaches outside the block's columns."},
      {"one cell, append", {3, 4}, 1, 1, "a",
       "No cells are opened there: the message at (2, 5) reaches outside the block's columns."},
      {"3 x 4, insert", {1, 3}, 3, 4, "i",
       "No cells are opened there: the fragment at (1, 2) reaches outside the block's columns."},
      {"3 x 4, delete", {1, 3}, 3, 4, "dd",
       "The block is not deleted: the fragment at (1, 2) reaches outside the block's columns."},
  };
  SeqKit kit;
  generate(kit, 500);
  const std::string before = kit.doc();
  LogCapture log;
  // A refused block changes nothing: the cases run one after another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit.keys("<Esc>");
    kit.go(c.cursor.x, c.cursor.y);
    kit.keys(select_keys(c.columns, c.rows));
    kit.keys(c.key);
    EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), 0u);
    EXPECT_FALSE(kit.ws->modified);
    ASSERT_FALSE(kit.command_bar->refusals.empty());
    EXPECT_EQ(kit.command_bar->refusals.back(), c.alert);
    EXPECT_EQ(log.criticals, LogCapture::Lines{});
  }
}

// Rows opened across the whole width of the large diagram inside its first
// fragments: the life lines, their boxes and the frames stretch over the
// new row, everything below it moves down whole with its labels, and
// nothing is lost. Closing the new row again gives the diagram back.
TEST(SeqBlocks, RowsOpenedAcrossTheWholeDiagramKeepEveryElementWhole)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  generate(kit, 60);
  const std::string before = kit.doc();
  const auto counts = census(*kit.ws);
  kit.go(0, 4);
  kit.keys(select_keys(Cols::ALT_RIGHT + 1, 2));
  kit.keys("i");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.undo_steps(), 1u);
  auto grown = census(*kit.ws);
  // Two new cells for each life line and for each edge of the two frames
  // and the box crossing the rows: nothing else comes, nothing goes.
  for (const char* kind : {"SeqLifeHead", "SeqMessage", "SeqMsgType", "SeqMsgLine", "SeqFragment",
                           "SeqSeparator", "SeqSepLine", "SeqTextElement"})
    EXPECT_EQ(grown[kind], counts.at(kind)) << kind;
  EXPECT_EQ(grown["SeqLifeLine"], counts.at("SeqLifeLine") + 2 * Cols::LIFE_LINES);
  EXPECT_EQ(grown["SeqFragLine"], counts.at("SeqFragLine") + 2 * 4);
  EXPECT_GT(grown["SeqExecSpec"], counts.at("SeqExecSpec"));
  kit.expect_reads_back_alike("rows opened");

  kit.go(0, 4);
  kit.keys(select_keys(Cols::ALT_RIGHT + 1, 2));
  kit.keys("dd");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(census(*kit.ws), counts);
  kit.expect_reads_back_alike("rows closed");
  kit.undo(2);
  EXPECT_EQ(kit.doc(), before);
}

// Columns closed between two life lines over their whole height: the life
// line on the right moves left, and both messages between them shrink, the
// one going left keeping its tip on the first life line. Before, the
// message going left moved whole, its tip out of the grid, and the block
// was refused.
TEST(SeqBlocks, ColumnsClosedBetweenLifeLinesShrinkTheMessagesEitherWay)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  add_two_life_lines(*kit.ws);
  const std::string before = kit.doc();
  kit.go(2, 1);
  kit.keys("<C-space>");
  kit.keys(select_keys(2, 7));
  kit.keys("dd");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_TRUE(at<SeqLifeHead>(*kit.ws, 3, 1));
  EXPECT_TRUE(at<SeqTextElement>(*kit.ws, 6, 2));
  const auto right = at<SeqMessage>(*kit.ws, 1, 3, 1);
  const auto left = at<SeqMessage>(*kit.ws, 3, 5, -1);
  ASSERT_TRUE(right);
  ASSERT_TRUE(left);
  EXPECT_EQ(right->get_tip(), at<SeqMsgLine>(*kit.ws, 3, 3));
  EXPECT_EQ(left->get_tip(), at<SeqMsgLine>(*kit.ws, 1, 5));
  EXPECT_TRUE(at<SeqMsgLine>(*kit.ws, 2, 3));
  EXPECT_TRUE(at<SeqMsgLine>(*kit.ws, 2, 5));
  EXPECT_FALSE(at<SeqMsgLine>(*kit.ws, 4, 3));
  EXPECT_FALSE(at<SeqMsgLine>(*kit.ws, 4, 5));
  kit.expect_reads_back_alike("columns closed");
  kit.keys("u");
  EXPECT_EQ(kit.doc(), before);
}

// The random script's keys "tm vljjjl" and "i" on its small diagram: the
// block would take the box and the message of the first life line away
// from the message lines crossing it. Before, the insert went through and
// left texts whose saved parent was no more in the document.
TEST(SeqBlocks, TheRandomScriptsBlockOverAMessageIsRefused)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  add_two_life_lines(*kit.ws);
  add_fragment(*kit.ws, 0, 9, 6, 12);
  ASSERT_TRUE(kit.ws->insert_separator({0, 11}));
  kit.ws->clear_in_process();
  const std::string before = kit.doc();
  kit.go(1, 3);
  kit.keys("tm");
  kit.keys("vljjjl");
  kit.keys("i");
  EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
  EXPECT_EQ(kit.doc(), before);
  ASSERT_FALSE(kit.command_bar->refusals.empty());
  EXPECT_EQ(kit.command_bar->refusals.back(),
            "No cells are opened there: the message at (1, 3) reaches outside the block's columns.");
  kit.expect_reads_back_alike("tm vljjjli");
}

struct StopCase {
  std::string name;
  CellPos cursor;
  bool vertical;
  std::string keys;
  // The life line's cells afterwards, from its first: "ll", or "ll!" for a
  // stopped one.
  std::vector<std::string> cells;
};

// Rows closed by dd, in the cell mode or over a selection, that take the
// stopped last cell of a life line: the stop goes on to the new last cell,
// as a life line shortened in the range mode keeps it. Before, the life
// line lost its stop. Columns closed in a vertical context take the life
// line whole.
TEST(SeqBlocks, RowsClosedOverTheLastCellOfALifeLineKeepItsStop)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<StopCase> cases{
      {"dd on the last row", {1, 4}, false, "dd", {"ll", "ll", "ll!"}},
      {"dd on a middle row", {1, 2}, false, "dd", {"ll", "ll", "ll!"}},
      {"a selected last cell closed", {1, 4}, false, "vdd", {"ll", "ll", "ll!"}},
      {"the last two rows closed", {1, 3}, false, "vjdd", {"ll", "ll!"}},
      {"the last rows closed across the box", {0, 2}, false, "vllljjdd", {"ll!"}},
      {"the column closed", {1, 3}, true, "dd", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    const auto head = life_line(*kit.ws, 1, 0, 4, true);
    const CellRange run = range(1, 2, 1, 3);
    ASSERT_TRUE(add_exec_spec(*kit.ws, 1, 2, 1, &run));
    const std::string before = kit.doc();
    if (c.vertical)
      kit.ctx->set_now_dir(CellDir::v);
    kit.go(c.cursor.x, c.cursor.y);
    kit.keys(c.keys);
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    std::vector<std::string> cells;
    for (int32_t y = 1; const auto ll = at<SeqLifeLine>(*kit.ws, 1, y); ++y)
      cells.push_back(ll->has_stop ? "ll!" : "ll");
    EXPECT_EQ(cells, c.cells);
    kit.expect_reads_back_alike(c.name);
    kit.undo(1);
    EXPECT_EQ(kit.doc(), before);
    kit.redo(1);
    kit.expect_reads_back_alike(c.name + ", redone");
  }
}

// A fragment nested on the separator row of another: the outer one over
// columns 1 to 6 and rows 1 to 8 with its separator on row 4, the inner
// one over columns 3 to 5 and rows 4 to 7; life lines A and B cross both.
void nested_on_separator(SeqWorkspace& ws) { add_fragment_nested_on_separator(ws, 1); }

struct LineLikeBlock {
  std::string name;
  bool vertical;
  // The block of columns x rows from the cursor, and its key.
  CellPos cursor;
  int columns;
  int rows;
  std::string key;
  // The line edits that make the same change, keyed at line_at.
  CellPos line_at;
  std::string line_keys;
};

// Blocks across the whole width (height) of the nested fragments open and
// close rows (columns) as the line edits do, and are undone to the start.
// Before, each was refused, naming a fragment "at (-1, -1)": the block
// pasted its elements back one after the other, and the inner fragment's
// top edge found the separator already on its cell.
TEST(SeqBlocks, ABlockAcrossNestedFragmentsDoesWhatTheLineEditsDo)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<LineLikeBlock> cases{
      {"a row opened", false, {1, 2}, 6, 1, "i", {1, 2}, "O"},
      {"a row appended", false, {1, 2}, 6, 1, "a", {1, 2}, "o"},
      {"a row closed", false, {1, 2}, 6, 1, "dd", {1, 2}, "dd"},
      {"two rows opened", false, {1, 5}, 6, 2, "i", {1, 5}, "OO"},
      {"two rows closed", false, {1, 2}, 6, 2, "dd", {1, 2}, "dddd"},
      {"a column opened", true, {3, 0}, 1, 10, "i", {3, 0}, "O"},
      {"a column appended", true, {3, 0}, 1, 10, "a", {3, 0}, "o"},
      {"a column closed", true, {2, 0}, 1, 10, "dd", {2, 0}, "dd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string by_lines;
    {
      SeqKit kit;
      nested_on_separator(*kit.ws);
      if (c.vertical)
        kit.keys("<C-space>");
      kit.go(c.line_at.x, c.line_at.y);
      kit.keys(c.line_keys);
      by_lines = kit.doc();
    }
    SeqKit kit;
    nested_on_separator(*kit.ws);
    const std::string before = kit.doc();
    if (c.vertical)
      kit.keys("<C-space>");
    kit.go(c.cursor.x, c.cursor.y);
    kit.keys(select_keys(c.columns, c.rows));
    kit.keys(c.key);
    expect_block_as_lines(kit, before, by_lines, c.name);
  }
}

// The same blocks over the fragments' columns alone, a text standing
// beside them below the block: the block moves what lies in its columns,
// its elements landing on each other's cells in whatever order they come,
// and leaves the text where it is. Before, each was refused.
TEST(SeqBlocks, ABlockOverNestedFragmentsBesideATextMovesItsColumnsOnly)
{
  VELKARO_REQUIRE_GTK();
  for (const std::string key : {"i", "a", "dd"}) {
    SCOPED_TRACE(key);
    SeqKit kit;
    nested_on_separator(*kit.ws);
    put(*kit.ws, SeqTextElement::create_with_text(nullptr, "beside"), 9, 6);
    kit.ws->clear_in_process();
    const std::string before = kit.doc();
    kit.go(1, 2);
    kit.keys(select_keys(6, 1));
    kit.keys(key);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{});
    EXPECT_EQ(kit.main_window->alerts, std::vector<std::string>{});
    const int32_t top = key == "dd" ? 3 : 5;
    EXPECT_TRUE(at<SeqFragment>(*kit.ws, 3, top));
    EXPECT_TRUE(at<SeqSepLine>(*kit.ws, 3, top));
    EXPECT_TRUE(at<SeqTextElement>(*kit.ws, 9, 6));
    kit.expect_reads_back_alike(key);
    kit.keys("u");
    EXPECT_EQ(kit.doc(), before);
  }
}

// A paste removes what stands in its way only when all that goes with it
// lies inside the cells the paste covers; otherwise nothing is pasted, no
// step is recorded and the command bar says why.
TEST(SeqPaste, WhatStandsInTheWayGoesOnlyWhenItLiesInsideThePastedCells)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  life_line(*kit.ws, 1, 1, 6);
  const CellRange run = range(1, 3, 1, 4);
  ASSERT_TRUE(add_exec_spec(*kit.ws, 1, 3, 1, &run));
  put(*kit.ws, SeqTextElement::create_with_text(nullptr, "note"), 8, 2);
  put(*kit.ws, SeqTextElement::create_with_text(nullptr, "other"), 8, 6);
  kit.ws->clear_in_process();
  const std::string before = kit.doc();
  kit.go(8, 2);
  kit.keys("y");
  // On a life line's cell: its cut would take the cells below with it.
  kit.go(1, 4);
  kit.keys("p");
  EXPECT_EQ(kit.doc(), before);
  EXPECT_EQ(kit.undo_steps(), 0u);
  ASSERT_FALSE(kit.command_bar->refusals.empty());
  EXPECT_EQ(kit.command_bar->refusals.back(),
            "Nothing is pasted: the life-line cell at (1, 4) is in the way, and it goes only with the life line at "
            "(1, 1), outside the pasted cells.");
  // Over a free text, which lies inside the pasted cell: replaced.
  kit.go(8, 6);
  kit.keys("p");
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_EQ(at<SeqTextElement>(*kit.ws, 8, 6)->get_text(), "note");
  // On empty cells.
  kit.go(10, 10);
  kit.keys("p");
  EXPECT_EQ(kit.undo_steps(), 2u);
  EXPECT_EQ(at<SeqTextElement>(*kit.ws, 10, 10)->get_text(), "note");
  kit.expect_reads_back_alike("pasted");
}

// Frames never cross, pasted ones neither: a fragment yanked and pasted
// where its frame would cross another one is refused, the command bar
// naming that frame, and nothing changes; pasted nested in a frame, apart
// from one, or with the frame it was nested in, it lands, and the saved
// document reads back alike. Before, the paste one row up across the
// nested fragment went through, as the random scripts found.
TEST(SeqPaste, APastedFrameLiesNestedOrApart)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    // The block yanked, from its top-left cell, and where it is pasted.
    CellPos from;
    int columns;
    int rows;
    CellPos to;
    // The frames pasted: their top-left corners afterwards; none when refused.
    std::vector<CellPos> pasted;
    const char* refusal;
  };
  // An outer fragment over (1, 1) to (12, 10), the one nested in it over
  // (3, 3) to (6, 6), and a small one apart over (16, 1) to (18, 3).
  const Case cases[] = {
    {"the nested one a row up and a column right, across itself", {3, 3}, 1, 1, {4, 2}, {},
     "Nothing is pasted: the frame of the fragment at (3, 3) is in the way."},
    {"the small one across the nested one", {16, 1}, 1, 1, {2, 4}, {},
     "Nothing is pasted: the frame of the fragment at (3, 3) is in the way."},
    {"the small one across the outer one's edge", {16, 1}, 1, 1, {11, 5}, {},
     "Nothing is pasted: the frame of the fragment at (1, 1) is in the way."},
    {"the nested one across the small one", {3, 3}, 1, 1, {14, 2}, {},
     "Nothing is pasted: the frame of the fragment at (16, 1) is in the way."},
    {"the small one nested in the outer one, apart from the other", {16, 1}, 1, 1, {8, 2}, {{8, 2}}, ""},
    {"the small one apart from every frame", {16, 1}, 1, 1, {16, 5}, {{16, 5}}, ""},
    {"the outer one with the nested one, below", {1, 1}, 3, 3, {1, 12}, {{1, 12}, {3, 14}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    add_fragment(*kit.ws, 1, 1, 12, 10);
    add_fragment(*kit.ws, 3, 3, 6, 6);
    add_fragment(*kit.ws, 16, 1, 18, 3);
    kit.ws->clear_in_process();
    const std::string before = kit.doc();
    if (c.pasted.empty()) {
      expect_paste_refused(kit, c.from, c.columns, c.rows, c.to, c.refusal);
      continue;
    }
    yank_and_paste(kit, c.from, c.columns, c.rows, c.to);
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_TRUE(kit.command_bar->refusals.empty());
    for (const CellPos& corner : c.pasted)
      EXPECT_TRUE(at<SeqFragment>(*kit.ws, corner.x, corner.y)) << corner.to_string();
    EXPECT_EQ(crossing_frames(*kit.ws), "");
    kit.expect_reads_back_alike(c.name);
    const auto read = ModelWorkspace::create<SeqWorkspace>();
    std::string error;
    ASSERT_TRUE(load_text(*read, kit.doc(), &error)) << error;
    EXPECT_EQ(crossing_frames(*read), "") << "as saved";
    kit.undo(1);
    EXPECT_EQ(kit.doc(), before);
  }
}

// Three life lines at columns 1, 5 and 9, heads in row 1 and cells down to
// row 15, the last one stopped; a box on the second over rows 3 to 5; a
// call from the first to the second in row 3 labelled "ask", an answer back
// in row 5 labelled "tell"; a free text "note" at (12, 2).
void conversation(SeqWorkspace& ws)
{
  life_line(ws, 1, 1, 14);
  life_line(ws, 5, 1, 14);
  life_line(ws, 9, 1, 14, true);
  const CellRange run = range(5, 3, 5, 5);
  ASSERT_TRUE(add_exec_spec(ws, 5, 3, 1, &run));
  ASSERT_TRUE(add_message(ws, 1, 3, range(1, 3, 5, 3)));
  ASSERT_TRUE(add_message(ws, 5, 5, range(5, 5, 1, 6)));
  for (const auto& [cell, words] : {std::pair{CellPos{2, 3}, "ask"}, std::pair{CellPos{4, 5}, "tell"}}) {
    ASSERT_TRUE(ws.add_text(cell));
    const auto text = at<SeqTextElement>(ws, cell.x, cell.y);
    text->set_text(words);
    ws.may_updated(text);
  }
  put(ws, SeqTextElement::create_with_text(nullptr, "note"), 12, 2);
  ws.clear_in_process();
}

// The cells of the life line whose head is at (x, 1), from its first: "ll",
// or "ll!" for a stopped one.
std::vector<std::string> life_line_cells(SeqWorkspace& ws, int32_t x)
{
  std::vector<std::string> cells;
  for (int32_t y = 2; const auto ll = at<SeqLifeLine>(ws, x, y); ++y) {
    EXPECT_EQ(ll->get_head(), at<SeqLifeHead>(ws, x, 1)) << "(" << x << ", " << y << ")";
    cells.push_back(ll->has_stop ? "ll!" : "ll");
  }
  return cells;
}

// The message whose line the text at (x, y) labels, or null.
std::shared_ptr<SeqMessage> label_message(SeqWorkspace& ws, int32_t x, int32_t y)
{
  const auto text = at<SeqTextElement>(ws, x, y);
  const auto line = text ? std::dynamic_pointer_cast<SeqMsgLine>(text->get_parent()) : nullptr;
  return line && line == at<SeqMsgLine>(ws, x, y) ? line->get_msg() : nullptr;
}

std::vector<std::string> whole_life_line(bool stop)
{
  std::vector<std::string> cells(14, "ll");
  if (stop)
    cells.back() = "ll!";
  return cells;
}

// The dump lines the keys added to the document, and those they took away.
std::vector<std::string> lines_not_in(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
  std::vector<std::string> out;
  for (const auto& line : a)
    if (std::find(b.begin(), b.end(), line) == b.end())
      out.push_back(line);
  return out;
}

// A stretch of the conversation (its two messages with their labels, yanked
// from the rows between the life lines) pasted further down the same life
// lines: the messages start from the life-line cells they land on, the
// labels keep to their messages, and every life line stays whole with its
// head, its cells, its box and its stop. Pasted again on the same place,
// the paste would replace its own first copy, which lies wholly inside the
// pasted cells, by one alike: the document stays as it is, and no step is
// kept. Undo and redo go back and forth, and the saved document reads back
// as the same document.
// Fault: a block over a separator's left cell copies its labels as free
// texts (the separator goes only with its fragment); pasted onto an empty
// cell, where a free text shares its cell with no other text, each took
// the place of the one before, and one of a separator's three labels came
// through, silently. A separator with one label still pastes its label.
TEST(SeqPaste, TextsPastedOntoOneCellDoNotTakeEachOthersPlaces)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    int labels;
    const char* refusal;
  };
  const Case cases[] = {
    {"three labels", 3, "Nothing is pasted: the text \"[else]\" at (6, 3) would take the place of another text pasted there."},
    {"one label", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fragment over (5, 0) to (8, 2), its separator on (5, 1).
    const CrowdedDocument doc = seq_crowded_documents(c.labels + 2).at(8);
    SeqKit kit;
    std::string error;
    ASSERT_TRUE(load_text(*kit.ws, doc.text, &error)) << error;
    if (*c.refusal) {
      expect_paste_refused(kit, {5, 1}, 2, 2, {6, 3}, c.refusal);
      continue;
    }
    yank_and_paste(kit, {5, 1}, 2, 2, {6, 3});
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_TRUE(kit.command_bar->refusals.empty());
    const auto text = at<SeqTextElement>(*kit.ws, 6, 3);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_text(), "[else]");
    EXPECT_TRUE(at<SeqTextElement>(*kit.ws, 5, 1)) << "the separator keeps its label";
  }
}

// Copies pasted together onto one cell stand there together only where the
// rule of each lets those pasted before it stay: a crowd copied from a cell
// that held more than its rules let share is not pasted at all.
// Fault: messages of one direction copied from one life-line cell were
// pasted one after the other onto one cell, each cutting the one before,
// and only the last came through, silently; so did life heads of one cell,
// and fragments of one cell, whose texts, carried by each, were weighed
// only against the cell as it was, so each cut the fragment before. A lone
// message still pastes.
TEST(SeqPaste, CopiesPastedOntoOneCellDoNotTakeEachOthersPlaces)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    // Of seq_crowded_documents(), with as many elements as its cell holds.
    size_t document;
    int crowd;
    CellPos from;
    CellPos to;
    const char* refusal;
  };
  const Case cases[] = {
    {"three messages of one direction", 3, 4, {1, 2}, {2, 4},
     "Nothing is pasted: the message at (2, 4) would take the place of another message pasted there."},
    {"three life heads", 1, 4, {1, 0}, {3, 2},
     "Nothing is pasted: the life line at (3, 2) would take the place of another life line pasted there."},
    {"three fragments, each with its text", 10, 6, {5, 0}, {7, 0},
     "Nothing is pasted: the fragment at (7, 0) would take the place of another fragment pasted there."},
    {"one message", 3, 2, {1, 2}, {2, 4}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CrowdedDocument doc = seq_crowded_documents(c.crowd).at(c.document);
    SeqKit kit;
    std::string error;
    ASSERT_TRUE(load_text(*kit.ws, doc.text, &error)) << error;
    if (*c.refusal) {
      expect_paste_refused(kit, c.from, 1, 1, c.to, c.refusal);
      continue;
    }
    yank_and_paste(kit, c.from, 1, 1, c.to);
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_TRUE(kit.command_bar->refusals.empty());
    EXPECT_TRUE(at<SeqMessage>(*kit.ws, c.to.x, c.to.y));
    EXPECT_TRUE(at<SeqMessage>(*kit.ws, c.from.x, c.from.y)) << "the message copied stays";
    kit.expect_reads_back_alike(c.name);
  }
}

// A paste puts down all it holds or nothing. The answer, whose arrow runs
// left from (5, 5) over three cells, yanked from its first cell with a
// free text beside it.
// Fault: pasted two columns from the grid's left edge, the message's lines
// would reach past it; the paste put down the text without the message,
// silently.
TEST(SeqPaste, APasteReachingOutsideTheGridPastesNothing)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellPos to;
    const char* refusal;
  };
  const Case cases[] = {
    {"two columns from the edge", {2, 17}, "Nothing is pasted: the message at (2, 17) would reach outside the grid."},
    {"four columns from the edge", {4, 17}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    conversation(*kit.ws);
    put(*kit.ws, SeqTextElement::create_with_text(nullptr, "aside"), 6, 5);
    kit.ws->clear_in_process();
    if (*c.refusal) {
      expect_paste_refused(kit, {5, 5}, 2, 1, c.to, c.refusal);
      continue;
    }
    yank_and_paste(kit, {5, 5}, 2, 1, c.to);
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_TRUE(kit.command_bar->refusals.empty());
    const auto message = at<SeqMessage>(*kit.ws, c.to.x, c.to.y);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->get_right(), -1);
    EXPECT_TRUE(at<SeqMsgLine>(*kit.ws, c.to.x - 4, c.to.y)) << "the arrow reaches the first column";
    const auto text = at<SeqTextElement>(*kit.ws, c.to.x + 1, c.to.y);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_text(), "aside");
  }
}

TEST(SeqPaste, AStretchOfAConversationPastedFurtherDownTheSameLifeLines)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  conversation(*kit.ws);
  const std::string before = kit.doc();
  const auto before_cells = kit.cells();
  yank_and_paste(kit, {1, 3}, 5, 3, {1, 9});
  EXPECT_EQ(kit.undo_steps(), 1u);
  const std::vector<std::string> added{"1,9: ll msg> sync", "2,9: ml> text^", "3,9: ml>", "4,9: ml>", "5,9: ll ml>",
                                       "1,11: ll ml<", "2,11: ml<", "3,11: ml<", "4,11: ml< text^",
                                       "5,11: ll msg< async"};
  EXPECT_EQ(lines_not_in(kit.cells(), before_cells), added);
  EXPECT_EQ(lines_not_in(before_cells, kit.cells()), (std::vector<std::string>{"1,9: ll", "5,9: ll", "1,11: ll",
                                                                                "5,11: ll"}));
  EXPECT_EQ(at<SeqMessage>(*kit.ws, 1, 9)->get_ll(), at<SeqLifeLine>(*kit.ws, 1, 9));
  EXPECT_EQ(at<SeqMessage>(*kit.ws, 5, 11)->get_ll(), at<SeqLifeLine>(*kit.ws, 5, 11));
  EXPECT_EQ(at<SeqTextElement>(*kit.ws, 2, 9)->get_text(), "ask");
  EXPECT_EQ(label_message(*kit.ws, 2, 9), at<SeqMessage>(*kit.ws, 1, 9));
  EXPECT_EQ(at<SeqTextElement>(*kit.ws, 4, 11)->get_text(), "tell");
  for (const int32_t x : {1, 5, 9})
    EXPECT_EQ(life_line_cells(*kit.ws, x), whole_life_line(x == 9)) << x;
  kit.expect_reads_back_alike("pasted further down");
  const std::string pasted = kit.doc();

  kit.keys("p");
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_EQ(kit.doc(), pasted);
  kit.undo(1);
  EXPECT_EQ(kit.doc(), before);
  kit.redo(1);
  EXPECT_EQ(kit.doc(), pasted);
  kit.expect_reads_back_alike("pasted twice, undone and redone");
}

// The same stretch pasted one life line to the right: it runs from the
// second life line to the third, each message starting from the cell it
// lands on, the answer ending on the second.
TEST(SeqPaste, AStretchPastedOnTheCellsOfOtherLifeLinesJoinsThem)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  conversation(*kit.ws);
  const std::string before = kit.doc();
  yank_and_paste(kit, {1, 3}, 5, 3, {5, 8});
  EXPECT_EQ(kit.undo_steps(), 1u);
  const auto call = at<SeqMessage>(*kit.ws, 5, 8, 1);
  const auto answer = at<SeqMessage>(*kit.ws, 9, 10, -1);
  ASSERT_TRUE(call);
  ASSERT_TRUE(answer);
  EXPECT_EQ(call->get_ll(), at<SeqLifeLine>(*kit.ws, 5, 8));
  EXPECT_EQ(answer->get_ll(), at<SeqLifeLine>(*kit.ws, 9, 10));
  EXPECT_EQ(call->get_tip(), at<SeqMsgLine>(*kit.ws, 9, 8));
  EXPECT_EQ(answer->get_tip(), at<SeqMsgLine>(*kit.ws, 5, 10));
  EXPECT_EQ(label_message(*kit.ws, 6, 8), call);
  EXPECT_EQ(label_message(*kit.ws, 8, 10), answer);
  for (const int32_t x : {1, 5, 9})
    EXPECT_EQ(life_line_cells(*kit.ws, x), whole_life_line(x == 9)) << x;
  kit.expect_reads_back_alike("pasted on the next life lines");
  kit.undo(1);
  EXPECT_EQ(kit.doc(), before);
}

// A life line yanked with its head (which copies it whole, its stop too)
// and pasted into a free column between two others: the messages between
// those cross it, and so do the top and bottom edges of a fragment around
// them; they share its cells as messages and edges cross life lines
// anywhere, and the document reads back alike. Pasted where the right edge
// of the fragment stands, it is refused: a frame goes only whole.
TEST(SeqPaste, ALifeLinePastedAcrossMessagesAndFrameEdges)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  conversation(*kit.ws);
  add_fragment(*kit.ws, 0, 8, 10, 11);
  const std::string before = kit.doc();
  yank_and_paste(kit, {9, 1}, 1, 1, {3, 1});
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_TRUE(at<SeqLifeHead>(*kit.ws, 3, 1));
  EXPECT_EQ(life_line_cells(*kit.ws, 3), whole_life_line(true));
  EXPECT_EQ(at<SeqMsgLine>(*kit.ws, 3, 3)->get_msg(), at<SeqMessage>(*kit.ws, 1, 3));
  EXPECT_EQ(at<SeqMsgLine>(*kit.ws, 3, 5)->get_msg(), at<SeqMessage>(*kit.ws, 5, 5));
  EXPECT_TRUE(at<SeqFragLine>(*kit.ws, 3, 8));
  EXPECT_TRUE(at<SeqFragLine>(*kit.ws, 3, 11));
  for (const int32_t x : {1, 5, 9})
    EXPECT_EQ(life_line_cells(*kit.ws, x), whole_life_line(x == 9)) << x;
  kit.expect_reads_back_alike("a life line pasted across messages and edges");
  kit.undo(1);
  EXPECT_EQ(kit.doc(), before);
  expect_paste_refused(kit, {9, 1}, 1, 1, {10, 1},
                       "Nothing is pasted: the frame line at (10, 8) is in the way, and it goes only with the fragment "
                       "at (0, 8), outside the pasted cells.");
}

struct RefusedPaste {
  std::string name;
  CellPos from;
  int columns;
  int rows;
  CellPos to;
  std::string alert;
};

// A paste never cuts a life line short or in two: a life-line cell in the
// way goes only with its whole life line. Before, a text pasted on the
// stopped last cell of a life line took that cell and the stop away, and
// the conversation yanked with its heads (which copies the whole life
// lines) pasted further down the same life lines cut each of them short at
// the pasted heads, below which second life lines began.
TEST(SeqPaste, APasteNeverCutsALifeLineShort)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<RefusedPaste> cases{
      {"a text on the stopped last cell", {12, 2}, 1, 1, {9, 15},
       "Nothing is pasted: the life-line cell at (9, 15) is in the way, and it goes only with the life line at "
       "(9, 1), outside the pasted cells."},
      {"a label on the last cell", {2, 3}, 1, 1, {1, 15},
       "Nothing is pasted: the life-line cell at (1, 15) is in the way, and it goes only with the life line at "
       "(1, 1), outside the pasted cells."},
      {"the stretch with its heads further down", {1, 1}, 9, 5, {1, 9},
       "Nothing is pasted: the life-line cell at (1, 9) is in the way, and it goes only with the life line at "
       "(1, 1), outside the pasted cells."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    conversation(*kit.ws);
    expect_paste_refused(kit, c.from, c.columns, c.rows, c.to, c.alert);
  }
}

// A message line goes only with its message: a copy landing on a line of
// a message that reaches beyond the pasted cells is refused, naming both;
// one whose message lies wholly inside them takes the message whole.
// Fault: a text pasted onto the only line of a message cut that line alone
// and left the message without an arrow, silently; with other copies, the
// text itself was lost (the random scripts' paste of four texts put down
// three).
TEST(SeqPaste, AMessageLineInTheWayGoesOnlyWithItsMessage)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    // The texts yanked: columns of the row at (2, 2), pasted at to.
    int columns;
    CellPos to;
    const char* refusal;
  };
  const Case cases[] = {
    {"one text onto the message's only line", 1, {11, 3},
     "Nothing is pasted: the message line at (11, 3) is in the way, and it goes only with the message at (10, 3), "
     "outside the pasted cells."},
    {"two texts over the message and its line", 2, {10, 3}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    ASSERT_TRUE(add_message(*kit.ws, 10, 3, range(10, 3, 11, 3)));
    put(*kit.ws, SeqTextElement::create_with_text(nullptr, "one"), 2, 2);
    put(*kit.ws, SeqTextElement::create_with_text(nullptr, "two"), 3, 2);
    kit.ws->clear_in_process();
    if (*c.refusal) {
      expect_paste_refused(kit, {2, 2}, c.columns, 1, c.to, c.refusal);
      continue;
    }
    yank_and_paste(kit, {2, 2}, c.columns, 1, c.to);
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_TRUE(kit.command_bar->refusals.empty());
    EXPECT_FALSE(at<SeqMessage>(*kit.ws, 10, 3));
    EXPECT_FALSE(at<SeqMsgLine>(*kit.ws, 11, 3));
    const auto one = at<SeqTextElement>(*kit.ws, 10, 3);
    const auto two = at<SeqTextElement>(*kit.ws, 11, 3);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->get_text(), "one");
    EXPECT_EQ(two->get_text(), "two");
    kit.expect_reads_back_alike(c.name);
  }
}

// A message going left yanked with a text below its anchor and pasted so
// far left that its arrow would leave the grid: nothing is pasted, and the
// life line whose cell the text would land on keeps its head. Counted as
// pasted, the cells the message would cover let the text's paste take the
// whole life line, head included, though nothing was pasted over the head.
TEST(SeqPaste, ACopyThatWouldLeaveTheGridCoversNoPastedCell)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  ASSERT_TRUE(add_message(*kit.ws, 5, 5, range(5, 5, 1, 5)));
  put(*kit.ws, SeqTextElement::create_with_text(nullptr, "note"), 5, 6);
  life_line(*kit.ws, 2, 10, 1);
  kit.ws->clear_in_process();
  expect_paste_refused(kit, {5, 5}, 1, 2, {2, 10},
                       "Nothing is pasted: the message at (2, 10) would reach outside the grid.");
}

// A block of the large diagram pasted near its top: before, the paste cut
// what stood in the way of each copy with everything its cut took along,
// thousands of life-line and message cells far below the pasted block. The
// messages of the rows it lands on reach beyond the cells its own messages
// cover, so it is refused, naming the first of them.
TEST(SeqPaste, ABlockPastedOverTheLargeDiagramRemovesNothingBeyondIt)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  generate(kit, 500);
  expect_paste_refused(kit, {0, 40}, 10, 18, {0, 3},
                       "Nothing is pasted: the message line at (5, 4) is in the way, and it goes only with the message "
                       "at (14, 4), outside the pasted cells.");
}

// The dump lines of rows from to to (inclusive), each moved by dy rows,
// with the life lines and boxes left out: the messages, their kinds, lines
// and labels, the fragments and the texts of those rows.
std::vector<std::string> rows_without_life_lines(const std::vector<std::string>& dump, int32_t from, int32_t to,
                                                 int32_t dy)
{
  std::vector<std::string> out;
  for (const auto& line : dump) {
    int32_t x = 0;
    int32_t y = 0;
    if (std::sscanf(line.c_str(), "%d,%d:", &x, &y) != 2 || y < from || y > to)
      continue;
    std::string kept;
    std::istringstream words(line.substr(line.find(':') + 1));
    for (std::string w; words >> w;)
      if (w != "ll" && w != "ll!" && w.rfind("es", 0) != 0)
        kept += " " + w;
    if (!kept.empty())
      out.push_back(std::to_string(x) + "," + std::to_string(y + dy) + ":" + kept);
  }
  return out;
}

struct RowsPasted {
  std::string name;
  int32_t rows;
  int32_t to;
  // How many of the copies' cells held other messages, lines or texts.
  size_t replaced;
};

// Rows of the large diagram from row 41 across its whole width (calls
// between the second and third life lines and their answers, with their
// labels) yanked and pasted further down the same life lines, the cursor
// on the first column, the block's own: at row 85, beside the messages between
// the fourth and fifth life lines there, and one row down over the rows
// below the yanked ones, whose messages lie wholly inside the pasted cells
// and are replaced by the copies. Every life line, box and frame stays, and
// nothing else changes.
TEST(SeqPaste, RowsOfTheLargeDiagramPastedFurtherDownTheSameLifeLines)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<RowsPasted> cases{
      {"four rows, beside the messages of other life lines", 4, 85, 0},
      {"three rows, over the messages of the rows below them", 3, 42, 9},
  };
  SeqKit kit;
  generate(kit, 500);
  const std::string before = kit.doc();
  const auto before_cells = kit.cells();
  const auto counts = census(*kit.ws);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t last = c.to + c.rows - 1;
    yank_and_paste(kit, {0, 41}, Cols::ALT_RIGHT + 1, c.rows, {0, c.to});
    ASSERT_EQ(kit.undo_steps(), 1u);
    EXPECT_TRUE(kit.command_bar->refusals.empty()) << kit.command_bar->refusals.back();
    auto now = census(*kit.ws);
    for (const char* kind : {"SeqLifeHead", "SeqLifeLine", "SeqExecSpec", "SeqFragment", "SeqFragLine",
                             "SeqSeparator", "SeqSepLine"})
      EXPECT_EQ(now[kind], counts.at(kind)) << kind;
    // The pasted rows: the copies, and what stood on the other cells.
    const auto copies = rows_without_life_lines(before_cells, 41, 41 + c.rows - 1, c.to - 41);
    std::map<std::string, std::string> expected;
    for (const auto& line : rows_without_life_lines(before_cells, c.to, last, 0))
      expected[line.substr(0, line.find(':'))] = line;
    size_t replaced = 0;
    for (const auto& line : copies) {
      std::string& at_cell = expected[line.substr(0, line.find(':'))];
      replaced += !at_cell.empty() && at_cell != line ? 1 : 0;
      at_cell = line;
    }
    EXPECT_EQ(replaced, c.replaced);
    std::vector<std::string> expected_rows;
    for (const auto& line : kit.cells())
      if (const auto it = expected.find(line.substr(0, line.find(':'))); it != expected.end()) {
        expected_rows.push_back(it->second);
        expected.erase(it);
      }
    EXPECT_EQ(expected, (std::map<std::string, std::string>{}));
    EXPECT_EQ(rows_without_life_lines(kit.cells(), c.to, last, 0), expected_rows);
    const auto outside = [&](const std::vector<std::string>& dump) {
      std::vector<std::string> out;
      for (const auto& line : dump)
        if (const int32_t y = std::stoi(line.substr(line.find(',') + 1)); y < c.to || y > last)
          out.push_back(line);
      return out;
    };
    EXPECT_EQ(outside(kit.cells()), outside(before_cells));
    kit.expect_reads_back_alike(c.name);
    const std::string pasted = kit.doc();
    kit.undo(1);
    EXPECT_EQ(kit.doc(), before);
    kit.redo(1);
    EXPECT_EQ(kit.doc(), pasted);
    kit.undo(1);
  }
}

} // namespace
} // namespace velkaro::test
