#include "cls/route/segment_layouter.h"

#include <algorithm>
#include <iterator>
#include <atomic>
#include <optional>
#include <unordered_map>

#include "cls/route/element_rects.h"
#include "cls/route/related_segments.h"
#include "cls/route/segment.h"
#include "common/check.h"
#include "common/parallel_for.h"
#include "model/grid.h"

namespace velkaro {

namespace {

// A segment asked to be laid out again is asked because something its
// layout reads changed: it no longer stands for a renewed one.
void set_laid_out(ClsSegment& seg, bool value)
{
  seg.is_laid_out = value;
  if (!value)
    seg.renewed = false;
}

// Counted from any thread that lays out (an export draws on several).
std::atomic<uint64_t> g_looked_at{0};

} // namespace

std::shared_ptr<ClsSegmentLayouter> ClsSegmentLayouter::create(
    const std::shared_ptr<ModelGrid>& grid)
{
  VK_CHECK_VAL(grid != nullptr, nullptr);
  return std::make_shared<ClsSegmentLayouter>(grid);
}

ClsSegmentLayouter::ClsSegmentLayouter(const std::shared_ptr<ModelGrid>& grid) : m_grid(grid) {}

ClsSegmentLayouter::~ClsSegmentLayouter()
{
  for (const SegmentPtr& s : m_segments)
    if (s->m_layouter == this)
      s->m_layouter = nullptr;
}

uint64_t ClsSegmentLayouter::line_key(const ClsSegment& seg)
{
  const auto across = static_cast<uint32_t>(seg.get_cell_pos_orth());
  return (uint64_t{seg.get_hv() == CellDir::v} << 32) | across;
}

uint64_t ClsSegmentLayouter::get_segments_looked_at() { return g_looked_at.load(std::memory_order_relaxed); }

std::optional<ClsSegmentLayouter::Place> ClsSegmentLayouter::place_of(const ClsSegment& seg) const
{
  g_looked_at.fetch_add(1, std::memory_order_relaxed);
  if (seg.m_layouter == this)
    return Place{seg.m_layouter_index, seg.m_layouter_rank};
  if (m_borrowed.empty())
    return std::nullopt;
  const auto it = m_borrowed.find(&seg);
  if (it == m_borrowed.end())
    return std::nullopt;
  return it->second;
}

void ClsSegmentLayouter::set_place(ClsSegment& seg, const Place& place)
{
  // Once in the table, a segment stays there until it leaves the set.
  const bool own = seg.m_layouter == this ||
                   (seg.m_layouter == nullptr && (m_borrowed.empty() || !m_borrowed.count(&seg)));
  if (own) {
    VK_CHECK(place.index <= UINT32_MAX);
    seg.m_layouter = this;
    seg.m_layouter_index = static_cast<uint32_t>(place.index);
    seg.m_layouter_rank = place.rank;
  } else {
    m_borrowed[&seg] = place;
  }
}

void ClsSegmentLayouter::drop_place(ClsSegment& seg)
{
  if (seg.m_layouter == this)
    seg.m_layouter = nullptr;
  else
    m_borrowed.erase(&seg);
}

const ClsSegmentLayouter::SegmentPtr& ClsSegmentLayouter::held(const ClsSegment& seg) const
{
  const size_t i = seg.m_layouter == this ? seg.m_layouter_index : m_borrowed.at(&seg).index;
  return m_segments[i];
}

std::optional<size_t> ClsSegmentLayouter::index_of(const ClsSegment& seg) const
{
  const std::optional<Place> place = place_of(seg);
  return place ? std::optional<size_t>(place->index) : std::nullopt;
}

const std::vector<ClsSegmentLayouter::SegmentPtr>& ClsSegmentLayouter::get_segments() const
{
  if (m_ordered_stale) {
    m_ordered = m_segments;
    std::sort(m_ordered.begin(), m_ordered.end(), [this](const SegmentPtr& a, const SegmentPtr& b) {
      return place_of(*a)->rank < place_of(*b)->rank;
    });
    m_ordered_stale = false;
  }
  return m_ordered;
}

size_t ClsSegmentLayouter::Line::add(Rank rank, ClsSegment* seg)
{
  if (m_entries.empty() || m_entries.back().first < rank) {
    m_entries.emplace_back(rank, seg);
    return 0;
  }
  // The first entry ranking at or after rank; a gap there or just before
  // takes seg, the order kept (ranks are unique among members, and a gap
  // keeps the rank of the member it held).
  const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), rank,
                                   [](const Entry& entry, Rank r) { return entry.first < r; });
  for (const auto gap : {at, at == m_entries.begin() ? at : at - 1})
    if (gap != m_entries.end() && !gap->second) {
      *gap = {rank, seg};
      --m_gaps;
      return 0;
    }
  // Those after it move one place up.
  const auto moved = static_cast<size_t>(m_entries.end() - at);
  m_entries.emplace(at, rank, seg);
  return moved;
}

