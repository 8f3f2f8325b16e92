// ModelLayout: keeping the grid's line sizes in step with the elements, and
// laying the elements out in their cells.

#include "model/layout.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/sort_runs.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/workspace.h"

namespace velkaro {
namespace {

// The largest need of the elements covering each line of one axis, in
// pixels: as ModelExpandedCells::get_max_width_at_col() (and the height
// at a row) gives it for one line, for all lines in one pass over the
// elements.
struct LineNeeds {
  std::unordered_map<int32_t, double> cols;
  std::unordered_map<int32_t, double> rows;

  void add(int32_t x, int32_t y, ModelElement& e)
  {
    const Rectangle r = e.get_rect();
    const double width = (r.width + 10.0) / static_cast<double>(e.get_mwidth());
    const double height = (r.height + 10.0) / static_cast<double>(e.get_mheight());
    for (int64_t i = 0; i < e.get_mwidth(); ++i)
      raise(cols, static_cast<int32_t>(x + i * e.get_exthdir()), width);
    for (int64_t j = 0; j < e.get_mheight(); ++j)
      raise(rows, static_cast<int32_t>(y + j * e.get_extvdir()), height);
  }

  static void raise(std::unordered_map<int32_t, double>& needs, int32_t line, double need)
  {
    auto [it, inserted] = needs.try_emplace(line, need);
    if (!inserted)
      it->second = std::max(it->second, need);
  }
};

} // namespace

class ModelLayout::SpreadRun {
public:
  explicit SpreadRun(ModelLayout& layout) : m_layout(layout), m_outer(!layout.m_spreading)
  {
    if (!m_outer)
      return;
    m_layout.m_spreading = true;
    m_cells = layout.m_ws.get_cells();
    m_cells->set_need_changes(&m_layout.m_spread);
  }
  ~SpreadRun()
  {
    if (!m_outer)
      return;
    m_layout.size_spread_lines();
    m_cells->set_need_changes(nullptr);
    m_layout.m_spread.clear();
    m_layout.m_spreading = false;
  }
  SpreadRun(const SpreadRun&) = delete;
  SpreadRun& operator=(const SpreadRun&) = delete;

private:
  ModelLayout& m_layout;
  bool m_outer;
  std::shared_ptr<ModelElementCells> m_cells;
};

void ModelLayout::update_at(const CellPos& pos)
{
  if (m_ws.is_tmp)
    return;
  const SpreadRun run(*this);
  lay_out_at(pos);
}

void ModelLayout::size_spread_lines()
{
  const auto cells = m_ws.get_cells();
  // Each line taken is laid out as from outside: the edited chain, if
  // any, is laid out by now.
  const bool chain_edited = m_chain_edited;
  m_chain_edited = false;
  std::vector<int32_t> cols;
  std::vector<int32_t> rows;
  while (!m_spread.empty() && cells->get_need_changes() == &m_spread) {
    cols.clear();
    rows.clear();
    for (const CellRange& r : m_spread) {
      for (int64_t x = r.start.x; x <= r.end.x; ++x)
        cols.push_back(static_cast<int32_t>(x));
      for (int64_t y = r.start.y; y <= r.end.y; ++y)
        rows.push_back(static_cast<int32_t>(y));
    }
    m_spread.clear();
    for (auto* lines : {&cols, &rows}) {
      sort_runs(lines->begin(), lines->end());
      lines->erase(std::unique(lines->begin(), lines->end()), lines->end());
    }
    const auto resize = [&](CellDir dir, int32_t index) {
      if (index < 0)
        return;
      ModelGridGridList& list = *m_ws.grid->get(dir);
      const double before = list.get_size(index);
      list.set_size(index, cells->line_need(dir, index, false));
      // What stands on it moves with its size; through the virtual
      // update_layout(), which a kind may extend.
      if (list.get_size(index) != before)
        m_ws.update_layout(dir == CellDir::h ? CellPos{index, -1} : CellPos{-1, index});
    };
    for (const int32_t x : cols)
      resize(CellDir::h, x);
    for (const int32_t y : rows)
      resize(CellDir::v, y);
  }
  m_chain_edited = chain_edited;
}

void ModelLayout::lay_out_at(const CellPos& pos)
{
  settle_chains();
  // The elements covering the column and the row come from the covering
  // index. Called from outside, every rectangle there is measured again and
  // everything on both lines is laid out. Otherwise each need stands as
  // the lines' running needs keep it since the element's last layout, and
  // a line whose size stays keeps its elements' boxes: only those whose
  // boxes may have changed are laid out. While the marked lines are
  // flushed, those are the elements that came, stretch across a changed
  // line or changed since the last layout; after a text edit
  // (may_updated()), the chain at pos, measured again first since an
  // element may take its size from a text of its chain.
  const auto cells = m_ws.get_cells();
  const bool edit = m_chain_edited && !m_flushing;
  const bool whole = !m_flushing && !edit;
  FreshElements edited;
  if (edit && pos.x >= 0 && pos.y >= 0)
    if (const ElementPtr head = cells->get(pos.x, pos.y))
      head->foreach([&](const ElementPtr& e) {
        cells->forget_need(*e);
        edited.emplace_back(e.get(), e);
      });
  const double col_need = cells->line_need(CellDir::h, pos.x, whole);
  const double row_need = cells->line_need(CellDir::v, pos.y, whole);
  bool col_changed = whole;
  bool row_changed = whole;
  // A line before the first has no size.
  if (pos.x >= 0) {
    const double before = m_ws.grid->h->get_size(pos.x);
    m_ws.grid->h->set_size(pos.x, col_need);
    col_changed = col_changed || m_ws.grid->h->get_size(pos.x) != before;
  }
  if (pos.y >= 0) {
    const double before = m_ws.grid->v->get_size(pos.y);
    m_ws.grid->v->set_size(pos.y, row_need);
    row_changed = row_changed || m_ws.grid->v->get_size(pos.y) != before;
  }
  if (edit) {
    const FreshLines lines = fresh_lines(edited, {pos.x}, {pos.y});
    lay_out_line(CellDir::h, pos.x, col_changed, lines);
    lay_out_line(CellDir::v, pos.y, row_changed, lines);
    return;
  }
  lay_out_line(CellDir::h, pos.x, col_changed, m_fresh_lines);
  lay_out_line(CellDir::v, pos.y, row_changed, m_fresh_lines);
}

namespace {

// Drops the repetitions of fresh, keeping for each address an element that
// is alive if one is (a dead element's address may serve a new one).
void drop_repetitions(std::vector<std::pair<const ModelElement*, std::weak_ptr<const ModelElement>>>& fresh)
{
  std::sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t kept = 0;
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (kept > 0 && fresh[kept - 1].first == fresh[i].first) {
      if (fresh[kept - 1].second.expired())
        fresh[kept - 1] = std::move(fresh[i]);
      continue;
    }
    if (kept != i)
      fresh[kept] = std::move(fresh[i]);
    ++kept;
  }
  fresh.resize(kept);
}

// Orders mets by their places among the lines given (place[i] that of
// mets[i], each below places) in one counting pass, keeping the order of
// those at one place. Whatever order the elements' addresses put their lines
// in, the cost is the number of elements and lines.
template <class Met>
void order_by_place(std::vector<Met>& mets, const std::vector<size_t>& place, size_t places)
{
  std::vector<size_t> start(places + 1, 0);
  for (const size_t p : place)
    ++start[p + 1];
  for (size_t i = 1; i <= places; ++i)
    start[i] += start[i - 1];
  std::vector<Met> ordered(mets.size());
  for (size_t i = 0; i < mets.size(); ++i)
    ordered[start[place[i]]++] = std::move(mets[i]);
  mets = std::move(ordered);
}

} // namespace

