#pragma once
// ModelPasteRun: how copies go back into one document. It pastes the copies
// of one yank as one change that happens whole or not at all (paste_yank()),
// pastes single copies (paste()), making room for them first as the
// workspace's what_goes() says, and holds the state of the runs the pastes
// of one yank or one block come in (scoped_run()) and of the walks of
// crowded chains the tests of a paste share (ChainWalks, walk_chain()).
//
// Whether a yank can be pasted is decided by pasting it: every copy is put
// down inside one trial (ModelRecorder::all_or_nothing()), and the first
// that cannot be, or a document that breaks a rule once they all stand,
// takes the whole paste back, with why in the workspace's get_refusal().
// Nothing foretells a paste.
//
// A paste writes through the workspace's edits (store(), the removals of
// what stands in its way), which record every change; the hooks a kind
// overrides for its pastes (what_goes(), paste_breaks(), describe(),
// kind_word()) stay the workspace's. The recorder tells the walks of
// every store, removal and line change (note_stored(), note_removed(),
// note_lines()).
//
// Copies are what ModelElement::copy_all() makes: each carries its
// origpos (the anchor cell it was copied from, against which a paste
// shifts it) and, in its subs, copies of its children.
//
// Ownership: owned by its workspace (ModelWorkspace::get_paste_run()) and
// living as long; it links back to the workspace without ownership. What
// the runs, the walks and a yank's paste keep lives only while they do.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

  // Pastes copy with its subs so that copy lands on target. Whatever
  // stands in the way goes first, as what_goes() says. With consume the
  // copy itself goes into the document and copy becomes null. Without it,
  // the document gets a copy of it and copy is replaced by a fresh copy
  // whose origpos is target, so that it can be pasted again; the scratch
  // cells are used on the way and left empty (in temp mode, where the
  // scratch cells hold the document being tried, the copy itself goes in
  // and copy becomes a copy of it). What it stored is then out of process,
  // or, within a run (scoped_run()), in process until the run ends. Then
  // signal_update(); true.
  // Refused (false, copy kept but for a refused store, get_refusal() saying
  // why) when the copy would reach outside the grid, when something in the
  // way may not go (what_goes() names no root; nothing is cut then), when
  // cutting did not make room, when a store was refused (a full cell, the
  // document's bound on the cells it covers), when a cut would take an
  // element pasted before it in the same yank's paste, and when a cell it
  // stored in is left with what cannot stand there (stranded_at()). What
  // it did before it was refused stays, written into the open record like
  // every other change: paste_yank() and the block moves take it back.
  bool paste(ElementPtr& copy, const CellPos& target, bool consume);
  // How a kind puts down a copy it pastes itself (a sequence separator,
  // laid across the fragment at the cursor): nullopt when it leaves copy
  // to paste(); else whether it put it down (when not, get_refusal() says
  // why).
  using PastesItself = std::function<std::optional<bool>(ElementPtr& copy)>;
  // Pastes the copies of one yank, each at (its origpos - yank_pos) + to,
  // in order, as one change that happens whole or not at all
  // (ModelRecorder::all_or_nothing()): each copy is pasted (paste(), none
  // consumed, unless itself takes it), and then the document is checked
  // as it stands: every element the paste put down is still there (a later
  // copy cut nothing an earlier one put down), everything it removed lay
  // wholly inside the cells the copies cover together, and the kind's
  // rules between elements apart hold (paste_breaks()). Then yank_pos :=
  // to, elms := the fresh copies each paste left, and true. The first
  // failure takes everything back (the document, the open record and the
  // cursor are as before, nothing is announced) and leaves get_refusal()
  // saying why, in the user's words ("the life-line cell at (1, 5) is in
  // the way, and it goes only with the life line at (1, 0), outside the
  // pasted cells"); elms and yank_pos then stand for the same copies as
  // before, and false.
  bool paste_yank(std::vector<ElementPtr>& elms, CellPos& yank_pos, const CellPos& to,
                  const PastesItself& itself = {});

  // The pastes of one yank or one block, one after the other: while a
  // run (a Scope) lives, what a paste stores stays in process, and when the
  // outermost run ends it clears the in-process flags of the document
  // once, as a lone paste does. The copies of a run stood together in one
  // document: a kind's placement test lets a later copy share a cell with
  // one in process where the copies stood so (a frame's edge lands on a
  // separator pasted before it, in whatever order they come); a later copy
  // that would cut one away refuses the paste of a yank (paste_yank()).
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
  // (a run holds one), a walk of the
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
  // a store was refused (the others are still stored; an empty label kept
  // out is no refusal), get_refusal() then saying why.
  bool store_copy(const ElementPtr& copy, const CellPos& delta);
  bool store_copy(const ElementPtr& copy, const CellPos& delta, const ElementPtr& top);
  // Cuts what stands in the way of copy at target; false when room cannot
  // be made, with get_refusal() saying why. Nothing is cut when an
  // obstacle may not be cut, nor when a cut would take an element the
  // open yank's paste put down before.
  bool make_room(const ElementPtr& copy, const CellPos& target);
  // Why copy finds no room at target, which cutting did not make.
  std::string why_no_room(const ElementPtr& copy, const CellPos& target);
  // Whether the cut that makes room for copy at target keeps within the
  // open yank's paste: it takes nothing that paste put down, and each of
  // roots (blocker_of names what in blockers stood in its way) lies with
  // its descendants (family, [first, last) for each root in family_of)
  // wholly inside the pasted cells. When not, get_refusal() says why, and
  // false.
  bool cuts_within(const ElementPtr& copy, const CellPos& target, const std::vector<ElementPtr>& blockers,
                   const std::vector<ElementPtr>& roots, const std::vector<size_t>& blocker_of,
                   const std::vector<ElementPtr>& family, const std::vector<std::pair<size_t, size_t>>& family_of);
  // The non-consuming paste: a copy of copy goes into the document at its
  // origpos + delta; copy becomes a fresh copy whose origpos is the target.
  // False when a store was refused.
  bool paste_keeping(ElementPtr& copy, const CellPos& delta);
  // paste_yank()'s checks of the document once every copy is down; "" when
  // they hold.
  std::string yank_left_whole();
  // The walks start over.
  void forget_walks() { m_walk_notes.clear(); }

  // The paste of one yank while it runs (paste_run.cpp).
  struct YankPaste;

  ModelWorkspace& m_ws;
  // The paste of one yank in progress, or null.
  YankPaste* m_yank = nullptr;
  // A non-consuming paste is storing its copy in the scratch cells, which
  // is no part of the paste.
  bool m_scratch = false;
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
