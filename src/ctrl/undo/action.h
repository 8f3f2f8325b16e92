#pragma once
// CtrlAction: one undoable change of a document. While it executes it has
// its workspace record every change in a difference record
// (record_changes(), which the subclasses' execute() calls; with_diff() is
// the same with a debug line, for a caller outside the class); undo patches
// the workspace with the reverse of that record, redo with the record
// itself. An action that keeps no record (one that changes what the
// workspace does not record, as a text edit) undoes and redoes itself.
//
// Chain: the undo processor joins the actions of one step behind the
// action that began it (merge(), append()), and the chain is undone and
// redone as one step: a head H with the chain H, A, B is redone as H, A, B
// and undone as B, A, H. Which actions form a step is the processor's
// decision alone (CtrlActionProcessor); an action says only how it takes
// another in (merge()).
//
// Changes: get_has_changes() tells whether the step, as it stands against
// the document it was just made, undone or redone in, changes anything:
// its records taken together (an element the step added and removed again
// is no change; a lone record is asked of its workspace,
// ModelWorkspace::leaves_as_found(), so that elements replaced by alike
// ones and a line with nothing anchored on it or beyond are none either)
// and what the actions without a record say of themselves
// (get_has_own_changes()).
//
// Subclasses override execute(), undo(), redo(), merge() and
// get_has_own_changes(); an override may call the base operation
// (CtrlAction::merge() is the default merge).
//
// Ownership: an action owns its record and the chain of actions joined to
// it, and holds its workspace (which may be absent: such an action records
// nothing and patches nothing).

#include <functional>
#include <memory>

#include "common/cell_pos.h"
#include "model/modified_mark.h"

namespace velkaro {

class CtrlActionProcessor;
class ModelWorkspace;
class ModelWorkspaceDiff;

class CtrlAction : public std::enable_shared_from_this<CtrlAction> {
public:
  explicit CtrlAction(std::shared_ptr<ModelWorkspace> ws = nullptr);
  static std::shared_ptr<CtrlAction> create(std::shared_ptr<ModelWorkspace> ws = nullptr);
  virtual ~CtrlAction();
  CtrlAction(const CtrlAction&) = delete;
  CtrlAction& operator=(const CtrlAction&) = delete;

  // True when the action did what it is for. An action that keeps a record
  // and reports false after changing the document is reverted by the
  // processor; one without a record must change nothing when it fails.
  // Base: true, recording nothing.
  virtual bool execute();
  // Base: undoes the chain behind this action first, then patches the
  // workspace with the reverse of the record (when there are both).
  virtual void undo();
  // Base: patches the workspace with the record (when there are both), then
  // redoes the chain behind this action.
  virtual void redo();
  // Takes other into this action's undo step; true when it was absorbed.
  // Base: hands other to the last action of the chain, so that one that
  // folds its own kind in (a text edit) may; else appends it. True.
  virtual bool merge(const std::shared_ptr<CtrlAction>& other);
  // Appends other to the end of the chain as it is.
  void append(const std::shared_ptr<CtrlAction>& other);

  // Opens a new record on the workspace, runs fn, closes the record again
  // (restoring the record that was open before, normally none) and returns
  // fn's result. The record stays the action's record (get_diff()), whatever
  // fn returned. Without a workspace fn runs and nothing is recorded. Work
  // in a step that failed for a rule of the document
  // (ModelWorkspace::get_step_failure()) failed, whatever fn returned.
  bool with_diff(const std::function<bool()>& fn);

  const std::shared_ptr<ModelWorkspace>& get_ws() const { return m_ws; }
  // The first action joined to this one, or null.
  const std::shared_ptr<CtrlAction>& get_next_action() const { return m_next_action; }
  // The record of the latest execution, or null.
  const std::shared_ptr<ModelWorkspaceDiff>& get_diff() const { return m_diff; }
  // Undoing this action with its chain would change something (see the
  // header comment). Asked right after the step was made, undone or
  // redone: a record is judged against the document as it stands.
  bool get_has_changes() const;
  // For an action without a record: whether it changed something that it
  // undoes by itself. Base: true (such an action changes nothing when it
  // fails, so an executed one did).
  virtual bool get_has_own_changes() const;
  // The cursor cell when the processor recorded the action; (-1, -1) when
  // none was recorded.
  const CellPos& get_cursor_cell() const { return m_cursor_cell; }
  void set_cursor_cell(const CellPos& cell) { m_cursor_cell = cell; }

protected:
  // with_diff() without its debug line.
  bool record_changes(const std::function<bool()>& fn);

private:
  // The processor opens the record of a step's continuation (see
  // CtrlActionProcessor) as the workspace's open record.
  friend class CtrlActionProcessor;
  void open_record();

  // The workspace's modified flag when the processor began the action's
  // step: what it puts back when it takes the step back.
  ModelModifiedMark m_modified_before;

  std::shared_ptr<ModelWorkspace> m_ws;
  std::shared_ptr<CtrlAction> m_next_action;
  CellPos m_cursor_cell{-1, -1};
  std::shared_ptr<ModelWorkspaceDiff> m_diff;
};

} // namespace velkaro
