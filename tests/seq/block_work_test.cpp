// The sequence editor's edits of large blocks and columns, counted: a
// column of texts pasted over another, a column of a generated diagram
// removed on the vertical axis (the first life line's, and one just
// opened), and typing in a text. Each edit's work (the elements the
// workspace looks at, the entries its records look at, the grid edges it
// moves) grows with what the edit touches, not with its square, and undo
// and redo give the documents back.

#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "common/cell_range.h"
#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/work_counts_for_test.h"
#include "seq/doc/text_element.h"
#include "seq/select_cell_mode.h"
#include "seq/seq_modes_for_test.h"
#include "seq_diagram.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// The keys pressed on the canvas: the work they did.
uint64_t seq_work_of(SeqKit& kit, const char* keys)
{
  return work_of(*kit.ctx, [&] { kit.keys(keys); });
}

// Free texts "<prefix><row>" on rows 1..n of column x, as a document.
std::string text_columns(int32_t n)
{
  std::string doc = R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)";
  for (int32_t y = 1; y <= n; ++y)
    for (const int32_t x : {1, 3})
      doc += "<cell h=\"" + std::to_string(x) + "\" v=\"" + std::to_string(y) + "\"><seq_text>" +
             (x == 1 ? "a" : "b") + std::to_string(y) + "</seq_text></cell>";
  return doc + "</element_cells></workspace>\n";
}

// The column of texts at column 1 yanked and pasted over the one at
// column 3: the work of the paste, of its undo and of its redo.
std::map<std::string, uint64_t> paste_over_texts(int32_t n)
{
  SeqKit kit;
  std::string error;
  EXPECT_TRUE(load_text(*kit.ws, text_columns(n), &error)) << error;
  const std::string before = kit.doc();
  kit.go(1, 1);
  kit.keys("v");
  kit.go(1, n);
  kit.mode<SeqSelectCellMode>().update_range();
  kit.keys("y");
  kit.go(3, 1);
  std::map<std::string, uint64_t> work;
  work["paste over texts"] = seq_work_of(kit, "p");
  // Each copy took the place of the text it landed on.
  const auto pasted = at<SeqTextElement>(*kit.ws, 3, n);
  EXPECT_TRUE(pasted && pasted->get_text() == "a" + std::to_string(n)) << n << " texts";
  EXPECT_FALSE(pasted && pasted->get_next()) << n << " texts";
  const std::string after = kit.doc();
  work["paste undone"] = seq_work_of(kit, "u");
  EXPECT_EQ(kit.doc(), before) << n << " texts";
  work["paste redone"] = seq_work_of(kit, "<C-r>");
  EXPECT_EQ(kit.doc(), after) << n << " texts";
  return work;
}

// Fault: a paste over thousands of texts cut each text in the way and
// searched the record's every added entry for it, one after the other:
// seconds. Four times the texts do about four times the work.
TEST(SeqBlockEdits, APasteOverAColumnOfTextsWorksInATimeOfItsSize)
{
  VELKARO_REQUIRE_GTK();
  expect_work_grows_at_most(paste_over_texts(100), paste_over_texts(400), 5);
}

// A typing run in one text of the columns of texts, and its undo: a step
// whose actions keep no record of the cells (the text actions undo
// themselves).
std::map<std::string, uint64_t> typing_in_a_text(int32_t n)
{
  SeqKit kit;
  std::string error;
  std::string doc = text_columns(n);
  // A text of a column of its own, whose width only it sets.
  doc.insert(doc.find("</element_cells>"), "<cell h=\"5\" v=\"" + std::to_string(n / 2) + "\"><seq_text>c</seq_text></cell>");
  EXPECT_TRUE(load_text(*kit.ws, doc, &error)) << error;
  kit.go(5, n / 2);
  // Once first, so that what a document builds at its first edit after a
  // read (its covering index) is not counted.
  kit.keys("cAz<Esc><Esc>u");
  std::map<std::string, uint64_t> work;
  work["typing run"] = seq_work_of(kit, "cAxy<Esc><Esc>");
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  work["typing undone"] = seq_work_of(kit, "u");
  return work;
}

// Typing works in the text it types in, whatever the document around.
TEST(SeqBlockEdits, TypingInATextWorksInATimeOfItsOwn)
{
  VELKARO_REQUIRE_GTK();
  expect_work_grows_at_most(typing_in_a_text(100), typing_in_a_text(400), 2);
}

