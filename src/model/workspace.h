#pragma once
// ModelWorkspace: the document. The elements of one diagram stored at their
// anchor cells, a second set of scratch cells for trial edits, the grid's
// line sizes, a working position (the cursor), the document's file path, a
// modified flag and the frame of the controller's steps.
//
// Where the document's other jobs live: the recording (the open record,
// the trial records of the operations that happen whole or not at all,
// the modified flag's marks) in ModelRecorder (model/recorder.h), which
// the workspace owns (get_recorder()); how a block's elements move (cut and
// pasted, chains moved whole, or lines opened and closed) and what a range
// cut takes in ModelBlockMoves (model/block_moves.h), which its block
// operations call; the pastes of copies, the runs they come in and the
// walks of chains their tests share in ModelPasteRun (model/paste_run.h),
// which the workspace owns (get_paste_run()) and whose hooks (what_goes(),
// paste_breaks(), describe()) a kind overrides here; the marking and
// laying out of the lines the edits change in ModelLayout
// (model/layout.h), which the workspace owns and which lays out through
// the virtual update_layout().
//
// Creation is two-step: create<T>() constructs the workspace (or a diagram
// kind's subclass T) and then calls the virtual init(), which a kind
// overrides to install its own grid and cells. (A constructor cannot do it:
// virtual calls made there do not reach the subclass.) Constructors take a
// Key that only create() can make, so no workspace exists uninitialised.
//
// Recording. Only the workspace writes the open record, through its
// recorder (see ModelRecorder for which operations write it); a kind writes
// what its own operations change through write_record().
//
// Notification. signal_updated() is the document's change signal; modified
// is set before it is emitted, so every observer sees the flag as the
// change left it. The bare line operations, add_text(), a paste
// (ModelPasteRun::paste()) and patch() emit it through signal_update(),
// the block operations once when they changed the document; store,
// remove, replace, cut and resize do not.
//
// Steps and the modified flag. The controller runs every change of the
// document as a step of its undo history (an action executed, undone or
// redone) between begin_step() and end_step(). While a step is open,
// signal_update() only notes the change, and the flag is left to the
// step's owner, the undo processor: the outermost step's end_step() sets
// modified when the processor keeps the step as a change, and a step it
// takes back puts the flag back through the recorder
// (ModelRecorder::restore_modified()). signal_updated() is emitted once
// when the outermost step closes, if anything in it changed or announced
// a change. Outside a step, signal_update() sets modified itself.
//
// Temp mode (is_tmp): get_cells() gives the scratch cells tmp_cells, so every
// lookup and edit works on them; nothing is recorded, signal_updated() is not
// emitted, and no line of the grid changes size or moves. The workspace never
// clears tmp_cells by itself.
//
// Grid bounds. Nothing is stored outside the cells 0..CellPos::MAX, and a
// line operation that would move an element out of that range is refused.
//
// Files. save() writes the whole document to a temporary file beside the
// target (ModelFileReplacement: unnamed while it is written, where the file
// system allows), flushes it to disk and only then renames it over the
// target, so that a failure at any step leaves the old file as it was, and
// clears what saves of the same file left when they were killed. load() reads into
// a new empty document of the same kind (read_new()) and takes its parts only
// when the whole file was read; otherwise the document is untouched. Both
// report why they failed through get_last_error().
// read_new() and take_document() are the two halves of load(), which the
// controller calls apart (CtrlContext::new_context()) to read before it
// changes anything; take_document() is virtual for a kind holding state of
// its own besides the cells and the grid (the class workspace takes its
// router, connectors and terminals too).
//
// Block operations (move_range(), insert_range(), remove_range()) place
// every element they take or change nothing. Each runs inside
// ModelRecorder::all_or_nothing(), so a refused block leaves no trace and
// one that succeeds announces itself once. A block whose
// elements move whole moves its chains as they stand, and one that holds
// everything from its first line on moves as lines opened or closed there
// (insert_lines_(), remove_lines_(); ModelBlockMoves): the same document
// as its cut and paste gives, in a time of what it moves or of a line
// change rather than of a copy of all of it; so a block across the whole
// width does what the line edits do, and its undo what theirs does.
//
// Many elements at once. An operation over a block costs about what the
// block holds: range_cut() finds what a taken element covers in one walk of
// the children lists for all it takes and copies them through one document
// (ModelElement::copy_all_families()), its removals and a block paste
// (a paste run) lay each line out once, the pastes of a run clear the
// in-process flags once, when the run ends, rather than once each, patch()
// removes and stores the elements of one chain together, the record finds
// the entry a removal cancels by the element (ModelWorkspaceDiff), and the
// grid moves the later edges of a line set lazily (ModelGridGridList).
// get_elements_visited() counts the elements these walks look at.
//
// Line sizes. After every operation outside temp mode the grid is what
// laying it out afresh from the document would give: every line some
// element covers has the size its covering elements need, every other line
// the minimum; the lines an operation changes are laid out once, when the
// outermost operation ends (LayoutBatch) or before signal_updated() is
// emitted (ModelLayout says how).
// - A store lays the element out only after its on_insert() ran, so a kind
//   may set there what its box depends on (a sequence text takes its
//   alignments from its parent).
// - An element sized by elements of other cells is the kind's to name: its
//   chain_changed(), called at every store and removal, calls relayout()
//   for it (SeqWorkspace names the life line of the cell above, whose box
//   ends or goes on, and the life line a message starts from).
// - An element whose rectangle changes while it is stored (a text edited)
//   must have its lines laid out (may_updated()), as the text modes and
//   text undo and redo do; one whose extension (dh, dv) changes in place
//   must also be re-spanned in the covering index
//   (ModelElementCells::respan()). resize() goes through a copy and needs
//   neither.
// - update_layout_all(), which a read runs, sizes every line an element
//   covers, so that a document opens with the grid it was saved with.
//
// Positions. An element's pos is its anchor cell. Line operations move the
// pos of what they move whole and note the elements stretched across the
// line, and update_moved_pos() brings exactly those up to date after a line
// change and after a patch, without walking the document.
//
// Undo replays in place: patch() opens a recorded inserted line first and
// closes a recorded removed line last, so element changes are replayed in
// the coordinates they were recorded in (fill hooks may take elements from
// beyond a new line, and undo still puts them back where they were).
//
// Ownership: the workspace owns its grid, both cell maps, its recorder, its
// paste run and its layout.
// Elements link back to it without ownership.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sigc++/signal.h>

