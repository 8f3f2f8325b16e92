// The covering index of the element cells: for every column and row the
// elements covering it, and for every element of a chain where it stands.
// Built from the chains on first use, then mended by each change the map is
// told of, so that no edit walks the whole document.

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/element_cells.h"
#include "model/exp_stack.h"
#include "model/neighbour_memo.h"

namespace velkaro {
namespace {

// The lines lo..hi an element covers along one axis, from its anchor line
// and its extension, kept inside the 32-bit range.
void span_of(int32_t anchor, int32_t extension, int64_t& lo, int64_t& hi)
{
  const int64_t far = int64_t{anchor} + extension;
  lo = std::max<int64_t>(std::min<int64_t>(anchor, far), std::numeric_limits<int32_t>::min());
  hi = std::min<int64_t>(std::max<int64_t>(anchor, far), std::numeric_limits<int32_t>::max());
}

// A line of at most this many entries loses an element at once; a longer
// one marks it gone.
constexpr size_t SHORT_LINE = 32;

// A number no index has had before: the epoch of an index built anew.
uint64_t new_epoch()
{
  static std::atomic<uint64_t> last{0};
  return ++last;
}

// A cell as one key.
int64_t tail_key(int32_t x, int32_t y)
{
  return (int64_t{y} << 32) | static_cast<uint32_t>(x);
}

// Changes told in detail: updated() calls made meanwhile keep the index.
class Known {
public:
  explicit Known(int& depth) : m_depth(depth) { ++m_depth; }
  ~Known() { --m_depth; }
  Known(const Known&) = delete;
  Known& operator=(const Known&) = delete;

private:
  int& m_depth;
};

} // namespace

bool ModelElementCells::before(const Placed* a, const Placed* b)
{
  if (a->anchor.y != b->anchor.y)
    return a->anchor.y < b->anchor.y;
  if (a->anchor.x != b->anchor.x)
    return a->anchor.x < b->anchor.x;
  return a->index < b->index;
}

void ModelElementCells::updated()
{
  m_expanded.reset();
  m_part.reset();
  if (m_known)
    return;
  drop_index();
  m_moved.clear();
  m_moved_all = true;
}

void ModelElementCells::clear()
{
  ModelCells<ModelElement>::clear();
  m_expanded.reset();
  m_part.reset();
  drop_index();
  m_moved.clear();
  m_moved_all = false;
  m_source.reset();
  m_filled.clear();
}

// --- building and mending ---------------------------------------------------

void ModelElementCells::drop_index() const
{
  m_counted.clear();
  m_tails.clear();
  m_indexed = false;
  m_covered = 0;
  m_cols.clear();
  m_rows_cover.clear();
  m_gone_at.clear();
  m_graves.clear();
  m_placed.clear();
  m_spare.clear();
  m_epoch = new_epoch();
}

void ModelElementCells::ensure_index() const
{
  if (m_indexed)
    return;
  drop_index();
  m_indexed = true;
  // Visiting the chains in the index's own order appends every element at
  // the end of each of its lines.
  for (const auto& [y, row] : m_rows)
    for (const auto& [x, head] : row) {
      int32_t index = 0;
      for (ModelElement* e = head.get(); e; e = e->m_next.get())
        index_elm(*e, {x, y}, index++);
    }
}

void ModelElementCells::add_to_lines(Placed* p) const
{
  if (!p->measured)
    p->stamp = ++m_stamps;
  const auto add = [this, p](Line& line, double need) {
    ++m_index_work;
    if (line.elms.empty() || before(line.elms.back(), p))
      line.elms.push_back(p);
    else
      line.late.push_back(p);
    join_needs(line, *p, need);
  };
  // The lines of a long element one after the other: each found or made
  // from where the last one stands.
  const auto add_along = [&add](Lines& lines, int64_t lo, int64_t hi, double need) {
    auto at = lines.lower_bound(static_cast<int32_t>(lo));
    for (int64_t i = lo; i <= hi; ++i) {
      const auto index = static_cast<int32_t>(i);
      if (at == lines.end() || at->first != index)
        at = lines.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(index), std::forward_as_tuple());
      add(at->second, need);
      ++at;
    }
  };
  int64_t lo, hi;
  span_of(p->anchor.x, p->dh, lo, hi);
  const int64_t cells = hi - lo + 1;
  add_along(m_cols, lo, hi, p->need_w);
  span_of(p->anchor.y, p->dv, lo, hi);
  add_along(m_rows_cover, lo, hi, p->need_h);
  m_covered += cells * (hi - lo + 1);
}

