#pragma once
// CtrlActionProcessor: the undo and redo history of one controller context,
// and the one place that decides what a step of it is.
//
// record() is the one way a change that the workspace records becomes an
// undo step: it runs a function as a new action that records the
// workspace's changes (CtrlDelegateAction) and executes it. Every key-bound
// action, every click, menu item and mode that changes the document goes
// through it. The only actions handed to execute() as they are are those
// that undo and redo themselves instead of patching the workspace with a
// record: the text editors' text actions (CtrlUpdateTextAction) and the
// class editor's two compartment actions (cls/actions.h).
//
// A step. execute() runs an action as one step of its workspace
// (ModelWorkspace::begin_step()). Then:
// - an action that reports failure leaves both stacks as they were (redo
//   stays possible after it); when it changed the document meanwhile, its
//   record is patched back first, so the document is as it was;
// - an action that reports success but leaves the document as it found
//   it (CtrlAction::get_has_changes(): its record empty, or its records
//   taken together, or elements replaced by alike ones, or a line opened
//   or removed where nothing is anchored on it or beyond; see
//   ModelRecorder::leaves_as_found()) leaves both
//   stacks as they were too: no step is kept that an undo would seem to
//   take back without effect. Its records are patched back all the same,
//   so that what they do not count (a kind's routes, the elements that
//   stood there rather than alike ones) is exactly as before;
// - any other drops the redo history and is pushed on the undo stack with
//   the cursor cell of that moment, or joins the step on top of it when an
//   open group says so (below). A step that joining leaves without a
//   change is taken back as if it had never been recorded, and the redo
//   history it dropped comes back.
// A step run while another runs (work that records inside a key's work) is
// part of the running one: it is joined to it, and what the running one
// changes afterwards is recorded after it, so one undo takes them back in
// the reverse order of their making. When that inner step fails it is
// taken back alone.
//
// Scopes. The modes shape steps only through guards they open and close:
// - CtrlUndoGroup: every step recorded while it is open joins one step (a
//   typing run, the lines of one command);
// - CtrlUndoPreview: like a group, and what it holds can be taken back as
//   if it had never been recorded (a range mode's preview).
// A scope opened while a step runs takes that step as its first one (the
// key that inserted the element a range mode now stretches, the key that
// added the text typed into next). A scope reaches only the step it made
// while that is still the newest of the history. Guards nest; a step joins
// the step of any open group or preview that holds the newest one.
//
// undo() and redo() move the top step between the stacks and put the
// cursor back on its recorded cell. Neither stack has a depth limit. Every
// execution, undo and redo is one step of the workspace: when it changed
// the document (or the workspace announced a change), its observers are
// told once, after the stacks have changed. No action has to announce its
// own changes.
//
// The modified flag. Around a step the processor sets and restores it: a
// step kept (pushed, or joined to the step of a group), an undo
// and a redo mark the document modified; a step that is not kept leaves
// the flag as it found it; a step taken back as if it had never been made
// (a group's step whose changes cancel out, a preview taken back) puts
// back the flag it found when it began, unless the document was saved
// since (ModelRecorder::restore_modified()). Besides the processor these
// write it: a save or a load clears it; a change announced outside every
// step (ModelWorkspace::signal_update()) and an operation that happens whole
// or not at all run outside every step (ModelRecorder::all_or_nothing(),
// a step of its own) mark it when they changed the document; a text editor
// without a processor (the command line's) marks its workspace modified at
// once; and a dry run (CtrlContext::do_test()) puts back the flag it found.
// The flag is a public field of the workspace (ModelWorkspace::modified),
// which the tests set to the state they start from.
//
// The redo history is absent until the first undo and again after every
// kept step; get_redo_stack() tells absent from empty. The history a step
// dropped comes back when the step is taken back or dropped while it is
// still the newest and no undo or redo came since.
//
// The cursor is read from and set on the cursor holder (the context), which
// the processor links to without owning it. Without a holder (a throw-away
// processor of a dry run) no cursor cell is recorded and none is restored.
//
// Ownership: the stacks hold their actions; last_action holds the action most
// recently handed to execute(). The processor holds the state of the open
// scopes; each guard holds its own and refers to the processor weakly.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ctrl/undo/record.h"

namespace velkaro {

class CtrlAction;
class CtrlICursorHolder;
class ModelWorkspace;

class CtrlActionProcessor {
public:
  using Stack = std::vector<std::shared_ptr<CtrlAction>>; // back() is the newest

