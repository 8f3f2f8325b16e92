// Fragments nested on the separator row of another, yanked, cut, pasted and
// closed over one of their rows or columns by the select-cell mode, as a
// user keys them: a copy holds every element its cells hold, and a block
// changes what its cells cover and nothing else.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq/seq_modes_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// How many elements of each type the cells of range hold (the whole
// document without one).
std::map<std::string, int> counts_of(ModelWorkspace& ws, const CellRange* range = nullptr)
{
  std::map<std::string, int> counts;
  const auto count = [&counts](int32_t, int32_t, const ElementPtr& head) {
    head->foreach([&counts](const ElementPtr& e) { ++counts[e->get_type_name()]; });
    return true;
  };
  if (range)
    ws.get_cells()->foreach_range(*range, count);
  else
    ws.get_cells()->foreach(count);
  return counts;
}

std::map<std::string, int> added(std::map<std::string, int> a, const std::map<std::string, int>& b, int sign)
{
  for (const auto& [kind, n] : b)
    a[kind] += sign * n;
  std::erase_if(a, [](const auto& entry) { return entry.second == 0; });
  return a;
}

// A guard text "[else]" on the separator starting at cell.
void add_guard(SeqWorkspace& ws, const CellPos& cell)
{
  ASSERT_TRUE(ws.add_text(cell));
  const auto text = at<SeqTextElement>(ws, cell.x, cell.y);
  ASSERT_TRUE(text);
  text->set_text("[else]");
  ws.may_updated(text);
}

// An outer fragment over columns 7 to 13 and rows 1 to 7 with its
// separator on row sep, guarded by "[else]"; an inner fragment over columns
// 9 to 11 and rows inner_top to inner_top + 2, one of its edges on the
// separator row; beside them a simple fragment over columns 16 to 21 and
// rows 2 to 9 with a separator on row 5, guarded too.
void nested_beside_simple(SeqWorkspace& ws, int32_t sep, int32_t inner_top)
{
  add_fragment(ws, 7, 1, 13, 7);
  // In process still, the separator lets the inner frame's edge share its
  // cells.
  ASSERT_TRUE(ws.insert_separator({7, sep}));
  add_fragment(ws, 9, inner_top, 11, inner_top + 2);
  add_fragment(ws, 16, 2, 21, 9);
  ASSERT_TRUE(ws.insert_separator({16, 5}));
  add_guard(ws, {7, sep});
  add_guard(ws, {16, 5});
  ws.clear_in_process();
}

struct Nesting {
  std::string name;
  int32_t sep;
  int32_t inner_top;
};

const std::vector<Nesting>& nestings()
{
  static const std::vector<Nesting> cases{
      {"the inner top edge on the separator row", 3, 3},
      {"the inner bottom edge on the separator row", 5, 3},
  };
  return cases;
}

const CellRange OUTER_CELLS{{7, 1}, {13, 7}};

// The outer fragment's cells selected as a block, and key ("y" or "x")
// pressed on it.
void take_outer_block(SeqKit& kit, const char* key)
{
  kit.go(7, 1);
  kit.keys(select_keys(7, 7));
  kit.keys(key);
}

// The guard text of the separator starting at (x, y); "(none)" without a
// separator or a text there.
std::string guard_at(SeqWorkspace& ws, int32_t x, int32_t y)
{
  const auto sp = at<SeqSeparator>(ws, x, y);
  const auto text = sp ? sp->get_text_elm() : nullptr;
  return text ? text->get_text() : "(none)";
}

// The outer fragment yanked whole and pasted ten rows down: the paste holds
// every element the yanked cells held, its separator and its guard too.
// Before, the inner fragment's copy found the separator's copy on its edge
// and cut it away with its guard.
TEST(SeqFragmentCopies, AYankedFragmentPastedHoldsItsSeparatorAndGuard)
{
  VELKARO_REQUIRE_GTK();
  for (const auto& c : nestings()) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    nested_beside_simple(*kit.ws, c.sep, c.inner_top);
    const std::string before = kit.doc();
    const auto counts = counts_of(*kit.ws);
    const auto yanked = counts_of(*kit.ws, &OUTER_CELLS);
    ASSERT_EQ(yanked.at("SeqFragment"), 2);
    take_outer_block(kit, "y");
    kit.go(7, 11);
    kit.keys("p");
    EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{});
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_EQ(counts_of(*kit.ws), added(counts, yanked, 1));
    const CellRange pasted{{7, 11}, {13, 17}};
    EXPECT_EQ(counts_of(*kit.ws, &pasted), yanked);
    EXPECT_EQ(guard_at(*kit.ws, 7, c.sep + 10), "[else]");
    kit.expect_reads_back_alike("pasted");
    kit.keys("u");
    EXPECT_EQ(kit.doc(), before);
  }
}