std::vector<ModelElementCells::Placed*>& ModelElementCells::sorted(Line& line) const
{
  if (2 * line.gone > line.elms.size() + line.late.size())
    compact(line);
  if (line.late.empty())
    return line.elms;
  m_index_work += line.elms.size() + line.late.size();
  // A chain stored whole before the last cell of a line comes in its own
  // order: checked in one pass, not sorted again.
  if (!std::is_sorted(line.late.begin(), line.late.end(), before))
    std::sort(line.late.begin(), line.late.end(), before);
  // A few are put in place, each after what the line holds of its order,
  // as a merge would: no new list for one element that came.
  constexpr size_t FEW_LATE = 4;
  if (line.late.size() <= FEW_LATE) {
    for (Placed* p : line.late)
      line.elms.insert(std::upper_bound(line.elms.begin(), line.elms.end(), p, before), p);
    line.late.clear();
    return line.elms;
  }
  std::vector<Placed*> merged;
  merged.reserve(line.elms.size() + line.late.size());
  std::merge(line.elms.begin(), line.elms.end(), line.late.begin(), line.late.end(), std::back_inserter(merged),
             before);
  line.elms = std::move(merged);
  line.late.clear();
  return line.elms;
}

void ModelElementCells::compact(Line& line) const
{
  if (line.gone == 0)
    return;
  m_index_work += line.elms.size() + line.late.size();
  std::vector<Placed*>& released = m_scratch.released;
  released.clear();
  const auto drop = [&released](Placed* p) {
    if (!p->gone)
      return false;
    if (--p->held == 0)
      released.push_back(p);
    return true;
  };
  std::erase_if(line.elms, drop);
  std::erase_if(line.late, drop);
  line.gone = 0;
  for (Placed* p : released) {
    if (p->gone_next)
      p->gone_next->gone_prev = p->gone_prev;
    if (p->gone_prev)
      p->gone_prev->gone_next = p->gone_next;
    else if (p->gone_next)
      m_gone_at[tail_key(p->anchor.x, p->anchor.y)] = p->gone_next;
    else
      m_gone_at.erase(tail_key(p->anchor.x, p->anchor.y));
    // Its node joins the spare ones; the last grave takes its place in
    // the list.
    const size_t grave = p->grave;
    m_spare.push_back(std::move(m_graves[grave]));
    if (grave + 1 != m_graves.size()) {
      m_graves[grave] = std::move(m_graves.back());
      m_graves[grave].mapped().grave = grave;
    }
    m_graves.pop_back();
  }
}

void ModelElementCells::compact_lines_of(const std::vector<const Placed*>& gone) const
{
  // The lines first: compacting one may release an element of the list.
  std::vector<Line*> lines;
  const auto holding = [&lines](Lines& all, int32_t anchor, int32_t extension) {
    int64_t lo, hi;
    span_of(anchor, extension, lo, hi);
    for (auto it = all.lower_bound(static_cast<int32_t>(lo)); it != all.end() && it->first <= hi; ++it)
      if (it->second.gone > 0)
        lines.push_back(&it->second);
  };
  for (const Placed* p : gone) {
    holding(m_cols, p->anchor.x, p->dh);
    holding(m_rows_cover, p->anchor.y, p->dv);
  }
  for (Line* line : lines)
    compact(*line);
}

void ModelElementCells::compact_gone(int64_t key) const
{
  const auto at = m_gone_at.find(key);
  if (at == m_gone_at.end())
    return;
  std::vector<const Placed*> gone;
  for (const Placed* p = at->second; p; p = p->gone_next)
    gone.push_back(p);
  compact_lines_of(gone);
}

void ModelElementCells::compact_all_gone() const
{
  // Every gone element waits in m_graves until its lines let it go.
  if (m_graves.empty())
    return;
  // A few: the lines of each. Many (a column of thousands of cells just
  // emptied): the lines themselves, each once, rather than a long line met
  // again for every element it holds; there are then fewer lines than
  // sixteen times the elements gone.
  if (16 * m_graves.size() < m_cols.size() + m_rows_cover.size()) {
    std::vector<const Placed*> gone;
    gone.reserve(m_graves.size());
    for (const auto& node : m_graves)
      gone.push_back(&node.mapped());
    compact_lines_of(gone);
    return;
  }
  for (Lines* all : {&m_cols, &m_rows_cover})
    for (auto& [index, line] : *all)
      if (line.gone > 0)
        compact(line);
}

