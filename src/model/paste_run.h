#pragma once
// ModelPasteRun: how copies go back into one document. It pastes copies
// (paste(), paste_elms()), making room for them first as the workspace's
// what_goes() says, tells beforehand why a paste would be refused
// (paste_refusal(), which asks the workspace's paste_breaks() and
// describe()), and holds the state of the runs the pastes of one yank or
// one block come in (scoped_run()) and of the walks of crowded chains the
// tests of a paste share (ChainWalks, walk_chain()).
//
// A paste writes through the workspace's edits (store(), the removals of
// what stands in its way), which record every change; the hooks a kind
// overrides for its pastes (what_goes(), paste_breaks(), describe()) stay
// the workspace's. The recorder tells the walks of every store, removal
// and line change (note_stored(), note_removed(), note_lines()).
//
// Copies are what ModelElement::copy_all() makes: each carries its
// origpos and, in its subs, copies of its children.
//
// Ownership: owned by its workspace (ModelWorkspace::get_paste_run()) and
// living as long; it links back to the workspace without ownership. What
// the runs and walks keep lives only while a run or a ChainWalks does.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/cell_pos.h"
#include "model/neighbour_memo.h"
#include "model/workspace.h"

namespace velkaro {

class ModelElement;
class ModelElementCells;

class ModelPasteRun {
public:
  using ElementPtr = std::shared_ptr<ModelElement>;

  explicit ModelPasteRun(ModelWorkspace& ws) : m_ws(ws) {}
  ModelPasteRun(const ModelPasteRun&) = delete;
  ModelPasteRun& operator=(const ModelPasteRun&) = delete;

  // Pastes copy with its subs so that copy lands on target. A paste that
  // leaves a cell it stored in with what cannot stand there
  // (stranded_at()) fails the open step (fail_step(): "Nothing is pasted:
  // ..."). Whatever stands
  // in the way goes first, as what_goes() says. With consume the copy
  // itself goes into the document and copy becomes null. Without it, the
  // document gets a copy of it and copy is replaced by a fresh copy whose
  // origpos is target, so that it can be pasted again; the scratch cells
  // are used on the way and left empty (in temp mode, where the scratch
  // cells hold the document being tried, the copy itself goes in and copy
  // becomes a copy of it). What it stored is then out of process, or,
  // within a run (scoped_run()), in process until the run ends. Then
  // signal_update(); true.
  // A copy is never stored on what stands in its way: the paste is refused
  // (false, copy kept, nothing emitted) when the copy would reach outside
  // the grid, when something in the way may not go (what_goes() names no
  // root; nothing is cut then), or when cutting did not make room (the
  // cuts stay, written into the open record like every other change).
  bool paste(ElementPtr& copy, const CellPos& target, bool consume);
  // Pastes every copy of elms at (its origpos - yank_pos) + to, in order;
  // then yank_pos := to and elms := what each paste left in its variable
  // (null for a consumed one, the copy itself for a refused one). False
  // when a paste was refused.
  bool paste_elms(std::vector<ElementPtr>& elms, CellPos& yank_pos, const CellPos& to,
                  bool consume);
  // Why pasting copies, each at (its origpos - from) + to, would not put
  // them all down: a copy that would reach outside the grid is named
  // ("the message at (2, 37) would reach outside the grid"). Else why it
  // would remove an
  // element that stands outside the cells the copies cover together: what
  // stands in the way of a copy goes with everything what_goes() names,
  // and all of that must lie inside those cells. "" (and get_refusal() cleared) when
  // it does or nothing is in the way; the reason is also kept in
  // get_refusal(). When nothing outside would go, why the copies would
  // break a rule of the kind (paste_breaks()), or "". Nothing changes; the
  // cursor is the same afterwards.
  std::string paste_refusal(const std::vector<ElementPtr>& copies, const CellPos& from,
                            const CellPos& to);

  // The pastes of one yank or one block, one after the other: while a
  // run (a Scope) lives, what a paste stores stays in process, and when the
  // outermost run ends it clears the in-process flags of the document
  // once, as a lone paste does. The copies of a run stood together in one
  // document: a copy stored before never stands in the way of a later one
  // (a frame's edge lands on a separator pasted before it, in whatever
  // order they come), so a later copy never refuses it nor cuts it away.
  // The lines the pastes change are laid out once, when the run ends, and
  // the neighbours among siblings the pastes ask for are remembered through
  // the run (NeighbourMemo). So a block of thousands costs a time of its
  // size. Runs nest.
  class Scope;
  [[nodiscard]] Scope scoped_run();

