#pragma once
// The undo steps of the class-diagram editor.
//
// Seven steps are one operation of the class workspace each. A mode builds
// one for a request and runs it as one step of the context's history
// (cls_record(), which goes through CtrlMode::with_diff_if and
// CtrlActionProcessor::record): the workspace records every change the
// step's run() makes, the step is kept when run() reports that it did
// something and its record holds a change (the processor drops it
// otherwise), and undo and redo patch the workspace with the record:
//   ClsAddClassAction        a new class box at pos
//   ClsRemovePosAction       cuts the element at pos (yank, then remove)
//   ClsRemoveCellRangeAction cuts every element of a range
//   ClsFixFloatingConnector  the connector being drawn joins the diagram
//   ClsRemoveConnector       removes one connector
//   ClsInsertLineAction      opens count columns (h) or rows (v) at index
//   ClsRemoveLineAction      removes count columns (h) or rows (v) from
//                            index on
// The two cuts fill the process's yank buffer before they remove anything;
// the buffer is not part of the document, so undo and redo leave it alone.
//
// Two block actions show and hide a compartment of the class box at a cell.
// A compartment shown or hidden is no change the workspace records, so these
// two are undo actions of their own (CtrlAction), handed to the processor's
// execute() as they are (as the text editors' text actions are): they keep
// the compartment index (and the hidden text), do their own undo and redo
// and find the class again by its cell each time (nothing happens when no
// class stands there any more):
//   ClsInsertBlockInClass    shows the compartment below the active one
//   ClsRemoveBlockInClass    hides the active compartment (never the name)
// Neither joins the typing before it nor takes the typing after it
// (ClsAInClassMode ends its typing run around the insertion). The lines
// the select-cell mode opens or removes in one command are one step.
//
// Ownership: ClsRemoveConnector holds its connector; each block action holds
// its class workspace.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/cell_pos.h"
#include "common/cell_range.h"
#include "common/directions.h"
#include "ctrl/modes/mode.h"
#include "ctrl/undo/action.h"

namespace velkaro {

class ClsAbstractConnectorElement;
class ClsClassElement;
class ClsWorkspace;

// --- The recorded steps. run() is the step's work, true when it did
// something; it is run inside the step that records it.

struct ClsAddClassAction {
  CellPos pos;
  bool run(ClsWorkspace& ws) const;
};

struct ClsRemovePosAction {
  CellPos pos;
  // False, with nothing changed, when nothing is anchored at pos.
  bool run(ClsWorkspace& ws) const;
};

struct ClsRemoveCellRangeAction {
  CellRange range;
  // False, with nothing changed, when the range holds nothing.
  bool run(ClsWorkspace& ws) const;
};

struct ClsFixFloatingConnector {
  bool run(ClsWorkspace& ws) const;
};

// Clears the connector's focus flag when made, so that an undo brings it
// back drawn unfocused. A connector the connector set no longer holds is
// refused (false): undo and redo then never put a connector into the set
// twice.
class ClsRemoveConnector {
public:
  explicit ClsRemoveConnector(std::shared_ptr<ClsAbstractConnectorElement> con);
  bool run(ClsWorkspace& ws) const;

private:
  std::shared_ptr<ClsAbstractConnectorElement> m_con;
};

struct ClsInsertLineAction {
  CellDir dir;
  int32_t index;
  int32_t count = 1;
  bool run(ClsWorkspace& ws) const;
};

struct ClsRemoveLineAction {
  CellDir dir;
  int32_t index;
  int32_t count = 1;
  bool run(ClsWorkspace& ws) const;
};

// Runs step over ws as one step of mode's history (CtrlMode::with_diff_if);
// true when it did something. The step is kept when it did and its record
// holds a change (a cut of a range without elements leaves none).
template <class Step>
bool cls_record(CtrlMode& mode, ClsWorkspace& ws, const Step& step)
{
  return mode.with_diff_if([&ws, &step] { return step.run(ws); });
}

// --- The block actions.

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

protected:
  void undo_own() override;
  void redo_own() override;
};

class ClsRemoveBlockInClass : public ClsABlockAction {
public:
  using ClsABlockAction::ClsABlockAction;
  // Hides the active compartment, keeping its text for undo. False, with
  // nothing changed, without a class at the cell or with the name active.
  bool execute() override;
  const std::optional<std::string>& get_removed_text() const { return m_removed_text; }

protected:
  // Shows the compartment again with its text.
  void undo_own() override;
  void redo_own() override;

private:
  std::optional<std::string> m_removed_text;
};

} // namespace velkaro