bool ModelElementCells::remove_from_lines(Placed* p) const
{
  // What waits in a line for p stops counting with p's stamp.
  if (p->measured)
    leave_needs(*p);
  p->measured = false;
  p->stamp = ++m_stamps;
  const auto take = [this, p](Lines& lines, int64_t lo, int64_t hi) {
    for (int64_t i = lo; i <= hi; ++i) {
      const auto it = lines.find(static_cast<int32_t>(i));
      if (it == lines.end())
        continue;
      Line& line = it->second;
      const size_t total = line.elms.size() + line.late.size();
      const size_t standing = total - line.gone;
      if (total > SHORT_LINE && standing > 1) {
        ++m_index_work;
        ++line.gone;
        ++p->held;
        continue;
      }
      // The last one standing takes what is gone along with the line.
      if (standing <= 1)
        compact(line);
      // Looked up among the sorted ones first: a line taking elements
      // (late) while losing others, as a paste over a long column does, is
      // then not merged for every removal.
      auto at = std::lower_bound(line.elms.begin(), line.elms.end(), p, before);
      if (at == line.elms.end() || *at != p) {
        auto& elms = sorted(line);
        at = std::lower_bound(elms.begin(), elms.end(), p, before);
        if (at == elms.end() || *at != p)
          at = std::find(elms.begin(), elms.end(), p);
      }
      if (at != line.elms.end()) {
        // Every element after it shifts one place down.
        m_index_work += static_cast<uint64_t>(line.elms.end() - at);
        line.elms.erase(at);
      }
      if (line.elms.empty() && line.late.empty())
        lines.erase(it);
    }
  };
  int64_t lo, hi;
  span_of(p->anchor.x, p->dh, lo, hi);
  take(m_cols, lo, hi);
  const int64_t cells = hi - lo + 1;
  span_of(p->anchor.y, p->dv, lo, hi);
  take(m_rows_cover, lo, hi);
  m_covered -= cells * (hi - lo + 1);
  if (p->held == 0)
    return false;
  p->gone = true;
  // At the head of its cell's list.
  const auto [head, first] = m_gone_at.try_emplace(tail_key(p->anchor.x, p->anchor.y), p);
  if (!first) {
    p->gone_next = head->second;
    head->second->gone_prev = p;
    head->second = p;
  }
  return true;
}

void ModelElementCells::release(std::unordered_map<const ModelElement*, Placed>::iterator it, bool held) const
{
  if (!held) {
    spare(it);
    return;
  }
  // Extracted, the entry keeps its address for the lines that hold it.
  it->second.grave = m_graves.size();
  it->second.indexed = false;
  m_graves.push_back(m_placed.extract(it));
}

void ModelElementCells::spare(std::unordered_map<const ModelElement*, Placed>::iterator it) const
{
  it->second.indexed = false;
  m_spare.push_back(m_placed.extract(it));
}

ModelElementCells::Placed* ModelElementCells::placed_of(const ModelElement& elm) const
{
  if (!m_indexed || elm.m_index_epoch != m_epoch || !elm.m_index_entry)
    return nullptr;
  auto* p = static_cast<Placed*>(elm.m_index_entry);
  return p->indexed && p->elm == &elm ? p : nullptr;
}

int64_t ModelElementCells::get_covered() const
{
  ensure_index();
  return m_covered;
}

CellRange ModelElementCells::get_covered_range() const
{
  ensure_index();
  // Every element stands in the lines it covers, its anchor's among them.
  if (m_cols.empty() || m_rows_cover.empty())
    return CellRange{{0, 0}, {0, 0}};
  return CellRange{{m_cols.begin()->first, m_rows_cover.begin()->first},
                   {m_cols.rbegin()->first, m_rows_cover.rbegin()->first}};
}

void ModelElementCells::index_elm(ModelElement& elm, const CellPos& anchor, int32_t index) const
{
  // By the hash, which holds whatever the element's note says: the
  // insertion below touches the same bucket anyway.
  if (m_placed.contains(&elm))
    unindex(elm);
  Placed* p = nullptr;
  if (m_spare.empty()) {
    p = &m_placed[&elm];
  } else {
    auto node = std::move(m_spare.back());
    m_spare.pop_back();
    node.key() = &elm;
    p = &m_placed.insert(std::move(node)).position->second;
  }
  // Unmeasured, it takes a stamp of its own in add_to_lines(): what
  // still waits for the entry's former element does not stand for it.
  *p = {{}, &elm, anchor, index, elm.dh, elm.dv};
  p->indexed = true;
  elm.m_index_entry = p;
  elm.m_index_epoch = m_epoch;
  add_to_lines(p);
}