// On the vertical axis of the generated diagram of messages messages: "dd"
// on the first life line's column, its undo and redo; then "dd" on an empty
// column, one "o" just opened right of that life line (it carries only the
// lines of what crosses it), and its undo.
std::map<std::string, uint64_t> column_removals(int messages)
{
  SeqKit kit;
  (void)seq_generate_diagram(*kit.ws, messages);
  const std::string before = kit.doc();
  const int32_t rows = kit.ws->get_cells()->get_exists_range()->end.y;
  const CellPos cell{SeqDiagramColumns::life_line(0), rows / 2};
  const std::string where = std::to_string(messages) + " messages";
  kit.go(cell.x, cell.y);
  kit.keys("<space>");
  EXPECT_TRUE(kit.ctx->get_is_virtical()) << where;
  std::map<std::string, uint64_t> work;
  // The whole work of the keys, and apart the covering index's, which the
  // elements a line operation visits would hide.
  const auto note = [&](const std::string& name, const char* keys) {
    const uint64_t index = kit.ws->get_cells()->get_index_work();
    work[name] = seq_work_of(kit, keys);
    work[name + ", covering index"] = kit.ws->get_cells()->get_index_work() - index;
  };
  note("life line's column removed", "dd");
  const std::string removed = kit.doc();
  EXPECT_NE(removed, before) << where;
  note("column removal undone", "u");
  EXPECT_EQ(kit.doc(), before) << where;
  note("column removal redone", "<C-r>");
  EXPECT_EQ(kit.doc(), removed) << where;
  kit.keys("u");
  kit.go(cell.x, cell.y);
  kit.keys("o");
  const std::string opened = kit.doc();
  kit.go(cell.x + 1, cell.y);
  note("empty column removed", "dd");
  EXPECT_EQ(kit.doc(), before) << where << ": what the column carried goes with it";
  note("empty column removal undone", "u");
  EXPECT_EQ(kit.doc(), opened) << where;
  return work;
}

// Fault: removing a column that holds a life line of the 2,000-message
// diagram, and its undo, laid out every line the removal touched by walking
// every element it changed: seconds, where the 500-message diagram took
// milliseconds; an empty column took most of a second. A diagram four times
// as long takes about four times the work. Long enough that the life
// line's column is a long line of the covering index: the cells that lose a
// message before the life line's own cell renumbered what stays in place
// and then walked that whole line, once per cell.
TEST(SeqBlockEdits, AColumnOfAGeneratedDiagramIsRemovedInATimeOfTheDiagram)
{
  VELKARO_REQUIRE_GTK();
  expect_work_grows_at_most(column_removals(100), column_removals(400), 5);
}

// Life lines at columns 1 and 5 from row 0 to row 3, the last cell of the
// first holding n nested execution specifications, as a document.
std::string nested_boxes(int n)
{
  std::string doc = R"(<?xml version="1.0" encoding="UTF-8"?><workspace><element_cells>)";
  for (const int32_t x : {1, 5})
    doc += "<cell h=\"" + std::to_string(x) + "\" v=\"0\"><life_head/><seq_text pi=\"0\"></seq_text></cell>";
  for (int32_t y = 1; y <= 3; ++y)
    for (const int32_t x : {1, 5}) {
      doc += "<cell h=\"" + std::to_string(x) + "\" v=\"" + std::to_string(y) +
             "\"><life_line pi=\"0\" pv=\"0\" has_stop=\"false\"/>";
      if (x == 1 && y == 3)
        for (int i = 0; i < n; ++i)
          doc += "<execution_specification" + (i ? " role=\"" + std::to_string(i) + "\"" : std::string()) +
                 " top=\"true\"/>";
      doc += "</cell>";
    }
  return doc + "</element_cells></workspace>\n";
}

// The entries the records of kit's latest step looked at or moved.
uint64_t record_work_of_last_step(SeqKit& kit)
{
  uint64_t n = 0;
  const auto& steps = kit.ctx->get_action_proc()->get_undo_stack();
  for (const CtrlAction* a = steps.empty() ? nullptr : steps.back().get(); a; a = a->get_next_action().get())
    if (a->get_diff())
      n += a->get_diff()->get_entries_visited();
  return n;
}

// Blocks of the select-cell mode over the cell of n nested boxes and the
// one right of it: cells opened there and the two cells deleted, each
// undone, with their work, and apart the work of the block's record.
std::map<std::string, uint64_t> blocks_over_boxes(int n)
{
  SeqKit kit;
  std::string error;
  EXPECT_TRUE(load_text(*kit.ws, nested_boxes(n), &error)) << error;
  const std::string before = kit.doc();
  const std::string where = std::to_string(n) + " boxes";
  std::map<std::string, uint64_t> work;
  for (const char* key : {"i", "dd"}) {
    kit.go(1, 3);
    kit.keys("vl");
    work[std::string("v l ") + key] = seq_work_of(kit, key);
    work[std::string("v l ") + key + ", its record"] = record_work_of_last_step(kit);
    EXPECT_EQ(kit.mode_name(), "CELL MODE") << where << ", " << key;
    EXPECT_NE(kit.doc(), before) << where << ", " << key;
    work[std::string("v l ") + key + " undone"] = seq_work_of(kit, "u");
    EXPECT_EQ(kit.doc(), before) << where << ", " << key;
  }
  return work;
}

