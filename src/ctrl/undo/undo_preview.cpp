/*
 * Opens a processor scope that may join the running step. On destruction it takes the scope's step
 * back unless keep() was called, then closes the scope.
 */
#include "ctrl/undo/undo_preview.h"

#include "common/check.h"

namespace velkaro {

CtrlUndoPreview::CtrlUndoPreview(const std::shared_ptr<CtrlActionProcessor>& proc, bool with_running_step)
  : m_proc(proc)
{
  VK_CHECK(proc);
  m_scope = proc->open_scope(with_running_step);
}

CtrlUndoPreview::~CtrlUndoPreview()
{
  const auto proc = m_proc.lock();
  if (!proc || !m_scope)
    return;
  if (!m_kept)
    proc->take_back(*m_scope);
  proc->close_scope(m_scope);
}

void CtrlUndoPreview::take_back()
{
  if (const auto proc = m_proc.lock(); proc && m_scope && !m_kept)
    proc->take_back(*m_scope);
}

void CtrlUndoPreview::keep()
{
  // Set first so that the destructor and take_back() leave the kept step alone.
  m_kept = true;
  if (const auto proc = m_proc.lock(); proc && m_scope)
    proc->close_scope(m_scope);
}

} // namespace velkaro