void ModelElementCells::unindex(const ModelElement& elm) const
{
  const auto it = m_placed.find(&elm);
  if (it == m_placed.end())
    return;
  release(it, remove_from_lines(&it->second));
}

void ModelElementCells::unindex_all(const std::vector<const ModelElement*>& elms) const
{
  if (elms.size() < 8) {
    for (const ModelElement* e : elms)
      unindex(*e);
    return;
  }
  // Many elements, often of one line (a cell of thousands): each line they
  // cover is rid of them in one pass, not one pass per element.
  std::unordered_set<const Placed*> gone;
  std::set<std::pair<int, int32_t>> lines;
  for (const ModelElement* e : elms) {
    const auto it = m_placed.find(e);
    if (it == m_placed.end())
      continue;
    Placed* p = &it->second;
    if (p->measured)
      leave_needs(*p);
    p->measured = false;
    p->stamp = ++m_stamps;
    gone.insert(p);
    int64_t lo, hi;
    span_of(p->anchor.x, p->dh, lo, hi);
    const int64_t cells = hi - lo + 1;
    for (int64_t x = lo; x <= hi; ++x)
      lines.insert({0, static_cast<int32_t>(x)});
    span_of(p->anchor.y, p->dv, lo, hi);
    for (int64_t y = lo; y <= hi; ++y)
      lines.insert({1, static_cast<int32_t>(y)});
    m_covered -= cells * (hi - lo + 1);
  }
  for (const auto& [axis, index] : lines) {
    Lines& all = axis == 0 ? m_cols : m_rows_cover;
    const auto it = all.find(index);
    if (it == all.end())
      continue;
    compact(it->second);
    std::erase_if(sorted(it->second), [&gone](const Placed* p) { return gone.contains(p); });
    if (it->second.elms.empty())
      all.erase(it);
  }
  for (const Placed* p : gone)
    spare(m_placed.find(p->elm));
}

void ModelElementCells::reindex_cell(int32_t x, int32_t y) const
{
  m_counted.erase(tail_key(x, y));
  if (!m_indexed)
    return;
  // The lists are kept between calls: a column of thousands of cells
  // changed one after the other allocates none of them each time.
  // What the index holds for the cell: contiguous in its lines.
  std::vector<Placed*>& old = m_scratch.old;
  old.clear();
  if (Line* line = anchor_line(x, y)) {
    const Placed probe{{}, nullptr, {x, y}, std::numeric_limits<int32_t>::min(), 0, 0};
    const auto& elms = sorted(*line);
    for (auto it = std::lower_bound(elms.begin(), elms.end(), &probe, before);
         it != elms.end() && (*it)->anchor == CellPos{x, y}; ++it)
      if (!(*it)->gone)
        old.push_back(*it);
  }
  // The chain as it now stands.
  std::vector<ModelElement*>& chain = m_scratch.chain;
  chain.clear();
  if (const auto row = m_rows.find(y); row != m_rows.end())
    if (const auto cell = row->second.find(x); cell != row->second.end())
      for (ModelElement* e = cell->second.get(); e; e = e->m_next.get())
        chain.push_back(e);
  m_index_work += old.size() + chain.size();
  std::vector<const ModelElement*>& dropped = m_scratch.dropped;
  dropped.clear();
  if (chain.empty()) {
    // The cell was emptied: all it held leaves.
    for (const Placed* p : old)
      dropped.push_back(p->elm);
    unindex_all(dropped);
    return;
  }
  // The number of an element in the chain, -1 when it is not there: a
  // short chain is searched, a long one mapped once.
  constexpr size_t SHORT_CHAIN = 16;
  std::unordered_map<const ModelElement*, int32_t> number;
  if (chain.size() > SHORT_CHAIN) {
    number.reserve(chain.size());
    for (size_t i = 0; i < chain.size(); ++i)
      number.emplace(chain[i], static_cast<int32_t>(i));
  }
  const auto number_of = [&chain, &number](const ModelElement* e) {
    if (chain.size() > SHORT_CHAIN) {
      const auto it = number.find(e);
      return it == number.end() ? -1 : it->second;
    }
    const auto it = std::find(chain.begin(), chain.end(), e);
    return it == chain.end() ? -1 : static_cast<int32_t>(it - chain.begin());
  };
  // Elements that stay keep their places in the lines as long as they keep
  // their order and extension; the others are taken out and put back.
  int32_t last = -1;
  // One that leaves may stay marked gone in a long line, where one staying
  // that took its number would be out of order with it: those staying whose
  // numbers change are put back too, rather than the long line walked whole.
  const bool leaving =
      std::any_of(old.begin(), old.end(), [&number_of](const Placed* p) { return number_of(p->elm) < 0; });
  for (Placed* p : old) {
    const int32_t n = number_of(p->elm);
    if (n < 0 || n < last || p->dh != p->elm->dh || p->dv != p->elm->dv || (leaving && n != p->index)) {
      dropped.push_back(p->elm);
      continue;
    }
    last = n;
  }
  unindex_all(dropped);
  // Each element of the chain as the index holds it at this cell, or null;
  // looked up once.
  std::vector<Placed*>& here = m_scratch.here;
  here.assign(chain.size(), nullptr);
  bool renumbered = false;
  for (size_t i = 0; i < chain.size(); ++i) {
    Placed* p = placed_of(*chain[i]);
    if (p && p->anchor == CellPos{x, y}) {
      here[i] = p;
      renumbered = renumbered || p->index != static_cast<int32_t>(i);
    }
  }
  // What is gone from the cell must leave the lines before those staying
  // take new numbers, which could put them out of order with it.
  if (renumbered)
    compact_gone(tail_key(x, y));
  for (size_t i = 0; i < chain.size(); ++i)
    if (here[i])
      here[i]->index = static_cast<int32_t>(i);
  for (size_t i = 0; i < chain.size(); ++i)
    if (!here[i])
      index_elm(*chain[i], {x, y}, static_cast<int32_t>(i));
}