#include "common/cell_pos.h"
#include "common/cell_range.h"
#include "common/directions.h"
#include "model/block_moves.h"
#include "model/iserializable.h"
#include "model/layout.h"
#include "model/modified_mark.h"
#include "model/recorder.h"

namespace velkaro {

struct CellRangeIndex;
class ModelElement;
class ModelElementCells;
class ModelExpStack;
class ModelGrid;
class ModelPasteRun;
class ModelTextElement;
class ModelWorkspaceDiff;

class ModelWorkspace : public ISerializable, public std::enable_shared_from_this<ModelWorkspace> {
protected:
  // The constructors' pass: only create() makes one.
  class Key {
    friend class ModelWorkspace;
    Key() = default;
  };

public:
  using ElementPtr = std::shared_ptr<ModelElement>;

  // A new T (ModelWorkspace or a kind's subclass, constructed from a Key and
  // args), initialised by init(): an empty document, modified false, file
  // path empty, cursor (-1, -1).
  template <class T = ModelWorkspace, class... Args>
  static std::shared_ptr<T> create(Args&&... args)
  {
    // A document is read into a new empty one of its kind first
    // (read_new()), made as this one is.
    std::function<std::shared_ptr<ModelWorkspace>()> make_empty = [... kept = std::decay_t<Args>(args)] {
      return std::shared_ptr<ModelWorkspace>(create<T>(kept...));
    };
    auto ws = std::make_shared<T>(Key{}, std::forward<Args>(args)...);
    ws->m_make_empty = std::move(make_empty);
    ws->init();
    return ws;
  }

  explicit ModelWorkspace(Key key);
  ~ModelWorkspace() override;
  ModelWorkspace(const ModelWorkspace&) = delete;
  ModelWorkspace& operator=(const ModelWorkspace&) = delete;

  // --- Public fields.

  // The pixel edges of columns and rows; set by init().
  std::shared_ptr<ModelGrid> grid;
  // The scratch cells used in temp mode; set by init().
  std::shared_ptr<ModelElementCells> tmp_cells;
  bool is_tmp = false;
  // The document changed since it was created, loaded or saved.
  bool modified = false;
  // The working position of the operations below; most of them move it and
  // leave it where their work ended. Not the controller's cursor cell.
  CellPos cursor{-1, -1};

  // Temp mode for as long as it lives; then is_tmp is as it was before. A
  // view draws what a trial edit left in the scratch cells inside one.
  class TempMode {
  public:
    explicit TempMode(ModelWorkspace& ws) : m_ws(ws), m_was_tmp(ws.is_tmp) { m_ws.is_tmp = true; }
    ~TempMode() { m_ws.is_tmp = m_was_tmp; }
    TempMode(const TempMode&) = delete;
    TempMode& operator=(const TempMode&) = delete;

  private:
    ModelWorkspace& m_ws;
    bool m_was_tmp;
  };
  // Temp mode until the result goes.
  [[nodiscard]] TempMode scoped_temp_mode() { return TempMode(*this); }

  // --- Signals.

  // The document changed; redraw or recompute what depends on it.
  sigc::signal<void()>& signal_updated() { return m_signal_updated; }
  // Emitted with "cells", "diff" or "file-path" after the setter ran.
  sigc::signal<void(const char*)>& signal_notify() { return m_signal_notify; }
  // Emits signal_updated() unless in temp mode, modified set first; while
  // a step is open, only notes that the step changed the document.
  void signal_update();

  // A step failed for a rule of the document (fail_step()): what the user
  // is told of it. Emitted once, after the step, when the outermost step
  // closes.
  sigc::signal<void(const std::string&)>& signal_step_failed() { return m_signal_step_failed; }
  // While a step is open: why it failed (fail_step()), in the words the
  // user is told; "" while it has not. Such a step's work has failed,
  // whatever it answers (CtrlAction takes its record back), and the step
  // is told of nothing else.
  const std::string& get_step_failure() const { return m_step_failure; }
  // The open step fails, for message unless it failed already. Outside a
  // step and in temp mode (a dry run, whose answer the refusal is),
  // nothing.
  void fail_step(const std::string& message);

  // Opens a step (steps nest).
  void begin_step();
  // Closes the step opened last; changed tells that its owner keeps it as
  // a change of the document. When the outermost step closes, changed sets
  // modified, and if it or a step inside it was kept as a change or called
  // signal_update(), signal_updated() is emitted once. Nothing is noted,
  // set or emitted in temp mode.
  void end_step(bool changed);

  // The recording: the open record, the trial records and the marks of the
  // modified flag.
  ModelRecorder& get_recorder() { return m_recorder; }
  const ModelRecorder& get_recorder() const { return m_recorder; }
  // Whether something the document holds lies on line index (h: a column,
  // v: a row) or beyond it, so that opening or removing the line moves it.
  // Base: an element is anchored on such a cell (ModelCells::holds_from(),
  // asked only when covers_line()). A kind whose document names cells
  // besides its elements' (the class workspace's connector ends) adds
  // those.
  virtual bool reaches_line(CellDir dir, int32_t index) const;
  // Whether an element covers a cell of line index or beyond it, its
  // extension included: a logarithm of the covering index.
  bool covers_line(CellDir dir, int32_t index) const;

