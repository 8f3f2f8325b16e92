#pragma once
// SeqWorkspace: the document of the sequence-diagram editor. Its grid is a
// SeqGrid, its cells and scratch cells are SeqCells; it knows how sequence
// elements continue across an inserted row or column (the fill hooks), which
// of them a block cut takes, how a run of execution specifications keeps
// a first cell when its first row is removed and a life line its stop when
// its last row is. On top of that it offers the
// editing operations of life lines, execution specifications, messages,
// fragments and separators that the sequence modes call.
//
// Made by ModelWorkspace::create<SeqWorkspace>().
//
// Conventions of the operations:
// - They work through the workspace cursor (move, test, store) and leave it
//   where their last step put it. A cell outside the grid never takes an
//   element.
// - Every change goes through store(), replace(), remove() or remove_all(),
//   so it lands in the open difference record: undo and redo restore the
//   document exactly. A flag is only ever set on an element the same
//   operation made; an element that stood in the document before is
//   replaced by a new one with the flag instead. When a life line, message
//   line or execution specification is replaced, what is attached to it
//   (execution specifications and messages starting from a life-line cell,
//   texts on a message line) is put back attached to the new element, so
//   that nothing is left naming an element that has left the document.
// - An operation that cannot apply (no element of the right kind where it
//   is asked to work, nothing that fits) returns false or null and changes,
//   records and emits nothing. The insertions (add_lifeline,
//   insert_execspec, insert_message, insert_frag, insert_separator) and
//   mod_frag clear the refusal when they start and, refused, keep why in
//   get_refusal(), in the user's words ("the message at (1, 3) is in the
//   way").
// - New elements stay in process until clear_in_process() runs; only
//   add_lifeline() clears the flags itself, the other operations leave that
//   to their callers.
// - "signal-updated": add_lifeline, set_stop, insert_execspec, mod_es,
//   rm_es, insert_message, insert_frag and insert_separator emit it once at
//   the end; mod_lifeline only through set_stop, when it toggles a stop the
//   way set_stop does; mod_msgline and mod_frag never (the range mode
//   refreshes after them); the slots never (the base line and block
//   operations emit).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/workspace.h"

namespace velkaro {

class SeqExecSpec;
class SeqFragLine;
class SeqFragment;
class SeqLifeLine;
class SeqMessage;
class SeqSeparator;

class SeqWorkspace : public ModelWorkspace {
public:
  explicit SeqWorkspace(Key key) : ModelWorkspace(key) {}

  // --- Slots of ModelWorkspace.