size_t ClsSegmentLayouter::Line::add_sorted(const std::vector<Entry>& added)
{
  if (added.empty())
    return 0;
  if (m_entries.empty() || m_entries.back().first < added.front().first) {
    m_entries.insert(m_entries.end(), added.begin(), added.end());
    return 0;
  }
  // The gaps go with the merge, which walks every member once.
  std::vector<Entry> merged;
  merged.reserve(m_entries.size() - m_gaps + added.size());
  const auto by_rank = [](const Entry& a, const Entry& b) { return a.first < b.first; };
  std::merge(m_entries.begin(), m_entries.end(), added.begin(), added.end(), std::back_inserter(merged), by_rank);
  std::erase_if(merged, [](const Entry& entry) { return !entry.second; });
  const size_t looked = m_entries.size();
  m_entries = std::move(merged);
  m_gaps = 0;
  return looked;
}

size_t ClsSegmentLayouter::Line::remove(Rank rank, const ClsSegment& seg)
{
  auto at = std::lower_bound(m_entries.begin(), m_entries.end(), rank,
                             [](const Entry& entry, Rank r) { return entry.first < r; });
  while (at != m_entries.end() && at->first == rank && at->second != &seg)
    ++at;
  if (at == m_entries.end() || at->first != rank)
    return 0;
  at->second = nullptr;
  if (++m_gaps < m_entries.size() / 2 + 1)
    return 0;
  // Half the line is gaps: the members close up, once for all of them.
  const size_t before = m_entries.size();
  std::erase_if(m_entries, [](const Entry& entry) { return !entry.second; });
  m_gaps = 0;
  return before;
}

bool ClsSegmentLayouter::add_ranked(const SegmentPtr& seg, Rank rank)
{
  if (!seg || place_of(*seg))
    return false;
  set_place(*seg, Place{m_segments.size(), rank});
  g_looked_at.fetch_add(m_lines[line_key(*seg)].add(rank, seg.get()), std::memory_order_relaxed);
  m_segments.push_back(seg);
  m_ordered_stale = true;
  return true;
}

void ClsSegmentLayouter::add_route(const std::vector<SegmentPtr>& segs, Rank route)
{
  Rank i = 0;
  for (const SegmentPtr& s : segs)
    if (add_ranked(s, (route << ROUTE_SHIFT) | i))
      ++i;
}

bool ClsSegmentLayouter::add(const SegmentPtr& seg)
{
  if (!seg || place_of(*seg))
    return false;
  return add_ranked(seg, m_next_route++ << ROUTE_SHIFT);
}

void ClsSegmentLayouter::add_all(const std::vector<SegmentPtr>& segs)
{
  add_route(segs, m_next_route++);
}

void ClsSegmentLayouter::replace(const std::vector<SegmentPtr>& old, const std::vector<SegmentPtr>& now)
{
  std::optional<Rank> route;
  for (const SegmentPtr& s : old)
    if (const std::optional<Place> place = s ? place_of(*s) : std::nullopt) {
      route = place->rank >> ROUTE_SHIFT;
      break;
    }
  remove_all(old);
  add_route(now, route ? *route : m_next_route++);
}

void ClsSegmentLayouter::replace_all(const std::vector<Replacement>& changes)
{
  // Each route keeps the rank of the old one it replaces, read while that
  // is held.
  std::vector<Rank> routes;
  routes.reserve(changes.size());
  for (const Replacement& c : changes) {
    std::optional<Rank> route;
    for (const SegmentPtr& s : c.old)
      if (const std::optional<Place> place = s ? place_of(*s) : std::nullopt) {
        route = place->rank >> ROUTE_SHIFT;
        break;
      }
    routes.push_back(route ? *route : m_next_route++);
  }
  for (const Replacement& c : changes)
    remove_all(c.old);
  // The new segments by line, each line's in rank order, merged in once.
  std::unordered_map<uint64_t, std::vector<Line::Entry>> added;
  for (size_t i = 0; i < changes.size(); ++i) {
    Rank k = 0;
    for (const SegmentPtr& s : changes[i].now) {
      if (!s || place_of(*s))
        continue;
      const Rank rank = (routes[i] << ROUTE_SHIFT) | k++;
      set_place(*s, Place{m_segments.size(), rank});
      m_segments.push_back(s);
      added[line_key(*s)].emplace_back(rank, s.get());
    }
  }
  for (auto& [key, entries] : added) {
    std::sort(entries.begin(), entries.end(),
              [](const Line::Entry& a, const Line::Entry& b) { return a.first < b.first; });
    g_looked_at.fetch_add(m_lines[key].add_sorted(entries) + entries.size(), std::memory_order_relaxed);
  }
  m_ordered_stale = true;
}