  // --- Virtual operations with the base behaviour.

  // A new empty record. Base: a ModelWorkspaceDiff.
  virtual std::shared_ptr<ModelWorkspaceDiff> new_diff();
  // Called whenever elm was stored in or removed from the chain at pos
  // (also in temp mode), after the cells changed and before the lines are
  // laid out. The chain's own elements are measured again anyway; a kind
  // that sizes an element by elements of other cells calls relayout() for
  // it here, or relayout_chain() for a cell of them, which a store of each
  // of thousands of elements beside it must not walk once each. Base:
  // nothing.
  virtual void chain_changed(const CellPos& pos, const ModelElement& elm);
  // A new element for free text. Base: a ModelTextElement.
  virtual ElementPtr make_text();
  // Whether text, stored in the chain headed by head, stands free, so that
  // an empty one goes when text editing leaves it (CtrlATextModeRoot).
  // Base: when it is alone in its cell; beside other elements a text may
  // be the label of one of them. A kind whose labels may go empty too says
  // so here.
  virtual bool is_free_text(const ModelElement& head, const ModelTextElement& text) const;
  // Whether text, a label (it names a parent), may stand empty. No edit
  // leaves one empty where its kind says not: store() keeps such a text
  // out when it comes empty (a copy of an empty text pasted onto a cell
  // whose element it would label), and text editing removes one it leaves
  // empty (is_free_text()). Base: every label may.
  virtual bool empty_label_stands(const ModelTextElement& text) const;
  // Whether a range cut takes elm. Base: elm is a ModelTextElement or
  // derives from it, whatever slide and axis.
  virtual bool range_cut_target(const ModelElement& elm, bool slide, CellDir axis);
  // Called by line insertion with the cursor on an empty cell above (left
  // of, right of) elm, so that a kind can let elm grow into it. Base: nothing.
  virtual void fill_upper(const ElementPtr& elm);
  virtual void fill_right(const ElementPtr& elm);
  virtual void fill_left(const ElementPtr& elm);
  // Opens line index (h: a column, v: a row) with the bare insertion, then
  // calls the fill hooks: fill_upper() for each element covering row
  // index + 1, the cursor at (its column, index); for a column, fill_left()
  // for each element covering column index + 1 and then fill_right() for
  // each covering column index - 1, the cursor at (index, its row). Each
  // element is met once, at the first cell of the line where it is met.
  // False, with nothing changed and get_refusal() saying why
  // (why_line_not_opened()), when the insertion is refused.
  virtual bool insert_line(CellDir dir, int32_t index);
  // Why line index (h: a column, v: a row) is not opened, in the user's
  // words, once an opening there was refused: the grid ends before it, or
  // an element covering the grid's last line would be pushed out ("the
  // text at (2, 65535) would be pushed out of the grid"); empty when
  // neither. It only words a refusal (line_shift_fits() decides).
  std::string why_line_not_opened(CellDir dir, int32_t index) const;
  // The elements that go when the row of the chain headed by head is
  // removed. Base: the whole chain from head on.
  virtual std::vector<ElementPtr> remove_row_elms(const ElementPtr& head);
  // Removes what stands on a line, then the line itself (bare removal).
  // Rows: remove_row_elms() of each chain anchored in the row; columns:
  // every element anchored in the column. All are collected first; then,
  // all at once (remove_families()), each one that may not be cut alone and
  // has role 0 (rows) or 1 (columns) is cut with its parent's family, every
  // other one is removed with its descendants. False, with nothing
  // changed, when the removal is refused.
  virtual bool remove_line(CellDir dir, int32_t index);
  // Why line index (h: a column, v: a row) may not be removed, in the
  // user's words; empty when it may. A kind whose elements the removal
  // would cut loose says so here, and its remove_line() refuses while it
  // does. Base: empty.
  virtual std::string why_line_stays(CellDir dir, int32_t index) const;
  // Sizes column pos.x and row pos.y from the elements covering them (the
  // rectangles of their last layout), then lays out every element covering
  // the column and every one covering the row (an element covering both
  // twice); while laying out what an operation or a text edit changed, only
  // the elements whose boxes may have changed (see "Line sizes" above).
  // Nothing in temp mode.
  virtual void update_layout(const CellPos& pos);
  // Applies a record: its inserted line (bare insertion), every element
  // recorded as removed that is still stored, every element recorded as
  // added (cursor on its cell; an element recorded as removed goes back to
  // its former place in its chain, an added one to the chain's end), its
  // removed line (full removal); then positions are brought up to date and
  // signal_update() runs. Undo is patch(*d.reverse()), redo patch(d).
  virtual void patch(const ModelWorkspaceDiff& diff);
  // "workspace" holding the "element_cells" of get_cells(). True; the
  // writer keeps its own failures.
  bool write(SerializingWriter& writer) override;
  // Reads the "element_cells" of the first "workspace" element into
  // get_cells(), then update_layout_all(). An empty input (a file that does
  // not exist) reads as an empty document. False when the reader failed or
  // the document holds no "workspace" element (the reader then carries the
  // message).
  bool read(SerializingReader& reader) override;
  // Resets to an empty document: a new grid, new document cells and
  // scratch cells, no open record, empty file path, modified false. The
  // cursor and is_tmp keep their values; signal_updated() is not emitted
  // (the setters notify "cells" and "diff"). A kind's
  // override runs this first, then installs its own grid and cells.
  virtual void init();
  // The scratch cells in temp mode, else the document cells.
  virtual std::shared_ptr<ModelElementCells> get_cells() const;
  // Takes cells as the document cells (also in temp mode); notifies "cells".
  virtual void set_cells(const std::shared_ptr<ModelElementCells>& cells);
  // The cells the diagram draws in, from the first to the last: every cell
  // an element covers (ModelElementCells::get_covered_range()); a kind that
  // draws outside its elements' cells (routed connectors) adds those. The
  // cell (0, 0) alone for an empty diagram.
  virtual CellRange get_drawn_range() const;

