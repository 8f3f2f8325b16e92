/*
 * Opens a processor scope that joins the running step when built, and closes it when destroyed.
 */
#include "ctrl/undo/undo_group.h"

#include "common/check.h"
#include "ctrl/context.h"

namespace velkaro {

CtrlUndoGroup::CtrlUndoGroup(const std::shared_ptr<CtrlActionProcessor>& proc) : m_proc(proc)
{
  VK_CHECK(proc);
  m_scope = proc->open_scope(true);
}

CtrlUndoGroup::CtrlUndoGroup(CtrlContext& ctx) : CtrlUndoGroup(ctx.get_action_proc()) {}

CtrlUndoGroup::~CtrlUndoGroup()
{
  // Closing is skipped once the processor has expired.
  if (const auto proc = m_proc.lock(); proc && m_scope)
    proc->close_scope(m_scope);
}

} // namespace velkaro
