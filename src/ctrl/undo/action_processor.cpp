#include "ctrl/undo/action_processor.h"

#include <algorithm>
#include <utility>

#include "common/c_resource.h"
#include "common/check.h"
#include "common/release_later.h"
#include "ctrl/undo/action.h"
#include "ctrl/undo/delegate_action.h"
#include "ctrl/undo/icursor_holder.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"

namespace velkaro {

struct CtrlActionProcessor::Scope {
  bool closed = false;
  // The step that was running when the scope opened, until it ends.
  std::shared_ptr<CtrlAction> adopted;
  // The newest step the scope made or joined.
  std::shared_ptr<CtrlAction> step;
};

namespace {

// One step of the action's workspace, closed when it goes out of scope;
// changed: the step is kept as a change of the document (which marks it
// modified when it is the outermost step).
class Step {
public:
  explicit Step(const CtrlAction& action) : m_ws(action.get_ws())
  {
    if (m_ws)
      m_ws->begin_step();
  }
  ~Step()
  {
    if (m_ws)
      m_ws->end_step(changed);
  }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

  bool changed = false;

private:
  std::shared_ptr<ModelWorkspace> m_ws;
};

// Some record of action or of its chain is not empty.
bool has_records(const CtrlAction& action)
{
  for (const CtrlAction* a = &action; a; a = a->get_next_action().get())
    if (a->get_diff() && !a->get_diff()->get_is_empty())
      return true;
  return false;
}

// Patches back what an action that is not kept recorded (work that failed,
// or records that leave the document as they found it, whose patching back
// also restores exactly what they do not count, as a kind's routes, and
// keeps the elements that were there rather than alike ones). An action
// without a record changed nothing when it failed. The record of a running
// step that is open meanwhile takes no part in it.
void revert(CtrlAction& action)
{
  if (!action.get_diff() || !has_records(action))
    return;
  const auto& ws = action.get_ws();
  const auto open = ws->set_diff(nullptr);
  ScopeGuard reopen([&ws, &open] { ws->set_diff(open); });
  action.undo();
}

} // namespace

CtrlActionProcessor::CtrlActionProcessor() { m_h.last_action = CtrlAction::create(); }

std::shared_ptr<CtrlActionProcessor> CtrlActionProcessor::create()
{
  return std::make_shared<CtrlActionProcessor>();
}

bool CtrlActionProcessor::record(const std::shared_ptr<ModelWorkspace>& ws, CtrlRecord how,
                                 const std::function<bool()>& fn)
{
  VK_CHECK_VAL(ws, false);
  if (how == CtrlRecord::none)
    return fn();
  return execute(CtrlDelegateAction::create(ws, fn));
}

bool CtrlActionProcessor::execute(const std::shared_ptr<CtrlAction>& action)
{
  VK_CHECK_VAL(action, false);
  m_h.last_action = action;
  if (m_h.running)
    return execute_within(action);
  return execute_step(action);
}

bool CtrlActionProcessor::execute_step(const std::shared_ptr<CtrlAction>& action)
{
  prune_scopes();
  if (const auto& ws = action->get_ws())
    action->m_modified_before = ws->get_recorder().get_modified_mark();
  Step step(*action);
  m_h.running = action;
  m_h.recording = action;
  bool done = false;
  {
    ScopeGuard ended([this] {
      m_h.running.reset();
      m_h.recording.reset();
    });
    done = action->execute();
  }
  const bool changed = action->get_has_changes();
  if (!done || !changed)
    revert(*action);
  const auto landed = done && changed ? land(action) : nullptr;
  // Only a step kept as a change marks the document modified; one that is
  // not leaves the flag as it found it.
  step.changed = landed != nullptr;
  // Before the step ends, which tells the observers: they see the stacks
  // as they will stay.
  note_step(action, landed);
  return done;
}

bool CtrlActionProcessor::execute_within(const std::shared_ptr<CtrlAction>& action)
{
  const std::shared_ptr<CtrlAction> running = m_h.running;
  const std::shared_ptr<CtrlAction> recording = m_h.recording;
  Step step(*action);
  const bool done = action->execute();
  const bool changed = action->get_has_changes();
  if (!done || !changed) {
    revert(*action);
    return done;
  }
  step.changed = true;
  running->append(action);
  // The running step goes on recording after this one: its later changes
  // must be undone before this one's.
  const auto& ws = recording->get_ws();
  if (ws && recording->get_diff() && ws->get_diff() == recording->get_diff()) {
    const auto rest = CtrlAction::create(ws);
    rest->open_record();
    running->append(rest);
    m_h.recording = rest;
  }
  return true;
}

std::shared_ptr<CtrlAction> CtrlActionProcessor::land(const std::shared_ptr<CtrlAction>& action)
{
  std::optional<Stack> dropped = std::move(m_h.redo);
  m_h.redo.reset();
  const auto join = group_step();
  if (join && join->merge(action)) {
    // Taking the step back now takes back more than the step that dropped
    // what is kept, unless that step was this one itself.
    if (m_h.dropped_by != join)
      forget_dropped_redo();
    if (join->get_has_changes())
      return join;
    // Its records cancel out: patched back, so that what they do not count
    // is as it was too.
    drop_newest(has_records(*join));
    return nullptr;
  }
  if (const auto ctrl = m_ctrl.lock())
    action->set_cursor_cell(ctrl->get_now_cell());
  m_h.undo.push_back(action);
  forget_dropped_redo();
  m_h.dropped_by = action;
  m_h.dropped_redo = std::move(dropped);
  return action;
}

std::shared_ptr<CtrlAction> CtrlActionProcessor::group_step() const
{
  for (const auto& scope : m_h.scopes)
    if (auto step = newest_of(*scope))
      return step;
  return nullptr;
}

std::shared_ptr<CtrlAction> CtrlActionProcessor::newest_of(const Scope& scope) const
{
  if (scope.closed || !scope.step || m_h.undo.empty() || m_h.undo.back() != scope.step)
    return nullptr;
  return scope.step;
}

void CtrlActionProcessor::note_step(const std::shared_ptr<CtrlAction>& action,
                                    const std::shared_ptr<CtrlAction>& landed)
{
  for (const auto& scope : m_h.scopes) {
    const bool adopted = scope->adopted == action;
    if (adopted)
      scope->adopted.reset();
    if (landed || adopted)
      scope->step = landed;
  }
}

void CtrlActionProcessor::drop_newest(bool undo_it)
{
  const auto action = std::move(m_h.undo.back());
  m_h.undo.pop_back();
  {
    Step step(*action);
    if (undo_it)
      action->undo();
    // As if the step had never been made: the flag too. Before the step
    // ends: the observers see the stacks and the flag as they stay.
    if (const auto& ws = action->get_ws())
      ws->get_recorder().restore_modified(action->m_modified_before);
    if (m_h.dropped_by == action)
      m_h.redo = std::move(m_h.dropped_redo);
  }
  forget_dropped_redo();
  for (const auto& scope : m_h.scopes)
    if (scope->step == action)
      scope->step.reset();
}

void CtrlActionProcessor::undo(bool move_cursor)
{
  if (m_h.undo.empty())
    return;
  forget_dropped_redo();
  const auto action = std::move(m_h.undo.back());
  m_h.undo.pop_back();
  Step step(*action);
  action->undo();
  step.changed = action->get_has_changes();
  if (!m_h.redo)
    m_h.redo.emplace();
  m_h.redo->push_back(action);
  if (move_cursor)
    restore_cursor(*action);
}

void CtrlActionProcessor::redo()
{
  if (!m_h.redo || m_h.redo->empty())
    return;
  forget_dropped_redo();
  const auto action = std::move(m_h.redo->back());
  m_h.redo->pop_back();
  Step step(*action);
  action->redo();
  step.changed = action->get_has_changes();
  m_h.undo.push_back(action);
  restore_cursor(*action);
}

void CtrlActionProcessor::reset()
{
  m_h.undo.clear();
  m_h.redo.reset();
  forget_dropped_redo();
  for (const auto& scope : m_h.scopes)
    scope->step.reset();
}

void CtrlActionProcessor::swap_history(CtrlActionProcessor& other) { std::swap(m_h, other.m_h); }

// --- Scopes

std::shared_ptr<CtrlActionProcessor::Scope> CtrlActionProcessor::open_scope(bool with_running_step)
{
  prune_scopes();
  auto scope = std::make_shared<Scope>();
  if (with_running_step)
    scope->adopted = m_h.running;
  m_h.scopes.push_back(scope);
  return scope;
}

void CtrlActionProcessor::close_scope(const std::shared_ptr<Scope>& scope)
{
  // The scope may sit in a history put aside by a dry run: it goes from
  // there when that history comes back.
  scope->closed = true;
  prune_scopes();
}

void CtrlActionProcessor::prune_scopes()
{
  std::erase_if(m_h.scopes, [](const std::shared_ptr<Scope>& s) { return s->closed; });
}

void CtrlActionProcessor::take_back(Scope& scope)
{
  if (newest_of(scope))
    drop_newest(true);
  scope.step.reset();
}

void CtrlActionProcessor::forget_dropped_redo()
{
  m_h.dropped_by.reset();
  // The steps dropped may hold thousands of elements in their records.
  if (m_h.dropped_redo && !m_h.dropped_redo->empty())
    release_later(std::make_shared<Stack>(std::move(*m_h.dropped_redo)));
  m_h.dropped_redo.reset();
}

void CtrlActionProcessor::restore_cursor(const CtrlAction& action) const
{
  const auto ctrl = m_ctrl.lock();
  if (ctrl && action.get_cursor_cell().get_is_valid())
    ctrl->set_pos(action.get_cursor_cell());
}

} // namespace velkaro