// Fault: a block over a cell of thousands of nested boxes pasted the cell's
// elements back one by one, and each box stored at the end of the grown
// chain walked back through it to find its life line: 1.2 s at 16,383
// boxes, ten times the time at four times the boxes. The chains of such a
// block move whole now: four times the boxes, about four times the work.
TEST(SeqBlockEdits, ABlockOverACellOfNestedBoxesWorksInATimeOfTheCell)
{
  VELKARO_REQUIRE_GTK();
  expect_work_grows_at_most(blocks_over_boxes(512), blocks_over_boxes(2048), 5);
}

// Fault: the record of such a block took the boxes it removed one by one,
// from the last on, and kept the places they had taken in order by
// inserting each in front of the others: every box moved all those placed
// before it, half a gigabyte at 16,383 boxes and a third of the time of
// "v l dd" (the work counted no move). Now the places a block takes
// join the taken ones in one merge. At 1,024 and 4,096 boxes, each block,
// its record and its undo cost at most about four times as much at four
// times the boxes.
TEST(SeqBlockEdits, ABlockOverACellOfNestedBoxesRecordsTheBoxesInATimeOfTheCell)
{
  VELKARO_REQUIRE_GTK();
  const std::map<std::string, uint64_t> few = blocks_over_boxes(1024);
  const std::map<std::string, uint64_t> many = blocks_over_boxes(4096);
  for (const auto& [edit, n] : few) {
    EXPECT_GT(n, 0u) << edit;
    EXPECT_LE(many.at(edit), 9 * n / 2 + 64) << edit << ": " << n << ", then " << many.at(edit);
  }
}

// The elements the latest step of kit's history stored or removed.
uint64_t elements_of_last_step(SeqKit& kit)
{
  uint64_t n = 0;
  const auto count = [&n](int32_t, int32_t, const ElementPtr&) { ++n; };
  const auto& steps = kit.ctx->get_action_proc()->get_undo_stack();
  if (steps.empty())
    return 0;
  steps.back()->get_diff()->each_add(count);
  steps.back()->get_diff()->each_rm(count);
  return n;
}

// On the generated diagram of messages messages, blocks of five rows
// across the whole width, deleted, opened and appended, from the first row
// past the middle where the rows may be deleted (where they would not take
// a frame's edge or shorten it below three rows): the elements each stored
// or removed, and the work of each undo; each undo gives the diagram back.
std::map<std::string, uint64_t> wide_blocks(int messages)
{
  SeqKit kit;
  (void)seq_generate_diagram(*kit.ws, messages);
  const std::string before = kit.doc();
  const CellRange used = *kit.ws->get_cells()->get_exists_range();
  const std::string where = std::to_string(messages) + " messages";
  const auto block = [&](int32_t top, const char* key) {
    kit.keys("<Esc>");
    kit.go(0, top);
    kit.keys("v");
    kit.go(used.end.x, top + 4);
    kit.mode<SeqSelectCellMode>().update_range();
    kit.keys(key);
    return kit.mode_name() == "CELL MODE";
  };
  int32_t top = used.end.y / 2;
  while (top < used.end.y && !block(top, "dd"))
    ++top;
  kit.keys("u");
  std::map<std::string, uint64_t> work;
  for (const char* key : {"dd", "i", "a"}) {
    EXPECT_TRUE(block(top, key)) << where << ", " << key;
    work[std::string(key) + ", elements stored or removed"] = elements_of_last_step(kit);
    work[std::string(key) + " undone"] = seq_work_of(kit, "u");
    EXPECT_EQ(kit.doc(), before) << where << ", " << key;
  }
  return work;
}

// Fault: a block across the whole width cut every element after it and
// pasted it back moved, one by one, and its record held each: on the
// diagram of 2,000 messages, a block of 125 rows took more than a second,
// where the line edits that make the same change take milliseconds. Now
// it moves the rows as they do: it stores and removes only what the block
// itself closes or the rows it opens take, the same on a diagram four
// times as long, and its undo costs what the diagram's rows cost.
TEST(SeqBlockEdits, ABlockAcrossTheWholeWidthStoresAndRemovesOnlyWhatItsRowsHold)
{
  VELKARO_REQUIRE_GTK();
  std::map<std::string, uint64_t> few = wide_blocks(100);
  std::map<std::string, uint64_t> many = wide_blocks(400);
  for (const auto& [edit, n] : few) {
    if (edit.find("stored or removed") != std::string::npos) {
      EXPECT_LE(many.at(edit), 2 * n + 8) << edit << ": " << n << ", then " << many.at(edit);
    }
  }
  expect_work_grows_at_most(few, many, 5);
}

} // namespace
} // namespace velkaro::test
