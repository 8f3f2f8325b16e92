#pragma once
// CtrlUndoPreview: a step of the undo history that stands for an edit still
// being made, which a scope opens and either keeps or takes back.
//
// While the preview is open, every step recorded joins one step, as in a
// group (CtrlUndoGroup). take_back() takes that step back as if it had
// never been recorded: undone without moving the cursor, gone from both
// stacks, and the redo history it dropped back. The range mode takes its
// preview back before it records the next one, so that the history holds
// exactly one step for the element being stretched; settling keeps the
// last one (keep()), leaving any other way takes it back.
//
// A preview opened with the running step (inside the key's work that
// inserted the element) begins with that step, so that the first preview
// takes back the insertion, and cancelling leaves neither the element nor
// a step. Otherwise it begins empty.
//
// Ownership: as CtrlUndoGroup. Closing a preview that was not kept takes
// its step back.

#include <memory>

#include "ctrl/undo/action_processor.h"

namespace velkaro {

class CtrlUndoPreview {
public:
  // Opens a preview in proc's history; with_running_step: begins with the
  // step being executed, if one is.
  CtrlUndoPreview(const std::shared_ptr<CtrlActionProcessor>& proc, bool with_running_step);
  // Takes the step back unless keep() came first, and closes the preview.
  ~CtrlUndoPreview();
  CtrlUndoPreview(const CtrlUndoPreview&) = delete;
  CtrlUndoPreview& operator=(const CtrlUndoPreview&) = delete;

  // Takes back what the preview holds (see the header comment); what is
  // recorded next begins its step afresh.
  void take_back();
  // What the preview holds stays in the history as a step; nothing more
  // joins it.
  void keep();

private:
  std::weak_ptr<CtrlActionProcessor> m_proc;
  std::shared_ptr<CtrlActionProcessor::Scope> m_scope;
  bool m_kept = false;
};

} // namespace velkaro
