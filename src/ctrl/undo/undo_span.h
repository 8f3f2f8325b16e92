#pragma once
// CtrlUndoSpan: a stretch of the undo history that a scope opens and
// closes, whose steps stay steps of their own, but which a change made at
// its end can join.
//
// The text modes open one while text is edited: each visit of a text mode
// makes its own steps, and when editing ends with a text emptied, its
// removal joins the newest step made meanwhile (the one that emptied it), so
// that one undo brings back the text as it was, never an empty text. A span
// opened while a step runs begins with that step: the text a key added is
// then removed with it, and an insertion cancelled so leaves no step at all.
//
// Ownership: as CtrlUndoGroup.

#include <functional>
#include <memory>

#include "ctrl/undo/action_processor.h"

namespace velkaro {

class ModelWorkspace;

class CtrlUndoSpan {
public:
  // Opens a span in proc's history.
  explicit CtrlUndoSpan(const std::shared_ptr<CtrlActionProcessor>& proc);
  ~CtrlUndoSpan();
  CtrlUndoSpan(const CtrlUndoSpan&) = delete;
  CtrlUndoSpan& operator=(const CtrlUndoSpan&) = delete;

  // Runs fn over ws as a step that joins the newest step recorded in the
  // span when that is still the newest of the history, else as a step of
  // its own (CtrlActionProcessor). fn's result; false once the processor is
  // gone.
  bool record_joined(const std::shared_ptr<ModelWorkspace>& ws, const std::function<bool()>& fn);

private:
  std::weak_ptr<CtrlActionProcessor> m_proc;
  std::shared_ptr<CtrlActionProcessor::Scope> m_scope;
};

} // namespace velkaro
