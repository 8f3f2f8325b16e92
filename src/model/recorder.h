#pragma once
// ModelRecorder: the recording of one document. It holds the open record
// (the difference record into which every change is written for undo while
// a controller action runs), the trial records of the all_or_nothing()
// calls in progress, and the marks by which a step taken back puts the
// modified flag back.
//
// Ownership: the workspace owns its recorder (get_recorder()) and the
// recorder the open record and the trial records; the recorder links back
// to its workspace without ownership and lives exactly as long.
//
// Who writes. Others read the open record (get_diff()), the controller
// opens and closes it (set_diff()), and only the workspace writes it. Six
// operations write into it: the store of one element (store(), replace()
// and resize() go through it) and of many at one cell (patch()), the
// removal of one stored element and of many at one cell (remove(),
// replace(), remove_all(), cut(), resize() and the removal of a line go
// through them), and the bare line operations insert_line_() and
// remove_line_(). A kind's operations that change the cells otherwise (the
// class workspace's chains, lines and connectors) write through
// ModelWorkspace::write_record(), and what a kind notes when a record
// opens and closes it notes in the workspace's record_opened() and
// record_closing(). Everything else records by calling them. Each write
// reaches the open record and the trial records alike (record_add(),
// record_rm(), record_rms(), record_line(), write_record()). In temp mode
// nothing is recorded.
//
// The stores, removals and line changes are also told to the paste run's
// cache of chain walks (ModelPasteRun::note_stored(), note_removed(),
// note_lines()), whether or not a record is open, so that the walks the
// tests of a paste share never stand for chains that changed since; what a
// kind writes through write_record() is not told.
//
// Trials. all_or_nothing() runs an operation that either happens whole or
// not at all: when it is refused, what it did is patched back without
// recording, the open record holds again what it held, the step's note of
// a change is reset, the cursor is put back and it returns false. So a
// refused block leaves no trace (the select-cell mode then records no step
// and keeps its selection); one that succeeds announces itself once.
//
// The modified flag. The controller runs every change of the document as
// a step of its undo history between ModelWorkspace::begin_step() and
// end_step(); the outermost step's end_step() sets modified when the undo
// processor keeps the step as a change, and a step it takes back as if it
// had never been made puts the flag back as the step found it
// (restore_modified(), with the mark get_modified_mark() gave when the
// step began).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/cell_pos.h"
#include "common/directions.h"
#include "model/modified_mark.h"

namespace velkaro {

class ModelElement;
class ModelWorkspace;
class ModelWorkspaceDiff;

class ModelRecorder {
public:
  using ElementPtr = std::shared_ptr<ModelElement>;

  explicit ModelRecorder(ModelWorkspace& ws) : m_ws(ws) {}
  ModelRecorder(const ModelRecorder&) = delete;
  ModelRecorder& operator=(const ModelRecorder&) = delete;

  // The open record, to be read; null when none is open or in temp mode.
  std::shared_ptr<const ModelWorkspaceDiff> get_diff() const;
  // Opens diff as the record (null closes it); the workspace notifies
  // "diff". The record open before, which the caller may open again
  // afterwards.
  std::shared_ptr<ModelWorkspaceDiff> set_diff(std::shared_ptr<ModelWorkspaceDiff> diff);

  // The modified flag as it stands, with the number of times the document
  // was saved or replaced so far: what the undo processor keeps of a step,
  // to put the flag back when it takes the step back.
  ModelModifiedMark get_modified_mark() const;
  // The document is again as it was at mark: modified as it was then,
  // unless the document was saved or replaced since (it then differs from
  // its file). Nothing in temp mode.
  void restore_modified(const ModelModifiedMark& mark);
  // Whether the step that diff records, just made, undone or redone,
  // leaves the document as it found it, so that it is no step: diff
  // records nothing, or only elements replaced by alike ones
  // (ModelWorkspaceDiff::get_replaces_alike()), or only a line opened or
  // removed where nothing lies on it or beyond
  // (ModelWorkspace::reaches_line()), so that it moved nothing. Costs what
  // the record holds, and for a lone column a look at each row, which the
  // column's own operation walked already.
  bool leaves_as_found(const ModelWorkspaceDiff& diff) const;

private:
  // The workspace alone writes; its block moves look at the records.
  friend class ModelWorkspace;
  friend class ModelBlockMoves;
  // A yank's paste reads its trial's record, and sets the trials aside
  // while it uses the scratch cells.
  friend class ModelPasteRun;

  // Hands write the open record (none in temp mode) and the records of the
  // all_or_nothing() calls in progress, one after the other.
  void write_record(const std::function<void(ModelWorkspaceDiff& record)>& write);
  // Writes a store, a removal or a bare line change into the open record
  // and into the records of the all_or_nothing() calls in progress.
  void record_add(const CellPos& pos, const ElementPtr& elm, int32_t index = -1);
  void record_rm(const CellPos& pos, const ElementPtr& elm);
  // record_rm() of each of elms, which stand in this order in the chain at
  // pos, from the first on (ModelWorkspaceDiff::rm_elements()).
  void record_rms(const CellPos& pos, const std::vector<ElementPtr>& elms);
  void record_line(bool inserted, CellDir dir, int32_t index, int32_t count);
  // Runs op as one change that either happens whole or not at all: when op
  // returns false, everything it stored, removed or moved is put back as
  // it was (the reverse of what it recorded), the open record and the
  // records of enclosing calls hold again what they held before, and the
  // step's note of a change is as before op ran. op runs as a step of its
  // own, so a change is announced once, after it. The result is op's.
  // Outside temp mode the record of each call is opened (record_opened())
  // when the call begins and closed (record_closing()) before it is
  // judged, inside the open record's watch (the calls nest).
  bool all_or_nothing(const std::function<bool()>& op);
  // What the records being written hold before a trial (to be given back
  // when it fails: an undo of the failed op recorded into them would leave
  // entries for a change that never was, and an action that records nothing
  // must leave its record empty), with the cursor and the step's note of a
  // change.
  struct Before {
    std::shared_ptr<ModelWorkspaceDiff> open;
    std::shared_ptr<ModelWorkspaceDiff> open_copy;
    std::vector<std::shared_ptr<ModelWorkspaceDiff>> trials;
    CellPos cursor;
    bool step_changed = false;
  };
  Before note_before() const;
  // Runs op with own the innermost trial record, opened and closed as the
  // kind's record outside temp mode. True when op succeeded and no store
  // was refused.
  bool run_trial(const std::shared_ptr<ModelWorkspaceDiff>& own, const std::function<bool()>& op);
  // Takes back what own recorded, without recording it; then the records,
  // the cursor and the step's note of a change hold what before holds.
  void give_back(const ModelWorkspaceDiff& own, const Before& before);
  // The records being written, for a look at what they hold: the open one
  // (null when none is open or in temp mode) and the trials, outermost
  // first.
  std::shared_ptr<ModelWorkspaceDiff> open_record() const;
  const std::vector<std::shared_ptr<ModelWorkspaceDiff>>& get_trials() const { return m_trials; }
  // modified cleared: the document is the one its file holds.
  void note_saved();

  ModelWorkspace& m_ws;
  std::shared_ptr<ModelWorkspaceDiff> m_diff;
  // The open record that record_opened() was last called with.
  std::weak_ptr<ModelWorkspaceDiff> m_watched;
  // How many times the document was saved or replaced.
  uint64_t m_saves = 0;
  // The records of the all_or_nothing() calls in progress, outermost first.
  std::vector<std::shared_ptr<ModelWorkspaceDiff>> m_trials;
};

} // namespace velkaro