  // --- Open record.

  // The recorder's (ModelRecorder::get_diff(), set_diff()).
  std::shared_ptr<const ModelWorkspaceDiff> get_diff() const { return m_recorder.get_diff(); }
  std::shared_ptr<ModelWorkspaceDiff> set_diff(std::shared_ptr<ModelWorkspaceDiff> diff)
  {
    return m_recorder.set_diff(std::move(diff));
  }

  // --- File path.

  // "" for a document never saved or loaded.
  const std::string& get_file_path() const { return m_file_path; }
  // Stores "" for "", otherwise the path made absolute; notifies "file-path".
  void set_file_path(const std::string& path);

  // --- Cursor (no bounds checks, nothing emitted).

  void move_to(const CellPos& pos) { cursor = pos; }
  void move_hv(int32_t h, int32_t v) { cursor = {h, v}; }
  void move_h(int32_t dh) { cursor.x += dh; }
  void move_v(int32_t dv) { cursor.y += dv; }

  // --- Lookups in get_cells().

  // The chain head anchored at pos, or null.
  ElementPtr elm_at(const CellPos& pos) const;
  // The elements covering pos, or null.
  std::shared_ptr<ModelExpStack> exp_at(const CellPos& pos) const;
  // The same at the cursor.
  ElementPtr get_c_elm() const { return elm_at(cursor); }
  std::shared_ptr<ModelExpStack> get_c_exp() const { return exp_at(cursor); }
  // The class name of the chain head at the cursor; "" when there is none.
  std::string get_c_etype() const;
  // The anchor cell of elm in get_cells(); (-1, -1) when it is not stored.
  CellPos anchor_of(const ElementPtr& elm) const;

  // --- Edits of single elements. None emits signal_updated().

  // Stores elm at the cursor: the head of a new chain in an empty cell, else
  // appended to the chain there. Refused (critical message, false, nothing
  // changed) when elm is in a chain already, heads a stored chain, or would
  // cover a cell outside the grid; refused as quietly as a place that does
  // not fit (false, nothing changed) when the document would cover more
  // cells than it may (covers_within()), and when the cell holds as many
  // elements of those its kind counts as a cell may (counted ones; also
  // for every other store, replace and paste, and in temp mode): the
  // refusal (get_refusal()) then says so and the open step fails
  // (fail_step()). An empty label that its kind lets no edit leave empty
  // (empty_label_stands()) stays out as quietly, nothing of it being
  // visible; the one such label an edit stores is the text add_text()
  // adds to be typed into.
  bool store(const ElementPtr& elm);
  // Puts newe where olde was: newe takes olde's role, olde is removed, and
  // newe is appended to what remains of the chain at olde's anchor cell.
  // Refused like store(), also when olde is not stored: then the document
  // is as it was (a refusal that only the store of newe tells puts olde
  // back at its place in its chain).
  void replace(const ElementPtr& olde, const ElementPtr& newe);
  // replace(), but newe takes olde's place in the chain, and undo and redo
  // keep it there: the elements behind olde stay where they stand.
  void replace_in_place(const ElementPtr& olde, const ElementPtr& newe);
  // Removes elm from its anchor cell and returns that cell; (-1, -1), with
  // nothing changed, when elm is not stored.
  CellPos remove(const ElementPtr& elm);
  // Removes elm's stored descendants and, unless keep, elm itself. The
  // result is elm's former (keep: current) anchor cell; nothing for a null
  // elm. Unless keep, what can no longer stand in a cell it left
  // (stranded_at()) goes too, with its descendants; and so does
  // remove_families() (a removal never leaves what the reader refuses,
  // while keep, which puts copies back, leaves that to the caller).
  // Unless keep, a descendant whose kind lets it stand without its parent
  // (goes_with_parent() false) stays, with what hangs on it, and no longer
  // names a parent (stand_alone()); with keep, every descendant goes (the
  // caller puts copies of them back).
  std::optional<CellPos> remove_all(const ElementPtr& elm, bool keep);
  // Whether child, a stored child of an element being deleted
  // (remove_all() without keep, remove_families(), the removal of a line),
  // goes with it. Asked only by deletions: what moves an element (a
  // resize, a line change reshaping it, a cut whose copies are pasted)
  // takes every descendant along. Base: true.
  virtual bool goes_with_parent(const ElementPtr& child) const;
  // What can no longer stand in the chain at pos as it is now, because
  // something it needs has left the cell or never came (the reader would
  // refuse the document), and why, in the user's words ("the life head at
  // (1, 0) would have no name"). Base: nothing.
  struct Stranded {
    std::vector<ElementPtr> elms;
    std::string why;
  };
  virtual Stranded stranded_at(const CellPos& pos) const;
  // remove_all() of each of elms (nulls skipped), at once: every one with
  // its stored descendants, each element once, the elements of one cell in
  // one walk of its chain. Removing a family per element would walk a cell
  // of thousands (a row's life-line cells, the messages of one cell) once
  // for each of them. A descendant that does not go with its parent
  // (goes_with_parent()) stays, as with remove_all().
  void remove_families(const std::vector<ElementPtr>& elms);
  // Copies of elms, each with its stored descendants, as copy_all() makes
  // them (through one in-memory document for all), and then the removal
  // of elms with every stored descendant (goes_with_parent() is not asked:
  // the copies carry them all): the copy of an element that descends from
  // another of elms is carried by that one's copy and is null in the
  // result, which follows elms.
  std::vector<ElementPtr> take_families(const std::vector<ElementPtr>& elms);
  // Removes elm for a cut. When elm may not be cut alone and force is off,
  // its parent goes with all its stored descendants instead (nothing
  // happens to an element without a parent; the result is then nothing).
  // Otherwise elm's lower neighbours are cut first, the lowest first, then
  // elm goes with its descendants; the result is elm's former anchor cell.
  std::optional<CellPos> cut(const ElementPtr& elm, bool force);
  // resize_hv() with the extensions from p to the far corner of range, p
  // being newpos when valid, else elm's anchor cell.
  ElementPtr resize(const ElementPtr& elm, const CellRange& range, const CellPos& newpos);
  // Gives elm the extension (dh, dv) by storing a deep copy of it that has
  // it. newpos, when valid, must be elm's anchor cell; callers that keep the
  // anchor pass (-1, -1). When the copy fits there, elm is removed with its
  // stored descendants; the copy takes elm's parent, may pick another one
  // and is stored, and copies of the descendants, each naming the copy of
  // its own parent, are stored where they stood (each appended to its
  // chain): the result is the copy. Otherwise elm goes back to the end of
  // its chain and is the result. A negative extension changes nothing.
  ElementPtr resize_hv(const ElementPtr& elm, int32_t dh, int32_t dv, const CellPos& newpos);
  // Clears the in-process flag of every stored element (the field itself,
  // not through the element's setter).
  void clear_in_process();

