// Undo and redo by script: seeded random sequence operations, with rows and
// columns and blocks of cells opened and removed in between, each action in
// its own record.
// Undoing them all gives back the first document and redoing them all the
// last; after each action every element sits where its cell map says, no
// element names a parent that has left the document or does not list it
// among its children, and the document
// reads back from its written form unchanged; after each action, undo and
// redo the covering index, the positions and the grid equal a full
// recomputation from the cells, and every element that lies wholly outside
// the cells the operation covers (taken from its own arguments: the cells
// stored at, the element reshaped or removed with its parts, the column
// of a life line, the row of a message, the frame, the line, the block) is
// still there, moved only by the lines opened or closed (cover_for_test.h).
// A failure names its seed and step so that it can be replayed.

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "model/cover_for_test.h"
#include "model/serializing_reader.h"
#include "model/structures_for_test.h"
#include "model/serializing_writer.h"
#include "seq/doc/seq_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

using test::CoverBox;
using test::CoverItem;
using test::EditCover;

constexpr int32_t SPAN = 10;

class RandomSeqEditor {
public:
  RandomSeqEditor(unsigned seed, SeqWorkspace& ws) : m_rng(seed), m_ws(ws) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

  // One random operation; what it was, for messages. cover gets the cells
  // it covers, from its arguments and the document before it (before, as
  // cover_items() gives it); the lines come from its record.
  std::string edit(const std::vector<CoverItem>& before, EditCover& cover)
  {
    m_before = &before;
    m_cover = &cover;
    switch (pick(21)) {
    case 0:
    case 1: return add_lifeline();
    case 2: return set_stop();
    case 3: return mod_lifeline();
    case 4: return insert_execspec();
    case 5: return mod_es();
    case 6: return rm_es();
    case 7:
    case 8: return insert_message();
    case 9: return mod_msgline();
    case 10: return insert_frag();
    case 11: return mod_frag();
    case 12: return insert_separator();
    case 13: return add_text();
    case 14: return line(true);
    case 15: return line(false);
    case 16: return insert_separator();
    case 17: return insert_frag();
    case 18: return block(true);
    case 19: return block(false);
    default: return remove_some();
    }
  }

private:
  template <class T>
  std::vector<std::shared_ptr<T>> all() const
  {
    std::vector<std::shared_ptr<T>> found;
    m_ws.get_cells()->foreach([&found](int32_t, int32_t, const ElementPtr& head) {
      for (auto& e : head->extract<T>(ANY_ROLE))
        found.push_back(std::move(e));
      return true;
    });
    return found;
  }

  template <class T>
  std::shared_ptr<T> any() 
  {
    const auto found = all<T>();
    return found.empty() ? nullptr : found[pick(static_cast<int>(found.size()))];
  }

  CellPos any_pos() { return {pick(SPAN), pick(SPAN)}; }
  CellRange range_from(const CellPos& p) { return CellRange{p, {p.x + pick(7) - 3, p.y + pick(7) - 3}}; }
  CellPos anchor(const ElementPtr& e) const { return m_ws.anchor_of(e); }

  void covers(const CoverBox& box) { m_cover->boxes.push_back(box); }
  void covers(const CellRange& range) { covers(CoverBox::of(range)); }
  // Column x from row y0 to row y1 (either order).
  void covers_column(int32_t x, int32_t y0, int32_t y1) { covers(CoverBox{x, std::min(y0, y1), x, std::max(y0, y1)}); }
  // The whole column of the element e (a life line's cells, its boxes).
  void covers_column_of(const ElementPtr& e)
  {
    const CellPos p = anchor(e);
    covers(CoverBox{p.x, -1000, p.x + e->dh, 1000});
  }
  // e and its stored descendants, as before holds them, each where it
  // stood.
  void covers_whole(const ModelElement& e)
  {
    std::unordered_map<const ModelElement*, const CoverItem*> items;
    for (const CoverItem& item : *m_before)
      items.emplace(item.elm.get(), &item);
    for (const CoverItem& item : *m_before) {
      std::unordered_set<const ModelElement*> met;
      for (const ModelElement* a = item.elm.get(); a && met.insert(a).second;) {
        if (a == &e) {
          covers(item.box);
          break;
        }
        const auto it = items.find(a);
        a = it == items.end() ? nullptr : it->second->parent;
      }
    }
  }

