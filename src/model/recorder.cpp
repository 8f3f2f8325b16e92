// The recording of a document: the open record, the trial records of the
// operations that happen whole or not at all, and the modified flag's marks.

#include "model/recorder.h"

#include <string>
#include <utility>

#include "common/c_resource.h"
#include "model/paste_run.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"

namespace velkaro {

std::shared_ptr<ModelWorkspaceDiff> ModelRecorder::open_record() const
{
  return m_ws.is_tmp ? nullptr : m_diff;
}

std::shared_ptr<const ModelWorkspaceDiff> ModelRecorder::get_diff() const { return open_record(); }

std::shared_ptr<ModelWorkspaceDiff> ModelRecorder::set_diff(std::shared_ptr<ModelWorkspaceDiff> diff)
{
  auto before = std::exchange(m_diff, std::move(diff));
  const auto open = open_record();
  if (const auto watched = m_watched.lock(); watched != open) {
    m_watched = open;
    if (watched)
      m_ws.record_closing(*watched);
    if (open)
      m_ws.record_opened(*open);
  }
  m_ws.m_signal_notify.emit("diff");
  return before;
}

ModelModifiedMark ModelRecorder::get_modified_mark() const { return {m_ws.modified, m_saves}; }

void ModelRecorder::restore_modified(const ModelModifiedMark& mark)
{
  if (!m_ws.is_tmp)
    m_ws.modified = mark.saves == m_saves ? mark.modified : true;
}

void ModelRecorder::note_saved()
{
  m_ws.modified = false;
  ++m_saves;
}

bool ModelRecorder::leaves_as_found(const ModelWorkspaceDiff& diff) const
{
  if (diff.get_is_empty() || diff.get_replaces_alike())
    return true;
  // A line alone: it moved something when something lies on it or beyond.
  if ((diff.inserted_line && diff.removed_line) || !diff.get_is_empty_but_lines())
    return false;
  const auto& line = diff.inserted_line ? *diff.inserted_line : *diff.removed_line;
  return !m_ws.reaches_line(line.dir, line.index);
}

void ModelRecorder::write_record(const std::function<void(ModelWorkspaceDiff& record)>& write)
{
  if (const auto open = open_record())
    write(*open);
  for (const auto& t : m_trials)
    write(*t);
}

bool ModelRecorder::all_or_nothing(const std::function<bool()>& op)
{
  const Before before = note_before();
  const auto own = m_ws.new_diff();
  // A change when op changed the document: outside every other step,
  // that marks it modified.
  bool changed = false;
  m_ws.begin_step();
  const ScopeGuard end([this, &changed] { m_ws.end_step(changed); });
  const ModelWorkspace::LayoutBatch batch(m_ws);
  if (run_trial(own, op)) {
    changed = !own->get_is_empty();
    return true;
  }
  give_back(*own, before);
  return false;
}

ModelRecorder::Before ModelRecorder::note_before() const
{
  Before before{open_record(), nullptr, {}, m_ws.cursor, m_ws.m_step_changed};
  before.open_copy = before.open ? before.open->duplicate() : nullptr;
  for (const auto& t : m_trials)
    before.trials.push_back(t->duplicate());
  return before;
}

bool ModelRecorder::run_trial(const std::shared_ptr<ModelWorkspaceDiff>& own, const std::function<bool()>& op)
{
  m_trials.push_back(own);
  // The kind notes into this record too what its operations change besides
  // the cells (the class kind's routes), so that taking op back takes that
  // back as well (outside temp mode, where no record is watched).
  const bool watched = !m_ws.is_tmp;
  if (watched)
    m_ws.record_opened(*own);
  const ScopeGuard pop([this, &own, watched] {
    if (watched)
      m_ws.record_closing(*own);
    m_trials.pop_back();
  });
  // A store the bound of its cell refused fails the whole operation.
  return op() && m_ws.m_step_failure.empty();
}

void ModelRecorder::give_back(const ModelWorkspaceDiff& own, const Before& before)
{
  {
    // Undone without recording; then every record holds what it held.
    auto trials = std::move(m_trials);
    m_trials.clear();
    const auto diff = std::move(m_diff);
    m_diff = nullptr;
    const ScopeGuard back([&] {
      m_diff = diff;
      m_trials = std::move(trials);
    });
    m_ws.patch(*own.reverse());
  }
  if (before.open)
    before.open->assign(*before.open_copy);
  for (size_t i = 0; i < before.trials.size(); ++i)
    m_trials[i]->assign(*before.trials[i]);
  m_ws.cursor = before.cursor;
  m_ws.m_step_changed = before.step_changed;
}

void ModelRecorder::record_add(const CellPos& pos, const ElementPtr& elm, int32_t index)
{
  m_ws.get_paste_run().note_stored(elm, index);
  if (const auto diff = open_record())
    diff->add_element(pos, elm, index);
  for (const auto& t : m_trials)
    t->add_element(pos, elm, index);
}

void ModelRecorder::record_rm(const CellPos& pos, const ElementPtr& elm)
{
  m_ws.get_paste_run().note_removed(elm);
  if (const auto diff = open_record())
    diff->rm_element(pos, elm);
  for (const auto& t : m_trials)
    t->rm_element(pos, elm);
}

void ModelRecorder::record_rms(const CellPos& pos, const std::vector<ElementPtr>& elms)
{
  for (const auto& e : elms)
    m_ws.get_paste_run().note_removed(e);
  if (const auto diff = open_record())
    diff->rm_elements(pos, elms);
  for (const auto& t : m_trials)
    t->rm_elements(pos, elms);
}

void ModelRecorder::record_line(bool inserted, CellDir dir, int32_t index, int32_t count)
{
  m_ws.get_paste_run().note_lines();
  const auto write = [&](ModelWorkspaceDiff& d) {
    if (inserted)
      d.insert_line(dir, index, count);
    else
      d.rm_line(dir, index, count);
  };
  if (const auto diff = open_record())
    write(*diff);
  for (const auto& t : m_trials)
    write(*t);
}
} // namespace velkaro