void ModelLayout::note_fresh(const ModelElement& elm)
{
  // Listed already in this round of the list when the entry the covering
  // index keeps for it still names it, alive: a second entry would only be
  // dropped again. Thousands of elements noted over and over then cost a
  // lookup each, not sorts of the growing list; only what the index cannot
  // vouch for counts toward the next sort.
  ModelElementCells::Noted* const noted = m_ws.m_cells ? m_ws.m_cells->noted_at(elm) : nullptr;
  if (noted && noted->round == m_fresh_round && noted->slot < m_fresh.size() && m_fresh[noted->slot].first == &elm &&
      !m_fresh[noted->slot].second.expired())
    return;
  const bool first = noted && noted->round != m_fresh_round;
  if (noted)
    *noted = {m_fresh_round, m_fresh.size()};
  m_fresh.emplace_back(&elm, elm.weak_from_this());
  if (first)
    ++m_fresh_unique;
  if (m_fresh.size() < 2 * m_fresh_unique + 64)
    return;
  drop_repetitions(m_fresh);
  m_fresh_unique = m_fresh.size();
  ++m_fresh_round;
}

ModelLayout::FreshLines ModelLayout::fresh_lines(FreshElements fresh, const std::vector<int32_t>& cols,
                                                 const std::vector<int32_t>& rows)
{
  // Each element is looked up once and joins the lines it covers among
  // those given (sorted), so that a flush of thousands of lines and
  // elements walks each element once, not once per line.
  drop_repetitions(fresh);
  FreshLines lines;
  lines.cols.reserve(fresh.size());
  lines.rows.reserve(fresh.size());
  lines.pass.reserve(fresh.size());
  lines.given_cols = cols;
  lines.given_rows = rows;
  // The place among the lines given of each element's line.
  std::vector<size_t> col_places;
  std::vector<size_t> row_places;
  const auto cells = m_ws.get_cells();
  // The last of the given lines an element covers, in the order a flush
  // lays them out (the column and the row of each pair, pair after pair),
  // as the number of its pass; -1 when it covers none.
  const auto last_pass = [](const std::vector<int32_t>& given, int64_t lo, int64_t hi, int64_t of_row) {
    const auto end = std::upper_bound(given.begin(), given.end(), hi);
    if (end == given.begin() || *std::prev(end) < lo)
      return int64_t{-1};
    return 2 * static_cast<int64_t>(std::prev(end) - given.begin()) + of_row;
  };
  for (const auto& [key, weak] : fresh) {
    ++m_ws.m_elements_visited;
    const auto e = weak.lock();
    if (!e)
      continue;
    const auto at = cells->find(*e);
    if (!at)
      continue;
    const int64_t x_end = int64_t{at->h} + e->dh;
    const int64_t y_end = int64_t{at->v} + e->dv;
    const int64_t x_lo = std::min<int64_t>(at->h, x_end);
    const int64_t y_lo = std::min<int64_t>(at->v, y_end);
    const int64_t x_hi = std::max<int64_t>(at->h, x_end);
    const int64_t y_hi = std::max<int64_t>(at->v, y_end);
    // Laid out once, where the walk along the last of its lines meets it:
    // the sizes of its other lines are set by then, so an earlier layout
    // would only be done again.
    const int64_t by_col = last_pass(cols, x_lo, x_hi, 0);
    const int64_t by_row = last_pass(rows, y_lo, y_hi, 1);
    if (by_col < 0 && by_row < 0)
      continue;
    const auto elm = std::const_pointer_cast<ModelElement>(e);
    // fresh is ordered by address, so the passes are too.
    lines.pass.emplace_back(elm.get(), std::max(by_col, by_row));
    if (by_row > by_col) {
      row_places.push_back(static_cast<size_t>(by_row / 2));
      lines.rows.push_back({rows[row_places.back()], static_cast<int32_t>(x_lo), elm});
    } else {
      col_places.push_back(static_cast<size_t>(by_col / 2));
      lines.cols.push_back({cols[col_places.back()], static_cast<int32_t>(y_lo), elm});
    }
  }
  order_by_place(lines.cols, col_places, cols.size());
  order_by_place(lines.rows, row_places, rows.size());
  return lines;
}

