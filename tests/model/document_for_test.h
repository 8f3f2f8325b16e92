#pragma once
// Helpers of the tests of any diagram kind's workspace: the document as the
// memory writer gives it, a document loaded from text and saved to text
// through a file, a saved document read back, an edit run under a fresh
// record, undo and redo of
// that record checked against the documents before and after, and an
// element stored at a cell, the elements marked in process, the work done
// so far.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "model/element.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/grid_list.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"
#include "support/test_env.h"

namespace velkaro::test {

// The document as the memory writer gives it, with what the writing
// answered: whether the workspace wrote it and the writer finished it.
struct WrittenDocument {
  bool wrote = false;
  bool finished = false;
  std::string error;
  std::string text;
};

inline WrittenDocument write_document(ModelWorkspace& ws)
{
  const auto writer = SerializingWriter::create_memory_for_copy();
  WrittenDocument doc;
  doc.wrote = ws.write(*writer);
  doc.finished = writer->finish();
  doc.error = writer->get_error();
  doc.text = writer->get_text();
  return doc;
}

// The document as the memory writer gives it (as a file would hold it).
inline std::string document_of(ModelWorkspace& ws)
{
  WrittenDocument doc = write_document(ws);
  EXPECT_TRUE(doc.finished) << doc.error;
  return std::move(doc.text);
}

// Opens text, as a file would hold it, in fresh, a new workspace of the
// kind that wrote it, and expects it taken and written back the same: what
// a workspace saves, its reader takes, with every check a document opened
// from a file passes (not the lighter reading of a copy). where names the
// step.
inline void expect_reads_back(ModelWorkspace& fresh, const std::string& text, const std::string& where)
{
  TempDir dir;
  const std::string path = dir.file("saved.xml");
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  ASSERT_TRUE(fresh.load(path)) << where << ": the saved document is refused: " << fresh.get_last_error() << "\n"
                                << text;
  EXPECT_EQ(document_of(fresh), text) << where << ": the saved document reads back otherwise";
}

// One element of a document as families_of() sees it: its anchor cell and
// place in the chain, its kind (type and role) and where its parent stands.
// Compared field by field; put into words only for a failure.
struct ElementFamily {
  enum class Parent : uint8_t { none, gone, at };

  CellPos at;
  int32_t index = 0;
  // The kind's class name (ModelElement::get_type_name(): a string that
  // lives as long as the program).
  const char* type = "";
  int32_t role = 0;
  Parent parent = Parent::none;
  // Where the parent stands, for Parent::at.
  CellPos parent_at;
  int32_t parent_index = 0;

  bool operator==(const ElementFamily& o) const
  {
    return at == o.at && index == o.index && role == o.role && parent == o.parent &&
           (parent != Parent::at || (parent_at == o.parent_at && parent_index == o.parent_index)) &&
           std::string_view(type) == std::string_view(o.type);
  }

  // "(x, y)#index Type role r parent (px, py)#pindex", "parent -" for
  // none, "parent gone" for a parent outside the document.
  std::string to_string() const
  {
    std::string line = at.to_string() + "#" + std::to_string(index) + " " + type + " role " + std::to_string(role);
    if (parent == Parent::none)
      return line + " parent -";
    if (parent == Parent::gone)
      return line + " parent gone";
    return line + " parent " + parent_at.to_string() + "#" + std::to_string(parent_index);
  }
};

// Every element of ws, cell by cell and in chain order (ElementFamily).
inline std::vector<ElementFamily> families_of(ModelWorkspace& ws)
{
  std::vector<ElementFamily> families;
  ws.get_cells()->foreach([&](int32_t, int32_t, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      ElementFamily f;
      f.at = ws.anchor_of(e);
      f.index = e->get_index();
      f.type = e->get_type_name();
      f.role = e->get_role();
      if (const auto parent = e->get_parent()) {
        f.parent = ElementFamily::Parent::gone;
        if (parent->stored) {
          f.parent_at = ws.anchor_of(parent);
          if (f.parent_at.get_is_valid()) {
            f.parent = ElementFamily::Parent::at;
            f.parent_index = parent->get_index();
          }
        }
      }
      families.push_back(f);
    });
    return true;
  });
  return families;
}

// The families of two documents (families_of()) are the same; where names
// the step.
inline void expect_families_alike(const std::vector<ElementFamily>& before, const std::vector<ElementFamily>& after,
                                  const std::string& where)
{
  if (before == after)
    return;
  for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    const std::string b = i < before.size() ? before[i].to_string() : "(none)";
    const std::string a = i < after.size() ? after[i].to_string() : "(none)";
    if (a != b) {
      ADD_FAILURE() << where << ": reopening changes the document: " << b << " reads back as " << a;
      return;
    }
  }
}

