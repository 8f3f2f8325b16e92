// Undo and redo by script: random edits from fixed seeds, each action
// recorded in its own record; undoing all of them in reverse order must give
// back the first document, redoing all of them the last; after each action
// the document also reads back from its written form unchanged. After every
// edit, undo and redo, the covering index, the positions and the grid equal
// a full recomputation from the cells, and every element that lies wholly
// outside the cells the edit covers (taken from the operation's own
// arguments: the cell stored at, the element removed with what goes with
// it, the line, the block, the copy's cells) is still there, moved only by
// the lines opened or closed (cover_for_test.h). A failure names its seed
// and step so that it can be replayed.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "model/cover_for_test.h"
#include "model/element_cells.h"
#include "model/paste_run.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"
#include "model/structures_for_test.h"
#include "model/text_element.h"
#include "model/workspace_diff.h"
#include "model/workspace_for_test.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

using test::Box;
using test::CoverBlock;
using test::CoverBox;
using test::CoverItem;
using test::document_of;
using test::EditCover;
using test::TestWorkspace;
using ElementPtr = std::shared_ptr<ModelElement>;

class RandomEditor {
public:
  RandomEditor(unsigned seed, TestWorkspace& ws) : m_rng(seed), m_ws(ws) {}

  // One random edit. Line operations only when lines is set, block
  // operations and pastes only when blocks is. True for a block operation,
  // which may open or close lines as a line operation does. cover gets the
  // cells the edit covers, from its arguments and the document before it
  // (before, as cover_items() gives it); the lines and blocks of a line or
  // block operation come from its record.
  bool edit(bool lines, bool blocks, const std::vector<CoverItem>& before, EditCover& cover)
  {
    std::vector<int> kinds = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    if (lines)
      kinds.insert(kinds.end(), {9, 10});
    if (blocks)
      kinds.insert(kinds.end(), {11, 12, 13, 14});
    switch (kinds[pick(static_cast<int>(kinds.size()))]) {
    case 0:
    case 1: store_new_box(cover); break;
    case 2: store_new_text(cover); break;
    case 3:
      if (auto e = any_stored()) {
        cover.boxes.push_back(box_of(e));
        m_ws.remove(e);
      }
      break;
    case 4:
      if (auto e = any_stored()) {
        const auto b = new_box();
        cover.boxes.push_back(box_of(e));
        cover.boxes.push_back(CoverBox::of(m_ws.anchor_of(e), b->dh, b->dv));
        m_ws.replace(e, b);
      }
      break;
    case 5:
      if (auto e = any_stored()) {
        // A cut takes the element with its lower neighbours, or its
        // parent's family when it may not go alone.
        cover_whole(before, *e, cover);
        if (const auto parent = e->get_parent())
          cover_whole(before, *parent, cover);
        for (auto lower = e->get_lower(); lower && lower != e; lower = lower->get_lower())
          if (!cover_whole(before, *lower, cover))
            break;
        m_ws.cut(e, pick(4) == 0);
      }
      break;
    case 6: resize(before, cover); break;
    case 7:
      if (auto e = any_stored()) {
        cover_whole(before, *e, cover);
        m_ws.remove_all(e, pick(3) == 0);
      }
      break;
    case 8: store_again(cover); break;
    case 9: {
      const CellDir dir = pick(2) ? CellDir::h : CellDir::v;
      const int32_t index = pick(10);
      if (m_ws.insert_line(dir, index))
        cover.lines.push_back({true, dir, index, 1});
      break;
    }
    case 10: {
      const CellDir dir = pick(2) ? CellDir::h : CellDir::v;
      const int32_t index = pick(10);
      // What stands on the line goes with its family.
      for (const CoverItem& item : before)
        if ((dir == CellDir::h ? item.anchor.x : item.anchor.y) == index) {
          cover_whole(before, *item.elm, cover);
          if (item.parent)
            cover_whole(before, *item.parent, cover);
        }
      if (m_ws.remove_line(dir, index))
        cover.lines.push_back({false, dir, index, 1});
      break;
    }
    case 11: {
      const CellRange r = any_range();
      const CellDir axis = any_dir();
      const int32_t n = pick(5) - 2;
      cover_block(before, r, cover, std::nullopt);
      // The range-cut targets go n cells along the axis, their families
      // with them.
      const CellPos by = axis == CellDir::h ? CellPos{0, n} : CellPos{n, 0};
      for (const CoverItem* item : test::cover_cut_items(m_ws, before, CoverBox::of(r)))
        cover.boxes.push_back({item->box.x0 + by.x, item->box.y0 + by.y, item->box.x1 + by.x, item->box.y1 + by.y});
      m_ws.move_range(r, axis, n);
      return true;
    }
    case 12: {
      CellRange r = any_range();
      const CellDir axis = any_dir();
      const bool insert = pick(2) == 0;
      cover_block(before, r, cover, CoverBlock{CoverBox::of(r), axis, true});
      cover_moved_after(before, r, axis, insert, true, cover);
      m_ws.insert_range(r, axis, insert);
      return true;
    }
    case 13: {
      CellRange r = any_range();
      const CellDir axis = any_dir();
      cover_block(before, r, cover, CoverBlock{CoverBox::of(r), axis, false});
      cover_moved_after(before, r, axis, false, false, cover);
      m_ws.remove_range(r, axis);
      return true;
    }
    default: paste(before, cover); break;
    }
    return false;
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

private:
  std::vector<ElementPtr> stored() const
  {
    std::vector<ElementPtr> all;
    m_ws.get_cells()->foreach([&all](int32_t, int32_t, const ElementPtr& head) {
      head->foreach([&all](const ElementPtr& e) { all.push_back(e); });
      return true;
    });
    return all;
  }

  ElementPtr any_stored()
  {
    const auto all = stored();
    return all.empty() ? nullptr : all[pick(static_cast<int>(all.size()))];
  }

  std::shared_ptr<Box> new_box()
  {
    auto b = Box::create("b" + std::to_string(m_count++), pick(3) - 1, pick(5) == 0);
    if (pick(3) == 0)
      b->set_parent(any_stored());
    if (pick(4) == 0) {
      b->dh = pick(3) - 1;
      b->dv = pick(3) - 1;
    }
    m_made.push_back(b);
    return b;
  }

  // The cells e covers where it stands.
  CoverBox box_of(const ElementPtr& e) const { return CoverBox::of(m_ws.anchor_of(e), e->dh, e->dv); }

  // Covers e and its stored descendants, as before holds them, also when
  // e itself has left the document (a parent living on in an undo
  // record); false when before holds neither.
  static bool cover_whole(const std::vector<CoverItem>& before, const ModelElement& e, EditCover& cover)
  {
    std::unordered_map<const ModelElement*, const CoverItem*> items;
    for (const CoverItem& item : before)
      items.emplace(item.elm.get(), &item);
    bool found = false;
    for (const CoverItem& item : before) {
      std::unordered_set<const ModelElement*> met;
      for (const ModelElement* a = item.elm.get(); a && met.insert(a).second;) {
        if (a == &e) {
          cover.boxes.push_back(item.box);
          found = true;
          break;
        }
        const auto it = items.find(a);
        a = it == items.end() ? nullptr : it->second->parent;
      }
    }
    return found;
  }

  // Covers block r and what a range cut of it takes with its families;
  // with opens, r is a block the edit may open or close, as opens says.
  void cover_block(const std::vector<CoverItem>& before, const CellRange& r, EditCover& cover,
                   const std::optional<CoverBlock>& opens)
  {
    const CoverBox box = CoverBox::of(r);
    cover.boxes.push_back(box);
    if (opens)
      cover.blocks.push_back(*opens);
    for (const CoverItem* item : test::cover_cut_items(m_ws, before, box))
      cover.boxes.push_back(item->box);
  }

  // Covers what the cells a block opened (opens) or closed at r moves hold
  // (from r's first line on with include, else from just after it, across
  // its width): the block moves them as their cut and paste does
  // (ModelBlockMoves::move_block()), each range-cut target with all its
  // descendants, wherever they lie, by r's size along the axis, so a
  // descendant far from the block moves with its ancestor. Their cells
  // before and after the move.
  void cover_moved_after(const std::vector<CoverItem>& before, CellRange r, CellDir axis, bool include, bool opens,
                         EditCover& cover)
  {
    const auto moved = m_ws.make_end_range(r, axis, include);
    if (!moved)
      return;
    const int32_t n = (axis == CellDir::h ? r.end.y - r.start.y + 1 : r.end.x - r.start.x + 1) * (opens ? 1 : -1);
    const CellPos by = axis == CellDir::h ? CellPos{0, n} : CellPos{n, 0};
    for (const CoverItem* item : test::cover_cut_items(m_ws, before, CoverBox::of(*moved))) {
      cover.boxes.push_back(item->box);
      cover.boxes.push_back({item->box.x0 + by.x, item->box.y0 + by.y, item->box.x1 + by.x, item->box.y1 + by.y});
    }
  }

  void store_at_random(const ElementPtr& e, EditCover& cover)
  {
    m_ws.move_hv(1 + pick(8), 1 + pick(8));
    cover.boxes.push_back(CoverBox::of(m_ws.cursor, e->dh, e->dv));
    m_ws.store(e);
  }

  void store_new_box(EditCover& cover) { store_at_random(new_box(), cover); }

  void store_new_text(EditCover& cover)
  {
    auto t = ModelTextElement::create();
    // Appended to the literal: g++ 12 at -O2 and above warns falsely
    // (-Wstringop-overflow) about the copy that puts a literal before a string.
    t->set_text(std::string("t").append(std::to_string(m_count++)));
    if (pick(2) == 0)
      t->set_parent(any_stored());
    m_made.push_back(t);
    store_at_random(t, cover);
  }

  void resize(const std::vector<CoverItem>& before, EditCover& cover)
  {
    const auto e = any_stored();
    if (!e)
      return;
    const CellPos at = pick(2) ? m_ws.anchor_of(e) : CellPos{-1, -1};
    const int32_t dh = pick(3), dv = pick(3);
    // The element goes with its family and comes back with the new
    // extension; the copies of its family where they stood.
    cover_whole(before, *e, cover);
    cover.boxes.push_back(CoverBox::of(m_ws.anchor_of(e), dh, dv));
    m_ws.resize_hv(e, dh, dv, at);
  }

  // Stores an element that an earlier edit removed.
  void store_again(EditCover& cover)
  {
    std::vector<ElementPtr> loose;
    for (const auto& e : m_made)
      if (!e->stored && e->get_is_single())
        loose.push_back(e);
    if (!loose.empty())
      store_at_random(loose[pick(static_cast<int>(loose.size()))], cover);
  }

  CellDir any_dir() { return pick(2) ? CellDir::h : CellDir::v; }
  CellRange any_range()
  {
    const int32_t x = pick(9), y = pick(9);
    return CellRange{{x, y}, {x + pick(4), y + pick(4)}};
  }

  // The cells copy and the copies it carries land on, pasted at target.
  static void cover_copies(const ModelElement& copy, const CellPos& delta, EditCover& cover)
  {
    cover.boxes.push_back(CoverBox::of(copy.origpos.add(delta), copy.dh, copy.dv));
    for (const auto& sub : copy.subs)
      if (sub)
        cover_copies(*sub, delta, cover);
  }

  // Pastes a copy kept from an earlier paste, or a new copy of a stored
  // element, consuming it or keeping a fresh copy for later. It covers the
  // cells its copies land on, and what stands in the way there goes as
  // the kind says (what_goes()), with its family.
  void paste(const std::vector<CoverItem>& before, EditCover& cover)
  {
    if (!m_kept || pick(3) == 0) {
      const auto e = any_stored();
      if (!e)
        return;
      m_kept = e->copy_all(*m_ws.get_cells(), false);
    }
    const CellPos target{1 + pick(8), 1 + pick(8)};
    const size_t first = cover.boxes.size();
    cover_copies(*m_kept, m_kept->origpos.delta(target), cover);
    const std::vector<CoverBox> landing(cover.boxes.begin() + static_cast<std::ptrdiff_t>(first), cover.boxes.end());
    for (const CoverItem& item : before) {
      if (std::none_of(landing.begin(), landing.end(), [&item](const CoverBox& b) { return b.meets(item.box); }))
        continue;
      const ModelWorkspace::InWay way = m_ws.what_goes(item.elm);
      if (!way.root)
        continue;
      cover_whole(before, *way.root, cover);
      if (way.with_lowers)
        for (auto lower = way.root->get_lower(); lower && lower != way.root; lower = lower->get_lower())
          if (!cover_whole(before, *lower, cover))
            break;
    }
    m_ws.get_paste_run().paste(m_kept, target, pick(2) == 0);
  }

  std::mt19937 m_rng;
  TestWorkspace& m_ws;
  ElementPtr m_kept;
  int m_count = 0;
  std::vector<ElementPtr> m_made;
};

// Every stored element knows its cell, its map and that it is stored, and
// no chain is a ring.
void expect_consistent(ModelWorkspace& ws, const std::string& where)
{
  const auto cells = ws.get_cells();
  cells->foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    int n = 0;
    for (ElementPtr e = head; e; e = e->get_next()) {
      EXPECT_TRUE(e->stored) << where;
      EXPECT_EQ(e->pos, (CellPos{x, y})) << where;
      EXPECT_EQ(e->get_cells(), cells) << where;
      EXPECT_LT(++n, 1000) << where << ": a ring";
      if (n >= 1000)
        break;
    }
    EXPECT_EQ(head->get_prev(), nullptr) << where;
    return true;
  });
}

