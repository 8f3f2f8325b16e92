#include "ctrl/undo/action.h"

#include <utility>
#include <vector>

#include "common/c_resource.h"
#include "common/check.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"

namespace velkaro {
namespace {

// See CtrlAction::get_weighed().
uint64_t g_weighed = 0;

} // namespace

// The chain from an action as far as get_has_changes() has taken it in.
struct CtrlAction::Weighed {
  // The last action taken in; null before the first.
  const CtrlAction* last = nullptr;
  // The actions without a record, asked again each time.
  std::vector<const CtrlAction*> own;
  // The actions with a record that is not empty, and the first of them.
  size_t records = 0;
  const CtrlAction* first_recorder = nullptr;
  // Their records taken together, from the second one on.
  std::unique_ptr<ModelWorkspaceDiff::Together> together;

  void take(const ModelWorkspaceDiff& record)
  {
    const uint64_t before = together->get_entries_visited();
    together->add(record);
    g_weighed += together->get_entries_visited() - before;
  }
};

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
  append_after(*last, other);
  return true;
}

void CtrlAction::append(const std::shared_ptr<CtrlAction>& other)
{
  VK_CHECK(other);
  append_after(*walk_to_end(), other);
}

void CtrlAction::append_after(CtrlAction& last, const std::shared_ptr<CtrlAction>& other)
{
  last.m_next_action = other;
  // Judged from now on as part of this chain: what it found of its own
  // chain, which goes on beyond it now, is of no use.
  other->m_weighed.reset();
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
  if (!m_weighed)
    m_weighed = std::make_unique<Weighed>();
  Weighed& w = *m_weighed;
  for (const CtrlAction* a = w.last ? w.last->m_next_action.get() : this; a; a = a->m_next_action.get()) {
    ++g_weighed;
    w.last = a;
    if (!a->m_diff) {
      w.own.push_back(a);
      continue;
    }
    if (a->m_diff->get_is_empty())
      continue;
    if (++w.records == 1) {
      w.first_recorder = a;
      continue;
    }
    // Several records may together change nothing: a text stored by one
    // and removed by a later one.
    if (!w.together) {
      w.together = w.first_recorder->m_diff->new_together();
      w.take(*w.first_recorder->m_diff);
    }
    w.take(*a->m_diff);
  }
  for (const CtrlAction* a : w.own)
    if (a->get_has_own_changes())
      return true;
  if (w.records == 0)
    return false;
  if (w.records == 1)
    return !w.first_recorder->m_ws->get_recorder().leaves_as_found(*w.first_recorder->m_diff);
  return !w.together->get_is_empty();
}

uint64_t CtrlAction::get_weighed() { return g_weighed; }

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
