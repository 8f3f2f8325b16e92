#pragma once
// StmWorkspace: the document of the state-machine editor. Its grid is a
// StmGrid, its cells and scratch cells are StmCells; saving, loading,
// copying, layout, line edits and undo are the base workspace's, so a file
// is the base document ("workspace" holding "element_cells") with the
// state-machine vocabulary.
//
// Unlike a sequence diagram, nothing new continues into an inserted row or
// column (the base fill hooks add nothing) and no element is a target of a
// range cut or range copy. A line element (a transition or a concurrency
// line) that a whole row or column is opened or removed through is
// stretched or shortened with it along its axis, so that it still joins
// what it joined; a removal of the line its end lies on (where it meets a
// state, the next transition of its path or a concurrency line) would cut
// it loose, and is refused (why_line_stays()). Line elements running left
// or up from their anchor (only a hand-written file holds them) are left
// as they are.
//
// Made by ModelWorkspace::create<StmWorkspace>().
//
// The insertion operations below work through the workspace cursor, which
// they leave on the cell they stored at, and record through store(), so
// undo and redo restore the document exactly. A position or range outside
// the grid and a name StmElms::make() does not know change nothing.

#include <memory>
#include <string>
#include <vector>

#include "model/workspace.h"

namespace velkaro {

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
  // The base insertion; then every line element along dir that started
  // before index and reached index is one cell longer (see the header
  // comment). False, with nothing changed, when the base refuses.
  bool insert_line(CellDir dir, int32_t index) override;
  // Refused while why_line_stays() says why; else the base removal, then
  // every line element along dir that ran over index is one cell shorter.
  bool remove_line(CellDir dir, int32_t index) override;
  // "No column (row) is deleted there: ..." when a line element along dir
  // that is anchored off index ends on it; else empty.
  std::string why_line_stays(CellDir dir, int32_t index) const override;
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

private:
  // The line elements along dir (their axis) that cover line index and are
  // anchored before it, reaching right or down; the deepest in their paths
  // first, so that each one is still stored when its turn comes after its
  // descendants were resized.
  std::vector<ElementPtr> lines_over(CellDir dir, int32_t index) const;
  // Gives elm delta more cells along dir, keeping its anchor.
  void lengthen(const ElementPtr& elm, CellDir dir, int32_t delta);

  // patch() is applying a record.
  bool m_replaying = false;
};

} // namespace velkaro