int64_t ModelLayout::FreshLines::pass_of(CellDir dir, int32_t index) const
{
  const auto& given = dir == CellDir::h ? given_cols : given_rows;
  const auto it = std::lower_bound(given.begin(), given.end(), index);
  if (it == given.end() || *it != index)
    return -1;
  return 2 * static_cast<int64_t>(it - given.begin()) + (dir == CellDir::h ? 0 : 1);
}

int64_t ModelLayout::FreshLines::pass_of(const ModelElement* elm) const
{
  const auto it = std::lower_bound(pass.begin(), pass.end(), elm,
                                   [](const auto& p, const ModelElement* e) { return p.first < e; });
  return it != pass.end() && it->first == elm ? it->second : -1;
}

void ModelLayout::lay_out_line(CellDir dir, int32_t index, bool all, const FreshLines& fresh)
{
  const auto cells = m_ws.get_cells();
  if (all) {
    // What is laid out at a later line of the flush anyway is left to it.
    const int64_t now = fresh.pass.empty() ? -1 : fresh.pass_of(dir, index);
    for (const auto& met : cells->covering(dir, index)) {
      if (now >= 0)
        if (fresh.pass_of(met.elm.get()) > now)
          continue;
      ++m_ws.m_elements_visited;
      met.elm->layout_for(m_ws, met.x, met.y);
      cells->measure_again(*met.elm);
    }
    return;
  }
  const auto& by_line = dir == CellDir::h ? fresh.cols : fresh.rows;
  const auto first = std::lower_bound(by_line.begin(), by_line.end(), index,
                                      [](const FreshLines::Met& m, int32_t line) { return m.line < line; });
  for (auto it = first; it != by_line.end() && it->line == index; ++it) {
    const FreshLines::Met& met = *it;
    ++m_ws.m_elements_visited;
    if (dir == CellDir::h)
      met.elm->layout_for(m_ws, index, met.across);
    else
      met.elm->layout_for(m_ws, met.across, index);
    cells->measure_again(*met.elm);
  }
}

