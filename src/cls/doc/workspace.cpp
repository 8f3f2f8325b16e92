// The class workspace: construction, its parts and accessors, the terminal
// registrations and the layouter kept in the order of the connector set.

#include "cls/doc/workspace.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <glib.h>

#include "cls/doc/abstract_connector_element.h"
#include "cls/route/segment.h"
#include "cls/doc/element_cells.h"
#include "cls/doc/yank_buffer.h"
#include "cls/route/route.h"
#include "cls/route/router.h"
#include "cls/route/segment_layouter.h"
#include "common/check.h"
#include "common/i18n.h"
#include "model/grid.h"

namespace velkaro {

ClsWorkspace::ClsWorkspace(Key key) : ModelWorkspace(key)
{
  g_debug("workspace:845: %s", _("workspace is cls!"));
}

ClsWorkspace::~ClsWorkspace() = default;

void ClsWorkspace::init()
{
  ModelWorkspace::init();
  set_cells(ClsElementCells::create());
  tmp_cells = ClsElementCells::create();
  m_router = ClsRouter::create();
  m_layouter = ClsSegmentLayouter::create(grid);
  m_layouter_stale = false;
  m_left_segments.clear();
  m_floating_connector = nullptr;
  m_connectors = ClsConnectors::create();
  m_terminals.clear();
}

void ClsWorkspace::take_document(ModelWorkspace& doc)
{
  auto* other = dynamic_cast<ClsWorkspace*>(&doc);
  VK_CHECK(other && other != this);
  // Taken before the base takes the cells and the grid (the layouter works
  // on that grid) and leaves doc empty.
  m_router = std::move(other->m_router);
  m_layouter = std::move(other->m_layouter);
  m_layouter_stale = other->m_layouter_stale;
  m_left_segments = std::move(other->m_left_segments);
  m_connectors = std::move(other->m_connectors);
  m_floating_connector = std::move(other->m_floating_connector);
  m_floating_start = other->m_floating_start;
  m_floating_end = other->m_floating_end;
  m_terminals = std::move(other->m_terminals);
  ModelWorkspace::take_document(doc);
}

std::shared_ptr<ModelWorkspaceDiff> ClsWorkspace::new_diff()
{
  return ClsWorkspaceDiff::create();
}

// --- accessors ---------------------------------------------------------------------

std::shared_ptr<const ClsWorkspaceDiff> ClsWorkspace::get_cls_diff() const
{
  return std::dynamic_pointer_cast<const ClsWorkspaceDiff>(get_diff());
}

bool ClsWorkspace::get_has_yanked() const
{
  return ClsYankBuffer::get().get_has_yanked();
}

const std::shared_ptr<ClsSegmentLayouter>& ClsWorkspace::get_layouter()
{
  made_layouter();
  // What ran beside the segments routes left: their groups are grown over
  // the segments there are now, without them.
  m_layouter->set_seg_not_laid_out_beside(std::exchange(m_left_segments, {}));
  return m_layouter;
}

const std::shared_ptr<ClsSegmentLayouter>& ClsWorkspace::made_layouter()
{
  if (m_layouter_stale) {
    // In the order of the set: a group's members, its sort and its end
    // elements then never depend on the order the segments came in. The
    // stale one goes first: it gives the segments' place fields up to the
    // new one.
    m_layouter.reset();
    auto layouter = ClsSegmentLayouter::create(grid);
    size_t count = m_floating_connector ? m_floating_connector->get_segments().size() : 0;
    for (const ConnectorPtr& c : *m_connectors)
      count += c->get_segments().size();
    layouter->reserve(count);
    for (const ConnectorPtr& c : *m_connectors)
      layouter->add_all(c->get_segments());
    if (m_floating_connector)
      layouter->add_all(m_floating_connector->get_segments());
    m_layouter = std::move(layouter);
    m_layouter_stale = false;
  }
  return m_layouter;
}

// --- terminals ---------------------------------------------------------------------

void ClsWorkspace::register_terminal(const CellPos& pos)
{
  // One registration per cell, whatever came and went there.
  if (!pos.get_is_valid() || m_terminals.count(pos))
    return;
  m_terminals.insert(pos);
  m_router->add_terminatable_node(pos);
}

void ClsWorkspace::unregister_terminal(const CellPos& pos)
{
  if (m_terminals.erase(pos))
    m_router->rm_terminatable_node(pos);
}

void ClsWorkspace::shift_terminals(CellDir dir, int32_t index, int32_t delta)
{
  const ClsLineShift shift{dir, index, delta};
  Terminals moved;
  for (const CellPos& p : m_terminals)
    if (!shift.closes(p.get(dir)))
      moved.insert(shift.moved(p));
  m_terminals = std::move(moved);
}

void ClsWorkspace::chain_changed(const CellPos& pos, const ModelElement& elm)
{
  (void)elm;
  if (is_tmp)
    return;
  // An element that leaves through the base operations (a text emptied and
  // left in a text mode) takes its cell's registration with it when the
  // cell is left empty, and the connectors ending there their link to it,
  // as the document read from its file has them. (An element stored here
  // is linked once its cell is registered: add_text().)
  const bool emptied = !elm_at(pos);
  if (emptied)
    unregister_terminal(pos);
  if ((emptied || m_terminals.count(pos)) && relink(pos)) {
    get_layouter()->layout_not_laid_out_segs();
    layout_labels();
  }
}

// --- routes ------------------------------------------------------------------------

bool ClsWorkspace::are_neighbours(const CellPos& a, const CellPos& b)
{
  return std::abs(int64_t{a.x} - b.x) + std::abs(int64_t{a.y} - b.y) == 1;
}

bool ClsWorkspace::is_drawn(const ClsConnectorState& state)
{
  return !state.segments.empty() && !are_neighbours(state.start, state.end);
}

bool ClsWorkspace::is_drawn(const ClsAbstractConnectorElement& con)
{
  return !con.get_segments().empty() && !are_neighbours(con.start, con.end);
}

CellRange ClsWorkspace::get_drawn_range() const
{
  // A connector joins elements: with one, the range holds them already.
  CellRange range = ModelWorkspace::get_drawn_range();
  if (m_connectors)
    for (const ConnectorPtr& c : *m_connectors)
      for (const auto& s : c->get_segments())
        for (const CellPos& p : {s->start, s->end}) {
          range.start = {std::min(range.start.x, p.x), std::min(range.start.y, p.y)};
          range.end = {std::max(range.end.x, p.x), std::max(range.end.y, p.y)};
        }
  return range;
}

bool ClsWorkspace::reaches_line(CellDir dir, int32_t index) const
{
  // An element anchored on the line or beyond it moves; one anchored
  // before it stays as it is, whatever it covers (a free text read with an
  // extent keeps it: no line stretches an element here).
  if (ModelWorkspace::reaches_line(dir, index))
    return true;
  // An end may lie where no element is (one whose element went). A route
  // that runs on the line or beyond it, its ends before it, moves nothing
  // the document holds.
  return m_connectors && std::any_of(m_connectors->begin(), m_connectors->end(), [dir, index](const ConnectorPtr& c) {
           return c->start.get(dir) >= index || c->end.get(dir) >= index;
         });
}

std::shared_ptr<const ClsRoute> ClsWorkspace::route_of(ClsAbstractConnectorElement& con)
{
  // An end nowhere: no route, and the ends stay as they are.
  if (!con.start.get_is_valid() || !con.end.get_is_valid()) {
    auto none = ClsRoute::create();
    none->start = con.start;
    none->goal = con.end;
    return none;
  }
  con.searched_route = m_router->shortest_route(con.start, con.end, con.searched_route);
  return con.searched_route;
}

std::vector<std::shared_ptr<const ClsRoute>> ClsWorkspace::routes_of(
    const std::vector<ClsAbstractConnectorElement*>& cons)
{
  std::vector<ClsRouter::RouteAsked> asked;
  std::vector<size_t> asking;
  std::vector<std::shared_ptr<const ClsRoute>> routes(cons.size());
  for (size_t i = 0; i < cons.size(); ++i) {
    ClsAbstractConnectorElement& con = *cons[i];
    if (!con.start.get_is_valid() || !con.end.get_is_valid()) {
      routes[i] = route_of(con);
      continue;
    }
    asked.push_back({con.start, con.end, con.searched_route});
    asking.push_back(i);
  }
  const auto found = m_router->shortest_routes(asked);
  for (size_t k = 0; k < asking.size(); ++k) {
    cons[asking[k]]->searched_route = found[k];
    routes[asking[k]] = found[k];
  }
  return routes;
}

std::vector<std::shared_ptr<const ClsRoute>> ClsWorkspace::routes_of(const Members& cons)
{
  std::vector<ClsAbstractConnectorElement*> each;
  each.reserve(cons.size());
  for (const ConnectorPtr& c : cons)
    each.push_back(c.get());
  return routes_of(each);
}

} // namespace velkaro
