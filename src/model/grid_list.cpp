#include "model/grid_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velkaro {
namespace {

// Truncates toward zero; values beyond the 32-bit range saturate and NaN
// gives 0, so that a far-away or broken position never overflows.
int32_t trunc_to_int32(double d)
{
  if (std::isnan(d))
    return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::trunc(d), lo, hi));
}

} // namespace

bool ModelGridGridList::binary_search(int32_t i, size_t& pos) const
{
  size_t low = 0;
  size_t high = m_list.size(); // one past the last candidate
  size_t mid = 0;
  while (low < high) {
    mid = (low + high - 1) / 2;
    const int32_t index = m_list[mid].index;
    if (index == i) {
      pos = mid;
      return true;
    }
    if (index < i)
      low = mid + 1;
    else
      high = mid;
  }
  pos = mid;
  return false;
}

double ModelGridGridList::get(int32_t i) const
{
  if (i < 0)
    return 0;
  if (static_cast<size_t>(i) < m_table.size())
    return m_table[static_cast<size_t>(i)];
  if (m_table.empty() && !m_list.empty() && !m_reads_only) {
    const auto lines = static_cast<uint64_t>(m_list.back().index) + 1;
    if (++m_gets >= lines / 8 + 16) {
      m_table.reserve(lines);
      for (int32_t k = 0; static_cast<uint64_t>(k) < lines; ++k)
        m_table.push_back(look_up(k));
      if (static_cast<size_t>(i) < m_table.size())
        return m_table[static_cast<size_t>(i)];
    }
  }
  return look_up(i);
}

void ModelGridGridList::prepare_reads() const
{
  settle();
  // A table of up to a million lines (8 MB); past that get() halves.
  constexpr uint64_t MAX_TABLE = uint64_t{1} << 20;
  if (m_table.empty() && !m_list.empty()) {
    const auto lines = static_cast<uint64_t>(m_list.back().index) + 1;
    if (lines <= MAX_TABLE) {
      m_table.reserve(lines);
      for (int32_t k = 0; static_cast<uint64_t>(k) < lines; ++k)
        m_table.push_back(look_up(k));
    }
  }
  m_reads_only = true;
}

double ModelGridGridList::look_up(int32_t i) const
{
  if (m_list.empty())
    return (static_cast<double>(i) + 1) * m_min_size;
  size_t m = 0;
  if (binary_search(i, m))
    return edge_at(m);
  const ModelGridGridData& e = m_list[m];
  if (e.index > i) {
    if (m == 0)
      return (static_cast<double>(i) + 1) * m_min_size;
    const ModelGridGridData& p = m_list[m - 1];
    return edge_at(m - 1) + m_min_size * (static_cast<double>(i) - p.index);
  }
  return edge_at(m) + m_min_size * (static_cast<double>(i) - e.index);
}

void ModelGridGridList::set(int32_t i, double edge)
{
  if (i < 0)
    return;
  changed();
  if (m_list.empty()) {
    m_list.push_back({i, edge});
    return;
  }
  size_t m = 0;
  if (binary_search(i, m)) {
    shift_pos(m + 1, edge - edge_at(m));
    m_list[m].edge = m >= m_pending_from ? edge - m_pending : edge;
    return;
  }
  const double d = edge - get(i);
  if (std::abs(d) <= TOLERANCE)
    return;
  const size_t at = m_list[m].index > i ? m : m + 1;
  shift_pos(at, d);
  insert_at(at, i, edge);
}

void ModelGridGridList::insert_at(size_t at, int32_t index, double edge)
{
  const bool moved = at >= m_pending_from;
  m_list.insert(m_list.begin() + static_cast<std::ptrdiff_t>(at), ModelGridGridData{index, moved ? edge - m_pending : edge});
  if (!moved && m_pending_from != NOTHING_PENDING)
    ++m_pending_from;
}

void ModelGridGridList::settle() const
{
  if (m_pending_from == NOTHING_PENDING)
    return;
  for (size_t k = m_pending_from; k < m_list.size(); ++k) {
    m_list[k].edge += m_pending;
    ++m_edges_moved;
  }
  m_pending_from = NOTHING_PENDING;
  m_pending = 0.0;
}

double ModelGridGridList::get_size(int32_t i) const
{
  return get(i) - get(line_before(i));
}