  // range.end[d] - pos[d] when not 0, else range.start[d] - pos[d]; the
  // corners taken as stored.
  static int32_t deltahv(CellDir d, const CellPos& pos, const CellRange& range);
  static int32_t deltah(const CellPos& pos, const CellRange& range)
  {
    return deltahv(CellDir::h, pos, range);
  }
  static int32_t deltav(const CellPos& pos, const CellRange& range)
  {
    return deltahv(CellDir::v, pos, range);
  }

  // --- Placement and free text.

  // Whether elm (with the copies it carries) may be stored at the cursor:
  // its place lets it, and the document covers no more than
  // ModelElementCells::MAX_COVER cells with it (covers_within()). The
  // cursor is the same afterwards.
  bool could_store(const ElementPtr& elm);
  // Whether the document (the stored one, also in temp mode) covers no more
  // than ModelElementCells::MAX_COVER cells in all after extra more cells
  // come; when not, a debug message says so. Every edit that adds cells
  // asks it (could_store(), store() and a resize; an opened line moves
  // elements without stretching them), so that no document the workspace
  // holds is refused for its size. (What else a kind's reader refuses, the
  // editors' edits never make; the operations alone do not check it.)
  bool covers_within(int64_t extra) const;
  // Whether the cell at pos may take one more element that its kind counts
  // toward ModelElementCells::MAX_IN_CELL; when not, get_refusal() says
  // why. The edits that put an element into a cell the editor may fill (a
  // state machine's composites and transitions) ask it.
  bool cell_takes_more(const CellPos& pos);
  // The cells elm and the copies it carries cover.
  static int64_t cells_with_copies(const ModelElement& elm);
  // The elements in the way of elm (and the copies it carries) at the
  // cursor; one may occur more than once. The cursor is the same afterwards.
  std::vector<ElementPtr> obstacles(const ElementPtr& elm);
  // True as soon as one of elms, tried in order, could be stored at the
  // cursor.
  bool could_store_ary(const std::vector<ElementPtr>& elms);

  // Places a new make_text() element at pos when it may go there: it picks
  // its parent, is stored, and signal_update() runs; true. False otherwise,
  // with only the cursor moved to pos. The text is stored empty whatever it
  // labels: typing begins in it, and text editing removes it when left
  // empty (CtrlATextModeRoot).
  bool add_text(const CellPos& pos);

  // --- Lines.

  // The bare line changes: the cells and the grid (not in temp mode) open
  // or close line index, the line is recorded, and signal_update() runs.
  // A removal first removes each element still anchored on the line,
  // recording it. Refused (false, nothing changed) for an index outside
  // 0..CellPos::MAX and when an element would be moved out of the grid.
  bool insert_line_(CellDir dir, int32_t index);
  bool remove_line_(CellDir dir, int32_t index);
  // The same for count lines from index on at once, recorded as one run of
  // lines: what lies beyond moves by count in one step, as many single
  // line changes would move it, each element once.
  bool insert_lines_(CellDir dir, int32_t index, int32_t count);
  bool remove_lines_(CellDir dir, int32_t index, int32_t count);
  bool insert_col(int32_t index) { return insert_line(CellDir::h, index); }
  bool insert_row(int32_t index) { return insert_line(CellDir::v, index); }
  bool remove_col(int32_t index) { return remove_line(CellDir::h, index); }
  bool remove_row(int32_t index) { return remove_line(CellDir::v, index); }

  // --- Layout.

  // Sizes every column and every row some element covers from the elements
  // covering it (lines stretched across as well as those where chains are
  // anchored), then lays out every stored element at its anchor cell. Also
  // in temp mode. Lines nothing covers keep their size.
  void update_layout_all();
  // update_layout() at elm's anchor cell, after elm's rectangle changed
  // while stored (a text edited): what changed is taken to be the chain
  // there, whose elements may size themselves by elm.
  void may_updated(const ElementPtr& elm);
  // elm's box may have changed with elements elsewhere (a kind sizes it by
  // them): its lines are sized from what it needs now and it is laid out
  // again when the outermost operation ends (at once outside one). Nothing
  // for an element not stored and in temp mode.
  void relayout(const ElementPtr& elm);
  // relayout() for every element of the chain at pos, once for all the
  // calls of the outermost operation (at once outside one), however many
  // changes name the cell. Nothing in temp mode.
  void relayout_chain(const CellPos& pos);
  // How many elements the layout (each relayout() too), the walks of
  // chains and families and the operations over many elements
  // (range_cut(), the records' lookups, the clearing of in-process flags)
  // have looked at, in all this workspace's life: what an edit costs, for
  // the tests.
  uint64_t get_elements_visited() const { return m_elements_visited; }