void ModelLayout::mark_lines(const ModelElement& elm, const CellPos& anchor)
{
  if (!m_ws.is_tmp)
    add_marks(elm, anchor);
}

void ModelLayout::settle_chains()
{
  // Taken first: nothing below changes a chain, but a kind's hooks might.
  const auto changed = std::move(m_changed_chains);
  m_changed_chains.clear();
  // Each cell once, where it was first listed: a sort of the list rather
  // than a set kept as it grows, which would allocate for every cell.
  std::vector<bool> first(changed.size(), true);
  if (changed.size() > 1) {
    using Key = std::tuple<uintptr_t, int32_t, int32_t, size_t>;
    std::vector<Key> keys;
    keys.reserve(changed.size());
    for (size_t i = 0; i < changed.size(); ++i)
      keys.emplace_back(reinterpret_cast<uintptr_t>(changed[i].key), changed[i].pos.x, changed[i].pos.y, i);
    sort_runs(keys.begin(), keys.end());
    for (size_t i = 1; i < keys.size(); ++i)
      if (std::get<0>(keys[i]) == std::get<0>(keys[i - 1]) && std::get<1>(keys[i]) == std::get<1>(keys[i - 1]) &&
          std::get<2>(keys[i]) == std::get<2>(keys[i - 1]))
        first[std::get<3>(keys[i])] = false;
  }
  for (size_t i = 0; i < changed.size(); ++i) {
    if (!first[i])
      continue;
    const ChangedChain& c = changed[i];
    const auto cells = c.cells.lock();
    ElementPtr e = cells ? cells->get(c.pos.x, c.pos.y) : nullptr;
    while (e) {
      ElementPtr next = e->get_next();
      ++m_ws.m_elements_visited;
      if (!c.tmp) {
        add_marks(*e, c.pos);
        note_fresh(*e);
      }
      cells->forget_need(*e);
      e = std::move(next);
    }
  }
}

void ModelLayout::add_marks(const ModelElement& elm, const CellPos& anchor)
{
  const int64_t x_end = int64_t{anchor.x} + elm.dh;
  const int64_t y_end = int64_t{anchor.y} + elm.dv;
  for (int64_t x = std::min<int64_t>(anchor.x, x_end); x <= std::max<int64_t>(anchor.x, x_end); ++x)
    m_marked_cols.add(static_cast<int32_t>(x));
  for (int64_t y = std::min<int64_t>(anchor.y, y_end); y <= std::max<int64_t>(anchor.y, y_end); ++y)
    m_marked_rows.add(static_cast<int32_t>(y));
}

std::vector<int32_t>& ModelLayout::Marks::sorted()
{
  if (m_lines.size() != m_unique) {
    sort_runs(m_lines.begin(), m_lines.end());
    m_lines.erase(std::unique(m_lines.begin(), m_lines.end()), m_lines.end());
    m_unique = m_lines.size();
  }
  return m_lines;
}

void ModelLayout::flush_layout()
{
  settle_chains();
  const std::vector<int32_t> cols = std::move(m_marked_cols.sorted());
  const std::vector<int32_t> rows = std::move(m_marked_rows.sorted());
  m_marked_cols.clear();
  m_marked_rows.clear();
  ++m_fresh_round;
  if (m_ws.is_tmp) {
    m_fresh = FreshElements();
    m_fresh_unique = 0;
    return;
  }
  // A multi-cell element is laid out from its anchor: the anchors of what
  // line operations moved are brought up to date first (a flush may come
  // in the middle of an operation, from signal_update()).
  m_ws.get_cells()->update_moved_pos();
  const SpreadRun run(*this);
  m_flushing = true;
  m_fresh_lines = fresh_lines(std::move(m_fresh), cols, rows);
  // Through the virtual update_layout(), which a kind may extend.
  for (size_t i = 0; i < std::max(cols.size(), rows.size()); ++i)
    m_ws.update_layout({i < cols.size() ? cols[i] : -1, i < rows.size() ? rows[i] : -1});
  m_flushing = false;
  // Given up rather than cleared: what held thousands would keep its room.
  m_fresh = FreshElements();
  m_fresh_unique = 0;
  ++m_fresh_round;
  m_fresh_lines = {};
}

void ModelLayout::shift_marks(CellDir dir, int32_t index, int32_t delta)
{
  (dir == CellDir::h ? m_marked_cols : m_marked_rows).shift(index, delta);
}