  // An empty history, a plain last action, no cursor holder.
  CtrlActionProcessor();
  static std::shared_ptr<CtrlActionProcessor> create();
  CtrlActionProcessor(const CtrlActionProcessor&) = delete;
  CtrlActionProcessor& operator=(const CtrlActionProcessor&) = delete;

  // Runs fn as a new action over ws that records what fn changes and
  // executes it as a step (see the header comment); none runs fn
  // recording nothing. fn's result; false without ws.
  bool record(const std::shared_ptr<ModelWorkspace>& ws, CtrlRecord how, const std::function<bool()>& fn);
  // Runs action as a step (see the header comment); its result. last_action
  // becomes action in every case.
  bool execute(const std::shared_ptr<CtrlAction>& action);
  // Undoes the newest step and moves it to the redo history; the cursor
  // goes back to its recorded cell when move_cursor is set. Nothing when
  // there is nothing to undo.
  void undo(bool move_cursor);
  // Redoes the newest undone step and pushes it on the undo stack without
  // joining it to anything; the cursor goes to its recorded cell. Nothing
  // when there is nothing to redo.
  void redo();
  // Empties the undo stack and drops the redo history; the last action, the
  // open scopes (which hold no step any more) and the cursor holder stay.
  void reset();
  // Exchanges the undo stack, the redo history, the last action, the
  // running step and the open scopes with other's; the cursor holders stay.
  // A dry run gives the processor an empty history this way, so that
  // whatever reaches the processor meanwhile (also through wrappers
  // registered long before) lands in a history that is then put aside.
  void swap_history(CtrlActionProcessor& other);

  bool get_has_undo_stack() const { return !m_h.undo.empty(); }
  bool get_has_redo_stack() const { return m_h.redo && !m_h.redo->empty(); }
  const Stack& get_undo_stack() const { return m_h.undo; }
  const std::optional<Stack>& get_redo_stack() const { return m_h.redo; }
  const std::shared_ptr<CtrlAction>& get_last_action() const { return m_h.last_action; }

  std::shared_ptr<CtrlICursorHolder> get_ctrl() const { return m_ctrl.lock(); }
  void set_ctrl(const std::shared_ptr<CtrlICursorHolder>& ctrl) { m_ctrl = ctrl; }

  // The state of one open scope; only the guards make and hold one.
  struct Scope;

private:
  friend class CtrlUndoGroup;
  friend class CtrlUndoPreview;

  struct History {
    Stack undo;
    std::optional<Stack> redo;
    // The step whose execution dropped dropped_redo (the redo history
    // then), while it is the newest step on the undo stack.
    std::shared_ptr<CtrlAction> dropped_by;
    std::optional<Stack> dropped_redo;
    std::shared_ptr<CtrlAction> last_action;
    // The step being executed (the outermost), and the action of its chain
    // whose record is open on the workspace.
    std::shared_ptr<CtrlAction> running;
    std::shared_ptr<CtrlAction> recording;
    std::vector<std::shared_ptr<Scope>> scopes;
  };

  // For the guards: opens a scope, in which steps join one step
  // (with_running_step: a scope opened while a step runs begins with it);
  // closes one.
  std::shared_ptr<Scope> open_scope(bool with_running_step);
  void close_scope(const std::shared_ptr<Scope>& scope);
  // Takes back the newest step of scope when it is still the newest of the
  // history: undone without moving the cursor and gone from both stacks,
  // the redo history it dropped back when it is known.
  void take_back(Scope& scope);

  bool execute_step(const std::shared_ptr<CtrlAction>& action);
  bool execute_within(const std::shared_ptr<CtrlAction>& action);
  // Puts a kept step on the stacks: joined to the step of an open scope
  // holding the newest one, else pushed. What holds it now, or null when it
  // was dropped.
  std::shared_ptr<CtrlAction> land(const std::shared_ptr<CtrlAction>& action);
  // The newest step when an open scope holds it, else null.
  std::shared_ptr<CtrlAction> group_step() const;
  // The newest step when scope holds it, else null.
  std::shared_ptr<CtrlAction> newest_of(const Scope& scope) const;
  // Tells the open scopes where the step action ended: landed, or nowhere.
  void note_step(const std::shared_ptr<CtrlAction>& action, const std::shared_ptr<CtrlAction>& landed);
  // Removes the newest step from the undo stack (undoing it first when
  // undo_it), bringing back the redo history it dropped when that is known.
  void drop_newest(bool undo_it);
  void prune_scopes();
  void restore_cursor(const CtrlAction& action) const;
  // Lets go of the redo history kept for a step taken back.
  void forget_dropped_redo();

  History m_h;
  std::weak_ptr<CtrlICursorHolder> m_ctrl;
};

} // namespace velkaro