  // The base reset, then a SeqGrid, SeqCells and scratch SeqCells.
  void init() override;
  // A new free SeqTextElement.
  ElementPtr make_text() override;
  // A label goes when text editing leaves it empty, as a free text does:
  // every text but a life head's name and a fragment's operator label,
  // which the head and the fragment keep even empty (empty_label_stands()).
  bool is_free_text(const ModelElement& head, const ModelTextElement& text) const override;
  // Only a life head's name and a fragment's operator label: no edit
  // leaves any other label empty.
  bool empty_label_stands(const ModelTextElement& text) const override;
  // Lays out again what is sized by the changed cell: the chain of the cell
  // above, once for the whole operation (its life-line cells: one is as
  // high as the boxes ending in it, and a box ends where the next cell does
  // not carry it on) and, for a
  // message line, the life line its message starts from (a message without
  // lines widens that cell).
  void chain_changed(const CellPos& pos, const ModelElement& elm) override;
  // Life heads, messages, fragments and texts; with take_lines (a block's
  // cut) only free texts, as an attached text goes or stays with what it
  // belongs to, and also frame lines, separators and separator lines, and
  // message lines across rows (axis v) and life lines and execution
  // specifications across columns (axis h).
  bool range_cut_target(const ModelElement& elm, bool take_lines, CellDir axis) override;
  // A block keeps every whole of the diagram whole (a life line with its
  // name, cells and boxes; a message with its kind, lines and texts; a
  // fragment with its frame, separators and texts; a free text). A whole
  // standing on a cell the block closes or moves is taken with the closed
  // block when all of it lies there, and moves whole when all of it moves;
  // otherwise it must lie within the block's columns (axis h) or rows (v)
  // and stretch or shrink along the axis, keeping both its ends where a
  // block closes cells: a life line (h) its head, a fragment its top and
  // bottom (left and right) edges, at least three cells apart, and a
  // message's lines (v) both ends of its arrow. The first whole that does
  // not is named in the refusal. A block across every column (h) or row
  // (v) the diagram covers closes whole lines and does what the line edit
  // on them does: a whole anchored there goes whole, but a fragment, which
  // keeps its edges there as everywhere (why_line_stays()). A
  // run of boxes whose first cell a closed block takes gets a new first
  // cell below the block, and a life line whose stopped last cell it takes
  // gets its stop on its cell just above the block.
  std::string begin_block(const BlockEdit& edit) override;
  // A message going left whose anchor moved gets back the lines that stood
  // before the block's edge (the fill hooks then stretch it).
  bool end_block(const BlockEdit& edit) override;
  // Frames never cross: every fragment a yank's paste put down leaves
  // every other frame of the document nested in it, around it or apart
  // from it, but for the fragments put down with it, which stood so
  // together (frame_crossing()). Else "the frame of the fragment at
  // (4, 13) is in the way", naming the first one met.
  std::string paste_breaks(const std::vector<ElementPtr>& put_down) override;
  // "the message at (2, 3)", "the text \"[else]\" at (1, 9)".
  using ModelWorkspace::describe;
  std::string describe(const ElementPtr& elm, const CellPos& cell) const override;
  // The word for elm's kind alone: "message", "text".
  std::string kind_word(const ModelElement& elm) const override;
  // A life-line cell in the way of a paste goes only with its whole life
  // line (its head's family): a paste never cuts a life line short or in
  // two. A message's line or kind goes only with the whole message.
  // Anything else as the base.
  InWay what_goes(const ElementPtr& elm) const override;
  // The life heads of the chain at pos when it holds no text: a life
  // head's name is the first text of its cell, which every head there
  // shows, so the heads that lost it go with it, and a paste that would
  // leave one without it is refused.
  Stranded stranded_at(const CellPos& pos) const override;
  // The line continuation rules, by the exact type of felm, storing at the
  // cursor without a placement test: a life line, the cells of an
  // execution-execution specification run below its first cell and vertical frame
  // lines (but the top-right corner) grow into a new row above them; a
  // message's lines into a new column between its anchor and its tip;
  // horizontal frame lines, the right edge's corners and separator lines
  // into a new column left of them (frame lines only when the cell holds
  // nothing of their fragment yet).
  void fill_upper(const ElementPtr& felm) override;
  void fill_right(const ElementPtr& felm) override;
  void fill_left(const ElementPtr& felm) override;
  // The whole chain, as the base gives it; first each run of execution
  // execution specifications whose first cell is in the chain and goes on below gets
  // a new first cell: its second cell is replaced by a copy with the top
  // flag, and a stopped last cell of a life line in the chain passes its
  // stop to the cell above it.
  std::vector<ElementPtr> remove_row_elms(const ElementPtr& elm) override;
  // A row (column) through a fragment's frame stays when it holds the
  // frame's top or bottom (left or right) edge, or when the frame would be
  // less than three rows high (columns wide) without it: "No row is
  // deleted there: the fragment at (7, 1) would lose its top edge.",
  // naming the first such fragment met. Else "".
  std::string why_line_stays(CellDir dir, int32_t index) const override;
  // Refused, with nothing changed, while why_line_stays() says why; else
  // as the base: a line through a frame shrinks it.
  bool remove_line(CellDir dir, int32_t index) override;

  // --- Queries at the cursor.

  // The first frame line (separator or separator line) of the chain at the
  // cursor, or null.
  std::shared_ptr<SeqFragLine> get_c_fl() const;
  std::shared_ptr<SeqSeparator> get_c_sp() const;

  // --- Life lines and execution specifications.

  // A life head with its (empty) name text at pos and life-line cells below
  // it: 5 without a range; with one, as many as its vertical delta from pos
  // (at least none), the last one stopped when its horizontal delta is not
  // 0. The cells end at the first one that cannot be stored. False when the
  // head cannot be stored at pos.
  bool add_lifeline(const CellPos& pos, const CellRange* range = nullptr);
  // Toggles the stop of the stored life-line cell ll by replacing it; with
  // only_clear, only removes a stop (false, nothing changed, when there is
  // none).
  bool set_stop(const std::shared_ptr<SeqLifeLine>& ll, bool only_clear);
  // The range mode's change of the life line whose last cell is at pos, by
  // the range's deltas from pos: d rows up removes cells (never the first,
  // and the new last cell loses what was attached to it), d rows down adds
  // them; the stop follows the new last cell for an even horizontal delta,
  // and is inverted (toggled through set_stop when not lengthening) for an
  // odd one. False when pos holds no life-line cell.
  bool mod_lifeline(const CellPos& pos, const CellRange& range);
  // A new execution specification on the life-line cell at pos, nested one
  // level beyond the outermost level on the side of step (level 0 on a cell
  // without any), with the top flag top. With a range, the run goes on
  // cell by cell towards the range's vertical delta (up for 0) as long as
  // the life line carries it; going up, its topmost cell takes the top flag.
  // The cell stored at pos; null when pos holds no life-line cell or the
  // level is taken.
  std::shared_ptr<SeqExecSpec> insert_execspec(const CellPos& pos, int32_t step,
                                               const CellRange* range, bool top);
  // The range mode's change of the run whose end cell es is: grows it
  // beyond es or shrinks it from es by the range's vertical delta from es
  // (a cell with a deeper level beside it ends a shrink). False when es is
  // not stored.
  bool mod_es(const std::shared_ptr<SeqExecSpec>& es, const CellRange& range);
  // Deletes the run holding es: upwards to its first cell, downwards until
  // the next run, below es also the deeper levels on its side (every level
  // for level 0). False when es is not stored.
  bool rm_es(const std::shared_ptr<SeqExecSpec>& es);

