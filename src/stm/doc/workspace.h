#pragma once
// StmWorkspace: the document of the state-machine editor. Its grid is a
// StmGrid, its cells and scratch cells are StmCells; saving, loading,
// copying, layout, line edits and undo are the base workspace's, so a file
// is the base document ("workspace" holding "element_cells") with the
// state-machine vocabulary.
//
// Unlike a sequence diagram, nothing new continues into an inserted row or
// column (the base fill hooks add nothing) and no element is a target of a
// range cut or range copy, so the blocks of the select-cell mode have
// nothing to move: every block edit is refused (begin_block()).
//
// Rows and columns opened or deleted through elements stretch or shrink
// them along the line's axis, so that a picture keeps what it showed:
// - a line element (a transition or a concurrency line) along the axis
//   that runs over the line still joins what it joined, whichever way it
//   runs from its anchor (right or down, or left or up as a file may hold
//   it): it is picked by the lines it covers, not by the sign of its
//   extension. A removal of the line its end lies on (where it meets a
//   state, the next transition of its path or a concurrency line) would
//   cut it loose, and is refused (why_line_stays()), as is one that would
//   leave it covering as many lines across its axis as along it, turned
//   onto the other axis. The removal of the line it is anchored on takes
//   it, and only it: what goes on from it, or names it its parent
//   elsewhere, stands on its own (goes_with_parent());
// - a composite state whose rows (columns) the line is opened between, or
//   one of which is deleted, takes one more or one less, whichever way its
//   extensions run, so that what lay inside it stays inside and what lay
//   outside stays outside; deleting its only row (column) is refused.
// All the elements a line change reshapes are reshaped at once
// (reshape()): a crowded cell of thousands of transitions costs one walk
// of its chain.
//
// A resize changes the element under edit alone: a resized transition
// keeps its path joined, what goes on from it staying where it is, and a
// resized line element keeps its axis (resize_joined()).
//
// Made by ModelWorkspace::create<StmWorkspace>().
//
// The insertion operations below work through the workspace cursor, which
// they leave on the cell they stored at, and record through store(), so
// undo and redo restore the document exactly. A position or range outside
// the grid and a name StmElms::make() does not know change nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/workspace.h"

namespace velkaro {

class StmLineElms;

class StmWorkspace : public ModelWorkspace {
public:
  explicit StmWorkspace(Key key) : ModelWorkspace(key) {}

  // The base reset, then a StmGrid, StmCells and scratch StmCells.
  void init() override;
  // A new free StmTextElement centred both ways.
  ElementPtr make_text() override;
  // A StmTextElement is the label of nothing: free also where a line
  // element starts in its cell.
  bool is_free_text(const ModelElement& head, const ModelTextElement& text) const override;
  // False for every element.
  bool range_cut_target(const ModelElement& elm, bool slide, CellDir axis) override;
  // False for every element: what names a deleted element its parent (a
  // transition that goes on from it or branches off it, or, as a file may
  // hold them, a composite state or a text lying elsewhere) stands on its
  // own once that one is deleted (with the row or column it is anchored
  // on), keeping what hangs on it; only what the deleted line holds goes.
  bool goes_with_parent(const ElementPtr& child) const override;
  // The base insertion; then every line element along dir and every
  // composite with lines of dir on both sides of index is one cell longer
  // (see the header comment).
  // False, with nothing changed and get_refusal() saying why, when the base
  // refuses or the diagram would cover more cells than it may.
  bool insert_line(CellDir dir, int32_t index) override;
  // Refused while why_line_stays() says why; else every line element along
  // dir that runs over index (not anchored on it) and every composite over
  // index is one cell shorter, then the base removal.
  bool remove_line(CellDir dir, int32_t index) override;
  // "No column (row) is deleted there: ..." when a line element along dir
  // that is anchored off index ends on it, when a composite has no other
  // column (row), or when a composite that shrinks off index would go to a
  // cell that holds as many elements as one may; else empty.
  std::string why_line_stays(CellDir dir, int32_t index) const override;
  // The words a refusal names elm with: "the transition at (1, 1)", "the
  // junction at (4, 1)", "the text \"go\" at (2, 6)".
  using ModelWorkspace::describe;
  std::string describe(const ElementPtr& elm, const CellPos& at) const override;
  // Why a block of the select-cell mode is neither opened nor deleted: the
  // diagram edits whole rows and columns only.
  std::string begin_block(const BlockEdit& edit) override;
  // The base patch: a record holds the line elements as the operation left
  // them, so its line removal is the base one.
  void patch(const ModelWorkspaceDiff& diff) override;