// The outer fragment cut and pasted elsewhere, then saved: the saved
// document holds as many elements of each kind as before the cut, the
// separator and its guard among them. Before, they were lost in the saved
// file; only an undo in the same session brought them back.
TEST(SeqFragmentCopies, ACutFragmentPastedAndSavedKeepsItsSeparatorAndGuard)
{
  VELKARO_REQUIRE_GTK();
  for (const auto& c : nestings()) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    nested_beside_simple(*kit.ws, c.sep, c.inner_top);
    const auto counts = counts_of(*kit.ws);
    const auto cut = counts_of(*kit.ws, &OUTER_CELLS);
    take_outer_block(kit, "x");
    EXPECT_EQ(counts_of(*kit.ws), added(counts, cut, -1));
    kit.go(7, 12);
    kit.keys("p");
    EXPECT_EQ(counts_of(*kit.ws), counts);
    const TempDir dir;
    ASSERT_TRUE(kit.ws->save(dir.file("moved.xml")));
    const auto read = ModelWorkspace::create<SeqWorkspace>();
    ASSERT_TRUE(read->load(dir.file("moved.xml"))) << read->get_last_error();
    EXPECT_EQ(counts_of(*read), counts);
    EXPECT_EQ(guard_at(*read, 7, c.sep + 11), "[else]");
  }
}

// How many separators of ws are guarded by "[else]".
int guards_in(SeqWorkspace& ws)
{
  int n = 0;
  ws.get_cells()->foreach([&ws, &n](int32_t x, int32_t y, const ElementPtr& head) {
    if (head->seek<SeqSeparator>(ANY_ROLE) && guard_at(ws, x, y) == "[else]")
      ++n;
    return true;
  });
  return n;
}

struct EdgeBlock {
  std::string name;
  bool vertical;
  // The block of columns x rows from the cursor.
  CellPos cursor;
  int columns;
  int rows;
  std::string alert;
};

// The nested fragments beside the simple one, the separator and the inner
// top edge on row 3, built in kit; the line edits turned to columns for a
// vertical block and the cursor on the block's first cell. Gives the
// document as built.
std::string at_edge_block(SeqKit& kit, const EdgeBlock& c)
{
  nested_beside_simple(*kit.ws, 3, 3);
  const std::string built = kit.doc();
  if (c.vertical)
    kit.keys("<C-space>");
  kit.go(c.cursor.x, c.cursor.y);
  return built;
}

// A block closed over one row (column) of the nested fragments that does
// not span the diagram's width (height): whatever edge of a fragment it
// holds, the fragment reaches beyond it, so nothing is deleted, no step is
// recorded and the command bar names the fragment. Before, the block on
// the top edge, the left edge or the separator row deleted a whole
// fragment with its separator and guard, silently, while the block on the
// bottom edge was refused.
TEST(SeqFragmentBlocks, ABlockOverOneEdgeOfAFragmentBesideAnotherIsRefusedForEveryEdge)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<EdgeBlock> cases{
      {"the top edge", false, {6, 1}, 9, 1, "The block is not deleted: the fragment at (7, 1) would lose its top edge."},
      {"the bottom edge", false, {6, 7}, 9, 1,
       "The block is not deleted: the fragment at (7, 1) would lose its bottom edge."},
      {"the separator row", false, {6, 3}, 9, 1,
       "The block is not deleted: the fragment at (9, 3) would lose its top edge."},
      {"the left edge", true, {7, 0}, 1, 9, "The block is not deleted: the fragment at (7, 1) would lose its left edge."},
      {"the right edge", true, {13, 0}, 1, 9,
       "The block is not deleted: the fragment at (7, 1) would lose its right edge."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    const std::string before = at_edge_block(kit, c);
    kit.keys(select_keys(c.columns, c.rows));
    kit.keys("dd");
    EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
    EXPECT_EQ(kit.doc(), before);
    EXPECT_EQ(kit.undo_steps(), 0u);
    EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{c.alert});
  }
}

