// Rows and columns of the class workspace, and its layout: grid lines sized
// around changed cells, the segments crossing them spread again, labels
// placed beside the routes.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/element_cells.h"
#include "cls/doc/workspace.h"
#include "cls/route/related_segments.h"
#include "cls/route/route.h"
#include "cls/route/router.h"
#include "cls/route/segment.h"
#include "cls/route/segment_layouter.h"
#include "common/cell_range_index.h"
#include "model/grid.h"
#include "model/text_measure.h"

namespace velkaro {
namespace {

// Counted from any thread (an export lays out on several).
std::atomic<uint64_t> g_group_members_walked{0};
std::atomic<uint64_t> g_heads_laid_out{0};

} // namespace

uint64_t ClsWorkspace::get_group_members_walked() { return g_group_members_walked.load(std::memory_order_relaxed); }

uint64_t ClsWorkspace::get_heads_laid_out() { return g_heads_laid_out.load(std::memory_order_relaxed); }

// --- rows and columns -----------------------------------------------------------------

bool ClsWorkspace::line_blocked(CellDir dir, int32_t index, int32_t count) const
{
  if ((dir != CellDir::h && dir != CellDir::v) || index < 0 || index > CellPos::MAX || count < 1 ||
      count > CellPos::MAX)
    return true;
  // Opening lines pushes as many of the last ones out: they must hold
  // nothing.
  const int32_t kept = CellPos::MAX - count;
  if (get_cells()->get_covered_range().end.get(dir) > kept)
    return true;
  for (const CellPos& p : m_terminals)
    if (p.get(dir) > kept)
      return true;
  for (const ConnectorPtr& c : *m_connectors)
    if (c->start.get(dir) > kept || c->end.get(dir) > kept)
      return true;
  return false;
}

ClsWorkspace::LineRoutes ClsWorkspace::line_routes_before(CellDir dir, int32_t index, int32_t delta)
{
  LineRoutes kept;
  kept.index = index;
  kept.delta = delta;
  if (m_replaying)
    return kept;
  // Up to date, with what earlier routes left marked.
  (void)get_layouter();
  for (const ConnectorPtr& c : *m_connectors) {
    const auto& route = c->searched_route;
    if (!route || !(route->start == c->start) || !(route->goal == c->end))
      continue;
    if (const std::optional<int32_t> by = m_router->route_moves_by(*route, dir, index, delta)) {
      if (c->holds_route(*route))
        kept.moves.emplace(c.get(), *by);
    } else if (const auto crossing = m_router->crossing_of(*route, dir, index, delta)) {
      kept.crossings.emplace(c.get(), *crossing);
    }
  }
  return kept;
}

void ClsWorkspace::renew_beside_moved(CellDir dir, const LineRoutes& kept,
                                      const std::vector<std::shared_ptr<ClsSegment>>& left)
{
  // A cell of a removed line stands for the line that takes its place.
  const ClsLineShift shift{dir, kept.index, kept.delta};
  const auto move = [&shift](const CellPos& p) { return shift.moved(p); };
  // Only where each would run now matters: a segment on the stack tells,
  // rather than one made on the heap for each of the thousands of runs a
  // crowded class can lose.
  std::vector<ClsSegmentLayouter::Span> spans;
  spans.reserve(left.size());
  for (const auto& s : left) {
    ClsSegment m(move(s->start), move(s->end));
    m.start_elem = s->start_elem;
    m.end_elem = s->end_elem;
    spans.push_back(ClsSegmentLayouter::span_of(m));
  }
  made_layouter()->set_not_laid_out_beside(spans, true);
}

namespace {

// Whether route runs as the segments a connector ran on before a line
// edit of dir at index moving what lay beyond it by delta, each end moved
// with its cell: a run across the line longer or shorter by the line. No
// run may end on a removed line (its neighbour ran on it, or ran another
// way once it is gone).
bool runs_as_before(const ClsAbstractConnectorElement::Segments& before, const ClsRoute& route,
                    const ClsLineShift& shift)
{
  if (before.empty())
    return false;
  for (const auto& s : before)
    for (const CellPos& p : {s->start, s->end})
      if (shift.closes(p.get(shift.dir)))
        return false;
  return route.is_cut_as(before, [&shift](const CellPos& p) { return shift.moved(p); });
}

// Each moved segment's last layout, as the same layout of the segments that
// took their places; none where a member of it did not move.
void move_layouts(const std::unordered_map<const ClsSegment*, std::shared_ptr<ClsSegment>>& moved)
{
  std::unordered_map<const ClsGroupLayout*, std::shared_ptr<const ClsGroupLayout>> done;
  for (const auto& [old, seg] : moved) {
    const ClsGroupLayout* last = seg->last_layout.get();
    if (!last)
      continue;
    auto [it, fresh] = done.try_emplace(last);
    if (fresh) {
      auto layout = std::make_shared<ClsGroupLayout>(*last);
      for (const ClsSegment*& m : layout->order) {
        const auto to = moved.find(m);
        if (to == moved.end()) {
          layout = nullptr;
          break;
        }
        m = to->second.get();
      }
      it->second = std::move(layout);
    }
    seg->last_layout = it->second;
  }
}

} // namespace

void ClsWorkspace::route_after_line(CellDir dir, const LineRoutes& kept)
{
  // A new layouter with every connector's segments.
  layouter_changed();
  if (m_replaying)
    return;
  // Segments routes left before the edit lie where their lines were.
  m_left_segments.clear();
  std::unordered_map<const ClsSegment*, std::shared_ptr<ClsSegment>> moved;
  // The segments moved from, kept while their addresses name them.
  std::vector<std::shared_ptr<ClsSegment>> left;
  // The segments that left: of the connectors routed otherwise, and of the
  // removed ones.
  std::vector<std::shared_ptr<ClsSegment>> gone = kept.removed;
  // Runs across the line, longer or shorter now (those they moved from).
  std::vector<const ClsSegment*> resized;
  // The routes that do not move with the line, searched together.
  std::vector<ClsAbstractConnectorElement*> asked;
  for (const ConnectorPtr& c : *m_connectors)
    if (!kept.moves.count(c.get()) && !kept.crossings.count(c.get()))
      asked.push_back(c.get());
  const auto routes = routes_of(asked);
  size_t next_route = 0;
  for (const ConnectorPtr& c : *m_connectors) {
    const auto it = kept.moves.find(c.get());
    if (it == kept.moves.end()) {
      // Searched again, or taken over the opened lines: where it runs as
      // before, moved with the line, its runs move with their cells, where
      // they were spread (the groups spread together with a run routed
      // again are laid out again where they changed; a run across the line
      // reads nothing of the lines along it); elsewhere they are new, even
      // over cells of the same numbers, whose lines may be others now.
      const auto crossing = kept.crossings.find(c.get());
      std::shared_ptr<const ClsRoute> route;
      if (crossing == kept.crossings.end()) {
        route = routes[next_route++];
      } else {
        route = m_router->crossed_route(*c->searched_route, dir, kept.index, kept.delta, crossing->second);
        c->searched_route = route;
      }
      if (!runs_as_before(c->get_segments(), *route, {dir, kept.index, kept.delta})) {
        gone.insert(gone.end(), c->get_segments().begin(), c->get_segments().end());
        c->update_route(*route);
        continue;
      }
      if (c->holds_route(*route))
        continue;
    } else {
      c->searched_route = m_router->moved_route(*c->searched_route, dir, kept.index, kept.delta, it->second);
      if (it->second == 0)
        continue;
    }
    // The same runs, moved with the line, where they were spread.
    const ClsAbstractConnectorElement::Segments old = c->get_segments();
    c->update_route(*c->searched_route);
    const auto& now = c->get_segments();
    for (size_t i = 0; i < old.size() && i < now.size(); ++i) {
      ClsSegment& to = *now[i];
      const ClsSegment& from = *old[i];
      to.start_point = from.start_point;
      to.end_point = from.end_point;
      to.is_laid_out = from.is_laid_out;
      to.renewed = from.renewed;
      to.last_layout = from.last_layout;
      // A run across the line, longer or shorter now, may come otherwise
      // in its group's order: its group is laid out again where it did.
      if (to.is_laid_out && to.get_size() != from.get_size()) {
        to.is_laid_out = false;
        to.renewed = true;
      }
      if (to.get_size() != from.get_size())
        resized.push_back(&from);
      moved.emplace(&from, now[i]);
    }
    left.insert(left.end(), old.begin(), old.end());
  }
  // A run across the line spans other cells now, and a run that left took
  // its cells with it: the group either was laid out with may have split,
  // or taken in other runs. Every member of that group still standing
  // (moved with the line, or where it was) is renewed, to be laid out
  // again where its group changed.
  if (!resized.empty() || !gone.empty()) {
    std::unordered_map<const ClsSegment*, ClsSegment*> standing;
    for (const ConnectorPtr& c : *m_connectors)
      for (const auto& s : c->get_segments())
        standing.emplace(s.get(), s.get());
    for (const auto& [from, to] : moved)
      standing.emplace(from, to.get());
    // Each group once: thousands of runs that left one group would each
    // walk all of it again.
    std::unordered_set<const ClsGroupLayout*> renewed;
    const auto renew_group_of = [&standing, &renewed](const ClsSegment& seg) {
      if (!seg.last_layout || !renewed.insert(seg.last_layout.get()).second)
        return;
      g_group_members_walked.fetch_add(seg.last_layout->order.size(), std::memory_order_relaxed);
      for (const ClsSegment* member : seg.last_layout->order)
        if (const auto it = standing.find(member); it != standing.end() && it->second->is_laid_out) {
          it->second->is_laid_out = false;
          it->second->renewed = true;
        }
    };
    for (const ClsSegment* from : resized)
      renew_group_of(*from);
    for (const auto& s : gone)
      renew_group_of(*s);
  }
  move_layouts(moved);
  const auto& layouter = made_layouter();
  renew_beside_moved(dir, kept, gone);
  mark_lines_laid_out(kept.resized, false);
  layouter->layout_not_laid_out_segs();
  // The labels follow the new routes.
  layout_labels();
}

bool ClsWorkspace::insert_line(CellDir dir, int32_t index)
{
  return insert_lines(dir, index, 1);
}

bool ClsWorkspace::remove_line(CellDir dir, int32_t index)
{
  return remove_lines(dir, index, 1);
}

bool ClsWorkspace::insert_lines(CellDir dir, int32_t index, int32_t count)
{
  const ModelTextMeasure::Steady steady;
  if (line_blocked(dir, index, count))
    return false;
  const LineRoutes kept = line_routes_before(dir, index, count);
  const auto cells = get_cells();
  m_connectors->insert_line(dir, index, count);
  cells->insert_line(dir, index, count);
  cells->update_moved_pos();
  m_router->insert_lines(dir, index, count);
  shift_terminals(dir, index, count);
  if (!is_tmp)
    grid->get(dir)->ins(index, count);
  route_after_line(dir, kept);
  record_cls([&](ClsWorkspaceDiff& d) { d.insert_line(dir, index, count); });
  signal_update();
  return true;
}

bool ClsWorkspace::remove_lines(CellDir dir, int32_t index, int32_t count)
{
  const ModelTextMeasure::Steady steady;
  if ((dir != CellDir::h && dir != CellDir::v) || index < 0 || count < 1 ||
      int64_t{index} + count - 1 > CellPos::MAX)
    return false;
  const ClsLineShift shift{dir, index, -count};
  // The terminals on the lines go first, so that the routes are judged on
  // the graph they leave.
  std::vector<CellPos> on_lines;
  for (const CellPos& p : m_terminals)
    if (shift.closes(p.get(dir)))
      on_lines.push_back(p);
  for (const CellPos& p : on_lines)
    unregister_terminal(p);
  LineRoutes kept = line_routes_before(dir, index, -count);
  m_connectors->remove_line(
      dir, index,
      [this, &kept](const ConnectorPtr& c) {
        kept.removed.insert(kept.removed.end(), c->get_segments().begin(), c->get_segments().end());
        record_cls([&c](ClsWorkspaceDiff& d) { d.rm_connector(c); });
      },
      count);
  layouter_changed();
  m_router->remove_lines(dir, index, count);
  shift_terminals(dir, index, -count);
  if (!is_tmp)
    grid->get(dir)->rm(index, count);
  const auto cells = get_cells();
  std::vector<std::pair<CellPos, ElementPtr>> removed;
  cells->remove_line(dir, index, count, [&](int32_t x, int32_t y, const ElementPtr& head) {
    record_cls([&](ClsWorkspaceDiff& d) {
      for (ElementPtr e = head; e; e = e->get_next())
        d.rm_element({x, y}, e);
    });
    removed.emplace_back(CellPos{x, y}, head);
    return true;
  });
  cells->update_moved_pos();
  for (const auto& [pos, head] : removed)
    for (ElementPtr e = head; e; e = e->get_next())
      e->stored = false;
  // The lines now where the removed cells were; their segments and labels
  // are laid out with the new routes below. The cells of a column of a
  // block of lines all stand for one cell now: it is laid out once (again,
  // it would change nothing, and its lines' sizes then would be the new
  // ones).
  for (const auto& [pos, head] : removed) {
    const CellPos now = shift.moved(pos);
    if (std::any_of(kept.resized.begin(), kept.resized.end(), [&now](const SizedLines& l) { return l.pos == now; }))
      continue;
    kept.resized.push_back({now, grid->h->get_size(now.x), grid->v->get_size(now.y)});
    layout_lines(now.x, now.y);
  }
  route_after_line(dir, kept);
  record_cls([&](ClsWorkspaceDiff& d) { d.rm_line(dir, index, count); });
  signal_update();
  return true;
}

// --- layout -------------------------------------------------------------------------------

void ClsWorkspace::layout_head_at(int32_t x, int32_t y, const ElementPtr& head)
{
  g_heads_laid_out.fetch_add(1, std::memory_order_relaxed);
  head->layout(grid->get_size(x, y));
  get_cells()->forget_need(*head);
}

void ClsWorkspace::layout_lines(int32_t x, int32_t y)
{
  const auto cells = get_cells();
  if (x >= 0)
    grid->h->set_size(x, cells->line_need(CellDir::h, x, true));
  if (y >= 0)
    grid->v->set_size(y, cells->line_need(CellDir::v, y, true));
  const auto lay = [this](int32_t cx, int32_t cy, const ElementPtr& head) {
    layout_head_at(cx, cy, head);
    return true;
  };
  if (x >= 0)
    cells->foreach_col(x, lay);
  if (y >= 0)
    cells->foreach_row(y, lay);
}

void ClsWorkspace::layout_labels()
{
  for (const ConnectorPtr& c : *m_connectors)
    c->layout({});
}

void ClsWorkspace::lay_out_noted_lines(NotedLines& lines)
{
  const ModelTextMeasure::Steady steady;
  for (auto* v : {&lines.cols, &lines.rows}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  const auto cells = get_cells();
  for (const int32_t x : lines.cols)
    grid->h->set_size(x, cells->line_need(CellDir::h, x, true));
  for (const int32_t y : lines.rows)
    grid->v->set_size(y, cells->line_need(CellDir::v, y, true));
  const auto lay = [this](int32_t cx, int32_t cy, const ElementPtr& head) {
    layout_head_at(cx, cy, head);
    return true;
  };
  for (const int32_t x : lines.cols)
    cells->foreach_col(x, lay);
  for (const int32_t y : lines.rows)
    cells->foreach_row(y, lay);
}

void ClsWorkspace::update_layout(const CellPos& pos)
{
  if (m_noted_lines) {
    if (pos.x >= 0)
      m_noted_lines->cols.push_back(pos.x);
    if (pos.y >= 0)
      m_noted_lines->rows.push_back(pos.y);
    return;
  }
  const ModelTextMeasure::Steady steady;
  const double width = pos.x >= 0 ? grid->h->get_size(pos.x) : 0;
  const double height = pos.y >= 0 ? grid->v->get_size(pos.y) : 0;
  layout_lines(pos.x, pos.y);
  if (m_replaying)
    return;
  const auto& layouter = get_layouter();
  mark_lines_laid_out({{pos, width, height}}, true);
  layouter->layout_not_laid_out_segs();
  layout_labels();
}

void ClsWorkspace::mark_lines_laid_out(const std::vector<SizedLines>& lines, bool boxes_changed)
{
  // What crosses the lines is laid out again: with both lines (or the one)
  // anywhere along the other axis.
  ClsSegmentLayouter::CrossLines kept;
  ClsSegmentLayouter::CrossLines resized;
  // The elements laid out in the lines, each line's once.
  std::vector<const ModelElement*> laid;
  std::vector<int32_t> cols;
  std::vector<int32_t> rows;
  const auto note = [&laid](int32_t, int32_t, const ElementPtr& head) {
    laid.push_back(head.get());
    return true;
  };
  const auto first_time = [](std::vector<int32_t>& met, int32_t c) {
    if (std::find(met.begin(), met.end(), c) != met.end())
      return false;
    met.push_back(c);
    return true;
  };
  for (const SizedLines& l : lines) {
    const CellPos& pos = l.pos;
    if (pos.x < 0 && pos.y < 0)
      continue;
    // Lines of the same sizes: what crosses them reads nothing of them
    // that changed but the boxes of the elements laid out in them, so only
    // the segments linked to those need a layout; the others are laid out
    // as if new only where their groups changed. Lines of other sizes:
    // what runs on them is spread again over them; what only ends on them
    // as well where its group changed, its route ends put again in their
    // cells.
    const bool same_sizes = (pos.x < 0 || grid->h->get_size(pos.x) == l.width) &&
                            (pos.y < 0 || grid->v->get_size(pos.y) == l.height);
    (same_sizes ? kept : resized).add(pos);
    if (same_sizes && !boxes_changed)
      continue;
    if (pos.x >= 0 && first_time(cols, pos.x))
      get_cells()->foreach_col(pos.x, note);
    if (pos.y >= 0 && first_time(rows, pos.y))
      get_cells()->foreach_row(pos.y, note);
  }
  if (kept.empty() && resized.empty())
    return;
  made_layouter()->mark_lines_laid_out(kept, resized, laid);
}

void ClsWorkspace::size_lines_range(const CellRange& range)
{
  const auto cells = get_cells();
  cells->foreach_range(range, [&](int32_t x, int32_t y, const ElementPtr&) {
    grid->h->set_size(x, cells->line_need(CellDir::h, x, true));
    grid->v->set_size(y, cells->line_need(CellDir::v, y, true));
    return true;
  });
  const auto lay = [this](int32_t x, int32_t y, const ElementPtr& head) {
    layout_head_at(x, y, head);
    return true;
  };
  cells->foreach_col_range(range.get_h(), lay);
  cells->foreach_row_range(range.get_v(), lay);
}

void ClsWorkspace::update_layout_range(const CellRange& range)
{
  const ModelTextMeasure::Steady steady;
  size_lines_range(range);
  if (m_replaying)
    return;
  const auto& layouter = get_layouter();
  layouter->set_seg_laid_out_on_cross_area(range, false);
  layouter->layout_not_laid_out_segs();
  layout_labels();
}

void ClsWorkspace::update_layout_all()
{
  const ModelTextMeasure::Steady steady;
  ModelWorkspace::update_layout_all();
  layout_labels();
}

} // namespace velkaro