  // --- Copy and paste: the pastes themselves, their runs and the walks
  // of chains their tests share are ModelPasteRun's (get_paste_run()).
  // Here the hooks a kind overrides for them.

  // The pastes of copies and the runs they come in.
  ModelPasteRun& get_paste_run() { return *m_paste_run; }
  const ModelPasteRun& get_paste_run() const { return *m_paste_run; }
  // What goes when an element stands in the way of a paste: root with its
  // stored descendants, and with_lowers, root's lower neighbours too (as
  // cut() takes them). A null root: the element may not go.
  struct InWay {
    ElementPtr root;
    bool with_lowers = false;
  };
  // Base: elm with its lower neighbours when it may be cut alone, else its
  // parent (null without one) with its family. A kind whose element may
  // go only with a larger whole names that whole.
  virtual InWay what_goes(const ElementPtr& elm) const;
  // Why the document, as a yank's paste has just left it, breaks a rule
  // of the kind that holds between elements apart, not only between those
  // sharing a cell; put_down holds the top element of each copy the paste
  // put down (ModelPasteRun::paste_yank(), which takes the paste back when
  // this says why). "" when it does not. Nothing changes. Base: "".
  virtual std::string paste_breaks(const std::vector<ElementPtr>& put_down);
  // The words a refusal names elm with ("the text at (2, 3)"), at its
  // anchor cell.
  std::string describe(const ElementPtr& elm) const { return describe(elm, anchor_of(elm)); }
  // The same for elm at the cell at (a copy on its way names the cell it
  // was taken from). Base: the element's type name and the cell.
  virtual std::string describe(const ElementPtr& elm, const CellPos& at) const;
  // The word for elm's kind alone ("message", "text"), as a refusal names
  // another element of that kind. Base: the element's type name.
  virtual std::string kind_word(const ModelElement& elm) const;

  // --- Blocks. The axis names the lines concerned: with h the block's
  // columns, whose cells move along y (down and up); with v its rows, whose
  // cells move along x.

  // A block operation about to change the document: the block it closes
  // (remove_range(); none for insert_range()), the cells that move after
  // that (none when nothing is used that far) and by how many cells along
  // the axis (negative: up or left).
  struct BlockEdit {
    CellDir axis = CellDir::h;
    std::optional<CellRange> closed;
    std::optional<CellRange> moved;
    int32_t n = 0;
  };
  // Asked by insert_range() and remove_range() before they change
  // anything: why the edit would not keep every element whole, or "" to
  // let it run. A kind may also prepare its elements for the edit here;
  // what it changes is taken back with the operation when that is refused
  // later. Base: "".
  virtual std::string begin_block(const BlockEdit& edit);
  // Called once the cells have moved (once the block is closed when
  // nothing moves), before the fill hooks: false refuses the operation,
  // whose changes are then taken back, with get_refusal() set by the kind.
  // Base: true.
  virtual bool end_block(const BlockEdit& edit);
  // Why the latest insert_range(), remove_range() or
  // ModelPasteRun::paste_yank() refused, in the user's words; "" after one that let the edit run. A
  // kind's insertions and the cell mode over them keep here why one was
  // refused too (CtrlCellMode shows it): whoever starts an insertion
  // clears it, whoever refuses one sets it.
  const std::string& get_refusal() const { return m_refusal; }
  void set_refusal(std::string why) { m_refusal = std::move(why); }

  // Normalises range in place and gives the block from it (include) or
  // from just after it to the last used row (h) or column (v) of the
  // anchor cells, across the range's columns (h) or rows (v). Null when
  // nothing is used that far.
  std::shared_ptr<CellRange> make_end_range(CellRange& range, CellDir axis, bool include);
  // Takes the range-cut targets anchored in range (taken as it stands),
  // each element of each chain in cell-map order: an element that is a
  // descendant of one already taken is left out, and one already taken
  // that descends from the new one is dropped (descent through ancestors
  // the document holds: a parent removed alone ends the line, so what
  // hangs below it is taken on its own). Returns deep copies of what
  // was taken (with slide, a copy without a parent takes the original's
  // parent), made before anything is removed; with remove, the elements
  // taken then go with their descendants. yank_pos becomes the
  // component-wise minimum of itself and the anchor cells taken.
  std::vector<ElementPtr> range_cut(CellPos& yank_pos, const CellRange& range, bool remove,
                                    bool slide, CellDir axis);
  //
  // The three operations below are all or nothing: each either places
  // every element it takes or changes nothing. A refused one returns false
  // and leaves the document, the open record and the positions, lines and
  // layout as they were, and announces nothing, so the caller records no
  // step. One that succeeds announces its change once (signal_update()).

  // Moves the range-cut targets of range n cells along the axis (negative
  // n: up or left) by cutting them and pasting them back, shifted. A block
  // never removes what stands in the way of a moved element: it is refused
  // when a moved element cannot be pasted at its new place as it is.
  bool move_range(const CellRange& range, CellDir axis, int32_t n);
  // Normalises range and opens empty cells of its size at it (insert) or
  // just after it, moving the rest of the used cells along the axis, then
  // calls the fill hooks once per empty cell for the elements bordering the
  // new cells: fill_upper() for those just below (h); fill_left() for those
  // just right and fill_right() for those just left (v); nearest cell first.
  // True, with nothing done, when nothing is used at or after the new cells;
  // refused when the kind refuses it (begin_block(), end_block()) or a
  // moved element cannot be pasted at its new place.
  bool insert_range(CellRange& range, CellDir axis, bool insert);
  // Normalises range, cuts its range-cut targets and moves what lies after
  // it back by its size. Refused as insert_range() (the cut is then undone
  // too).
  bool remove_range(CellRange& range, CellDir axis);