void ModelElementCells::set(int32_t x, int32_t y, ElementPtr value)
{
  {
    const Known known(m_known);
    ModelCells<ModelElement>::set(x, y, std::move(value));
  }
  reindex_cell(x, y);
}

void ModelElementCells::set_appended(int32_t x, int32_t y, const ModelElement& elm)
{
  {
    const Known known(m_known);
    updated();
  }
  if (const auto counted = m_counted.find(tail_key(x, y)); counted != m_counted.end())
    counted->second += counts_in_cell(elm) ? 1 : 0;
  if (!m_indexed)
    return;
  // It follows the element before it in the chain, which the index knows.
  const Placed* prev = elm.m_prev ? placed_of(*elm.m_prev) : nullptr;
  int32_t index = 0;
  if (prev && prev->anchor == CellPos{x, y})
    index = prev->index + 1;
  else if (const Placed* last = last_placed(x, y))
    index = last->index + 1;
  index_elm(const_cast<ModelElement&>(elm), {x, y}, index);
  m_tails[tail_key(x, y)] = &elm;
}

void ModelElementCells::set_removed_last(int32_t x, int32_t y, const ModelElement& elm, const ModelElement& last)
{
  {
    const Known known(m_known);
    updated();
  }
  const int64_t key = tail_key(x, y);
  if (const auto counted = m_counted.find(key); counted != m_counted.end())
    counted->second -= counts_in_cell(elm) ? 1 : 0;
  if (!m_indexed) {
    m_tails.erase(key);
    return;
  }
  m_tails[key] = &last;
  // Those staying keep their numbers and their order: as reindex_cell()
  // leaves them, with elm alone gone.
  ++m_index_work;
  unindex(elm);
}

ModelElementCells::Line* ModelElementCells::anchor_line(int32_t x, int32_t y) const
{
  const auto col = m_cols.find(x);
  const auto row = m_rows_cover.find(y);
  if (col == m_cols.end() || row == m_rows_cover.end())
    return nullptr;
  const auto count = [](const Line& line) { return line.elms.size() + line.late.size(); };
  return count(row->second) <= count(col->second) ? &row->second : &col->second;
}

