#pragma once
// ModelWorkspaceDiff: the undo record of one controller action. It lists the
// elements added and removed, by the anchor cell they were stored at or
// removed from, and at most one inserted and one removed line (recording a
// second line of a kind replaces the first). Undo patches the workspace
// with the record's reverse, redo with the record itself
// (ModelWorkspace::patch()).
//
// While the record is open on a workspace, only that workspace writes into
// it: its store, removal and bare line operations, and a kind's own
// operations through ModelWorkspace::write_record(); others read it
// (ModelWorkspace::get_diff() hands it out to be read). The record is
// kept so that undo and redo give exactly the document before and after the
// action:
// - An element added and then removed within the action cancels out: its
//   removal drops the addition and is not recorded. (An element removed and
//   added again keeps both entries: it moved, and undo puts it back.)
// - Each removed element remembers its place in its chain as it was when
//   the action began; patching with the reverse puts it back there, not at
//   the chain's end. Added elements are appended, in the order they were
//   stored.
//
// Ownership: the record holds counted references to the elements it lists,
// so they stay alive as long as the record does. reverse() shares the maps
// and line records with the record it reverses; neither changes them
// afterwards.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/cell_pos.h"
#include "common/directions.h"
#include "model/cells.h"

namespace velkaro {

class ModelElement;

// The lines of a record: columns (h) or rows (v), count of them from index
// on (a block opens or closes many at once).
struct ModelWorkspaceDiffLineDiff {
  CellDir dir = CellDir::h;
  int32_t index = 0;
  int32_t count = 1;

  static std::shared_ptr<ModelWorkspaceDiffLineDiff> create(CellDir dir, int32_t index, int32_t count = 1)
  {
    return std::make_shared<ModelWorkspaceDiffLineDiff>(ModelWorkspaceDiffLineDiff{dir, index, count});
  }
};

class ModelWorkspaceDiff : public std::enable_shared_from_this<ModelWorkspaceDiff> {
public:
  using ElementPtr = std::shared_ptr<ModelElement>;
  // One recorded element. index is, for an element recorded as removed, its
  // place in its chain when the action began (so that undo can put it back
  // there); for an element recorded as added, -1 when it was appended to the
  // chain, else its place when the action ends, where redo puts it: it was
  // stored in the place of one it replaced
  // (ModelWorkspace::replace_in_place()), and the place follows the
  // elements that the action later removes in front of it, or stores in
  // place there.
  struct Entry {
    ElementPtr elm;
    int32_t index = -1;
  };
  using Entries = std::vector<Entry>;
  // Cell -> the entries recorded there, in recording order.
  using EntryCells = ModelCells<Entries>;
  // Receives (x, y, element).
  using ElmFunc = std::function<void(int32_t x, int32_t y, const ElementPtr& elm)>;

  ModelWorkspaceDiff() = default;
  virtual ~ModelWorkspaceDiff() = default;
  ModelWorkspaceDiff(const ModelWorkspaceDiff&) = delete;
  ModelWorkspaceDiff& operator=(const ModelWorkspaceDiff&) = delete;

  static std::shared_ptr<ModelWorkspaceDiff> create()
  {
    return std::make_shared<ModelWorkspaceDiff>();
  }

  // The elements recorded as added and as removed, by anchor cell.
  std::shared_ptr<EntryCells> add = EntryCells::create();
  std::shared_ptr<EntryCells> rm = EntryCells::create();
  // The lines the action inserted / removed, or null.
  std::shared_ptr<ModelWorkspaceDiffLineDiff> inserted_line;
  std::shared_ptr<ModelWorkspaceDiffLineDiff> removed_line;

  // Records elm as stored at pos: appended to the chain there (index -1),
  // or at place index of it, before which the elements recorded as stored
  // in place at pos from index on move one place back.
  void add_element(const CellPos& pos, const ElementPtr& elm, int32_t index = -1);
  // Records elm as removed from pos. Call it while elm is still linked in
  // its chain: its place there is taken now, and the elements recorded as
  // stored in place behind it there move one place up. When elm is
  // recorded as added, that entry is dropped instead and nothing is
  // recorded. Costs a logarithm of what the record holds, besides the
  // entries of pos.
  void rm_element(const CellPos& pos, const ElementPtr& elm);
  // rm_element() of each of elms, which stand in this order in the chain at
  // pos, from the first on, as if each left before the next was recorded;
  // called while all of them still stand there. Thousands of elements of
  // one cell are recorded in one pass.
  void rm_elements(const CellPos& pos, const std::vector<ElementPtr>& elms);
  // Records the inserted (removed) lines, count of them from index on,
  // replacing earlier ones.
  void insert_line(CellDir dir, int32_t index, int32_t count = 1);
  void rm_line(CellDir dir, int32_t index, int32_t count = 1);

  // Nothing is recorded: no line, and nothing else
  // (get_is_empty_but_lines()).
  bool get_is_empty() const { return !inserted_line && !removed_line && get_is_empty_but_lines(); }
  // Nothing is recorded but lines: no element added or removed. A
  // subclass that records more than the base overrides it.
  virtual bool get_is_empty_but_lines() const;
  // Records made one after the other, taken in one at a time (below).
  class Together;
  // A Together that judges records of this one's class, to take in this
  // record and the ones made after it. A subclass that records more than
  // the base overrides it.
  virtual std::unique_ptr<Together> new_together() const;