// The same rows (columns) closed by a block across the whole diagram do
// what the line edit on them does: a fragment whose edge they hold keeps
// it, both refused naming the fragment in the same words, and one they
// cross between its edges shrinks alike. Before, the block on a bottom or
// right edge was refused; later both took a fragment whose edge they held
// whole.
TEST(SeqFragmentBlocks, ABlockAcrossTheWholeDiagramOverAnEdgeDoesWhatTheLineEditDoes)
{
  VELKARO_REQUIRE_GTK();
  // alert: why the line edit and the block are refused; "" when both run.
  const std::vector<EdgeBlock> cases{
      {"the top edge", false, {0, 1}, 23, 1, "the fragment at (7, 1) would lose its top edge"},
      {"the bottom edge", false, {0, 7}, 23, 1, "the fragment at (7, 1) would lose its bottom edge"},
      {"the separator row", false, {0, 3}, 23, 1, "the fragment at (9, 3) would lose its top edge"},
      {"the left edge", true, {7, 0}, 1, 11, "the fragment at (7, 1) would lose its left edge"},
      {"the right edge", true, {13, 0}, 1, 11, "the fragment at (7, 1) would lose its right edge"},
      {"a row between the edges", false, {0, 6}, 23, 1, ""},
      {"a column between the edges", true, {8, 0}, 1, 11, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string by_line;
    size_t line_steps = 0;
    {
      SeqKit kit;
      at_edge_block(kit, c);
      kit.keys("dd");
      by_line = kit.doc();
      line_steps = kit.undo_steps();
      const std::string lines = c.vertical ? "No column is deleted there: " : "No row is deleted there: ";
      EXPECT_EQ(kit.command_bar->refusals,
                c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{lines + c.alert + "."});
      EXPECT_EQ(line_steps, c.alert.empty() ? 1u : 0u);
    }
    SeqKit kit;
    const std::string before = at_edge_block(kit, c);
    kit.keys(select_keys(c.columns, c.rows));
    kit.keys("dd");
    if (c.alert.empty()) {
      expect_block_as_lines(kit, before, by_line, c.name);
      continue;
    }
    EXPECT_EQ(kit.mode_name(), "SELECT CELL MODE");
    EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{"The block is not deleted: " + c.alert + "."});
    EXPECT_EQ(kit.undo_steps(), line_steps);
    EXPECT_EQ(kit.doc(), by_line);
    kit.expect_reads_back_alike(c.name);
    kit.keys("<Esc>u");
    EXPECT_EQ(kit.doc(), before);
  }
}

struct EdgeLine {
  std::string name;
  Nesting nesting;
  bool vertical;
  CellPos cursor;
  // Why the line stays; "" when it goes.
  std::string alert;
};

// "dd" in the cell mode on a row (column) that holds an edge of a
// fragment, or that would leave one less than three cells high (wide):
// nothing is deleted, no step is recorded and the command bar names the
// fragment, as a block over the same line does; the saved document holds
// every fragment, separator and guard. A line between the edges of every
// fragment it crosses shrinks them, keeping their separators and guards.
// Before, the line on an edge took the whole fragment with its separators,
// guards and the fragments nested in it, silently.
TEST(SeqFragmentLines, ALineOverAnEdgeOfAFragmentIsRefusedNamingIt)
{
  VELKARO_REQUIRE_GTK();
  const Nesting& on_top = nestings()[0];
  const Nesting& on_bottom = nestings()[1];
  const std::vector<EdgeLine> cases{
      {"the top edge", on_top, false, {0, 1}, "No row is deleted there: the fragment at (7, 1) would lose its top edge."},
      {"the bottom edge", on_top, false, {8, 7},
       "No row is deleted there: the fragment at (7, 1) would lose its bottom edge."},
      {"the inner top edge on the separator row", on_top, false, {7, 3},
       "No row is deleted there: the fragment at (9, 3) would lose its top edge."},
      {"the inner bottom edge on the separator row", on_bottom, false, {7, 5},
       "No row is deleted there: the fragment at (9, 3) would lose its bottom edge."},
      {"the middle row of a fragment three rows high", on_top, false, {10, 4},
       "No row is deleted there: the fragment at (9, 3) would be less than three rows high."},
      {"the left edge", on_top, true, {7, 5},
       "No column is deleted there: the fragment at (7, 1) would lose its left edge."},
      {"the right edge", on_top, true, {13, 0},
       "No column is deleted there: the fragment at (7, 1) would lose its right edge."},
      {"the left edge beside", on_top, true, {16, 4},
       "No column is deleted there: the fragment at (16, 2) would lose its left edge."},
      {"a row between the edges", on_top, false, {0, 6}, ""},
      {"a column between the edges", on_bottom, true, {12, 2}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    nested_beside_simple(*kit.ws, c.nesting.sep, c.nesting.inner_top);
    const std::string before = kit.doc();
    const auto counts = counts_of(*kit.ws);
    if (c.vertical)
      kit.keys("<C-space>");
    kit.go(c.cursor.x, c.cursor.y);
    kit.keys("dd");
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    EXPECT_EQ(kit.command_bar->refusals,
              c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert});
    if (c.alert.empty()) {
      EXPECT_EQ(kit.undo_steps(), 1u);
    } else {
      EXPECT_EQ(kit.undo_steps(), 0u);
      EXPECT_EQ(kit.doc(), before);
    }
    // Saved and read back: every fragment, separator and guard is there.
    const TempDir dir;
    ASSERT_TRUE(kit.ws->save(dir.file("lines.xml")));
    const auto read = ModelWorkspace::create<SeqWorkspace>();
    ASSERT_TRUE(read->load(dir.file("lines.xml"))) << read->get_last_error();
    auto now = counts_of(*read);
    for (const char* kind : {"SeqFragment", "SeqSeparator", "SeqTextElement"})
      EXPECT_EQ(now[kind], counts.at(kind)) << kind;
    EXPECT_EQ(guards_in(*read), 2);
  }
}

