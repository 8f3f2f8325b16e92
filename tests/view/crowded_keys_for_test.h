#pragma once
// Keys pressed on a cell that holds as many elements as a cell may
// (ModelElementCells::MAX_IN_CELL), and beside it, through a kind's editor
// kit: each key on the document as opened, with the crowded cell yanked
// first so that a paste has something to put there. After each key the
// document is saved as a user saves it (ModelWorkspace::save()) and opened
// again in a new workspace of its kind, first in the mode the key left,
// then back in the cell mode: the reader takes what the editor saved, and
// reads it back the same. A key the bound refuses says so in the command
// bar (naming the bound) and leaves the document and both stacks of the
// history as they were.
// The document comes back for the next key by opening its file again
// (unless the key left it as opened, with nothing in either stack of the
// history), or, for a kind whose reading of such a document takes long, by
// undoing the key's steps: then they give back the document as opened.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "common/cell_pos.h"
#include "ctrl/context.h"
#include "ctrl/gdk_events_for_test.h"
#include "ctrl/undo/action_processor.h"
#include "model/document_for_test.h"
#include "model/element_cells.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace velkaro::test {

// A document with one cell at the bound.
struct CrowdedDocument {
  std::string name;
  std::string text;
  CellPos crowded;
};

// The alert of an insertion, a paste or a block edit that would put more
// than the bound into cell.
inline std::string full_cell_alert(const CellPos& cell)
{
  return "Nothing is inserted: the cell " + cell.to_string() + " would hold more than " +
         std::to_string(ModelElementCells::MAX_IN_CELL) + " elements.";
}

// The crowded cell and the cell right of it (the keys reach the others:
// "yhp", "ykp", "xjp", "vhyhp").
inline std::vector<CellPos> crowded_and_beside(const CellPos& c)
{
  return {c, {c.x + 1, c.y}};
}

// Keys to press on a cell, each on the document as opened.
struct CellKeys {
  CellPos cell;
  std::vector<std::string> keys;
};

// Each of keys on each of cells.
inline std::vector<CellKeys> each_on(const std::vector<CellPos>& cells, const std::vector<std::string>& keys)
{
  std::vector<CellKeys> all;
  for (const CellPos& cell : cells)
    all.push_back({cell, keys});
  return all;
}

// The first line at which two documents differ, for a failure message that
// does not print thousands of lines.
inline std::string first_difference(const std::string& a, const std::string& b)
{
  std::istringstream in_a(a);
  std::istringstream in_b(b);
  std::string la;
  std::string lb;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(in_a, la));
    const bool more_b = static_cast<bool>(std::getline(in_b, lb));
    if (!more_a && !more_b)
      return "";
    if (!more_a || !more_b || la != lb)
      return "line " + std::to_string(line) + ": " + (more_a ? la : "(end)") + " / " + (more_b ? lb : "(end)");
  }
}

// The saved documents (by their bytes' hash) that the reader took: it reads
// the same bytes alike each time, so a save that writes what an earlier one
// wrote (after a key that moved the cursor, or one refused) is not read
// again. last: the hash of the latest save.
struct ReadBack {
  std::unordered_set<size_t> read;
  size_t last = 0;
};

// Saves the kit's document to path as the user does and opens it in a new
// workspace of its kind: the save succeeds and the reader takes the file.
// where names the step; known, when given, the documents read already.
template <class Kit>
void expect_saved_document_reopens(Kit& kit, const std::string& path, const std::string& where,
                                   ReadBack* known = nullptr)
{
  using Ws = typename decltype(Kit::ws)::element_type;
  ASSERT_TRUE(kit.ws->save(path)) << where << ": the save fails: " << kit.ws->get_last_error();
  if (known) {
    // The file's bytes read at once into a string of their size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(in) << where << ": the saved document cannot be read";
    known->last = std::hash<std::string>{}(bytes);
    if (known->read.contains(known->last))
      return;
  }
  const auto opened = ModelWorkspace::create<Ws>();
  const bool read = opened->load(path);
  EXPECT_TRUE(read) << where << ": the saved document is refused: " << opened->get_last_error();
  if (read && known)
    known->read.insert(known->last);
}

// What a kind's sweep does besides the keys.
struct CrowdedSweepWays {
  // Run after the keys of each script (a kind's popup closed); may be null.
  std::function<void()> after_keys;
  // When given, the document comes back for the next key by undoing the
  // steps of the key before, the history emptied, and this drops what the
  // kind's context keeps beside the history (a focused connector); when
  // null, the file is opened again.
  std::function<void()> forget;
  // When given, an owner of what the kind's yank buffer holds: while it is
  // what the yank of the crowded cell left there, the cell is not yanked
  // again (a yank of thousands of connectors costs as much as most keys).
  std::function<std::shared_ptr<const void>()> yanked;
};

// CrowdedSweepWays::yanked for a kind whose context keeps the copy buffer:
// its first copy, which every yank, cut and paste replaces (a paste leaves
// fresh copies there), or null when it holds nothing.
inline std::function<std::shared_ptr<const void>()> context_yank(const CtrlContext& ctx)
{
  return [&ctx]() -> std::shared_ptr<const void> {
    const auto& elms = ctx.get_yank_elms();
    if (!elms || elms->empty())
      return nullptr;
    return elms->front();
  };
}

