#pragma once
// The undo steps of the class-diagram editor.
//
// Every edit of the class workspace that a mode makes is one step of the
// context's history that records the workspace's changes
// (CtrlActionProcessor::record, through CtrlMode::with_diff_if): adding a
// class (ClsWorkspace::add_class), fixing the connector being drawn
// (fix_floating_connector), opening and removing columns and rows
// (insert_line, remove_line) and the three cuts below. The step is kept when
// the work reports that it did something; undo and redo patch the workspace
// with its record. The cuts fill the process's yank buffer before they
// remove anything; the buffer is not part of the document, so undo and redo
// leave it alone.
//
// Two block actions show and hide a compartment of the class box at a cell.
// A compartment shown or hidden is no change the workspace records, so these
// two are actions that do their own undo and redo, handed to the processor's
// execute() as they are (as the text editors' text actions are): they keep
// the compartment index (and the hidden text) and find the class again by
// its cell each time (nothing happens when no class stands there any more):
//   ClsInsertBlockInClass    shows the compartment below the active one
//   ClsRemoveBlockInClass    hides the active compartment (never the name)
// Neither is mergeable.
//
// Ownership: each block action holds its class workspace.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/cell_pos.h"
#include "common/cell_range.h"
#include "common/directions.h"
#include "ctrl/undo/action.h"

namespace velkaro {

class ClsAbstractConnectorElement;
class ClsClassElement;
class ClsWorkspace;

// The work of the cuts, each run inside a step. The element anchored at pos,
// yanked, then removed; false, with nothing changed, when there is none.
bool cls_cut_cell(ClsWorkspace& ws, const CellPos& pos);
// Every element of range, yanked, then removed; false when there is none.
bool cls_cut_range(ClsWorkspace& ws, const CellRange& range);
// Clears con's focus flag first, so that an undo brings it back drawn
// unfocused, then removes it. A connector the connector set no longer holds
// is refused (false): undo and redo then never put a connector into the set
// twice.
bool cls_remove_connector(ClsWorkspace& ws, const std::shared_ptr<ClsAbstractConnectorElement>& con);

class ClsAction : public CtrlAction {
public:
  explicit ClsAction(const std::shared_ptr<ClsWorkspace>& ws);
  const std::shared_ptr<ClsWorkspace>& get_cls_ws() const { return m_ws; }

private:
  std::shared_ptr<ClsWorkspace> m_ws;
};

// The base of the two block actions: the class at the target cell.
class ClsABlockAction : public ClsAction {
public:
  ClsABlockAction(const std::shared_ptr<ClsWorkspace>& ws, const CellPos& target_cell_pos)
    : ClsAction(ws), m_target_cell_pos(target_cell_pos)
  {
  }
  // The chain head at the target cell when it is a class box, else null.
  std::shared_ptr<ClsClassElement> get_target() const;
  int32_t get_block_index() const { return m_block_index; }

protected:
  // The class's cell laid out again; "signal-updated".
  void relayout();

  CellPos m_target_cell_pos;
  int32_t m_block_index = 0;
};

class ClsInsertBlockInClass : public ClsABlockAction {
public:
  using ClsABlockAction::ClsABlockAction;
  // Shows the compartment below the active one, empty and active. False,
  // with nothing changed, without a class at the cell or when both blocks
  // are shown.
  bool execute() override;
  void undo() override;
  void redo() override;
};

class ClsRemoveBlockInClass : public ClsABlockAction {
public:
  using ClsABlockAction::ClsABlockAction;
  // Hides the active compartment, keeping its text for undo. False, with
  // nothing changed, without a class at the cell or with the name active.
  bool execute() override;
  // Shows the compartment again with its text.
  void undo() override;
  void redo() override;
  const std::optional<std::string>& get_removed_text() const { return m_removed_text; }

private:
  std::optional<std::string> m_removed_text;
};

} // namespace velkaro
