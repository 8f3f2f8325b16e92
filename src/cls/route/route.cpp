/*
 * Cuts a route's cells into maximal straight runs, or checks a segment list against that cut.
 * new_segments() and is_cut_as() walk the cells alike: they hold the open run's ends s and e, and
 * close the run when the next cell leaves the line through them. One makes a segment linked to the
 * one before it; the other compares the run with the next listed segment.
 */
#include "cls/route/route.h"

#include <algorithm>

#include "cls/route/segment.h"

namespace velkaro {

namespace {

// a, b and c lie on one column or on one row.
bool route_cells_in_line(const CellPos& a, const CellPos& b, const CellPos& c)
{
  return (a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y);
}

} // namespace

bool ClsRoute::is_bumped(const CellPos& cell) const
{
  return bumped_all || std::find(bumped.begin(), bumped.end(), cell) != bumped.end();
}

bool ClsRoute::is_cut_as(const std::vector<std::shared_ptr<ClsSegment>>& segments) const
{
  return is_cut_as(segments, [](const CellPos& p) { return p; });
}

bool ClsRoute::is_cut_as(const std::vector<std::shared_ptr<ClsSegment>>& segments,
                         const std::function<CellPos(const CellPos&)>& move) const
{
  // Fewer than two cells make no run, so only an empty list matches.
  if (cells.size() < 2)
    return segments.empty();
  size_t k = 0;
  CellPos s = cells[0];
  CellPos e = cells[1];
  const auto same_run = [&]() {
    if (k >= segments.size())
      return false;
    const ClsSegment& seg = *segments[k++];
    return move(seg.start) == s && move(seg.end) == e;
  };
  for (size_t i = 2; i < cells.size(); ++i) {
    const CellPos& p = cells[i];
    // For cells (0,0),(0,1),(0,2),(1,2), the cell (1,2) leaves column 0, so the run (0,0)-(0,2)
    // closes and the next run starts at (0,2).
    if (!route_cells_in_line(s, e, p)) {
      if (!same_run())
        return false;
      s = e;
    }
    e = p;
  }
  // The last run closes only after the loop, and a segment left over fails the count.
  return same_run() && k == segments.size();
}

std::vector<std::shared_ptr<ClsSegment>> ClsRoute::new_segments() const
{
  std::vector<std::shared_ptr<ClsSegment>> segments;
  if (cells.size() < 2)
    return segments;
  CellPos s = cells[0];
  CellPos e = cells[1];
  std::shared_ptr<ClsSegment> prev;
  const auto close_run = [&]() {
    auto seg = ClsSegment::create(s, e, prev, nullptr);
    if (prev)
      prev->next = seg;
    segments.push_back(seg);
    prev = std::move(seg);
  };
  for (size_t i = 2; i < cells.size(); ++i) {
    const CellPos& p = cells[i];
    if (!route_cells_in_line(s, e, p)) {
      close_run();
      s = e;
    }
    e = p;
  }
  close_run();
  return segments;
}

} // namespace velkaro