  // Places a point element of the XML name at pos at once, out of process,
  // and emits the update. False, with nothing changed, when a chain is
  // anchored at pos already.
  bool insert_elm(const CellPos& pos, const std::string& name);
  // Starts a line element of the XML name at pos for the range mode to
  // stretch: it picks its parent (a transition takes the first transition
  // covering pos) and is stored at pos, after whatever chain stands there,
  // so that a state stays first in its cell. It stays in process and no
  // update is emitted. The element; null when nothing was stored: also
  // when the cell holds as many elements as one may
  // (ModelWorkspace::cell_takes_more(), get_refusal() saying so).
  ElementPtr insert_elm_4_edit(const CellPos& pos, const std::string& name);
  // Places an element of the XML name over range: anchored at the range's
  // start, its extensions reaching the range's end (negative towards a
  // start right of or below the end). It stays in process; emits the
  // update. False when nothing was stored: also when the document would
  // cover more cells than it may (ModelWorkspace::covers_within()) and
  // when the range's start cell holds as many elements as one may
  // (ModelWorkspace::cell_takes_more()).
  bool insert_multi_elm(const std::string& name, const CellRange& range);
  // resize() of elm keeping its anchor cell, to the extensions from there
  // to range's far corner, that changes elm alone and keeps a transition's
  // path joined: every transition that goes on from it, at its end (a turn,
  // or on from the state it arrives at) or along it (a branch), stays where
  // it is and must still start on it. A line element keeps its axis and
  // takes the extent it is drawn with (StmLineElms::drawn_extent()). The
  // element in its new shape (elm itself when the extensions are negative,
  // elm is not stored or a line element would be drawn as it is); null,
  // with nothing changed and get_refusal() saying why, when a line element
  // would turn onto the other axis (why_line_turns()), when the range
  // reaches across a line element's axis and leaves it drawn as it is ("it
  // stretches only along its row"), when a transition going on from it
  // would be cut loose, and when the new shape does not fit (reshape()).
  ElementPtr resize_joined(const ElementPtr& elm, const CellRange& range);
  // "it would turn from its column into a row" (or from its row into a
  // column) when line, given the extensions (dh, dv), would run along the
  // other axis; else empty. A line of no length turns nowhere.
  static std::string why_line_turns(const StmLineElms& line, int32_t dh, int32_t dv);

private:
  // The shape reshape() gives an element: its anchor cell and extensions.
  struct Shape {
    ElementPtr elm;
    CellPos at;
    int32_t dh = 0;
    int32_t dv = 0;
  };
  // Gives every element of shapes its shape, all at once: the elements go
  // with their descendants (ModelWorkspace::take_families()), and their
  // copies come back, each in its shape and each root under the parent its
  // element had; a descendant that has no shape of its own comes back where
  // it stood, under the copy of its parent. So a cell of thousands costs
  // one walk of its chain. False, with nothing changed and get_refusal()
  // saying why, when a shape would reach outside the grid, the diagram
  // would cover more cells than it may, or a cell would hold more elements
  // than one may. The cursor is left where it was.
  bool reshape(const std::vector<Shape>& shapes);
  // What a line opened (opening) or deleted at index of dir stretches or
  // shrinks, whichever way each runs from its anchor: the line elements
  // along dir over index, opening: with a line of theirs before index,
  // deleting: not anchored on index; and the composites over index,
  // opening: with a line of theirs before index.
  std::vector<ElementPtr> spanned(CellDir dir, int32_t index, bool opening) const;
  // The shape elm, one of spanned(dir, index, false), takes before line
  // index goes: one cell shorter along dir, and a composite anchored on
  // index anchored one cell inwards.
  Shape shrunk(const ElementPtr& elm, CellDir dir, int32_t index) const;
  // Whether resizing elm, anchored at at, to (dh, dv) leaves every
  // transition that goes on from it (at its end or along it) starting on
  // it, where it stays: a resize changes the transition under edit only.
  // False, with get_refusal() naming the first one cut loose, when one
  // would no longer start on it.
  bool keeps_path_joined(const ElementPtr& elm, const CellPos& at, int32_t dh, int32_t dv);

  // patch() is applying a record.
  bool m_replaying = false;
};

} // namespace velkaro
