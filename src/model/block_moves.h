#pragma once
// ModelBlockMoves: how the elements of a block of cells move, for the
// workspace's block operations (ModelWorkspace::move_range(),
// insert_range(), remove_range()), and what a range cut takes of a block.
//
// A block whose elements move whole moves its chains as they stand, and
// one that holds everything from its first line on moves as lines opened
// or closed there (ModelWorkspace::insert_lines_(), remove_lines_()): the
// same document as its cut and paste gives, in a time of what it moves or
// of a line change rather than of a copy of all of it; so a block across
// the whole width does what the line edits do, and its undo what theirs
// does. Whatever way it moves, it writes through the workspace's edits,
// which record every change, and it is run inside the workspace's
// all_or_nothing() (ModelRecorder), which takes it back when refused.
//
// Ownership: owned by its workspace and living as long; it links back to
// the workspace without ownership and keeps no state but the flag of a
// move in progress (get_keeps_in_way()).

#include <cstdint>
#include <memory>
#include <vector>

#include "common/cell_pos.h"
#include "common/cell_range.h"
#include "common/directions.h"

namespace velkaro {

class ModelElement;
class ModelWorkspace;

class ModelBlockMoves {
public:
  using ElementPtr = std::shared_ptr<ModelElement>;

  explicit ModelBlockMoves(ModelWorkspace& ws) : m_ws(ws) {}
  ModelBlockMoves(const ModelBlockMoves&) = delete;
  ModelBlockMoves& operator=(const ModelBlockMoves&) = delete;

  // ModelWorkspace::move_range() without the guard of
  // ModelRecorder::all_or_nothing(): false when an element found no room
  // (the others may have moved).
  bool move_block(const CellRange& range, CellDir axis, int32_t n);
  // What ModelWorkspace::range_cut() takes of range, before it copies or
  // removes anything: the targets it copies, in their order, and every
  // target taken on the way (those dropped later too), which go with their
  // descendants when it removes; yank_pos as range_cut() leaves it.
  // Nothing changes.
  struct RangeTake {
    std::vector<ElementPtr> taken;
    std::vector<ElementPtr> going;
  };
  RangeTake take_range(CellPos& yank_pos, const CellRange& range, bool slide, CellDir axis);
  // While a block moves its cells: a paste keeps what stands in its way and
  // is refused instead (what the block moved, in process until its run
  // ends, never stands in the way of what it moves).
  bool get_keeps_in_way() const { return m_keep_in_way; }

private:
  // How a block moves. The cut and paste of its range-cut targets (copies)
  // is what a move is; when every element anchored in the range moves with
  // what the cut takes (it or an element it descends from is a range-cut
  // target in the range) and what each carries is anchored in the range
  // too, the range's chains may move whole instead, the same elements
  // unlinked from their cells and linked in at the new ones, each chain in
  // one walk (chains), when no element that stays covers a cell they come
  // to; and as lines opened (or closed) at the range's first line (lines)
  // when the range holds everything anchored from that line on
  // (takes_lines()). Each gives the document the cut and paste gives, but
  // costs what the moved chains hold (chains) or what a line change costs
  // (lines), not a copy of every element through the written form.
  enum class BlockMove { copies, chains, lines };
  BlockMove block_move_of(const CellRange& range, CellDir axis, int32_t n);
  // Whether moving range n cells along the axis is n lines opened at its
  // first line (-n closed before it): nothing is anchored from that line
  // on beside or beyond range, nothing on the lines closed; and the
  // records being written can take the lines: they hold none, and, for
  // lines opened, no element on or beyond them (a record opens its lines
  // before its other changes and closes them after, so what an action
  // records after a block that closed lines must not stand on or beyond
  // them: a block ends its action).
  bool takes_lines(const CellRange& range, CellDir axis, int32_t n) const;
  // Whether every cell the elements anchored in range cover once moved n
  // cells along the axis lies in the grid and holds nothing that stays.
  bool chains_land_free(const CellRange& range, CellDir axis, int32_t n);
  // Moves the chains anchored in range n cells along the axis, whole.
  void move_chains(const CellRange& range, CellDir axis, int32_t n);

  ModelWorkspace& m_ws;
  bool m_keep_in_way = false;
};

} // namespace velkaro