const ModelElementCells::Placed* ModelElementCells::last_placed(int32_t x, int32_t y) const
{
  // The cell's elements stand together in its lines, in chain order.
  Line* line = anchor_line(x, y);
  if (!line)
    return nullptr;
  const Placed probe{{}, nullptr, {x, y}, std::numeric_limits<int32_t>::max(), 0, 0};
  const auto& elms = sorted(*line);
  for (auto after = std::upper_bound(elms.begin(), elms.end(), &probe, before);
       after != elms.begin() && (*std::prev(after))->anchor == CellPos{x, y}; --after)
    if (!(*std::prev(after))->gone)
      return *std::prev(after);
  return nullptr;
}

ModelElementCells::ElementPtr ModelElementCells::last_at(int32_t x, int32_t y) const
{
  const ElementPtr head = get(x, y);
  if (!head)
    return nullptr;
  ensure_index();
  // The last element found before, while the index places it there and
  // nothing follows it: the index knows where each element stands, and a
  // chain has one element without a next.
  const int64_t key = tail_key(x, y);
  if (const auto known = m_tails.find(key); known != m_tails.end())
    if (const auto p = m_placed.find(known->second);
        p != m_placed.end() && p->second.anchor == CellPos{x, y} && !p->second.elm->m_next)
      return p->second.elm->shared_from_this();
  const Placed* last = last_placed(x, y);
  const ElementPtr tail = last && !last->elm->m_next ? last->elm->shared_from_this() : head->get_last();
  m_tails[key] = tail.get();
  return tail;
}

ModelElementCells::ElementPtr ModelElementCells::remove(int32_t x, int32_t y)
{
  ElementPtr head;
  {
    const Known known(m_known);
    head = ModelCells<ModelElement>::remove(x, y);
  }
  if (head)
    reindex_cell(x, y);
  return head;
}

void ModelElementCells::respan(const ModelElement& elm)
{
  const Placed* found = placed_of(elm);
  if (!found)
    return;
  const Placed p = *found;
  if (p.dh == elm.dh && p.dv == elm.dv)
    return;
  unindex(elm);
  index_elm(*p.elm, p.anchor, p.index);
}

// --- line operations --------------------------------------------------------

std::vector<ModelElementCells::Placed*> ModelElementCells::covering_lines(CellDir dir, int64_t lo,
                                                                          int64_t hi) const
{
  Lines& lines = dir == CellDir::h ? m_cols : m_rows_cover;
  std::vector<Placed*> found;
  std::unordered_set<const Placed*> seen;
  const int64_t from = std::max<int64_t>(lo, std::numeric_limits<int32_t>::min());
  for (auto it = lines.lower_bound(static_cast<int32_t>(from)); it != lines.end() && it->first <= hi;
       ++it)
    for (Placed* p : sorted(it->second))
      if (!p->gone && seen.insert(p).second)
        found.push_back(p);
  return found;
}