// True when some stored element's parent has left the document (it lives on
// in an undo record): the written form cannot hold that link, and a text's
// role follows it.
bool has_orphans(ModelWorkspace& ws)
{
  bool found = false;
  ws.get_cells()->foreach([&found](int32_t, int32_t, const ElementPtr& head) {
    head->foreach([&found](const ElementPtr& e) {
      if (const auto parent = e->get_parent(); parent && !parent->stored)
        found = true;
    });
    return !found;
  });
  return found;
}

// What ws wrote (written, its document as it is now) reads back into a
// fresh workspace that writes it the same.
void expect_reads_back(ModelWorkspace& ws, const test::WrittenDocument& written, const std::string& where)
{
  if (has_orphans(ws))
    return;
  ASSERT_TRUE(written.wrote) << where;
  ASSERT_TRUE(written.finished) << where << ": " << written.error;
  test::expect_reads_back(*ModelWorkspace::create<TestWorkspace>(), written.text, where);
}

void run_script(unsigned seed, int steps, bool lines, int max_edits, bool blocks = false)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  ws->grow = true;
  RandomEditor editor(seed, *ws);
  std::vector<std::string> docs{document_of(*ws)};
  std::vector<std::shared_ptr<ModelWorkspaceDiff>> records;
  const std::string name = "seed " + std::to_string(seed);
  for (int step = 0; step < steps; ++step) {
    const auto d = ws->new_diff();
    ws->set_diff(d);
    for (int n = 1 + editor.pick(max_edits); n > 0; --n) {
      const std::string where = name + ", step " + std::to_string(step) + ", edit " + std::to_string(n);
      const std::vector<CoverItem> before = test::cover_items(*ws);
      EditCover cover;
      const bool block = editor.edit(lines, blocks, before, cover);
      // A block's lines are the record's: it ends its action, and the
      // edits before it in the record open and close none.
      if (block)
        cover.add_lines_of(*d);
      test::expect_structures(*ws, where);
      test::expect_outside_cover_kept(before, *ws, cover, where);
      if (block)
        break;
    }
    ws->set_diff(nullptr);
    records.push_back(d);
    // Written once: the document kept for undo is the one read back.
    const test::WrittenDocument written = test::write_document(*ws);
    EXPECT_TRUE(written.finished) << written.error;
    docs.push_back(written.text);
    expect_consistent(*ws, name + ", step " + std::to_string(step));
    expect_reads_back(*ws, written, name + ", step " + std::to_string(step));
  }
  for (int step = steps - 1; step >= 0; --step) {
    ws->patch(*records[step]->reverse());
    ASSERT_EQ(document_of(*ws), docs[step]) << name << ": undo of step " << step;
    test::expect_structures(*ws, name + ", undo of step " + std::to_string(step));
  }
  expect_consistent(*ws, name + ", after undo");
  for (int step = 0; step < steps; ++step) {
    ws->patch(*records[step]);
    ASSERT_EQ(document_of(*ws), docs[step + 1]) << name << ": redo of step " << step;
    test::expect_structures(*ws, name + ", redo of step " + std::to_string(step));
  }
  expect_consistent(*ws, name + ", after redo");
}

