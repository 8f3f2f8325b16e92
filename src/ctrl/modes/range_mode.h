#pragma once
// CtrlRangeMode ("RANGE MODE"): places or reshapes the context's element
// under edit (edit_elm) over the selected range of cells, which the user
// stretches with the cursor keys or the mouse. A diagram kind derives its
// range mode from it and says in update_element() what a range means for
// its elements; nothing constructs this class by itself.
//
// Live preview. The mode holds a CtrlUndoPreview while it is current: every
// change of the range takes back what the preview holds (undone without
// moving the cursor, and gone from the history) and records a fresh preview
// in its place, so that the document always shows the element for the
// current range and the undo stack holds exactly one step for it. What the
// first preview takes back depends on the sub-mode: the insertion, when the
// mode was entered inside the step that inserted the element (insert), or
// nothing (change, change-selected, resize, and mouse, whose preview opens
// with the first range). While the mode is current nothing else may record:
// "undo" and "redo" and the line actions of the 2D key set are switched off
// (they do nothing and are never actionable).
//
// Settling (Enter, a double click, or releasing the button in the mouse
// sub-mode or after a long press) keeps the edit; an unchanged single-cell
// edit leaves no undo step. Leaving the mode any other way (Esc, a right
// click, any switch) takes back the last preview. What the mode takes back
// leaves no redo step: a cancelled edit (an insertion too) and an unchanged
// one leave the undo and redo history as it was before the edit began.
//
// Whoever switches to it sets edit_elm, the sub-mode and, for the mouse
// sub-mode, return_pos first (usually in the preparation of
// CtrlContext::change_to): the cell mode's resize sets resize.
//
// Long press: entering arms a one-shot timer of the main view's long-press
// time. When it fires before any left press or release in the mode, the
// button that is still held from before entering settles on release. The
// timer is removed when the mode is left or destroyed.

#include <memory>
#include <string>

#include "common/cell_pos.h"
#include "common/scoped_connection.h"
#include "ctrl/modes/aselect_cell_mode.h"
#include "ctrl/undo/undo_preview.h"
#include "model/element_kind.h"

namespace velkaro {

// Why the range mode was entered.
enum class CtrlRangeModeModes {
  // The element was just inserted by the action on top of the undo stack.
  insert = 0,
  // An existing element is changed.
  change = 1,
  // An existing element chosen in the select mode is changed.
  change_selected = 2,
  // An insertion driven by the mouse: the first preview undoes nothing and
  // releasing the button settles.
  mouse = 3,
  // An existing element is resized from its far corner.
  resize = 4,
};

class CtrlRangeMode : public CtrlASelectCellMode {
public:
  static constexpr const char* NAME = "RANGE MODE";
  // The long-press time used when there is no main view to ask (GTK's own
  // default), in milliseconds.
  static constexpr int DEFAULT_LONG_PRESS_MS = 500;
  // The main-loop priority of the long-press timer.
  static constexpr int LONG_PRESS_PRIORITY = 200;

  explicit CtrlRangeMode(CtrlContext& ctrl);

  std::string get_name() const override { return NAME; }

  // --- Fields set by whoever switches to the mode.

  // For the diagram kind's own use; this class never touches it.
  int aux = 1;
  // Where the cursor goes after a mouse-driven edit was settled on release.
  CellPos return_pos{0, 0};
  // The sub-mode; back to insert whenever the mode is left.
  CtrlRangeModeModes mode = CtrlRangeModeModes::insert;

  // --- What the diagram kind supplies.

  // Shapes the element under edit for the current range (get_range()). Runs
  // inside the recorded action of every preview; epos is where edit_elm was
  // anchored before the previous preview was undone ((-1, -1) when it was
  // not stored). The kind may replace edit_elm (by the copy it stored) or
  // drop it (null): the preview is then taken back and the default mode
  // returns. Base: nothing.
  virtual void update_element(CellPos epos);
  // After the range was recomputed, before the preview. Base: nothing.
  virtual void on_update_range() {}
  // On entering, with edit_elm's kind. Base: nothing.
  virtual void on_enter_for(ModelElementKind kind);
  // Asked when an edit is settled over a single cell: true keeps that
  // preview as an undo step. Base: false.
  virtual bool get_is_minor_change() const { return false; }
  // Whether an insertion settled where it started (over the one cell it
  // was started on) keeps the element. Base: true. A kind whose element
  // must reach somewhere (a transition) says false: such a settle stores
  // nothing and records no step, as a cancel.
  virtual bool get_keeps_point_insertion() const { return true; }

  // --- Operations.

  // Ends the edit and keeps it: an unchanged single-cell edit (other than an
  // insertion) is dropped from the undo stack, unless it is a minor change;
  // any other range is previewed once more. Then edit_elm is released and
  // the default mode returns.
  void settle();
  // Back to the default mode; leaving takes back the last preview.
  void cancel();
  // The long-press timer's callback: marks the long press unless a left
  // press or release came first. False: the timer fires once.
  bool long_press_cb();
  // True from entering the mode until its long-press timer fires or the
  // mode is left.
  bool get_long_press_pending() const { return m_long_press.connected(); }

  // --- Mode.

  void on_enter() override;
  void on_exit() override;
  // The range from the anchor to the cursor, then on_update_range() and a
  // preview. In the resize sub-mode a cursor left of or above edit_elm's
  // anchor cell changes neither range nor preview, and the command bar
  // says why ("Nothing is resized there: the element stretches only right
  // of and below its cell (3, 4)."; for an element that runs left or up
  // from its cell, as a file may hold one, "Nothing is resized there: the
  // transition at (9, 9) runs left from its cell, and is stretched only
  // right of and below it.").
  void update_range() override;
  // The parent's press (cursor and range follow the click); a left press
  // happened.
  bool on_press_left_button(const Point& pt) override;
  // In the mouse sub-mode: settles and puts the cursor on return_pos.
  // Otherwise a left release happened, and it settles after a long press.
  // The parent's release is not run: clicks keep stretching the range.
  bool on_release_left_button(const Point& pt) override;
  // Settles.
  bool on_double_press_left_button(const Point& pt) override;
  // Cancels; no context menu.
  bool on_press_right_button(const Point& pt) override;

protected:
  // Takes back the previous preview and records one for the current range
  // (a kind that changes what the range means without a cursor move calls
  // it itself). One that a rule of the document refuses (a store past the
  // bound of a cell, which the alert tells) gives way to the preview shown
  // before, the cursor back where it was.
  void preview();

private:
  void start_long_press_timer();
  // Why the cursor left of or above edit_elm's cell stretches nothing (see
  // update_range()).
  std::string why_not_stretched_there() const;

  // The edit's step while the mode is current.
  std::unique_ptr<CtrlUndoPreview> m_preview;
  // The cursor cell of the preview that stands.
  CellPos m_shown{-1, -1};
  bool m_long_pressed = false;
  bool m_released = false;
  ScopedConnection m_long_press;
};

} // namespace velkaro