bool ClsSegmentLayouter::remove(const SegmentPtr& seg)
{
  const std::optional<Place> place = seg ? place_of(*seg) : std::nullopt;
  if (!place)
    return false;
  const size_t i = place->index;
  const auto line = m_lines.find(line_key(*seg));
  g_looked_at.fetch_add(line->second.remove(place->rank, *seg), std::memory_order_relaxed);
  if (line->second.empty())
    m_lines.erase(line);
  drop_place(*seg);
  const size_t last = m_segments.size() - 1;
  if (i != last) {
    // The last segment moves into the gap.
    m_segments[i] = std::move(m_segments.back());
    ClsSegment& moved = *m_segments[i];
    set_place(moved, Place{i, place_of(moved)->rank});
  }
  m_segments.pop_back();
  m_ordered_stale = true;
  return true;
}

void ClsSegmentLayouter::remove_all(const std::vector<SegmentPtr>& segs)
{
  for (const SegmentPtr& s : segs)
    remove(s);
}

bool ClsSegmentLayouter::contains(const SegmentPtr& seg) const
{
  return seg && index_of(*seg);
}

std::vector<ClsSegmentLayouter::SegmentPtr> ClsSegmentLayouter::segments_on_line_of(
    const ClsSegment& seg) const
{
  std::vector<SegmentPtr> found;
  const auto line = m_lines.find(line_key(seg));
  if (line == m_lines.end())
    return found;
  found.reserve(line->second.size());
  for (const auto& [rank, s] : line->second.entries())
    if (s)
      found.push_back(held(*s));
  return found;
}

std::shared_ptr<ClsRelatedSegments> ClsSegmentLayouter::new_related_segments(
    const SegmentPtr& seg) const
{
  VK_CHECK_VAL(seg != nullptr, nullptr);
  // The group grows over the segments on seg's line only, in the set's
  // order: those the whole set would offer it, in the same order.
  std::vector<const SegmentPtr*> line;
  if (const auto it = m_lines.find(line_key(*seg)); it != m_lines.end()) {
    g_looked_at.fetch_add(it->second.entries().size(), std::memory_order_relaxed);
    line.reserve(it->second.size());
    for (const auto& entry : it->second.entries())
      if (entry.second)
        line.push_back(&held(*entry.second));
  }
  return ClsRelatedSegments::create_over(line, seg, m_grid);
}

void ClsSegmentLayouter::layout(const SegmentPtr& seg)
{
  VK_CHECK(seg != nullptr);
  const auto group = new_related_segments(seg);
  if (!group->get_is_laid_out())
    group->layout();
}

void ClsSegmentLayouter::layout_not_laid_out_segs()
{
  // The group of each segment not laid out, once: from its first such
  // member in the walk (a group is the same whichever member it grows from,
  // and no layout of one changes what another holds or reads).
  std::vector<GroupPtr> batch;
  const size_t per_batch = groups_per_batch();
  std::vector<bool> grouped;
  for (size_t i = 0; i < m_segments.size(); ++i) {
    if (m_segments[i]->is_laid_out || (!grouped.empty() && grouped[i]))
      continue;
    auto group = new_related_segments(m_segments[i]);
    if (grouped.empty())
      grouped.assign(m_segments.size(), false);
    for (const SegmentPtr& m : group->get_segments())
      if (const std::optional<size_t> at = index_of(*m))
        grouped[*at] = true;
    lay_out_batched(batch, per_batch, std::move(group), true);
  }
  lay_out_batched(batch, per_batch, nullptr, true);
}

void ClsSegmentLayouter::layout_every_group()
{
  // Each segment's group, once: the member of each group that comes last in
  // the set.
  std::vector<bool> grouped(m_segments.size(), false);
  std::vector<std::pair<Rank, size_t>> lasts;
  for (size_t i = 0; i < m_segments.size(); ++i) {
    if (grouped[i])
      continue;
    std::pair<Rank, size_t> last{place_of(*m_segments[i])->rank, i};
    const auto group = new_related_segments(m_segments[i]);
    for (const SegmentPtr& m : group->get_segments()) {
      const std::optional<Place> at = place_of(*m);
      if (!at)
        continue;
      grouped[at->index] = true;
      last = std::max(last, std::pair{at->rank, at->index});
    }
    lasts.push_back(last);
  }
  // In the order the last layout of each group comes in the walk.
  std::sort(lasts.begin(), lasts.end());
  std::vector<GroupPtr> batch;
  const size_t per_batch = groups_per_batch();
  for (const auto& [rank, i] : lasts)
    lay_out_batched(batch, per_batch, new_related_segments(m_segments[i]), false);
  lay_out_batched(batch, per_batch, nullptr, false);
}