// Undoes every step of kit's history and empties it, and drops what
// ways.forget drops; when changed (a step was left, or the document saved
// otherwise), the document is then as opened, a failure when it is not.
// True when it is back.
template <class Kit>
bool undone_to(Kit& kit, const std::string& opened, bool changed, const std::string& where,
               const CrowdedSweepWays& ways)
{
  kit.undo(kit.undo_steps());
  kit.context().get_action_proc()->reset();
  ways.forget();
  if (!changed)
    return true;
  const std::string difference = first_difference(kit.doc(), opened);
  EXPECT_EQ(difference, "") << where << ": undone, the document is not as it was opened";
  return difference.empty();
}

// The keys of strokes pressed on their cells (doc's crowded cell and
// beside it), each on the document as opened, after the crowded cell was
// yanked; then ways.after_keys, and the checks of the header comment.
template <class Kit>
void expect_crowded_keys_save_readable(Kit& kit, const CrowdedDocument& doc, const std::vector<CellKeys>& strokes,
                                       const CrowdedSweepWays& ways = {})
{
  TempDir dir;
  const std::string source = dir.file("crowded.xml");
  {
    std::ofstream out(source, std::ios::binary);
    out << doc.text;
  }
  const std::string saved = dir.file("saved.xml");
  LogCapture log;
  ReadBack known;
  // The document as opened, which the yank and the moves to the cells
  // leave as it is: what a refused first key must leave, and what undoing
  // a key gives back; the hash of its bytes as saved.
  std::string opened;
  size_t opened_saved = 0;
  bool reopen = true;
  // What the yank of the crowded cell left in the kind's buffer.
  std::shared_ptr<const void> yank;
  // A long press comes at once in a pause (EditorKit::pause()).
  kit.main_view->long_press_time = 5;
  for (const auto& [cell, keys] : strokes) {
    for (const std::string& key : keys) {
      const std::string where = doc.name + ", at " + cell.to_string() + ", " + key;
      if (reopen) {
        ASSERT_TRUE(kit.context().new_context(source)) << doc.name << ": " << kit.ws->get_last_error();
        reopen = !ways.forget;
      }
      if (!ways.yanked || !yank || ways.yanked() != yank) {
        kit.go(doc.crowded.x, doc.crowded.y);
        kit.keys("y");
        kit.context().change_to_cell_mode();
        if (ways.yanked)
          yank = ways.yanked();
      }
      kit.go(cell.x, cell.y);
      if (opened.empty()) {
        opened = kit.doc();
        expect_saved_document_reopens(kit, saved, doc.name + " as opened", &known);
        opened_saved = known.last;
      }
      // A key the bound refuses changes nothing: the last key of the
      // script (a paste, an insertion) by the document and the history,
      // the keys before it by the history.
      const auto each = script_keys(key);
      for (size_t k = 0; k < each.size(); ++k) {
        const bool last = k + 1 == each.size();
        const std::string now = !last ? std::string() : k == 0 ? opened : kit.doc();
        const size_t undo = kit.undo_steps();
        const size_t redo = kit.redo_steps();
        const size_t shown = kit.command_bar->refusals.size();
        kit.keys(each[k].to_string());
        kit.pause();
        for (size_t i = shown; i < kit.command_bar->refusals.size(); ++i) {
          if (kit.command_bar->refusals[i].find(std::to_string(ModelElementCells::MAX_IN_CELL)) == std::string::npos)
            continue;
          if (last) {
            EXPECT_EQ(first_difference(kit.doc(), now), "") << where << ": refused, yet the document changed";
          }
          EXPECT_EQ(kit.undo_steps(), undo) << where << ": refused, yet a step to undo (key " << k << " " << each[k].to_string() << ", " << kit.command_bar->refusals[i] << ", mode " << kit.mode_name() << ")";
          EXPECT_EQ(kit.redo_steps(), redo) << where << ": refused, yet the steps to redo changed";
        }
      }
      if (ways.after_keys)
        ways.after_keys();
      if (kit.mode_name() != "CELL MODE")
        expect_saved_document_reopens(kit, saved, where + " (" + kit.mode_name() + ")", &known);
      kit.context().change_to_cell_mode();
      kit.pause();
      expect_saved_document_reopens(kit, saved, where + ", back in the cell mode", &known);
      EXPECT_EQ(log.criticals, LogCapture::Lines{}) << where;
      if (::testing::Test::HasFailure())
        return;
      // Opening the file again gives what a key left untouched, with nothing
      // in either stack of the history.
      const bool untouched = known.last == opened_saved && kit.undo_steps() == 0 && kit.redo_steps() == 0;
      if (!ways.forget)
        reopen = !untouched;
      else if (!undone_to(kit, opened, !untouched, where, ways))
        return;
    }
  }
}

// Each of keys pressed on each cell of at.
template <class Kit>
void expect_crowded_keys_save_readable(Kit& kit, const CrowdedDocument& doc, const std::vector<std::string>& keys,
                                       const std::vector<CellPos>& at, const CrowdedSweepWays& ways = {})
{
  expect_crowded_keys_save_readable(kit, doc, each_on(at, keys), ways);
}

} // namespace velkaro::test
