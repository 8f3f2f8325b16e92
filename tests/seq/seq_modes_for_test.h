#pragma once
// The sequence editor's controller on a real canvas, for the tests of its
// modes, menus and tool bar: the editor kit (view/editor_kit_for_test.h)
// on a sequence workspace, its SeqContext and a canvas with the standard
// drawers. Needs a display: build it inside the test, after
// VELKARO_REQUIRE_GTK().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/cell_range.h"
#include "model/element_cells.h"
#include "seq/context.h"
#include "seq/doc/seq_for_test.h"
#include "seq/doc/workspace.h"
#include "view/editor_kit_for_test.h"
#include "view/crowded_keys_for_test.h"
#include "view/random_scripts_for_test.h"

namespace velkaro::test {

struct SeqKit : EditorKitOf<SeqWorkspace, SeqContext> {
  SeqKit() : EditorKitOf(new_ws()) {}

  // The document as a cell dump.
  std::vector<std::string> cells() const { return dump(*ws); }
};

// What the sequence editor's random scripts draw from: every key its modes
// bind and keys nothing binds, typing, pointer events, blocks of the
// select-cell mode and yanks pasted beside themselves.
const RandomAlphabet& seq_alphabet();

// Documents each with one cell of n elements of a kind a sequence cell
// holds (and what starts that cell), as a file may hold them: life-line
// cells, life heads sharing their name, texts of a life head, messages on
// a life line, messages with their kinds, message lines, separators,
// separator lines, separator texts, frame lines, fragments and the message
// lines of one message. At ModelElementCells::MAX_IN_CELL, the fullest
// cells a document may hold.
std::vector<CrowdedDocument> seq_crowded_documents(int n = ModelElementCells::MAX_IN_CELL);

// A message built by the workspace from (x, y) over range (as the range mode
// draws one), not in process; null when refused.
std::shared_ptr<SeqMessage> add_message(SeqWorkspace& ws, int32_t x, int32_t y, const CellRange& range,
                                    int32_t point = ANY_ROLE);
// An execution box on the life-line cell (x, y), nested one level
// beyond the outermost on the side of step (level 0 on a bare cell), and
// its run over range when given; not in process.
std::shared_ptr<SeqExecSpec> add_exec_spec(SeqWorkspace& ws, int32_t x, int32_t y, int32_t step,
                                       const CellRange* range = nullptr);
// A fragment framing the cells from (x0, y0) to (x1, y1), with an empty
// text; not in process.
void add_fragment(SeqWorkspace& ws, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// A fragment nested on the separator row of another, from row top: the
// outer one over columns 1 to 6 and rows top to top + 7 with its separator
// on row top + 3, the inner one over columns 3 to 5 and rows top + 3 to
// top + 6, its top edge on the separator's cells; life lines in columns 2
// and 4 from row top - 1 cross both. Not in process.
void add_fragment_nested_on_separator(SeqWorkspace& ws, int32_t top);
// Two life lines, columns 1 and 5, rows 1 to 7: a box on the first over
// rows 3 and 4, a message to the right in row 3 and one to the left in row
// 5, and a free text at (8, 2); not in process.
void add_two_life_lines(SeqWorkspace& ws);

// Keys that select a block from the cursor in the select-cell mode: "v",
// then right columns - 1 times and down rows - 1 times.
std::string select_keys(int columns, int rows);
// Expects the block keys just pressed on kit's document, which was before,
// to have done what the line edits do, which left the document by_lines:
// the editor back in the cell mode, nothing refused or alerted, one step,
// the saved document read back alike, and one undo giving before back.
// where names the block.
void expect_block_as_lines(SeqKit& kit, const std::string& before, const std::string& by_lines,
                           const std::string& where);

// "" when the frames of every two fragments (the cells a fragment and its
// frame lines cover) lie one inside the other or apart; otherwise the
// first two that cross, "(x, y) and (x, y)" by their fragments' cells.
std::string crossing_frames(const ModelWorkspace& ws);
// The cells of the labels left empty (texts that belong to an element,
// other than a life head's name and a fragment's operator label), "(x, y)"
// each; "" when there are none.
std::string empty_labels(const ModelWorkspace& ws);

} // namespace velkaro::test
