#pragma once
// ModelLayout: keeping one document's grid laid out. It marks the lines
// the workspace's edits change, lays them out once when the outermost
// operation ends (the workspace's LayoutBatch) or before signal_updated()
// is emitted, and sizes the lines an element measured anew spreads its
// need over.
//
// Store and removal mark the lines of the whole chain at the cell (a kind
// may size an element by its chain mates: a life line by the boxes on it)
// and of the element that came or went; a line insertion or removal marks
// the lines of the elements stretching across it, before and after.
// Marked lines are laid out once, through the workspace's virtual
// update_layout(), so observers always see a laid-out grid and a row
// removal of a hundred elements lays each line out once. There
// update_layout() takes each element's need as the covering index kept it
// since the element's last layout, and lays out a line's elements only
// when the line's size changed, besides the elements that came or stretch
// across a changed line; those are found once per flush, each element
// joining the last of the marked lines it covers (where it is laid out,
// once), so that a flush of thousands of lines and elements walks each
// element once, not once per line. After a text edit (may_updated()) it
// measures the chain at the cell again and lays out that chain, and
// everything on a line whose size changed: the other elements' boxes stay
// as they were, so typing walks no line whose size stays. Called from
// outside otherwise, it measures every rectangle on both lines again and
// lays out everything there. An element measured anew covers lines
// besides those being laid out (its need is spread over all its lines):
// the cells list the lines whose running need changed, and when the
// outermost update_layout() from outside or flush ends, each of them takes
// the size its need gives, laid out again when that changed
// (size_spread_lines()). In temp mode lines are marked and forgotten at
// the flush; nothing is laid out.
//
// Ownership: owned by its workspace and living as long; it links back to
// the workspace without ownership. What it keeps between a change and the
// flush (the marked lines, the changed chains, the elements whose boxes may
// have changed) names elements by weak pointer or address only.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "common/cell_pos.h"
#include "common/cell_range.h"
#include "common/directions.h"

namespace velkaro {

class ModelElement;
class ModelElementCells;
class ModelWorkspace;

class ModelLayout {
public:
  using ElementPtr = std::shared_ptr<ModelElement>;

  explicit ModelLayout(ModelWorkspace& ws) : m_ws(ws) {}
  ModelLayout(const ModelLayout&) = delete;
  ModelLayout& operator=(const ModelLayout&) = delete;

  // The batches of the workspace's LayoutBatch: the outermost one's end
  // lays out what was marked (flush_layout()).
  void open_batch() { ++m_batches; }
  void close_batch()
  {
    if (--m_batches == 0)
      flush_layout();
  }

  // ModelWorkspace::update_layout()'s base: sizes column pos.x and row
  // pos.y and lays out what covers them (see the workspace).
  void update_at(const CellPos& pos);
  // ModelWorkspace::update_layout_all().
  void update_all();
  // ModelWorkspace::may_updated(), for elm anchored at anchor.
  void may_updated(const CellPos& anchor);

  // The chain at pos of cells changed (in temp mode when tmp): settled
  // once the outermost batch is done with it (settle_chains()), at once
  // outside a batch.
  void note_chain(const std::shared_ptr<ModelElementCells>& cells, const CellPos& pos, bool tmp);
  // Marks the columns and rows elm covers from anchor for layout.
  void mark_lines(const ModelElement& elm, const CellPos& anchor);
  // Notes elm in m_fresh; the list drops its repetitions as it grows.
  void note_fresh(const ModelElement& elm);
  // Lays out the marked lines: update_layout() at pairs of a marked column
  // and a marked row (-1 standing for none), each line once.
  void flush_layout();
  // The chains set_elm() changed, each walked once: their lines marked
  // (outside temp mode), their elements' needs forgotten and, outside temp
  // mode, laid out at the flush. Before a flush, a layout and a line
  // change, which moves the cells.
  void settle_chains();
  // Forgets the changed chains (a new document: init()).
  void forget_chains() { m_changed_chains.clear(); }
  // Forgets the marked lines and the noted elements: nothing of them
  // belongs to the cells of a document taken over (take_document()).
  void forget_marks();
  // Moves the marked lines of an axis with delta lines opened (delta > 0)
  // or -delta closed (delta < 0) at index.
  void shift_marks(CellDir dir, int32_t index, int32_t delta);
  // The elements that may stretch across a change of count lines at index
  // of the axis, with the lines they cover along it.
  struct Across {
    ElementPtr elm;
    int64_t lo;
    int64_t hi;
  };
  std::vector<Across> elements_across(CellDir dir, int32_t index, int32_t count, bool removing) const;
  // After a change of lines at index moving what lies beyond by delta:
  // marks the lines the elements across cover now and those they covered
  // before, moved with the change.
  void mark_across(CellDir dir, int32_t index, int32_t delta, const std::vector<Across>& across);

private:
  // Lists the lines whose running need changes while it lives, the
  // outermost one of an update_layout() from outside or a flush; its end
  // sizes them (size_spread_lines()).
  class SpreadRun;
  // The body of update_layout(), without the sizing of the spread lines.
  void lay_out_at(const CellPos& pos);
  // Sizes each line listed in m_spread from its running need, and through
  // update_layout() lays out what stands on one whose size changed, until
  // nothing more is listed: an element over several lines measured anew
  // while one of its lines was laid out leaves its other lines as a fresh
  // layout sizes them.
  void size_spread_lines();