TEST(ModelWorkspaceUndoScript, OneEditPerActionWithLines)
{
  const test::SeedRange seeds = test::seed_range(1, 12);
  for (unsigned seed = seeds.first; seed < seeds.end(); ++seed)
    run_script(seed, test::script_steps(300), true, 1);
}

// Several edits per action: elements stored and removed again, moved from
// chain to chain, resized twice, within one record.
TEST(ModelWorkspaceUndoScript, SeveralEditsPerAction)
{
  const test::SeedRange seeds = test::seed_range(101, 12);
  for (unsigned seed = seeds.first; seed < seeds.end(); ++seed)
    run_script(seed, test::script_steps(200), false, 5);
}

// Block moves, insertions and removals and pastes among the other edits.
// (A record holds one inserted and one removed line, opened before and
// closed after what else it holds: several edits per action go without
// line operations, and a block, which may move its cells as lines, ends
// its action.)
TEST(ModelWorkspaceUndoScript, BlocksAndPastes)
{
  const test::SeedRange with_lines = test::seed_range(201, 12);
  for (unsigned seed = with_lines.first; seed < with_lines.end(); ++seed)
    run_script(seed, test::script_steps(200), true, 1, true);
  const test::SeedRange several = test::seed_range(301, 12);
  for (unsigned seed = several.first; seed < several.end(); ++seed)
    run_script(seed, test::script_steps(150), false, 4, true);
}

} // namespace
} // namespace velkaro