  std::string add_lifeline()
  {
    const CellPos p{pick(SPAN), pick(3)};
    if (pick(2)) {
      const CellRange r = range_from(p);
      covers_column(p.x, p.y, std::max(p.y, r.end.y));
      m_ws.add_lifeline(p, &r);
      return "add_lifeline with a range at " + p.to_string();
    }
    covers_column(p.x, p.y, p.y + 5);
    m_ws.add_lifeline(p);
    return "add_lifeline at " + p.to_string();
  }

  std::string set_stop()
  {
    if (const auto ll = any<SeqLifeLine>()) {
      covers_whole(*ll);
      m_ws.set_stop(ll, pick(2) == 0);
    }
    return "set_stop";
  }

  std::string mod_lifeline()
  {
    const auto ll = any<SeqLifeLine>();
    if (!ll)
      return "mod_lifeline (none)";
    const auto last = std::dynamic_pointer_cast<SeqLifeLine>(ll->get_bottom());
    const CellPos p = anchor(last ? ElementPtr(last) : ElementPtr(ll));
    const CellRange r = range_from(p);
    covers_column_of(ll);
    m_ws.mod_lifeline(p, r);
    return "mod_lifeline at " + p.to_string();
  }

  std::string insert_execspec()
  {
    const auto ll = any<SeqLifeLine>();
    if (!ll)
      return "insert_execspec (none)";
    const CellPos p = anchor(ll);
    covers_column_of(ll);
    const int32_t step = pick(2) ? 1 : -1;
    if (pick(2)) {
      const CellRange r = range_from(p);
      m_ws.insert_execspec(p, step, &r, true);
    } else {
      m_ws.insert_execspec(p, step, nullptr, true);
    }
    return "insert_execspec at " + p.to_string();
  }

  std::string mod_es()
  {
    const auto es = any<SeqExecSpec>();
    if (!es)
      return "mod_es (none)";
    const auto end = pick(2) ? es->get_top_es() : es->get_bottom_es();
    const CellPos p = anchor(end);
    covers_column_of(end);
    m_ws.mod_es(end, CellRange{p, {p.x + pick(3) - 1, p.y + pick(7) - 3}});
    return "mod_es at " + p.to_string();
  }

  std::string rm_es()
  {
    if (const auto es = any<SeqExecSpec>()) {
      covers_column_of(es);
      m_ws.rm_es(es);
    }
    return "rm_es";
  }

  std::string insert_message()
  {
    const CellPos p = any_pos();
    int32_t right = pick(2) ? 1 : -1;
    const int32_t point = pick(3) ? ANY_ROLE : pick(5) - 2;
    covers(CoverBox::of(p));
    if (pick(4)) {
      const CellRange r = range_from(p);
      covers(CoverBox{std::min(p.x, r.end.x), p.y, std::max(p.x, r.end.x), p.y});
      m_ws.insert_message(p, right, &r, point);
    } else {
      m_ws.insert_message(p, right, nullptr, point);
    }
    return "insert_message at " + p.to_string();
  }

  std::string mod_msgline()
  {
    const auto msg = any<SeqMessage>();
    if (!msg)
      return "mod_msgline (none)";
    const ElementPtr tip = msg->get_tip();
    const CellPos p = anchor(tip);
    const CellRange r = range_from(p);
    covers_whole(*msg);
    covers(CoverBox{std::min(p.x, r.end.x), p.y, std::max(p.x, r.end.x), p.y});
    m_ws.mod_msgline(tip, r, pick(3) ? ANY_ROLE : pick(5) - 2);
    return "mod_msgline at " + p.to_string();
  }

  std::string insert_frag()
  {
    const CellPos p = any_pos();
    const CellRange r{p, {p.x + pick(6), p.y + pick(6)}};
    covers(r);
    m_ws.insert_frag(r);
    return "insert_frag at " + p.to_string();
  }