  // Elements whose boxes may have changed, by address; one may be listed
  // more than once (noted in a list, not a map: thousands noted at once
  // cost no allocation each).
  using FreshElements = std::vector<std::pair<const ModelElement*, std::weak_ptr<const ModelElement>>>;
  // Such elements by the line where they are laid out: with the first line
  // across where a walk along the line meets each.
  struct FreshLines {
    struct Met {
      int32_t line;
      int32_t across;
      ElementPtr elm;
    };
    // Sorted by line; the elements of one line by address.
    std::vector<Met> cols;
    std::vector<Met> rows;
    // The lines given, and the pass at which each element is laid out:
    // 2 i for column number i, 2 i + 1 for row number i; by address,
    // ascending (a list made in one pass, not a map of thousands of nodes).
    std::vector<int32_t> given_cols;
    std::vector<int32_t> given_rows;
    std::vector<std::pair<const ModelElement*, int64_t>> pass;
    // The pass of line index of the axis among the lines given; -1 when
    // it is not among them.
    int64_t pass_of(CellDir dir, int32_t index) const;
    // The pass of elm; -1 when it has none.
    int64_t pass_of(const ModelElement* elm) const;
  };
  // The stored elements of fresh (each once), each under the last line it
  // covers among cols and rows (sorted) in the order of a flush (the
  // column and the row of each pair, pair after pair): the sizes of all
  // its lines are set by then, so it is laid out there alone. Each
  // element is looked up once.
  FreshLines fresh_lines(FreshElements fresh, const std::vector<int32_t>& cols,
                         const std::vector<int32_t>& rows);
  // Lays out what covers the line dir index: everything when all, else only
  // the elements fresh holds for it.
  void lay_out_line(CellDir dir, int32_t index, bool all, const FreshLines& fresh);

  // Marks the columns and rows elm covers from anchor, also in temp mode.
  void add_marks(const ModelElement& elm, const CellPos& anchor);

  ModelWorkspace& m_ws;
  int m_batches = 0;
  // Lines marked for layout, listed as they are marked (thousands of
  // elements marking lines cost an append each, not a node of a set),
  // sorted and rid of repetitions when read and whenever the list has
  // doubled since.
  class Marks {
  public:
    void add(int32_t line)
    {
      // A line marked again right away (the column of a whole chain).
      if (!m_lines.empty() && m_lines.back() == line)
        return;
      m_lines.push_back(line);
      if (m_lines.size() >= 2 * m_unique + 1024)
        (void)sorted();
    }
    // The marked lines, ascending, each once.
    std::vector<int32_t>& sorted();
    // Moves the marks with delta lines opened (delta > 0) or -delta closed
    // at index.
    void shift(int32_t index, int32_t delta);
    void clear()
    {
      m_lines.clear();
      m_unique = 0;
    }

  private:
    std::vector<int32_t> m_lines;
    size_t m_unique = 0;
  };
  Marks m_marked_cols;
  Marks m_marked_rows;
  // A cell whose chain changed, in the cells it changed in (the scratch
  // cells in temp mode), listed at every change: settle_chains() takes
  // each cell once, in the order of its first change.
  struct ChangedChain {
    std::weak_ptr<ModelElementCells> cells;
    const ModelElementCells* key;
    CellPos pos;
    bool tmp;
  };
  std::vector<ChangedChain> m_changed_chains;
  // While the marked lines are laid out: update_layout() takes the needs
  // measured before and lays out a line's elements only when its size
  // changed, besides the elements in m_fresh, which came, moved across a
  // line change or changed since the last layout.
  bool m_flushing = false;
  // While may_updated() runs: update_layout() takes the chain at its cell
  // as all that changed.
  bool m_chain_edited = false;
  // While an update_layout() from outside or a flush runs (SpreadRun): the
  // lines whose running need changed as elements were measured
  // (ModelElementCells::set_need_changes()), sized when it ends.
  bool m_spreading = false;
  std::vector<CellRange> m_spread;
  FreshElements m_fresh;
  // The length of m_fresh when it was last rid of repetitions, and the
  // entries listed since that the covering index took as the first of
  // their elements in this round.
  size_t m_fresh_unique = 0;
  // Changes whenever m_fresh is emptied or reordered: a place in it noted
  // in an earlier round says nothing.
  uint64_t m_fresh_round = 1;
  // m_fresh by the marked lines, while they are laid out.
  FreshLines m_fresh_lines;
};

} // namespace velkaro