void ClsSegmentLayouter::layout_every_group_as_new()
{
  // Walked in the set's order, a group is met first at its member first in
  // the set: the segment layout_not_laid_out_segs() would build it from if
  // every segment were new.
  std::vector<std::pair<Rank, size_t>> order;
  order.reserve(m_segments.size());
  for (size_t i = 0; i < m_segments.size(); ++i)
    order.emplace_back(place_of(*m_segments[i])->rank, i);
  std::sort(order.begin(), order.end());
  std::vector<bool> grouped(m_segments.size(), false);
  std::vector<GroupPtr> batch;
  const size_t per_batch = groups_per_batch();
  for (const auto& [rank, i] : order) {
    if (grouped[i])
      continue;
    auto group = new_related_segments(m_segments[i]);
    for (const SegmentPtr& m : group->get_segments())
      if (const std::optional<size_t> at = index_of(*m))
        grouped[*at] = true;
    lay_out_batched(batch, per_batch, std::move(group), true);
  }
  lay_out_batched(batch, per_batch, nullptr, true);
}

size_t ClsSegmentLayouter::groups_per_batch()
{
  return usable_processors() > 1 ? GROUPS_PER_BATCH : 1;
}

void ClsSegmentLayouter::lay_out_batched(std::vector<GroupPtr>& batch, size_t per_batch, GroupPtr group,
                                         bool if_changed)
{
  const bool last = group == nullptr;
  if (!last)
    batch.push_back(std::move(group));
  m_most_held = std::max(m_most_held, batch.size());
  if (batch.empty() || (!last && batch.size() < per_batch))
    return;
  lay_out_groups(batch, if_changed);
  batch.clear();
}

void ClsSegmentLayouter::lay_out_groups(const std::vector<GroupPtr>& groups, bool if_changed) const
{
  const auto lay = [if_changed](ClsRelatedSegments& group) {
    if (if_changed)
      group.layout_if_changed();
    else
      group.layout();
  };
  const size_t workers = parallel_workers(groups.size(), GROUPS_PER_WORKER);
  if (workers <= 1) {
    for (const GroupPtr& group : groups)
      lay(*group);
    return;
  }
  // What a layout reads besides its own members, read beforehand where
  // reading it writes: the elements' rectangles (which may measure texts),
  // the grid's lines (which keep what they looked up).
  ClsElementRects rects;
  for (const GroupPtr& group : groups)
    for (const SegmentPtr& m : group->get_segments()) {
      rects.add(m->start_elem.get());
      rects.add(m->end_elem.get());
    }
  m_grid->prepare_reads();
  // The largest first, so that no worker is left alone with one at the end.
  std::vector<size_t> order(groups.size());
  for (size_t k = 0; k < order.size(); ++k)
    order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&groups](size_t a, size_t b) {
    return groups[a]->get_segments().size() > groups[b]->get_segments().size();
  });
  parallel_for(order.size(), workers, [&](size_t, size_t k) {
    const ClsElementRects::Use use(rects);
    lay(*groups[order[k]]);
  });
}

void ClsSegmentLayouter::set_related_seg_laid_out(const SegmentPtr& seg, bool value)
{
  VK_CHECK(seg != nullptr);
  const auto group = new_related_segments(seg);
  for (const SegmentPtr& m : group->get_segments())
    set_laid_out(*m, value);
}

ClsSegmentLayouter::Span ClsSegmentLayouter::span_of(const ClsSegment& seg)
{
  return {line_key(seg), seg.get_range_without_elem()};
}

void ClsSegmentLayouter::set_seg_not_laid_out_beside(const std::vector<SegmentPtr>& left, bool renew)
{
  std::vector<Span> spans;
  spans.reserve(left.size());
  for (const SegmentPtr& s : left)
    if (s)
      spans.push_back(span_of(*s));
  set_not_laid_out_beside(spans, renew);
}

