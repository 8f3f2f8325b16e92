#include "ctrl/undo/action.h"

#include <utility>
#include <vector>

#include "common/c_resource.h"
#include "common/check.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"

namespace velkaro {

CtrlAction::CtrlAction(std::shared_ptr<ModelWorkspace> ws) : m_ws(std::move(ws)) {}

std::shared_ptr<CtrlAction> CtrlAction::create(std::shared_ptr<ModelWorkspace> ws)
{
  return std::make_shared<CtrlAction>(std::move(ws));
}

CtrlAction::~CtrlAction()
{
  // A long chain would otherwise be released by one nested destructor call
  // per joined action.
  auto next = std::move(m_next_action);
  while (next && next.use_count() == 1)
    next = std::move(next->m_next_action);
}

bool CtrlAction::execute() { return true; }

void CtrlAction::undo()
{
  std::vector<CtrlAction*> chain;
  for (CtrlAction* a = this; a; a = a->m_next_action.get())
    chain.push_back(a);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    (*it)->undo_own();
}

void CtrlAction::redo()
{
  for (CtrlAction* a = this; a; a = a->m_next_action.get())
    a->redo_own();
}

void CtrlAction::undo_own()
{
  if (m_ws && m_diff)
    m_ws->patch(*m_diff->reverse());
}

void CtrlAction::redo_own()
{
  if (m_ws && m_diff)
    m_ws->patch(*m_diff);
}

bool CtrlAction::get_takes_in() const { return false; }

bool CtrlAction::take_in(const std::shared_ptr<CtrlAction>&) { return false; }

bool CtrlAction::merge(const std::shared_ptr<CtrlAction>& other)
{
  VK_CHECK_VAL(other, false);
  CtrlAction* last = walk_to_end();
  for (CtrlAction* taker : m_takers)
    if (taker->take_in(other))
      return true;
  last->m_next_action = other;
  return true;
}

void CtrlAction::append(const std::shared_ptr<CtrlAction>& other)
{
  VK_CHECK(other);
  walk_to_end()->m_next_action = other;
}

CtrlAction* CtrlAction::walk_to_end()
{
  if (!m_walked_to) {
    m_walked_to = this;
    if (get_takes_in())
      m_takers.push_back(this);
  }
  while (m_walked_to->m_next_action) {
    m_walked_to = m_walked_to->m_next_action.get();
    if (m_walked_to->get_takes_in())
      m_takers.push_back(m_walked_to);
  }
  return m_walked_to;
}

bool CtrlAction::get_has_changes() const
{
  std::vector<const ModelWorkspaceDiff*> records;
  const CtrlAction* recorder = nullptr;
  for (const CtrlAction* a = this; a; a = a->m_next_action.get()) {
    if (!a->m_diff) {
      if (a->get_has_own_changes())
        return true;
    } else if (!a->m_diff->get_is_empty()) {
      records.push_back(a->m_diff.get());
      recorder = a;
    }
  }
  if (records.empty())
    return false;
  if (records.size() == 1)
    return !recorder->m_ws->get_recorder().leaves_as_found(*records.front());
  // Several records may together change nothing: a text stored by one and
  // removed by a later one.
  return !records.front()->get_is_empty_with({records.begin() + 1, records.end()});
}

bool CtrlAction::get_has_own_changes() const { return true; }

bool CtrlAction::record_changes(const std::function<bool()>& fn)
{
  if (!m_ws)
    return fn();
  m_diff = m_ws->new_diff();
  bool done = false;
  {
    const auto before = m_ws->set_diff(m_diff);
    ScopeGuard close([this, &before] { m_ws->set_diff(before); });
    done = fn();
  }
  // Judged once the record is closed: a kind may fail the step for what
  // the record leaves (ModelWorkspace::record_closing()).
  return done && m_ws->get_step_failure().empty();
}

void CtrlAction::open_record()
{
  VK_CHECK(m_ws);
  m_diff = m_ws->new_diff();
  m_ws->set_diff(m_diff);
}

} // namespace velkaro
