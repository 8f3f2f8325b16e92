#pragma once
// CtrlAction: one undoable change of a document. While it executes it has
// its workspace record every change in a difference record
// (record_changes(), which the subclasses' execute() calls); undo patches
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
// ModelRecorder::leaves_as_found(), so that elements replaced by alike
// ones and a line with nothing anchored on it or beyond are none either)
// and what the actions without a record say of themselves
// (get_has_own_changes()). The action keeps what it found of its chain
// (the records taken together so far, ModelWorkspaceDiff::Together, and
// the actions without a record) and looks only at the actions joined
// since, so a step asked after every join, as the processor asks a group's
// step, costs what it gathered, not that times the number of joins.
//
// The chain is walked in loops, never by recursion: undo() and redo() run
// each action's own part (undo_own(), redo_own()) in the chain's order, and
// merge() reaches the chain's end and the actions that fold others into
// themselves (take_in()) through what the head kept from its last walk, so
// that joining n actions one by one, each then judged (get_has_changes()),
// costs n, not n squared, whatever the length of the chain.
//
// Subclasses override execute(), undo_own(), redo_own(), take_in() with
// get_takes_in(), merge() and get_has_own_changes(); an override may call
// the base operation (CtrlAction::merge() is the default merge).
//
// Ownership: an action owns its record and the chain of actions joined to
// it, and holds its workspace (which may be absent: such an action records
// nothing and patches nothing).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
  // Undoes the chain behind this action, newest first, then this action's
  // own changes (undo_own()).
  void undo();
  // Redoes this action's own changes (redo_own()), then the chain behind it
  // in order.
  void redo();
  // Takes other into this action's undo step; true when it was absorbed.
  // Base: the first action of the chain, this one included, that takes
  // actions of other's kind in (take_in(): a text edit folds later text
  // edits in) takes it; else it is appended. True.
  virtual bool merge(const std::shared_ptr<CtrlAction>& other);
  // Appends other to the end of the chain as it is.
  void append(const std::shared_ptr<CtrlAction>& other);

  const std::shared_ptr<ModelWorkspace>& get_ws() const { return m_ws; }
  // The first action joined to this one, or null.
  const std::shared_ptr<CtrlAction>& get_next_action() const { return m_next_action; }
  // The record of the latest execution, or null.
  const std::shared_ptr<ModelWorkspaceDiff>& get_diff() const { return m_diff; }
  // Undoing this action with its chain would change something (see the
  // header comment). Asked right after the step was made, undone or
  // redone: a record is judged against the document as it stands. Once
  // asked, the records of the chain must stay as they are, and the chain
  // may only grow at its end.
  bool get_has_changes() const;
  // How many actions and recorded entries get_has_changes() has looked
  // at, in all the program's life: what judging steps costs, for the tests.
  static uint64_t get_weighed();
  // For an action without a record: whether it changed something that it
  // undoes by itself. Base: true (such an action changes nothing when it
  // fails, so an executed one did).
  virtual bool get_has_own_changes() const;
  // The cursor cell when the processor recorded the action; (-1, -1) when
  // none was recorded.
  const CellPos& get_cursor_cell() const { return m_cursor_cell; }
  void set_cursor_cell(const CellPos& cell) { m_cursor_cell = cell; }

protected:
  // Opens a new record on the workspace, runs fn, closes the record again
  // (restoring the record that was open before, normally none) and returns
  // fn's result. The record stays the action's record (get_diff()), whatever
  // fn returned. Without a workspace fn runs and nothing is recorded. Work
  // in a step that failed for a rule of the document
  // (ModelWorkspace::get_step_failure()) failed, whatever fn returned;
  // that is asked once the record is closed, so that the kind's
  // record_closing() may fail the step for what the record leaves.
  bool record_changes(const std::function<bool()>& fn);
  // This action's own part of undo() and redo(), the chain left aside.
  // Base: patches the workspace with the reverse of the record, or with the
  // record (when there are both).
  virtual void undo_own();
  virtual void redo_own();
  // Whether this action may fold other actions into itself (take_in());
  // asked once, when the action joins a chain. Base: false.
  virtual bool get_takes_in() const;
  // Folds other into this action itself; true when it did. Asked only of
  // an action whose get_takes_in() is true. Base: false.
  virtual bool take_in(const std::shared_ptr<CtrlAction>& other);

private:
  // The processor opens the record of a step's continuation (see
  // CtrlActionProcessor) as the workspace's open record.
  friend class CtrlActionProcessor;
  void open_record();
  // The chain's last action, walking on from where the last walk ended: a
  // chain only grows at its end.
  CtrlAction* walk_to_end();
  // Links other behind last, the chain's last action.
  static void append_after(CtrlAction& last, const std::shared_ptr<CtrlAction>& other);

  // The workspace's modified flag when the processor began the action's
  // step: what it puts back when it takes the step back.
  ModelModifiedMark m_modified_before;

  std::shared_ptr<ModelWorkspace> m_ws;
  std::shared_ptr<CtrlAction> m_next_action;
  // What the last walk of the chain from this action found (see
  // walk_to_end()): its last action, and the actions in it that take others
  // in, in the chain's order. Observers: the chain behind this action owns
  // them.
  CtrlAction* m_walked_to = nullptr;
  std::vector<CtrlAction*> m_takers;
  // What get_has_changes() found of the chain from this action; made when
  // it is first asked.
  struct Weighed;
  mutable std::unique_ptr<Weighed> m_weighed;
  CellPos m_cursor_cell{-1, -1};
  std::shared_ptr<ModelWorkspaceDiff> m_diff;
};

} // namespace velkaro
