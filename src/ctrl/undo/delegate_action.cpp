/*
 * Builds delegate actions from a workspace and a boolean function, and runs that function inside
 * the base action's change recording.
 */
#include "ctrl/undo/delegate_action.h"

#include <utility>

#include "common/check.h"

namespace velkaro {

CtrlDelegateAction::CtrlDelegateAction(std::shared_ptr<ModelWorkspace> ws, Func func)
  : CtrlAction(std::move(ws)), m_func(std::move(func))
{
}

std::shared_ptr<CtrlDelegateAction> CtrlDelegateAction::create(const std::shared_ptr<ModelWorkspace>& ws, Func func)
{
  VK_CHECK_VAL(ws, nullptr);
  return std::make_shared<CtrlDelegateAction>(ws, std::move(func));
}

bool CtrlDelegateAction::execute()
{
  // An empty function counts as failure and runs nothing.
  return record_changes([this] { return m_func && m_func(); });
}

} // namespace velkaro