  std::string mod_frag()
  {
    const auto fm = any<SeqFragment>();
    const auto corner = fm ? fm->get_bottom_right() : nullptr;
    if (!corner)
      return "mod_frag (none)";
    fm->set_in_process(true);
    const CellPos p = anchor(corner);
    const CellRange r = range_from(p);
    covers_whole(*fm);
    covers(CellRange{anchor(fm), r.end});
    m_ws.mod_frag(corner, r);
    m_ws.clear_in_process();
    return "mod_frag at " + p.to_string();
  }

  std::string insert_separator()
  {
    std::vector<std::shared_ptr<SeqFragLine>> left_edge;
    for (const auto& fl : all<SeqFragLine>())
      if (fl->get_dir() == 1 && fl->is_topleft)
        left_edge.push_back(fl);
    if (left_edge.empty())
      return "insert_separator (none)";
    const auto fl = left_edge[pick(static_cast<int>(left_edge.size()))];
    ElementPtr copy;
    if (const auto sp = any<SeqSeparator>(); sp && pick(2))
      copy = sp->copy_all(*m_ws.get_cells(), false);
    const CellPos p = anchor(fl);
    if (const ElementPtr fm = fl->get_parent())
      covers_whole(*fm);
    m_ws.insert_separator(p, copy);
    return "insert_separator at " + p.to_string();
  }

  std::string add_text()
  {
    const CellPos p = any_pos();
    covers(CoverBox::of(p));
    m_ws.add_text(p);
    return "add_text at " + p.to_string();
  }

  std::string line(bool insert)
  {
    const CellDir dir = pick(2) ? CellDir::h : CellDir::v;
    const int32_t index = pick(SPAN);
    if (insert) {
      m_ws.insert_line(dir, index);
    } else {
      // What stands on the line goes with its family.
      for (const CoverItem& item : *m_before)
        if ((dir == CellDir::h ? item.anchor.x : item.anchor.y) == index) {
          covers_whole(*item.elm);
          if (item.parent)
            covers_whole(*item.parent);
        }
      m_ws.remove_line(dir, index);
    }
    return std::string(insert ? "insert" : "remove") + " line " + cell_dir_to_string(dir) + " " +
           std::to_string(index);
  }

  // What the select-cell mode's "i", "a" and "dd" do. A refused block
  // changes nothing.
  std::string block(bool open)
  {
    const CellPos p = any_pos();
    CellRange r{p, {p.x + pick(3), p.y + pick(3)}};
    const CellDir axis = pick(2) ? CellDir::h : CellDir::v;
    // The block, which the operation may open or close, and what a range
    // cut of it takes with its families.
    covers(r);
    m_cover->blocks.push_back({CoverBox::of(r), axis, open});
    for (const CoverItem* item : test::cover_cut_items(m_ws, *m_before, CoverBox::of(r)))
      covers(item->box);
    const std::string before = document_of(m_ws);
    const bool done = open ? m_ws.insert_range(r, axis, pick(2) == 0) : m_ws.remove_range(r, axis);
    std::string what = std::string(open ? "open" : "remove") + " block " + r.to_string() + " " +
                       cell_dir_to_string(axis);
    if (!done) {
      EXPECT_EQ(document_of(m_ws), before) << what << " was refused";
      what += " (refused)";
    }
    return what;
  }

  // What the modes' deletions and cuts do.
  std::string remove_some()
  {
    std::vector<ElementPtr> stored;
    m_ws.get_cells()->foreach([&stored](int32_t, int32_t, const ElementPtr& head) {
      head->foreach([&stored](const ElementPtr& e) { stored.push_back(e); });
      return true;
    });
    if (stored.empty())
      return "remove (none)";
    ElementPtr e = stored[pick(static_cast<int>(stored.size()))];
    // A life head's name goes only with its head: the cell mode's cut and
    // a range cut take the head first.
    if (dynamic_cast<const SeqTextElement*>(e.get()))
      if (const auto head = m_ws.elm_at(m_ws.anchor_of(e))->seek<SeqLifeHead>(ANY_ROLE))
        e = head;
    // A cut takes the element with its lower neighbours, or its parent's
    // family when it may not go alone.
    covers_whole(*e);
    if (const auto parent = e->get_parent())
      covers_whole(*parent);
    if (pick(2)) {
      for (auto lower = e->get_lower(); lower && lower != e; lower = lower->get_lower())
        covers_whole(*lower);
      m_ws.cut(e, false);
    } else {
      m_ws.remove_all(e->get_is_cuttable() ? e : e->get_parent(), false);
    }
    return std::string("remove a ") + e->get_type_name();
  }