void ModelLayout::Marks::shift(int32_t index, int32_t delta)
{
  (void)sorted();
  // Those before index stay; the others move by delta (the marks of closed
  // lines go), keeping their order.
  auto out = std::lower_bound(m_lines.begin(), m_lines.end(), index);
  for (auto it = out; it != m_lines.end(); ++it)
    if (delta > 0 || int64_t{*it} >= int64_t{index} - delta)
      *out++ = *it + delta;
  m_lines.erase(out, m_lines.end());
  m_unique = m_lines.size();
}

std::vector<ModelLayout::Across> ModelLayout::elements_across(CellDir dir, int32_t index, int32_t count,
                                                              bool removing) const
{
  std::vector<Across> across;
  if (m_ws.is_tmp)
    return across;
  // Those covering a removed line, or covering both an opened line and the
  // one before it: their spans change; every other element keeps its size
  // or moves whole.
  const auto cells = m_ws.get_cells();
  std::unordered_set<const ModelElement*> seen;
  for (int32_t line = index; line < index + (removing ? count : 1); ++line)
    for (const auto& met : cells->covering(dir, line)) {
      const auto at = cells->find(*met.elm);
      if (!at || (count > 1 && !seen.insert(met.elm.get()).second))
        continue;
      const int32_t anchor = dir == CellDir::h ? at->h : at->v;
      const int64_t far = int64_t{anchor} + (dir == CellDir::h ? met.elm->dh : met.elm->dv);
      const int64_t lo = std::min<int64_t>(anchor, far);
      if (!removing && lo >= index)
        continue;
      across.push_back({met.elm, lo, std::max<int64_t>(anchor, far)});
    }
  return across;
}

void ModelLayout::mark_across(CellDir dir, int32_t index, int32_t delta,
                              const std::vector<Across>& across)
{
  Marks& marks = dir == CellDir::h ? m_marked_cols : m_marked_rows;
  const auto cells = m_ws.get_cells();
  for (const auto& a : across) {
    // What it covered before, where those lines now are.
    for (int64_t line = a.lo; line <= a.hi; ++line) {
      if (delta < 0 && line >= index && line < int64_t{index} - delta)
        continue;
      const int64_t moved = line < index ? line : line + delta;
      marks.add(static_cast<int32_t>(moved));
    }
    // What it covers now; its box changes with it.
    if (const auto at = cells->find(*a.elm); at && a.elm->stored) {
      mark_lines(*a.elm, {at->h, at->v});
      note_fresh(*a.elm);
    }
  }
}

void ModelLayout::update_all()
{
  const auto cells = m_ws.get_cells();
  // One pass over the elements instead of one search of the covering map
  // per line: a document whose elements stand on a diagonal would
  // otherwise take a time of its rows times its columns.
  LineNeeds needs;
  cells->foreach([&needs](int32_t x, int32_t y, const ElementPtr& head) {
    head->foreach([&](const ElementPtr& e) { needs.add(x, y, *e); });
    return true;
  });
  // Every line an element covers, not only those where a chain is
  // anchored: a text stretched over three columns needs all three as wide
  // as the editor made them, or the document opens drawn otherwise than it
  // was saved. Ascending, so that each size is set at the end of the grid's
  // list.
  const auto set_sizes = [](ModelGridGridList& lines, const std::unordered_map<int32_t, double>& line_needs) {
    std::vector<std::pair<int32_t, double>> sorted(line_needs.begin(), line_needs.end());
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [index, need] : sorted)
      lines.set_size(index, need);
  };
  set_sizes(*m_ws.grid->h, needs.cols);
  set_sizes(*m_ws.grid->v, needs.rows);
  cells->foreach([this](int32_t x, int32_t y, const ElementPtr& head) {
    head->foreach([&](const ElementPtr& e) { e->layout_for(m_ws, x, y); });
    return true;
  });
}

void ModelLayout::may_updated(const CellPos& anchor)
{
  const bool outer = m_chain_edited;
  m_chain_edited = true;
  m_ws.update_layout(anchor);
  m_chain_edited = outer;
}

void ModelLayout::note_chain(const std::shared_ptr<ModelElementCells>& cells, const CellPos& pos, bool tmp)
{
  m_changed_chains.push_back({cells, cells.get(), pos, tmp});
  if (m_batches == 0)
    settle_chains();
}

void ModelLayout::forget_marks()
{
  m_marked_cols.clear();
  m_marked_rows.clear();
  m_fresh = FreshElements();
  m_fresh_unique = 0;
}

} // namespace velkaro