  // Whether the record changes the document only by replacing elements
  // with alike ones, so that the document saves as it did before it (a
  // paste onto the copies an earlier paste of the same yank left): it
  // records no line, and each element it records as removed is replaced
  // by one it records as added that has the same own form
  // (ModelElement::own_forms()), stands now in the cell and at the place
  // of its chain that the removed one held, and names the same parent, or
  // the element that replaced it; and no stored element is left naming a
  // removed one as its parent. Costs a walk of the record's cells; the
  // elements are written only when all else holds. False for an empty
  // record. A subclass that records more than the base overrides it.
  virtual bool get_replaces_alike() const;

  // Every element recorded as added (removed): cells in the order of the
  // cell map, within a cell in recording order.
  void each_add(const ElmFunc& fn) const;
  void each_rm(const ElmFunc& fn) const;

  // A new record of the same class with the added and removed elements
  // swapped and the inserted and removed lines swapped, sharing them.
  virtual std::shared_ptr<ModelWorkspaceDiff> reverse() const;
  // A new record of the same class holding what this one holds now: its
  // own lists and lines, naming the same elements. Recording into either
  // leaves the other as it is.
  std::shared_ptr<ModelWorkspaceDiff> duplicate() const;
  // Holds again exactly what other holds (copied as duplicate() copies). A
  // subclass that records more than the base overrides it.
  virtual void assign(const ModelWorkspaceDiff& other);

  // How many recorded entries and places rm_element() has looked at or
  // moved, in all the record's life: what recording a removal costs, for
  // the tests.
  uint64_t get_entries_visited() const { return m_entries_visited; }

protected:
  // get_replaces_alike() of the elements and lines alone, also true for a
  // record that names no element and no line.
  bool elements_replaced_alike() const;
  // A new empty record of the same class. A subclass overrides it.
  virtual std::shared_ptr<ModelWorkspaceDiff> new_instance() const { return create(); }

private:
  // The places recorded for removed elements at one cell, in order, beside
  // the entries there (a cell losing thousands of elements finds each new
  // place in a logarithm of them): made again from the entries when their
  // number differs (another record's lists were assigned). distinct tells
  // that no place is listed twice, so that a search may halve them.
  struct Taken {
    size_t count = 0;
    std::vector<int32_t> places;
    bool distinct = true;
  };

  // rm_elements() but for the places of the elements stored in place.
  void record_rms(const CellPos& pos, const std::vector<ElementPtr>& elms);
  // The elements recorded as stored in place at pos, in the chain that
  // elms leave (all still standing there), take the places they have once
  // elms are gone.
  void move_up_in_place(const CellPos& pos, const std::vector<ElementPtr>& elms);
  // Drops the entry of elm from add; false when it has none.
  bool cancel_added(const ModelElement& elm);
  // The places taken at pos, up to date with entries.
  Taken& taken_at(const CellPos& pos, const Entries& entries);
  // The place of elm in the chain at pos when the action began, counting
  // none that the action removed before it.
  int32_t start_place(const CellPos& pos, const ModelElement& elm);
  // The place of elm, which stands in the chain at pos behind those
  // recorded last, when the action began, among the places taken in taken
  // (it takes none).
  int32_t place_of(const CellPos& pos, const ModelElement& elm, const Taken& taken);
  // Adds found, places not taken yet in falling order, to those taken in
  // taken, in one merge; empties found.
  void join_places(Taken& taken, std::vector<int32_t>& found);

  std::map<std::pair<int32_t, int32_t>, Taken> m_taken;
  // The cell of the entry of each element recorded as added, for the map
  // add held when it was made (m_added_of): so that a removal finds the
  // entry it cancels without searching every cell.
  std::unordered_map<const ModelElement*, std::pair<int32_t, int32_t>> m_added;
  const EntryCells* m_added_of = nullptr;
  uint64_t m_entries_visited = 0;
};

// Whether records made one after the other, taken in one at a time in the
// order they were made, leave the document as the first one found it: none
// records a line, and every element they name is first added and last
// removed (an element one of them removes first stood in the document
// before, and is a change even when it comes back). A record is looked at
// once, when it is taken in, so that the records a step gathers one by one
// (a group joining thousands of steps) are judged in a time of what they
// hold, however often it is asked. It names the elements without holding
// them: the records taken in must outlive it, and stay as they were when
// taken in.
class ModelWorkspaceDiff::Together {
public:
  Together() = default;
  virtual ~Together() = default;
  Together(const Together&) = delete;
  Together& operator=(const Together&) = delete;

  // Takes in the next record, of the first one's class. Once a record
  // made a change that no later one takes back, nothing more is looked at.
  virtual void add(const ModelWorkspaceDiff& next);
  // The records taken in so far leave the document as the first found it.
  virtual bool get_is_empty() const { return !m_changed && m_standing == 0; }
  // How many recorded entries add() has looked at: what judging costs, for
  // the tests.
  uint64_t get_entries_visited() const { return m_entries_visited; }

protected:
  // A record made a change for good.
  bool get_changed() const { return m_changed; }
  void set_changed() { m_changed = true; }
  void note_visited(uint64_t entries) { m_entries_visited += entries; }

private:
  bool m_changed = false;
  // Per element named so far: whether it stands after the records so far;
  // how many do.
  std::unordered_map<const ModelElement*, bool> m_stands;
  size_t m_standing = 0;
  uint64_t m_entries_visited = 0;
};

} // namespace velkaro