void ClsSegmentLayouter::set_not_laid_out_beside(const std::vector<Span>& left, bool renew)
{
  // The spans they left, by line, merged where they overlap.
  std::unordered_map<uint64_t, std::vector<CellRangeIndex>> spans;
  for (const Span& s : left)
    spans[s.line].push_back(s.cells);
  for (auto& [key, ranges] : spans) {
    const auto line = m_lines.find(key);
    if (line == m_lines.end())
      continue;
    std::sort(ranges.begin(), ranges.end(),
              [](const CellRangeIndex& a, const CellRangeIndex& b) { return a.start < b.start; });
    std::vector<CellRangeIndex> merged;
    for (const CellRangeIndex& r : ranges) {
      if (!merged.empty() && r.start <= merged.back().end)
        merged.back().end = std::max(merged.back().end, r.end);
      else
        merged.push_back(r);
    }
    for (const auto& [rank, held] : line->second.entries()) {
      if (!held)
        continue;
      ClsSegment& s = *held;
      const CellRangeIndex r = s.get_range_without_elem();
      // The first merged span that does not end before r starts.
      const auto it = std::lower_bound(merged.begin(), merged.end(), r.start,
                                       [](const CellRangeIndex& m, int32_t at) { return m.end < at; });
      if (it == merged.end() || it->start > r.end)
        continue;
      if (!renew) {
        set_laid_out(s, false);
      } else if (s.is_laid_out) {
        s.is_laid_out = false;
        s.renewed = true;
      }
    }
  }
}

namespace {

bool crosses(const ClsSegment& s, const CellRange& range)
{
  const CellDir a = s.get_hv();
  const CellRangeIndex along = range.get_range_index(a);
  return s.is_range_collinear(range) || along.contains(s.start.get(a)) || along.contains(s.end.get(a));
}

} // namespace

void ClsSegmentLayouter::set_seg_laid_out_on_cross_area(const CellRange& range, bool value)
{
  for (const SegmentPtr& s : m_segments)
    if (crosses(*s, range))
      set_laid_out(*s, value);
}

namespace {

void add_line(std::vector<int32_t>& lines, int32_t c)
{
  const auto at = std::lower_bound(lines.begin(), lines.end(), c);
  if (at == lines.end() || *at != c)
    lines.insert(at, c);
}

} // namespace

void ClsSegmentLayouter::CrossLines::add(const CellPos& pos)
{
  // A cell's range holds its column and its row; a line's holds every
  // line of the other axis.
  if (pos.x < 0 || pos.y < 0) {
    m_every_col = m_every_col || pos.x < 0;
    m_every_row = m_every_row || pos.y < 0;
  }
  if (pos.x >= 0)
    add_line(m_cols, pos.x);
  if (pos.y >= 0)
    add_line(m_rows, pos.y);
}

bool ClsSegmentLayouter::CrossLines::has(CellDir dir, int32_t c) const
{
  const bool h = dir == CellDir::h;
  const std::vector<int32_t>& lines = h ? m_cols : m_rows;
  return (h ? m_every_col : m_every_row) || std::binary_search(lines.begin(), lines.end(), c);
}

bool ClsSegmentLayouter::CrossLines::empty() const
{
  return m_cols.empty() && m_rows.empty() && !m_every_col && !m_every_row;
}

void ClsSegmentLayouter::mark_lines_laid_out(const CrossLines& kept, const CrossLines& resized,
                                             const std::vector<const ModelElement*>& linked)
{
  if (kept.empty() && resized.empty() && linked.empty())
    return;
  std::vector<const ModelElement*> elems(linked);
  std::sort(elems.begin(), elems.end());
  const auto is_linked = [&elems](const ClsSegment::ElementPtr& e) {
    return e && std::binary_search(elems.begin(), elems.end(), e.get());
  };
  // A range crosses a segment running along axis a when it covers the
  // segment's line, or the line of an end cell across a.
  const auto crosses = [](const CrossLines& lines, const ClsSegment& s, CellDir a) {
    return lines.has(cell_dir_inv(a), s.get_cell_pos_orth()) || lines.has(a, s.start.get(a)) ||
           lines.has(a, s.end.get(a));
  };
  for (const SegmentPtr& s : m_segments) {
    const CellDir a = s->get_hv();
    if (resized.has(cell_dir_inv(a), s->get_cell_pos_orth()) || is_linked(s->start_elem) || is_linked(s->end_elem)) {
      set_laid_out(*s, false);
    } else if (s->is_laid_out && (crosses(kept, *s, a) || crosses(resized, *s, a))) {
      s->is_laid_out = false;
      s->renewed = true;
    }
  }
}

void ClsSegmentLayouter::set_seg_laid_out_on_cross_line(const CellPos& cross_pos, bool value)
{
  set_seg_laid_out_on_cross_area(CellRange{cross_pos, cross_pos}, value);
}

} // namespace velkaro
