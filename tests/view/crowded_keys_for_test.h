#pragma once
// Keys pressed on a cell that holds as many elements as a cell may
// (ModelElementCells::MAX_IN_CELL), and beside it, through a kind's editor
// kit: each key on the document as opened (read again after any key that
// left it otherwise), with the crowded cell yanked first so that a paste
// has something to put there. After each key
// the document is saved as a user saves it (ModelWorkspace::save()) and
// opened again in a new workspace of its kind, first in the mode the key
// left, then back in the cell mode: the reader takes what the editor saved,
// and reads it back the same. A key the bound refuses says so in the command
// bar and leaves the document and both stacks of the history as they were.

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "common/cell_pos.h"
#include "ctrl/gdk_events_for_test.h"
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
  return "Nothing is inserted: the cell " + cell.to_string() + " holds " +
         std::to_string(ModelElementCells::MAX_IN_CELL) + " elements already.";
}

// The crowded cell and the cell right of it (the keys reach the others:
// "yhp", "ykp", "xjp", "vhyhp").
inline std::vector<CellPos> crowded_and_beside(const CellPos& c)
{
  return {c, {c.x + 1, c.y}};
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
// again.
using ReadBack = std::unordered_set<size_t>;

// The hash of a file's bytes.
inline size_t file_hash(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::hash<std::string>{}(bytes.str());
}

// Saves the kit's document to path as the user does and opens it in a new
// workspace of its kind: the save succeeds and the reader takes the file.
// where names the step; known, when given, the documents read already.
// Returns the hash of the saved bytes (0 when the save failed).
template <class Kit>
size_t expect_saved_document_reopens(Kit& kit, const std::string& path, const std::string& where,
                                     ReadBack* known = nullptr)
{
  using Ws = typename decltype(Kit::ws)::element_type;
  const bool saved = kit.ws->save(path);
  EXPECT_TRUE(saved) << where << ": the save fails: " << kit.ws->get_last_error();
  if (!saved)
    return 0;
  const size_t bytes = file_hash(path);
  if (known && known->contains(bytes))
    return bytes;
  const auto opened = ModelWorkspace::create<Ws>();
  const bool read = opened->load(path);
  EXPECT_TRUE(read) << where << ": the saved document is refused: " << opened->get_last_error();
  if (read && known)
    known->insert(bytes);
  return bytes;
}

// Each of keys pressed on doc's crowded cell and beside it (the cells of
// at), each on the document just opened, after the crowded cell was
// yanked; then after_keys (a kind's popup closed), and the checks of the
// header comment.
template <class Kit>
void expect_crowded_keys_save_readable(Kit& kit, const CrowdedDocument& doc, const std::vector<std::string>& keys,
                                       const std::vector<CellPos>& at, const std::function<void()>& after_keys = {})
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
  // leave as it is: what a refused first key must leave; and the hash of
  // its saved bytes.
  std::string opened;
  size_t opened_saved = 0;
  // A key that left no step in either stack and saved the document as it
  // was opened leaves it for the next key as a fresh reading would: the
  // next key works on it instead of reading the file again.
  bool as_opened = false;
  // A long press comes at once in a pause (EditorKit::pause()).
  kit.main_view->long_press_time = 5;
  for (const CellPos& cell : at) {
    for (const std::string& key : keys) {
      const std::string where = doc.name + ", at " + cell.to_string() + ", " + key;
      if (!as_opened) {
        ASSERT_TRUE(kit.context().new_context(source)) << doc.name << ": " << kit.ws->get_last_error();
        if (opened_saved == 0)
          opened_saved = expect_saved_document_reopens(kit, saved, doc.name + ", as opened", &known);
      }
      kit.go(doc.crowded.x, doc.crowded.y);
      kit.keys("y");
      kit.context().change_to_cell_mode();
      kit.go(cell.x, cell.y);
      if (opened.empty())
        opened = kit.doc();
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
          if (kit.command_bar->refusals[i].find(" elements already.") == std::string::npos)
            continue;
          if (last) {
            EXPECT_EQ(first_difference(kit.doc(), now), "") << where << ": refused, yet the document changed";
          }
          EXPECT_EQ(kit.undo_steps(), undo) << where << ": refused, yet a step to undo (key " << k << " " << each[k].to_string() << ", " << kit.command_bar->refusals[i] << ", mode " << kit.mode_name() << ")";
          EXPECT_EQ(kit.redo_steps(), redo) << where << ": refused, yet the steps to redo changed";
        }
      }
      if (after_keys)
        after_keys();
      if (kit.mode_name() != "CELL MODE")
        expect_saved_document_reopens(kit, saved, where + " (" + kit.mode_name() + ")", &known);
      kit.context().change_to_cell_mode();
      kit.pause();
      const size_t in_cell_mode = expect_saved_document_reopens(kit, saved, where + ", back in the cell mode", &known);
      as_opened = in_cell_mode == opened_saved && kit.undo_steps() == 0 && kit.redo_steps() == 0;
      EXPECT_EQ(log.criticals, LogCapture::Lines{}) << where;
      if (::testing::Test::HasFailure())
        return;
    }
  }
}

} // namespace velkaro::test