  // --- Files.

  // Writes the document to path (nothing: the current file path). On
  // success the file path becomes path (absolute), modified is cleared and
  // the result is true. On failure (no path, an unwritable directory or
  // file, a failed write, flush or rename) the result is false, the target
  // file, the file path and modified are as they were, no temporary file is
  // left behind, and get_last_error() tells why.
  bool save(const std::optional<std::string>& path = std::nullopt);
  // Replaces the document with the one in the file at path: read_new(),
  // then take_document(). A path where no file exists gives an empty
  // document bearing that path. On success the file path becomes path
  // (absolute), modified is false, signal_updated() is not emitted (the
  // cells and the file path are notified) and the result is true. A file
  // that cannot be read or parsed, that the reader refuses, or that holds no
  // "workspace", fails: the result is false, the document (its elements,
  // grid, record, file path and modified) is untouched, and
  // get_last_error() tells why. An empty path fails the same way.
  bool load(const std::string& path);
  // Reads the file at path into a new empty document of this one's kind
  // (made as create<T>() made this one) and returns it; this document is
  // not touched. Null when the file is refused (see load()); then
  // get_last_error() of this document tells why, else it is cleared.
  std::shared_ptr<ModelWorkspace> read_new(const std::string& path);
  // A new empty document of this one's kind.
  std::shared_ptr<ModelWorkspace> create_empty() const;
  // Takes doc's document as its own: its grid, cells, scratch cells and
  // file path (notified "cells" and "file-path"); no open record, modified
  // false. doc is left an empty document. The cursor and is_tmp stay. A
  // kind whose read() fills state of its own besides the cells and the grid
  // takes it over in its override, after this one.
  virtual void take_document(ModelWorkspace& doc);
  // Why the latest save() or load() failed; "" after one succeeded.
  const std::string& get_last_error() const { return m_last_error; }

protected:
  // Hands write the open record (none in temp mode) and the trial records,
  // one after the other: the way a kind records what its own operations
  // change (ModelRecorder).
  void write_record(const std::function<void(ModelWorkspaceDiff& record)>& write)
  {
    m_recorder.write_record(write);
  }
  // The open record as get_diff() gives it changed (set_diff()):
  // record_closing() is called with the one open before, then
  // record_opened() with the new one; and so is each trial record
  // (ModelRecorder::all_or_nothing()). A kind
  // that notes in a record what its operations do not write there (what
  // routing changed besides the cells) notes it here, into every record it
  // is given, so that an operation taken back takes that back too. A kind
  // whose document must not be left in some state by any edit fails the
  // open step there (fail_step()): the controller judges a step's work
  // once its record is closed (CtrlAction), so that the step is taken
  // back whole. Base: nothing.
  virtual void record_opened(const ModelWorkspaceDiff& record);
  virtual void record_closing(ModelWorkspaceDiff& record);

  // Layout waits for the end of the outermost operation in progress, so
  // that an operation storing or removing many elements lays each line
  // out once: LayoutBatch marks such an operation; the lines whose
  // coverings changed are laid out when the last batch ends.
  class LayoutBatch {
  public:
    explicit LayoutBatch(ModelWorkspace& ws) : m_ws(ws) { m_ws.m_layout.open_batch(); }
    ~LayoutBatch() { m_ws.m_layout.close_batch(); }
    LayoutBatch(const LayoutBatch&) = delete;
    LayoutBatch& operator=(const LayoutBatch&) = delete;

