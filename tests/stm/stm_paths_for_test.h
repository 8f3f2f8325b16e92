#pragma once
// Checks of the state-machine document that the random scripts run after
// every input and the path and composite tests run after their keys:
// transition paths stay joined, and a row or column opened or deleted
// moves no element into or out of a composite state.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/cell_pos.h"
#include "common/directions.h"
#include "stm/doc/workspace.h"

namespace velkaro::test {

class EditorKit;

// Every transition path of ws is joined: a transition that is the child of
// a transition starts on its parent's path, where the parent ends (a turn)
// or runs through (a branch), never where the parent starts; the last part
// of every path (no transition starts at its end) and every transition
// ending on a state has its arrow head (StmTransaction::get_has_head()),
// while one going on from a turn on a cell without a state has none.
// Fails naming the transition and where.
void expect_paths_joined(ModelWorkspace& ws, const std::string& where);

// Watches the line edits of a kit's state machine: note() before an input
// takes the composite states and the anchor cells of the elements; check()
// after it, when the input recorded a step that opened or deleted a row or
// column, expects every composite stretched or shrunk with the line (its
// far sides moved as the cells beyond the line moved) and every element
// that is still there inside exactly the composites it was inside before.
// Undo and redo are not line edits here: the history checks take care of
// them.
class StmCompositeWatch {
public:
  explicit StmCompositeWatch(EditorKit& kit);
  void note();
  void check(const std::string& where);

private:
  struct Box {
    int32_t x0, y0, x1, y1;
    bool operator==(const Box&) const = default;
    bool operator<(const Box& o) const;
  };
  struct Line {
    bool inserted;
    CellDir dir;
    int32_t index;
  };
  // The line the step on top of the undo stack opened or deleted, when it
  // is not the step that was there at note().
  std::optional<Line> new_line() const;
  // The composites' boxes, in the order of the cells (unsorted: note()
  // runs after every input, the comparison only after a line edit).
  std::vector<Box> boxes() const;
  std::vector<CellPos> anchors() const;
  // Appends the composites' boxes to boxes and the anchor cells of the
  // other elements to anchors, either of which may be null, in one walk.
  void walk(std::vector<Box>* boxes, std::vector<CellPos>* anchors) const;

  EditorKit& m_kit;
  const void* m_top = nullptr;
  size_t m_steps = 0;
  std::vector<Box> m_boxes;
  std::vector<CellPos> m_anchors;
};

} // namespace velkaro::test