void ModelGridGridList::set_size(int32_t i, double size)
{
  if (i < 0)
    return;
  // Written so that NaN, too, becomes min_size.
  if (!(size >= m_min_size))
    size = m_min_size;
  set(i, get(i - 1) + size);
}

void ModelGridGridList::ins(int32_t i, int32_t count)
{
  if (i < 0 || count <= 0 || m_list.empty())
    return;
  changed();
  size_t m = 0;
  const bool found = binary_search(i, m);
  const size_t from = found || m_list[m].index > i ? m : m + 1;
  shift_index(from, count);
  shift_pos(from, count * m_min_size);
}

void ModelGridGridList::rm(int32_t i, int32_t count)
{
  if (i < 0 || m_list.empty())
    return;
  // One after the other: each line removed moves the later ones.
  for (int32_t k = 1; k < count; ++k)
    rm(i);
  if (m_list.empty())
    return;
  changed();
  size_t m = 0;
  if (binary_search(i, m)) {
    const double size = edge_at(m) - get(i - 1);
    shift_pos(m + 1, -size);
    shift_index(m + 1, -1);
    m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(m));
    if (m < m_pending_from && m_pending_from != NOTHING_PENDING)
      --m_pending_from;
    drop_empty_move();
    return;
  }
  const size_t from = m_list[m].index > i ? m : m + 1;
  shift_pos(from, -m_min_size);
  shift_index(from, -1);
}

int32_t ModelGridGridList::get_index(double pos) const
{
  if (m_list.empty())
    return trunc_to_int32(pos / m_min_size);
  for (size_t k = 0; k < m_list.size(); ++k) {
    const ModelGridGridData& q = m_list[k];
    if (!(pos < edge_at(k)))
      continue;
    const ModelGridGridData* p = k > 0 ? &m_list[k - 1] : nullptr;
    const double p_edge = p ? edge_at(k - 1) : 0.0;
    const double near_edge = p ? p_edge + (static_cast<double>(q.index) - p->index - 1) * m_min_size
                               : static_cast<double>(q.index) * m_min_size;
    if (pos >= near_edge)
      return q.index;
    // pos lies in the unlisted lines between p and q.
    const int64_t below = p ? p->index : -1;
    const int64_t lines = trunc_to_int32((pos - p_edge) / m_min_size);
    return static_cast<int32_t>(std::clamp<int64_t>(below + lines + 1, INT32_MIN, INT32_MAX));
  }
  const ModelGridGridData& l = m_list.back();
  return trunc_to_int32(l.index + (pos - edge_at(m_list.size() - 1)) / m_min_size + 1);
}

double ModelGridGridList::get_last() const
{
  return m_list.empty() ? 0 : edge_at(m_list.size() - 1);
}

void ModelGridGridList::shift_pos(size_t from, double delta)
{
  if (delta == 0.0)
    return;
  if (m_pending_from == NOTHING_PENDING) {
    m_pending_from = from;
    m_pending = delta;
    drop_empty_move();
    return;
  }
  if (from >= m_pending_from) {
    for (size_t k = m_pending_from; k < std::min(from, m_list.size()); ++k) {
      m_list[k].edge += m_pending;
      ++m_edges_moved;
    }
    m_pending_from = from;
    m_pending += delta;
    drop_empty_move();
    return;
  }
  // Before the pending move: the move starts at from now, the entries up to
  // its old start taken out of it, or (when more entries lie there than
  // after it) it is carried out and a new one starts at from. So sets in
  // descending order pass each entry once too.
  const size_t end = std::min(m_pending_from, m_list.size());
  if (end - from <= m_list.size() - end) {
    for (size_t k = from; k < end; ++k) {
      m_list[k].edge -= m_pending;
      ++m_edges_moved;
    }
    m_pending_from = from;
    m_pending += delta;
    return;
  }
  settle();
  m_pending_from = from;
  m_pending = delta;
}

void ModelGridGridList::drop_empty_move()
{
  // A move of no listed line: lines listed later take their edges as set.
  if (m_pending_from >= m_list.size()) {
    m_pending_from = NOTHING_PENDING;
    m_pending = 0.0;
  }
}

void ModelGridGridList::shift_index(size_t from, int32_t delta)
{
  for (size_t k = from; k < m_list.size(); ++k)
    m_list[k].index += delta;
}

} // namespace velkaro