  private:
    ModelWorkspace& m_ws;
  };
  // One element the "workspace" element holds, by its name, and how it is
  // read (false when the reader failed).
  struct ReadPart {
    const char* name;
    std::function<bool()> read;
  };
  // Reads the document's "workspace" (skip_to_workspace()) as the kind of
  // get_cells(): each child by its part, each part at most once; another
  // element, or a part given twice, stops the reader naming its line. An
  // input without any node reads nothing.
  void read_parts(SerializingReader& reader, const std::vector<ReadPart>& parts);
  // Moves the reader, standing on the start of the input or on its root
  // element, to the root element, which must be "workspace"; true there.
  // False without an error for an input without any node (a file that does
  // not exist). False with the reader failed for a broken document, for
  // one whose root is another element that holds a workspace (refused as
  // an element the kind does not hold, on the root's line), and for one
  // without a workspace, whose message names its root element instead.
  static bool skip_to_workspace(SerializingReader& reader);
  // Moves the complete temporary file over target (a rename in one
  // directory) and flushes the directory. False with error set when the
  // rename failed; the temporary file is then removed by the caller.
  // Tests override it to interrupt a save.
  virtual bool replace_file(const std::string& temp, const std::string& target,
                            std::string& error);
  // Whether moving every line from index - delta (delta < 0: -delta lines
  // closed from index on) or from index (delta > 0: opened there) on by
  // delta keeps every element inside the grid; when not, a debug message
  // says the lines are not opened (removed).
  bool line_shift_fits(CellDir dir, int32_t index, int32_t delta) const;

private:
  // elm is linked in the chain anchored at pos of cells.
  bool holds(const CellPos& pos, const ModelElement& elm) const;
  // Why store() refuses elm at the cursor, or nullptr: a cell outside the
  // grid, an element linked to another, one in the chain at the cursor, one
  // heading a stored chain, or a cell holding as many counted elements as
  // a cell may (CELL_FULL, which refuse_full() notes). Every store, replace
  // and paste passes here, and so does every edit that puts an element into
  // a cell, but the class kind's: it moves whole chains into empty cells
  // (ClsWorkspace::put_chain()), each as many elements as a cell held
  // before, bounds its pastes beforehand (paste_overfills()), and its
  // undo and redo put a text back into its place in a chain
  // (ClsWorkspace::patch_elements()), which gives a cell back only what it
  // held. Nothing makes a cell hold more than its reader takes. leaving, when given, goes from the chain at the cursor
  // before elm comes.
  const char* refuse_store(const ModelElement& elm, const ModelElement* leaving = nullptr);
  // The same, told whether the chain at the cursor holds elm (store_many_at()
  // walks it once for all its elements).
  const char* refuse_store(const ModelElement& elm, bool in_chain, const ModelElement* leaving = nullptr);
  // elm is a text naming a parent, empty, whose kind lets no such label
  // stand empty (empty_label_stands()): store() keeps it out.
  bool empty_label_kept_out(ModelElement& elm) const;
  // The refusal of a full cell: no fault of the caller's (it is told to the
  // user, not logged).
  static const char* const CELL_FULL;
  // A store at cell was refused for its bound: the refusal says so and the
  // open step fails with "Nothing is inserted: ..." (fail_step()).
  void refuse_full(const CellPos& cell);
  // store() with elm linked in before element number index of the chain
  // (index -1: appended).
  bool store_at(const ElementPtr& elm, int32_t index);
  // Puts head into cell pos (null empties it) and lays out the columns and
  // rows that the chain covers and those that changed, the element just
  // stored or removed there, covers. appended: head stays, changed was
  // linked at the end of its chain. The chain's own elements are measured
  // and laid out again once for all the changes of a batch
  // (ModelLayout::settle_chains()), so that a cell taking or losing thousands of
  // elements one after the other walks its chain once.
  // removed_last: head stays, changed was the last element of its chain,
  // whose last element is now last.
  enum class ChainEnd { none, appended, removed_last };
  void set_elm(const CellPos& pos, const ElementPtr& head, const ModelElement& changed,
               ChainEnd end = ChainEnd::none, const ModelElement* last = nullptr);
  // Removes elm from the chain at pos, recording it; nothing unless elm is
  // stored there.
  void remove_on(const CellPos& pos, const ElementPtr& elm);
  // remove_on() for each of gone that the chain at pos holds, in one walk
  // of the chain: a cell of thousands of elements that all go costs about
  // what one walk of it does, not a walk for each.
  void remove_many_on(const CellPos& pos, const std::vector<ElementPtr>& gone);
  // Stores each (element, place) at pos in one walk of the chain there:
  // those with a place first, then those appended (place -1), in their
  // order. Each goes to its place when the places ascend, as patch() sorts
  // them; one whose place is passed already goes right after the one
  // before it. So it is store_at() for each, one after the other, for
  // places in ascending order.
  void store_many_at(const CellPos& pos, const std::vector<std::pair<ElementPtr, int32_t>>& entries);
  // remove_families() of what stranded_at() names in cells.
  void take_stranded(const std::vector<CellPos>& cells);
  // Appends to found the stored descendants of elm, each after its own;
  // with seen, only those not in it, which takes them in (elm is put in
  // it too). With loose, a descendant that does not go with its parent
  // (goes_with_parent()) is appended to loose instead of found, without
  // what hangs on it (and is not put in seen).
  void collect_descendants(const ElementPtr& elm, std::vector<ElementPtr>& found,
                           std::vector<ElementPtr>* loose = nullptr);
  void collect_descendants(const ElementPtr& elm, std::vector<ElementPtr>& found,
                           std::unordered_set<const ModelElement*>& seen, std::vector<ElementPtr>* loose = nullptr);
  // The removal of remove_families(): with loose, the descendants that do
  // not go with their parents are left out and appended there; without it
  // every stored descendant goes.
  void drop_families(const std::vector<ElementPtr>& elms, std::vector<ElementPtr>* loose);
  // The elements of loose that are still stored stand on their own: each,
  // with what hangs on it, is replaced by a copy that names no parent, at
  // the same place of the same chain, so that the record of the removal
  // that cut them loose brings back the elements with their parents (undo)
  // and the copies without (redo). Every element of one cell in one walk
  // of its chain.
  void stand_alone(const std::vector<ElementPtr>& loose);
  // Calls hook for every element covering line index of the axis, with the
  // cursor moved to the cell at which it is met, then set across to at.
  using FillHook = void (ModelWorkspace::*)(const ElementPtr&);
  void fill_line(CellDir dir, int32_t index, int32_t at, FillHook hook);
  // For insert_range(): calls hook n times for each element covering line
  // index of the axis within the interval across it, the cursor stepped by
  // step along the line's axis from the cell where it is met.
  void fill_block(CellDir dir, int32_t index, const CellRangeIndex& across, int32_t n,
                  int32_t step, FillHook hook);
  // The work of insert_range() and remove_range() inside their guard: the
  // kind's begin_block(), the cut of the closed block, the move, the
  // kind's end_block(). False when refused (get_refusal() says why).
  bool run_block(const BlockEdit& edit);
  bool fail_file(std::string message);
  bool write_file(const std::string& target, std::string& error);

  mutable uint64_t m_elements_visited = 0;

  std::shared_ptr<ModelElementCells> m_cells;
  friend class ModelRecorder;
  ModelRecorder m_recorder{*this};
  friend class ModelBlockMoves;
  ModelBlockMoves m_blocks{*this};
  friend class ModelPasteRun;
  std::unique_ptr<ModelPasteRun> m_paste_run;
  friend class ModelLayout;
  ModelLayout m_layout{*this};
  std::string m_file_path;
  std::string m_last_error;
  std::string m_refusal;
  // Set by create(): a new empty document of this kind.
  std::function<std::shared_ptr<ModelWorkspace>()> m_make_empty;
  sigc::signal<void()> m_signal_updated;
  sigc::signal<void(const char*)> m_signal_notify;
  sigc::signal<void(const std::string&)> m_signal_step_failed;
  std::string m_step_failure;
  int m_step_depth = 0;
  bool m_step_changed = false;
};

} // namespace velkaro