// A document may hold a frame without its bottom-right corner: the
// crowded one of the random scripts, a fragment at (5, 0) whose three frame
// lines all stand on (6, 0). A line through its cells is refused as
// through any frame's edge.
// Fault: "dd" on its anchor's column took the fragment with its frame
// lines on the next column, which the line does not hold, silently.
TEST(SeqFragmentLines, ALineThroughAFrameWithoutItsCornerIsRefusedToo)
{
  VELKARO_REQUIRE_GTK();
  // The lines of EdgeLine on one document, which has no nesting to choose.
  struct FrameLine {
    std::string name;
    bool vertical;
    CellPos cursor;
    std::string alert;
  };
  const std::vector<FrameLine> cases{
      {"the anchor's column", true, {5, 2}, "No column is deleted there: the fragment at (5, 0) would lose its left edge."},
      {"the frame lines' column", true, {6, 3},
       "No column is deleted there: the fragment at (5, 0) would lose its right edge."},
      {"the row of both", false, {8, 0}, "No row is deleted there: the fragment at (5, 0) would lose its top edge."},
      {"the column before it", true, {4, 0}, ""},
  };
  const CrowdedDocument doc = seq_crowded_documents(3).at(9);
  ASSERT_EQ(doc.name, "frame lines");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeqKit kit;
    std::string error;
    ASSERT_TRUE(load_text(*kit.ws, doc.text, &error)) << error;
    const std::string before = kit.doc();
    if (c.vertical)
      kit.keys("<C-space>");
    kit.go(c.cursor.x, c.cursor.y);
    kit.keys("dd");
    EXPECT_EQ(kit.command_bar->refusals,
              c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert});
    if (!c.alert.empty()) {
      EXPECT_EQ(kit.undo_steps(), 0u);
      EXPECT_EQ(kit.doc(), before);
      continue;
    }
    EXPECT_EQ(kit.undo_steps(), 1u);
    EXPECT_EQ(counts_of(*kit.ws)["SeqFragLine"], 3);
    EXPECT_TRUE(at<SeqFragment>(*kit.ws, 4, 0));
  }
}

// A block over the separator row of the outer fragment alone, inside its
// frame and away from the inner one: the separator and its guard lie
// wholly in the block and go, the frame shrinks by the row, and the
// fragment beside stays as it was.
TEST(SeqFragmentBlocks, ABlockOverASeparatorRowInsideTheFrameTakesTheSeparatorAlone)
{
  VELKARO_REQUIRE_GTK();
  SeqKit kit;
  nested_beside_simple(*kit.ws, 6, 3);
  const auto counts = counts_of(*kit.ws);
  kit.go(6, 6);
  kit.keys(select_keys(9, 1));
  kit.keys("dd");
  ASSERT_EQ(kit.mode_name(), "CELL MODE");
  auto expected = counts;
  expected["SeqSeparator"] -= 1;
  expected["SeqSepLine"] -= 6;
  expected["SeqTextElement"] -= 1;
  // The two cells of the side edges on the row.
  expected["SeqFragLine"] -= 2;
  EXPECT_EQ(counts_of(*kit.ws), expected);
  EXPECT_TRUE(at<SeqFragLine>(*kit.ws, 7, 6, 1)->is_end);
  EXPECT_EQ(guard_at(*kit.ws, 16, 5), "[else]");
  kit.expect_reads_back_alike("the separator row closed");
}

} // namespace
} // namespace velkaro::test
