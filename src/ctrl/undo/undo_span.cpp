/*
 * Opens a processor scope without the running step and closes it on destruction. record_joined()
 * records work into that scope.
 */
#include "ctrl/undo/undo_span.h"

#include "common/check.h"

namespace velkaro {

CtrlUndoSpan::CtrlUndoSpan(const std::shared_ptr<CtrlActionProcessor>& proc) : m_proc(proc)
{
  VK_CHECK(proc);
  m_scope = proc->open_scope(false);
}

CtrlUndoSpan::~CtrlUndoSpan()
{
  if (const auto proc = m_proc.lock(); proc && m_scope)
    proc->close_scope(m_scope);
}

bool CtrlUndoSpan::record_joined(const std::shared_ptr<ModelWorkspace>& ws, const std::function<bool()>& fn)
{
  const auto proc = m_proc.lock();
  // An expired processor or a missing scope gives false without running fn.
  if (!proc || !m_scope)
    return false;
  return proc->record_into(*m_scope, ws, fn);
}

} // namespace velkaro
