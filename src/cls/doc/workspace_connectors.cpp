// Connector operations of the class workspace and the floating connector.

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/workspace.h"
#include "cls/route/related_segments.h"
#include "cls/route/route.h"
#include "cls/route/router.h"
#include "cls/route/segment.h"
#include "cls/route/segment_layouter.h"
#include "common/check.h"
#include "model/text_measure.h"

namespace velkaro {

ClsWorkspace::RoutesBatch::RoutesBatch(ClsWorkspace& ws) : m_ws(ws), m_outer(!ws.m_pending_routes)
{
  if (m_outer)
    m_ws.m_pending_routes.emplace();
}

ClsWorkspace::RoutesBatch::~RoutesBatch()
{
  if (m_outer)
    m_ws.follow_pending_routes();
}

void ClsWorkspace::follow_pending_routes()
{
  if (!m_pending_routes)
    return;
  const PendingRoutes pending = std::move(*m_pending_routes);
  m_pending_routes.reset();
  if (m_layouter_stale)
    return;
  std::vector<ClsSegmentLayouter::Replacement> changes;
  changes.reserve(pending.routes.size());
  for (const PendingRoute& r : pending.routes) {
    // As segments_changed() decides for each.
    if (r.con != m_floating_connector.get() &&
        std::none_of(r.old.begin(), r.old.end(), [this](const auto& s) { return m_layouter->contains(s); })) {
      layouter_changed();
      return;
    }
    changes.push_back({r.old, r.now});
  }
  m_layouter->replace_all(changes);
}

void ClsWorkspace::segments_changed(const ClsAbstractConnectorElement& con,
                                    const std::vector<std::shared_ptr<ClsSegment>>& old)
{
  if (m_layouter_stale)
    return;
  if (m_pending_routes) {
    // A connector routed twice in the batch leaves the segments it had
    // before the first time.
    const auto [at, fresh] = m_pending_routes->index.try_emplace(&con, m_pending_routes->routes.size());
    if (fresh)
      m_pending_routes->routes.push_back({&con, old, con.get_segments()});
    else
      m_pending_routes->routes[at->second].now = con.get_segments();
    return;
  }
  if (&con != m_floating_connector.get() &&
      std::none_of(old.begin(), old.end(), [this](const auto& s) { return m_layouter->contains(s); })) {
    layouter_changed();
    return;
  }
  m_layouter->replace(old, con.get_segments());
}

bool ClsWorkspace::add_connector(const ConnectorPtr& con)
{
  VK_CHECK_VAL(con != nullptr, false);
  m_connectors->add(con);
  segments_changed(*con, {});
  record_cls([&con](ClsWorkspaceDiff& d) { d.add_connector(con); });
  return true;
}

bool ClsWorkspace::remove_connector_without_layout(const ConnectorPtr& con)
{
  VK_CHECK_VAL(con != nullptr, false);
  m_connectors->remove(*con);
  if (!m_layouter_stale)
    m_layouter->remove_all(con->get_segments());
  record_cls([&con](ClsWorkspaceDiff& d) { d.rm_connector(con); });
  return true;
}

void ClsWorkspace::remove_connectors_without_layout(const Members& cons)
{
  if (cons.empty())
    return;
  m_connectors->remove_all(cons);
  if (!m_layouter_stale) {
    // All their runs in one removal: many connectors' runs share lines.
    std::vector<ClsSegmentLayouter::SegmentPtr> segs;
    for (const ConnectorPtr& c : cons)
      if (c)
        segs.insert(segs.end(), c->get_segments().begin(), c->get_segments().end());
    m_layouter->remove_all(segs);
  }
  record_cls([&cons](ClsWorkspaceDiff& d) {
    for (const ConnectorPtr& c : cons)
      if (c)
        d.rm_connector(c);
  });
}

bool ClsWorkspace::remove_connector(const ConnectorPtr& con)
{
  const ModelTextMeasure::Steady steady;
  VK_CHECK_VAL(con != nullptr, false);
  remove_connector_without_layout(con);
  const auto& layouter = get_layouter();
  for (const auto& s : con->get_segments())
    layouter->set_related_seg_laid_out(s, false);
  layouter->layout_not_laid_out_segs();
  // The labels follow the segments spread again.
  layout_labels();
  return true;
}

bool ClsWorkspace::update_connector_route(const ConnectorPtr& con)
{
  VK_CHECK_VAL(con != nullptr, false);
  const auto route = route_of(*con);
  // The same cells give segments like the present ones: those stand for
  // them, renewed, and the layouter keeps them.
  if (con->holds_route(*route)) {
    con->renew_route();
    return true;
  }
  take_route(*con, *route);
  return true;
}

void ClsWorkspace::take_route(ClsAbstractConnectorElement& con, const ClsRoute& route)
{
  const ClsAbstractConnectorElement::Segments left = con.get_segments();
  m_left_segments.insert(m_left_segments.end(), left.begin(), left.end());
  con.update_route(route);
  segments_changed(con, left);
}

bool ClsWorkspace::relink(const CellPos& pos)
{
  if (m_replaying || m_pasting || is_tmp)
    return false;
  const ElementPtr head = elm_at(pos);
  bool changed = false;
  const RoutesBatch batch(*this);
  for (const ConnectorPtr& c : m_connectors->enum_connectors_has_term_at(pos)) {
    const bool start_stale = c->start == pos && c->start_elem != head;
    const bool end_stale = c->end == pos && c->end_elem != head;
    if (!start_stale && !end_stale)
      continue;
    if (start_stale)
      c->start_elem = head;
    if (end_stale)
      c->end_elem = head;
    update_connector_route(c);
    changed = true;
  }
  return changed;
}

ClsWorkspace::Members ClsWorkspace::enum_related_connectors(const Members& con_set)
{
  std::unordered_set<const ModelElement*> given;
  for (const ConnectorPtr& c : con_set)
    given.insert(c.get());
  std::unordered_set<const ModelElement*> related;
  const auto& layouter = get_layouter();
  // A group is the same from any of its members: each is grown once, not
  // once for every segment of it that ends at one class.
  std::unordered_set<const ClsSegment*> grouped;
  for (const ConnectorPtr& c : con_set)
    for (const auto& s : c->get_segments()) {
      if (grouped.contains(s.get()))
        continue;
      const auto group = layouter->new_related_segments(s);
      for (const auto& r : group->get_segments()) {
        grouped.insert(r.get());
        const auto owner = r->connector.lock();
        if (owner && !given.count(owner.get()) && is_a_kind_of<ClsAbstractConnectorElement>(*owner))
          related.insert(owner.get());
      }
    }
  Members found;
  for (const ConnectorPtr& c : *m_connectors)
    if (related.erase(c.get()))
      found.push_back(c);
  return found;
}

// --- the floating connector ----------------------------------------------------------

bool ClsWorkspace::new_floating_connector(const CellPos& start, const std::string& type_name)
{
  if (!start.get_is_valid() || !elm_at(start))
    return false;
  ConnectorPtr con = ClsAbstractConnectorElement::make(type_name);
  VK_CHECK_VAL(con != nullptr, false);
  rm_floating_connector();
  con->set_grid(grid);
  m_floating_connector = std::move(con);
  m_floating_start = start;
  m_floating_connector->start_elem = elm_at(start);
  m_floating_end = start;
  m_router->add_terminatable_node(m_floating_end);
  return true;
}

bool ClsWorkspace::update_floating_connector(const CellPos& end)
{
  const ModelTextMeasure::Steady steady;
  if (!m_floating_connector || !end.get_is_valid())
    return false;
  const ConnectorPtr& f = m_floating_connector;
  m_router->rm_terminatable_node(m_floating_end);
  m_floating_end = end;
  // An empty cell has route nodes only while it is registered.
  m_router->add_terminatable_node(m_floating_end);
  f->end_elem = elm_at(end);
  // The runs it leaves: what was spread beside them is spread again
  // without them, as if it had never come by.
  take_route(*f, *m_router->new_shortest_route(m_floating_start, m_floating_end));
  // The fixed connectors spread beside it, as they were before it came
  // (noted before the layouter is asked for, which marks what it left to
  // be laid out).
  const auto& layouter = made_layouter();
  for (const auto& s : f->get_segments()) {
    const auto group = layouter->new_related_segments(s);
    for (const auto& r : group->get_segments()) {
      const auto owner = std::dynamic_pointer_cast<ClsAbstractConnectorElement>(r->connector.lock());
      if (owner && owner != f &&
          std::none_of(m_spread_by_floating.begin(), m_spread_by_floating.end(),
                       [&owner](const auto& noted) { return noted.first == owner; }))
        m_spread_by_floating.emplace_back(owner, ClsConnectorState::of(*owner));
    }
  }
  get_layouter();
  for (const auto& s : f->get_segments())
    layouter->layout(s);
  layouter->layout_not_laid_out_segs();
  f->layout({});
  layout_labels();
  return true;
}

bool ClsWorkspace::takes_connector(const CellPos& pos) const
{
  int32_t ending = 0;
  for (const ConnectorPtr& c : *m_connectors)
    ending += c->start == pos || c->end == pos ? 1 : 0;
  return ending < ClsConnectors::MAX_AT_CELL;
}

bool ClsWorkspace::fix_floating_connector()
{
  if (!m_floating_connector || !elm_at(m_floating_end) || m_floating_end == m_floating_start ||
      are_neighbours(m_floating_start, m_floating_end) || !takes_connector(m_floating_start) ||
      !takes_connector(m_floating_end))
    return false;
  // Its segments stay in the layouter, now among the fixed connectors'.
  // Its segments, the layouter's last, stay where they are.
  const ConnectorPtr con = std::move(m_floating_connector);
  m_floating_connector = nullptr;
  m_connectors->add(con);
  const auto spread = std::exchange(m_spread_by_floating, {});
  record_cls([&](ClsWorkspaceDiff& d) {
    d.add_connector(con);
    // Its neighbours moved when it floated, before the record opened: the
    // record holds where they were before, so that an undo leaves no run
    // spread beside one that is gone.
    for (const auto& [c, before] : spread) {
      if (!m_connectors->contains(*c))
        continue;
      auto now = ClsConnectorState::of(*c);
      if (now == before)
        continue;
      d.from->connectors.try_emplace(c.get(), ClsWorkspaceDiffSide::Connector{c, before});
      d.to->connectors.insert_or_assign(c.get(), ClsWorkspaceDiffSide::Connector{c, std::move(now)});
    }
  });
  m_router->rm_terminatable_node(m_floating_end);
  return true;
}

bool ClsWorkspace::rm_floating_connector()
{
  if (m_floating_connector) {
    if (!m_layouter_stale)
      m_layouter->remove_all(m_floating_connector->get_segments());
    m_floating_connector = nullptr;
    m_router->rm_terminatable_node(m_floating_end);
  }
  // What it spread goes back as it was: the runs it moved, their labels.
  for (const auto& [c, before] : std::exchange(m_spread_by_floating, {}))
    if (m_connectors->contains(*c))
      before.apply_to(*c);
  return true;
}

} // namespace velkaro