namespace {

int32_t clamp32(int64_t v)
{
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

void ModelElementCells::shift_anchors(CellDir dir, int64_t from, int32_t delta)
{
  // Every indexed element covers the line of its anchor: met there, each
  // is taken once, from the index's own entries rather than looked up one
  // by one (on a diagram of thousands of elements right of a column, the
  // lookups were most of what opening or closing it cost). Gone ones are
  // out of the index already. The lines are walked against the shift, so
  // that no element is met again at the line its anchor moved to.
  const bool h = dir == CellDir::h;
  NeighbourMemo::reordered();
  Lines& lines = h ? m_cols : m_rows_cover;
  const auto shift_line = [this, h, delta](int32_t line, Line& held) {
    const auto shift = [&](Placed* p) {
      int32_t& anchor = h ? p->anchor.x : p->anchor.y;
      if (p->gone || anchor != line)
        return;
      ++m_index_work;
      anchor += delta;
      // Its pos follows at once: update_moved_pos() would give it this
      // anchor, after a second lookup and a counted reference each.
      p->elm->pos = p->anchor;
    };
    for (Placed* p : held.elms)
      shift(p);
    for (Placed* p : held.late)
      shift(p);
  };
  const auto first = lines.lower_bound(clamp32(from));
  if (delta > 0) {
    for (auto it = lines.end(); it != first;) {
      --it;
      shift_line(it->first, it->second);
    }
  } else {
    for (auto it = first; it != lines.end(); ++it)
      shift_line(it->first, it->second);
  }
}

void ModelElementCells::shift_lines(CellDir dir, int32_t index, int64_t first_moved,
                                    int32_t delta) const
{
  Lines& lines = dir == CellDir::h ? m_cols : m_rows_cover;
  Lines moved;
  for (auto it = lines.lower_bound(index); it != lines.end();) {
    if (it->first >= first_moved)
      moved.emplace(clamp32(int64_t{it->first} + delta), std::move(it->second));
    it = lines.erase(it);
  }
  for (auto& [i, line] : moved)
    lines.insert_or_assign(i, std::move(line));
}

void ModelElementCells::line_op(CellDir dir, int32_t index, int32_t count,
                                const std::function<void()>& op)
{
  if (dir == CellDir::hv || count == 0) {
    op();
    return;
  }
  touch_all();
  ensure_index();
  m_counted.clear();
  // The lines move and the anchors shift: nothing gone may stay behind.
  compact_all_gone();
  const bool removing = count < 0;
  const int32_t n = removing ? -count : count;
  const int32_t delta = removing ? -n : n;
  // Lines that move: from index on when opening, from index + n on when
  // closing index .. index + n - 1.
  const int64_t first_moved = removing ? int64_t{index} + n : index;
  // The elements at the edges of the change, which may stretch across it,
  // leave the index and come back afterwards; all others either stay or
  // move whole, keeping their order in every line.
  struct Taken {
    ElementPtr elm;
    CellPos anchor;
    int32_t index;
  };
  std::vector<Taken> taken;
  // Closing lines: only what covers them may shrink; what covers a line
  // beside them keeps its span and its order.
  const auto edges =
      removing ? covering_lines(dir, index, first_moved - 1) : covering_lines(dir, int64_t{index} - 1, index);
  for (Placed* p : edges) {
    // Opening a line: only what covers both sides of it may stretch; what
    // ends before it stays, what starts at it moves whole.
    if (!removing) {
      int64_t lo, hi;
      span_of(dir == CellDir::h ? p->anchor.x : p->anchor.y, dir == CellDir::h ? p->dh : p->dv, lo, hi);
      if (lo >= index || hi < index)
        continue;
    }
    taken.push_back({p->elm->shared_from_this(), p->anchor, p->index});
  }
  {
    std::vector<const ModelElement*> elms;
    elms.reserve(taken.size());
    for (const auto& t : taken)
      elms.push_back(t.elm.get());
    unindex_all(elms);
  }
  {
    const Known known(m_known);
    op();
  }
  shift_anchors(dir, first_moved, delta);
  shift_lines(dir, index, first_moved, delta);
  // Those anchored on a removed line are gone; the others come back where
  // they now stand.
  for (const auto& t : taken) {
    CellPos anchor = t.anchor;
    const int32_t at = dir == CellDir::h ? anchor.x : anchor.y;
    if (removing && at >= index && at < first_moved)
      continue;
    if (at >= first_moved)
      (dir == CellDir::h ? anchor.x : anchor.y) += delta;
    index_elm(*t.elm, anchor, t.index);
    if (anchor != t.anchor)
      m_moved.push_back(t.elm);
  }
}

void ModelElementCells::insert_row(int32_t index, int32_t count, const CellFunc& moved)
{
  line_op(CellDir::v, index, count, [&] { ModelCells<ModelElement>::insert_row(index, count, moved); });
}

void ModelElementCells::insert_col(int32_t index, int32_t count, const CellFunc& moved)
{
  line_op(CellDir::h, index, count, [&] { ModelCells<ModelElement>::insert_col(index, count, moved); });
}

void ModelElementCells::remove_row(int32_t index, int32_t count, const CellFunc& removed,
                                   const CellFunc& moved)
{
  line_op(CellDir::v, index, -count,
          [&] { ModelCells<ModelElement>::remove_row(index, count, removed, moved); });
}

void ModelElementCells::remove_col(int32_t index, int32_t count, const CellFunc& removed,
                                   const CellFunc& moved)
{
  line_op(CellDir::h, index, -count,
          [&] { ModelCells<ModelElement>::remove_col(index, count, removed, moved); });
}

void ModelElementCells::update_moved_pos()
{
  if (m_moved_all || !m_indexed) {
    update_pos();
    return;
  }
  NeighbourMemo::reordered();
  for (const auto& e : m_moved)
    if (const Placed* p = placed_of(*e))
      e->pos = p->anchor;
  m_moved.clear();
}

// --- lookups ----------------------------------------------------------------

std::shared_ptr<ModelExpStack> ModelElementCells::stack_at(int32_t x, int32_t y) const
{
  if (m_source)
    fill_covering(x, y);
  ensure_index();
  const auto col = m_cols.find(x);
  const auto row = m_rows_cover.find(y);
  if (col == m_cols.end() || row == m_rows_cover.end())
    return nullptr;
  // The shorter of the two lines holds every element covering the cell;
  // only that one is brought in order.
  const auto count = [](const Line& line) { return line.elms.size() + line.late.size(); };
  const bool by_row = count(row->second) <= count(col->second);
  std::shared_ptr<ModelExpStack> stack;
  for (const Placed* p : sorted(by_row ? row->second : col->second)) {
    if (p->gone)
      continue;
    int64_t lo, hi;
    if (by_row)
      span_of(p->anchor.x, p->dh, lo, hi);
    else
      span_of(p->anchor.y, p->dv, lo, hi);
    const int32_t across = by_row ? x : y;
    if (across < lo || across > hi)
      continue;
    if (!stack)
      stack = ModelExpStack::create();
    stack->add(p->elm->shared_from_this());
  }
  return stack;
}

ModelElementCells::Line* ModelElementCells::indexed_line(CellDir dir, int32_t index) const
{
  if (m_source)
    fill_line(dir, index);
  ensure_index();
  Lines& lines = dir == CellDir::h ? m_cols : m_rows_cover;
  const auto line = lines.find(index);
  if (line == lines.end())
    return nullptr;
  (void)sorted(line->second);
  return &line->second;
}

std::vector<ModelElementCells::Met> ModelElementCells::covering(CellDir dir, int32_t index) const
{
  std::vector<Met> found;
  if (dir == CellDir::hv)
    return found;
  const Line* line = indexed_line(dir, index);
  if (!line)
    return found;
  for (const Placed* p : line->elms) {
    if (p->gone)
      continue;
    int64_t lo, hi;
    if (dir == CellDir::h) {
      span_of(p->anchor.y, p->dv, lo, hi);
      found.push_back({p->elm->shared_from_this(), index, static_cast<int32_t>(lo)});
    } else {
      span_of(p->anchor.x, p->dh, lo, hi);
      found.push_back({p->elm->shared_from_this(), static_cast<int32_t>(lo), index});
    }
  }
  // A walk along the line meets the elements cell by cell, and those of one
  // cell in the index's order: already so when none reaches back before
  // its anchor, which is the usual case, not sorted again.
  const auto by_walk = [dir](const Met& a, const Met& b) { return dir == CellDir::h ? a.y < b.y : a.x < b.x; };
  if (!std::is_sorted(found.begin(), found.end(), by_walk))
    std::stable_sort(found.begin(), found.end(), by_walk);
  return found;
}

bool ModelElementCells::covered_from(CellDir dir, int32_t index, int32_t first) const
{
  const Line* line = indexed_line(dir, index);
  if (!line)
    return false;
  return std::any_of(line->elms.begin(), line->elms.end(), [dir, first](const Placed* p) {
    return !p->gone && (dir == CellDir::h ? p->anchor.x : p->anchor.y) >= first;
  });
}

ModelElementCells::ElementPtr ModelElementCells::element_at(const ModelElementElmPos& at) const
{
  if (!m_chains.empty()) {
    const auto it = m_chains.find((int64_t{at.v} << 32) | static_cast<uint32_t>(at.h));
    if (it == m_chains.end() || at.index < 0 || static_cast<size_t>(at.index) >= it->second.size())
      return nullptr;
    return it->second[static_cast<size_t>(at.index)];
  }
  const ElementPtr head = get(at.h, at.v);
  return head ? head->nth(at.index) : nullptr;
}

std::optional<ModelElementElmPos> ModelElementCells::find(const ModelElement& elm) const
{
  ensure_index();
  const Placed* p = placed_of(elm);
  if (!p)
    return std::nullopt;
  return ModelElementElmPos{p->anchor.x, p->anchor.y, p->index};
}

CellPos ModelElementCells::get_pos(const ElementPtr& target) const
{
  if (!target)
    return {-1, -1};
  ensure_index();
  if (const Placed* p = placed_of(*target)) {
    return p->anchor;
  } else if (!placed_of(*target->get_first())) {
    // Not in any chain of this map (every stored head is in the index).
    return {-1, -1};
  }
  if (target->pos.get_is_valid()) {
    const ElementPtr head = get(target->pos.x, target->pos.y);
    if (head && head->has_elm(*target))
      return target->pos;
  }
  return ModelCells<ModelElement>::get_pos(target->get_first());
}

} // namespace velkaro