// expect_reads_back(), and the document read back is the same document as
// live: every element has the same kind and its parent at the same place.
// A text whose parent left the document, or one that its reader attaches
// elsewhere, is a different document after saving and reopening.
inline void expect_reads_back_alike(ModelWorkspace& live, ModelWorkspace& fresh, const std::string& text,
                                    const std::string& where)
{
  expect_reads_back(fresh, text, where);
  expect_families_alike(families_of(live), families_of(fresh), where);
}

// Loads text as the document of ws through a file; false when it is refused
// (error then holds why).
inline bool load_text(ModelWorkspace& ws, const std::string& text, std::string* error = nullptr)
{
  TempDir dir;
  const std::string path = dir.file("doc.xml");
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  const bool ok = ws.load(path);
  if (error)
    *error = ws.get_last_error();
  return ok;
}

// Opens every cut of text (a document of ws's kind, as saved) short of its
// end over the document open in ws: each is refused as a document that
// ends before its end, in those words and with its line, and the open
// document stays as it was. Cuts that leave only white space off the end
// are the whole document and are left out.
inline void expect_every_cut_ends_before_its_end(ModelWorkspace& ws, const std::string& text)
{
  const std::string before = document_of(ws);
  const std::regex words("Cannot open .*: line [0-9]+: the document ends before its end(: it holds no element)?");
  for (size_t cut = 1; cut < text.size(); ++cut) {
    if (text.find_first_not_of(" \t\r\n", cut) == std::string::npos)
      break;
    std::string error;
    EXPECT_FALSE(load_text(ws, text.substr(0, cut), &error)) << "cut after " << cut << " bytes";
    EXPECT_TRUE(std::regex_match(error, words)) << "cut after " << cut << " bytes: " << error;
    if (cut % 64 == 0 || ::testing::Test::HasFailure()) {
      ASSERT_EQ(document_of(ws), before) << "cut after " << cut << " bytes";
    }
  }
  EXPECT_EQ(document_of(ws), before);
}

// Saves ws to a file and gives the file's text.
inline std::string saved_text(ModelWorkspace& ws)
{
  TempDir dir;
  const std::string path = dir.file("out.xml");
  EXPECT_TRUE(ws.save(path)) << ws.get_last_error();
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs edit on ws with a fresh record open; the record.
inline std::shared_ptr<ModelWorkspaceDiff> record_edit(ModelWorkspace& ws, const std::function<void()>& edit)
{
  const auto d = ws.new_diff();
  ws.set_diff(d);
  edit();
  ws.set_diff(nullptr);
  return d;
}

// Twice over, undoing d gives the document before and redoing it the one
// after.
inline void expect_undo_redo(ModelWorkspace& ws, const ModelWorkspaceDiff& d, const std::string& before,
                             const std::string& after)
{
  for (int round = 0; round < 2; ++round) {
    ws.patch(*d.reverse());
    ASSERT_EQ(document_of(ws), before) << "undo, round " << round;
    ws.patch(d);
    ASSERT_EQ(document_of(ws), after) << "redo, round " << round;
  }
}

// Stores elm at (x, y) of ws.
inline void put(ModelWorkspace& ws, const std::shared_ptr<ModelElement>& elm, int32_t x, int32_t y)
{
  ws.move_hv(x, y);
  ASSERT_TRUE(ws.store(elm));
}

// How many stored elements have their in-process flag set.
inline int in_process_count(ModelWorkspace& ws)
{
  int n = 0;
  ws.get_cells()->foreach([&n](int32_t, int32_t, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&n](const std::shared_ptr<ModelElement>& e) { n += e->in_process ? 1 : 0; });
    return true;
  });
  return n;
}

// The work done so far: the links between elements followed (by every
// element of the process), the elements ws looked at, the grid edges it
// moved and the work of its covering index. A growth test runs the same
// operation at two sizes and compares the differences of two readings,
// never a time. An open brings the grid and cells it read, with their own
// counts: a reading before one is taken on a fresh workspace.
inline uint64_t work_so_far(const ModelWorkspace& ws)
{
  return ModelElement::get_links_followed() + ws.get_elements_visited() + ws.grid->h->get_edges_moved() +
         ws.grid->v->get_edges_moved() + ws.get_cells()->get_index_work();
}

} // namespace velkaro::test