  std::mt19937 m_rng;
  SeqWorkspace& m_ws;
  // The document before the operation running, and the cells it covers.
  const std::vector<CoverItem>* m_before = nullptr;
  EditCover* m_cover = nullptr;
};

void expect_consistent(SeqWorkspace& ws, const std::string& where)
{
  const auto cells = ws.get_cells();
  cells->foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    for (ElementPtr e = head; e; e = e->get_next()) {
      EXPECT_TRUE(e->stored) << where;
      EXPECT_EQ(e->pos, (CellPos{x, y})) << where;
      // Nothing names a parent that has left the document.
      if (const ElementPtr parent = e->get_parent()) {
        EXPECT_TRUE(parent->stored && ws.anchor_of(parent).get_is_valid())
            << where << ": a " << e->get_type_name() << " at " << CellPos{x, y}.to_string()
            << " names a " << parent->get_type_name() << " that is gone";
      }
    }
    return true;
  });
}

// What the workspace wrote (written, its document as it is now) reads back
// into a fresh workspace that writes it the same.
void expect_written_reads_back(const WrittenDocument& written, const std::string& where)
{
  ASSERT_TRUE(written.wrote) << where;
  ASSERT_TRUE(written.finished) << where << ": " << written.error;
  test::expect_reads_back(*test::new_ws(), written.text, where);
}

void run_script(unsigned seed, int steps)
{
  const auto ws = test::new_ws();
  RandomSeqEditor editor(seed, *ws);
  std::vector<std::string> docs{document_of(*ws)};
  std::vector<std::shared_ptr<ModelWorkspaceDiff>> records;
  for (int step = 0; step < steps; ++step) {
    std::string what;
    const std::vector<CoverItem> before = test::cover_items(*ws);
    EditCover cover;
    records.push_back(test::record_edit(*ws, [&] { what = editor.edit(before, cover); }));
    cover.add_lines_of(*records.back());
    ws->clear_in_process();
    // Written once: the document kept for undo is the one read back.
    const WrittenDocument written = write_document(*ws);
    EXPECT_TRUE(written.finished) << written.error;
    docs.push_back(written.text);
    const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + " (" + what + ")";
    expect_consistent(*ws, where);
    test::expect_structures_and_links(*ws, where);
    test::expect_outside_cover_kept(before, *ws, cover, where);
    expect_written_reads_back(written, where);
    if (::testing::Test::HasFailure())
      return;
  }
  for (int step = steps - 1; step >= 0; --step) {
    ws->patch(*records[step]->reverse());
    ASSERT_EQ(document_of(*ws), docs[step]) << "seed " << seed << ": undo of step " << step;
    test::expect_structures_and_links(*ws, "seed " + std::to_string(seed) + ", undo of step " + std::to_string(step));
    if (::testing::Test::HasFailure())
      return;
  }
  for (int step = 0; step < steps; ++step) {
    ws->patch(*records[step]);
    ASSERT_EQ(document_of(*ws), docs[step + 1]) << "seed " << seed << ": redo of step " << step;
    test::expect_structures_and_links(*ws, "seed " + std::to_string(seed) + ", redo of step " + std::to_string(step));
    if (::testing::Test::HasFailure())
      return;
  }
}

TEST(SeqWorkspaceUndoScript, RandomOperationsUndoBackToTheStart)
{
  const SeedRange seeds = seed_range(1, 30);
  for (unsigned seed = seeds.first; seed < seeds.end(); ++seed)
    run_script(seed, script_steps(120));
}

} // namespace
} // namespace velkaro::test