  // --- Messages.

  // A new message anchored at pos (its parent the life-line cell there, if
  // any), running in direction right, or, with a range of a non-zero
  // horizontal delta, in that delta's direction (written back to right),
  // with lines up to that delta as far as they can be stored; the last line
  // gets point. Its kind follows from the range's vertical delta
  // (synchronous without a range). Null when the anchor cannot be stored.
  std::shared_ptr<SeqMessage> insert_message(const CellPos& pos, int32_t& right,
                                             const CellRange* range, int32_t point);
  // The range mode's change of a message: elm is its tip line, or the
  // message itself when it has no lines. The kind steps by the range's
  // vertical delta from elm; a horizontal delta in the message's direction
  // adds lines beyond the tip (the last gets point), one against it removes
  // lines from the tip back (never the anchor); without one, only the point
  // of the tip changes. False when elm is no stored message or message
  // line.
  bool mod_msgline(const ElementPtr& elm, const CellRange& range, int32_t point);

  // --- Fragments and separators.

  // A fragment over range (corners in any order): all or nothing. False for
  // a range narrower or lower than 3 cells, when anything in the frame's
  // cells may not share them with it and when the frame would cross another
  // (frame_part_fits()); get_refusal() then says why.
  bool insert_frag(const CellRange& range);
  // One pass of the insertion: with dry, only whether it would fit.
  bool insert_frag_pass(const CellRange& range, bool dry);
  // Whether a frame of fm (null: a new fragment) over range leaves every
  // other fragment's frame nested in it, around it or apart from it: frames
  // never cross. When not, the refusal (unless one is kept already) names
  // the first frame in the way. Only the cells of the new frame are read: a
  // frame that crosses it has a cell of its own frame there.
  bool frame_part_fits(const SeqFragment* fm, const CellRange& range);
  // The first fragment met whose frame crosses a frame over range (neither
  // nested in it, around it nor apart from it), leaving out those passed()
  // lets by; null when there is none. Only the cells of the frame over
  // range are read.
  std::shared_ptr<SeqFragment> frame_crossing(const CellRange& range,
                                              const std::function<bool(const SeqFragment&)>& passed) const;
  // Resizes the fragment of the frame line elm (its bottom-right corner) to
  // the range's deltas from that corner, or to the largest smaller frame
  // that fits, searched from the requested corner back to the current one.
  // A frame fits when its cells may take its lines and it crosses no other
  // frame (frame_part_fits()). The caller marks the fragment in process
  // first, so that the fragment's own cells do not block; and a separator
  // of another fragment that its top or bottom edge runs along (a fragment
  // nested on a separator row, as a file may hold it) shares those cells
  // with it already, so neither blocks an edge that stays on its row or
  // goes on along it (RiddenSeparators). False, with
  // nothing changed, when the size stays or when no frame between the
  // requested one and the current one fits. When the requested frame does
  // not fit, get_refusal() says why, also when a smaller one was taken.
  bool mod_frag(const ElementPtr& elm, const CellRange& range);
  // A separator across the fragment starting on the left-edge cell pos (the
  // only element there must be a frame line of a top or left edge): all or
  // nothing. With copy (a copied separator or separator line), the texts of
  // its cells are copied to the new separator's cells in order.
  bool insert_separator(const CellPos& pos, const ElementPtr& copy = nullptr);
  // count frame lines of fm from the cursor on, down (dir 1) or right (dir
  // 0): is_end on the last, is_start on the first unless no_start. With dry
  // only tests them; false as soon as one does not fit.
  bool line_frag(const std::shared_ptr<SeqFragment>& fm, int32_t count, int32_t dir,
                 bool is_topleft, bool dry, bool no_start);

private:
  // Keeps as the refusal, unless one is kept already, why elm may not be
  // stored at the cursor: what is in the way there, or the grid's edge.
  void refuse_in_way(const ElementPtr& elm);
  // Keeps as the refusal why no separator starts on the cursor cell, whose
  // chain (null: none) is not the single left-edge line of a fragment.
  void refuse_separator_at(const ElementPtr& chain);
  // For begin_block(): a run of boxes whose first cell a closed block takes
  // gets a new first cell below it.
  void keep_runs_topped(const BlockEdit& edit);
  // For begin_block(): a life line whose stopped last cell the closed rows
  // take gets its stop on its cell just above them.
  void keep_stops(const BlockEdit& edit);
  // When last is the stopped last cell of its life line: the stop goes to
  // the nearest cell of that life line above row top, which stays while
  // the rows from top down to last go. Nothing when there is none.
  void keep_stop_above(const std::shared_ptr<SeqLifeLine>& last, int32_t top);
  // Lines that begin_block() set aside, to be given back by end_block() to
  // the message going left whose anchor is then at anchor.
  struct BlockReturn {
    CellPos anchor;
    std::vector<ElementPtr> lines;
  };
  std::vector<BlockReturn> m_block_returns;
  // The cursor lies in the grid and elm may be stored there.
  bool can_put(const ElementPtr& elm);
  // Stores elm at the cursor; false (with a critical message) when refused.
  bool put(const ElementPtr& elm);
  // replace_in_place(), then what was attached to olde is attached to newe:
  // a child whose parent is computed (a box finds the life line of its
  // cell) joins newe's children where it stands; any other is stored again,
  // a copy naming newe, behind newe.
  void replace_family(const ElementPtr& olde, const ElementPtr& newe);
  // Moves children, each with its own family, under newp: they are
  // removed and copies of them are stored in their places; a child whose
  // parent is computed and is newp already stays.
  void rehome(const std::vector<ElementPtr>& children, const ElementPtr& newp);
  // Stores a copy made by copy_all() and the copies it carries, each where
  // it came from, each picking its parent first.
  void store_family(const ElementPtr& copy);
  // The continuation rules of one fill hook (0 upper, 1 left, 2 right) for
  // felm, at the cursor.
  void fill(int hook, const ElementPtr& felm);
  // A life-line cell of ll's life line with the stop flag stop.
  void replace_stop(const std::shared_ptr<SeqLifeLine>& ll, bool stop);
  // The run of level beside enclosing going on from the cell first stored
  // at pos, towards dir, at most n rows; going up the topmost cell gets top.
  void run_es(const CellPos& pos, int32_t level, int32_t enclosing, int32_t dir, int32_t n,
              bool top, const std::shared_ptr<SeqExecSpec>& first);
  // A box on the life line of elm changed in elm's cell: the elements of
  // that cell and of the cells right above and below it (whose boxes end
  // or go on by what the cell holds) are sized and laid out again. The
  // rest of the column and row keep their sizes, so this costs what the
  // three cells hold, not the length of the life line.
  void relayout_box_cells(const ElementPtr& elm);
  // fm's frame line in cell (x, y), and removes it with its family.
  std::shared_ptr<SeqFragLine> frame_line_at(const SeqFragment& fm, int32_t x, int32_t y) const;
  void take_frame_line(const SeqFragment& fm, int32_t x, int32_t y);
  // The separator or separator line of a separator of fm in cell (x, y).
  std::shared_ptr<SeqSeparator> separator_at(const SeqFragment& fm, int32_t x, int32_t y) const;
  void take_separator(const SeqFragment& fm, int32_t x, int32_t y);
  // While it lives, the separators of fragments other than fm whose cells
  // the frame of fm at f, with its corner at p, shares on its top and
  // bottom rows are in process, as mod_frag() marks fm; then each is as it
  // was.
  class RiddenSeparators {
  public:
    RiddenSeparators(SeqWorkspace& ws, const SeqFragment& fm, const CellPos& f, const CellPos& p);
    ~RiddenSeparators();
    RiddenSeparators(const RiddenSeparators&) = delete;
    RiddenSeparators& operator=(const RiddenSeparators&) = delete;

  private:
    std::vector<std::pair<ElementPtr, bool>> m_marked;
  };
  // The take-down and build steps of mod_frag() for the corner moving from
  // p to n of the fragment fm at f.
  void take_down_frame(const SeqFragment& fm, const CellPos& f, const CellPos& p,
                       const CellPos& n);
  void build_frame(const std::shared_ptr<SeqFragment>& fm, const CellPos& f, const CellPos& p,
                   const CellPos& n);
};

} // namespace velkaro