  // --- Walks of a chain shared between the tests of a paste.
  //
  // Copies pasted one after the other onto a crowded cell (a block of
  // thousands) are each tested against its chain. While a ChainWalks lives
  // (a run holds one, and so does paste_refusal()), a walk of the
  // chain at a cell keeps, under a key of its own, what it found for each
  // element it passed; the next walk there with that key takes that for
  // the elements still stored and looks only at those stored since, at the
  // end of the chain: thousands of tests walk the cell once. The walk
  // relies on what it found for an element staying true while the element
  // stands where it stood (its kind, its role) unless it asks again; and
  // on the chains changing only by elements stored at their ends and by
  // removals, as the pastes change them. A store at a place inside a chain,
  // the store of an element removed before, and a line opened or closed
  // make every walk start over. Nothing is kept in temp mode.
  class ChainWalks;
  // What a walk finds for an element: 0 for nothing to report, else a
  // number of the walk's own; with FIND_AGAIN set, the element is asked
  // again at every walk (what is found depends on more than the element).
  static constexpr uint32_t FIND_AGAIN = 1U << 31;
  using ChainFind = std::function<uint32_t(const ModelElement& elm)>;
  // False: the walk may end here.
  using ChainFound = std::function<bool(const ElementPtr& elm, uint32_t found)>;
  // Calls each(elm, found) for every element of the chain from head (the
  // chain at `at`) for which find() found something, in chain order, with
  // FIND_AGAIN cleared, until each() gives false. Without a ChainWalks, in
  // temp mode or with key 0, find() of every element up to there. The
  // cursor is not moved.
  void walk_chain(const CellPos& at, uint64_t key, const ElementPtr& head, const ChainFind& find,
                  const ChainFound& each) const;

  // --- What the recorder tells the walks.

  // elm was removed while walks are kept.
  void note_removed(const ElementPtr& elm)
  {
    if (m_chain_walks > 0 && !m_ws.is_tmp)
      m_walks_removed.insert_or_assign(elm.get(), elm);
  }
  // elm was stored at place index of its chain (-1: appended): kept walks
  // know the chains as they were, but for stores at their ends.
  void note_stored(const ElementPtr& elm, int32_t index);
  // A line was opened or closed: the walks start over.
  void note_lines()
  {
    if (m_chain_walks > 0)
      forget_walks();
  }

private:
  // Stores copy with its subs, each at its origpos + delta, each first
  // picking its parent from the chain there. Nothing is emitted. False when
  // a store was refused (the others are still stored).
  bool store_copy(const ElementPtr& copy, const CellPos& delta);
  // Cuts what stands in the way of copy at target; false when room cannot
  // be made. Nothing is cut when an obstacle may not be cut.
  bool make_room(const ElementPtr& copy, const CellPos& target);
  // The non-consuming paste: a copy of copy goes into the document at its
  // origpos + delta; copy becomes a fresh copy whose origpos is the target.
  void paste_keeping(ElementPtr& copy, const CellPos& delta);
  // The walks start over.
  void forget_walks() { m_walk_notes.clear(); }

  ModelWorkspace& m_ws;
  // The runs in progress: how many nest, and whether a paste of them
  // stored something, which stays in process until the outermost ends.
  int m_paste_runs = 0;
  bool m_run_pasted = false;
  // The ChainWalks in progress: how many nest, the cells their walks are
  // kept for, what the walks kept, by cell and key, and the elements
  // removed meanwhile (one of them stored again makes the walks start
  // over).
  struct WalkNotes {
    // Every element passed, in chain order; those removed since are
    // dropped from the end.
    std::vector<std::weak_ptr<ModelElement>> passed;
    // Those with something found, in chain order.
    std::vector<std::pair<std::weak_ptr<ModelElement>, uint32_t>> found;
  };
  int m_chain_walks = 0;
  std::weak_ptr<ModelElementCells> m_walks_cells;
  mutable std::unordered_map<int64_t, std::unordered_map<uint64_t, WalkNotes>> m_walk_notes;
  std::unordered_map<const ModelElement*, std::weak_ptr<ModelElement>> m_walks_removed;
};

class ModelPasteRun::ChainWalks {
public:
  explicit ChainWalks(ModelPasteRun& pastes);
  ~ChainWalks();
  ChainWalks(const ChainWalks&) = delete;
  ChainWalks& operator=(const ChainWalks&) = delete;

private:
  ModelPasteRun& m_pastes;
};

class ModelPasteRun::Scope {
public:
  explicit Scope(ModelPasteRun& pastes) : m_pastes(pastes), m_batch(pastes.m_ws), m_walks(pastes)
  {
    ++m_pastes.m_paste_runs;
  }
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

private:
  ModelPasteRun& m_pastes;
  // Ends after the run, so that the layout sees the run over.
  ModelWorkspace::LayoutBatch m_batch;
  // The pastes' tests share their walks of crowded chains.
  ChainWalks m_walks;
  // And the neighbours among siblings they ask for (whether a message line
  // is its message's tip), kept as each paste stores more siblings.
  NeighbourMemo m_neighbours;
};

inline ModelPasteRun::Scope ModelPasteRun::scoped_run()
{
  return Scope(*this);
}

} // namespace velkaro
