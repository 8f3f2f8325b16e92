#pragma once
// CtrlUndoGroup: one step of the undo history that a scope opens and closes.
//
// While the group is open, every step recorded joins one step (the first
// one that holds a change), so that one undo takes all of it back: a typing
// run, the lines one command opens. A group opened while a step runs (inside
// a key's work) begins with that step: the text the key added, and what is
// typed into it next, are one step. Closing the group ends it; the steps
// recorded afterwards are steps of their own again. A group in which nothing
// changed leaves no step; one whose changes cancel out (a text typed and
// erased again) leaves none either.
//
// The group reaches its step only while that is the newest of the history:
// after an undo, what is recorded next begins a new step of the group; a
// redo that brings the step back makes it the newest again, and what is
// recorded next joins it, as it joins a mergeable step brought back.
//
// Ownership: the group refers to the processor without owning it (once the
// processor is gone, closing does nothing); it lives within the scope of
// the code that opened it, or as a member of a mode while the mode is
// current.

#include <memory>

#include "ctrl/undo/action_processor.h"

namespace velkaro {

class CtrlContext;

class CtrlUndoGroup {
public:
  // Opens a group in proc's history.
  explicit CtrlUndoGroup(const std::shared_ptr<CtrlActionProcessor>& proc);
  // Opens a group in ctx's history (the scratch one during a dry run).
  explicit CtrlUndoGroup(CtrlContext& ctx);
  ~CtrlUndoGroup();
  CtrlUndoGroup(const CtrlUndoGroup&) = delete;
  CtrlUndoGroup& operator=(const CtrlUndoGroup&) = delete;

private:
  std::weak_ptr<CtrlActionProcessor> m_proc;
  std::shared_ptr<CtrlActionProcessor::Scope> m_scope;
};

} // namespace velkaro
