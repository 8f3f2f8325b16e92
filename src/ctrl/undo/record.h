#pragma once
// CtrlRecord: how the work of a named action reaches the undo history. Every
// key table row says it (CtrlActionRow), and the wrapper of the action
// (CtrlActionWrapper) runs the work accordingly.

namespace velkaro {

enum class CtrlRecord {
  // Not at all: the work runs as it is; whatever it reports, the action
  // counts as done. (What it records by itself still goes through the
  // processor.)
  none,
  // As a difference record: the work runs as one undo step of its handler's
  // processor (CtrlActionProcessor::record). The step stays in the history
  // when the work reports that it did something and its record holds a
  // change; a step whose record is empty is dropped, and work that reports
  // failure after changing the document is taken back. A handler without a
  // processor or a workspace runs it as none.
  diff,
};

} // namespace velkaro
