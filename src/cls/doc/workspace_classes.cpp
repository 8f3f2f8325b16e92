// Class operations of the class workspace: classes and texts added and
// removed, yank and paste, and the lookup of a compartment's class.

#include <algorithm>
#include <unordered_set>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/class_element.h"
#include "cls/doc/element_cells.h"
#include "cls/doc/workspace.h"
#include "cls/doc/yank_buffer.h"
#include "cls/route/route.h"
#include "cls/route/router.h"
#include "cls/route/segment_layouter.h"
#include "common/c_resource.h"
#include "common/check.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/text_element.h"
#include "model/text_measure.h"

namespace velkaro {

// --- chains ------------------------------------------------------------------------

void ClsWorkspace::put_chain(const CellPos& pos, const ElementPtr& head)
{
  const auto cells = get_cells();
  cells->set(pos.x, pos.y, head);
  for (ElementPtr e = head; e; e = e->get_next())
    e->inserted(*cells, pos);
}

ModelWorkspace::ElementPtr ClsWorkspace::take_chain(const CellPos& pos)
{
  const auto cells = get_cells();
  const ElementPtr head = cells->get(pos.x, pos.y);
  if (!head)
    return nullptr;
  // Each element of the chain, so that undo and redo can tell a whole chain
  // that left from an element that left it alone.
  record_cls([&](ClsWorkspaceDiff& d) {
    for (ElementPtr e = head; e; e = e->get_next())
      d.rm_element(pos, e);
  });
  (void)cells->remove(pos.x, pos.y);
  for (ElementPtr e = head; e; e = e->get_next())
    e->stored = false;
  return head;
}

// --- classes and texts ---------------------------------------------------------------

bool ClsWorkspace::add_class(const CellPos& pos, const std::shared_ptr<ClsClassElement>& elem)
{
  const ModelTextMeasure::Steady steady;
  if (!pos.get_is_valid() || elm_at(pos))
    return false;
  const std::shared_ptr<ClsClassElement> klass = elem ? elem : ClsClassElement::create();
  put_chain(pos, klass);
  record_cls([&](ClsWorkspaceDiff& d) { d.add_element(pos, klass); });
  register_terminal(pos);
  relink(pos);
  route_around(pos);
  update_layout(pos);
  signal_update();
  return true;
}

ClsWorkspace::Members ClsWorkspace::connectors_through(const CellPos& pos) const
{
  Members through;
  for (const ConnectorPtr& c : *m_connectors)
    for (const auto& s : c->get_segments()) {
      const int32_t x0 = std::min(s->start.x, s->end.x);
      const int32_t x1 = std::max(s->start.x, s->end.x);
      const int32_t y0 = std::min(s->start.y, s->end.y);
      const int32_t y1 = std::max(s->start.y, s->end.y);
      if (pos.x >= x0 && pos.x <= x1 && pos.y >= y0 && pos.y <= y1) {
        through.push_back(c);
        break;
      }
    }
  return through;
}

void ClsWorkspace::route_related_again(const Members& removed, const Members& related)
{
  if (m_replaying)
    return;
  // What ran beside the removed runs is laid out again without them.
  for (const ConnectorPtr& c : removed)
    m_left_segments.insert(m_left_segments.end(), c->get_segments().begin(), c->get_segments().end());
  // A related connector whose search would find its route again keeps it
  // where it is spread: its groups changed only where they lost a removed
  // run, which the line above marks.
  const auto routes = routes_of(related);
  const RoutesBatch batch(*this);
  for (size_t i = 0; i < related.size(); ++i)
    if (!related[i]->holds_route(*routes[i]))
      take_route(*related[i], *routes[i]);
}

void ClsWorkspace::route_around(const CellPos& pos)
{
  // Undo and redo take every route from the record, and a paste routes
  // everything once it is done.
  if (m_replaying || m_pasting || is_tmp)
    return;
  // The runs they leave are spread again without them (take_route()); the
  // connectors that ran beside them keep their routes, which the new
  // element does not cross.
  const RoutesBatch batch(*this);
  for (const ConnectorPtr& c : connectors_through(pos))
    update_connector_route(c);
}

bool ClsWorkspace::rm_pos(const CellPos& pos)
{
  const ModelTextMeasure::Steady steady;
  if (!elm_at(pos))
    return false;
  const Members attached = m_connectors->enum_connectors_has_term_at(pos);
  // While the attached connectors still have their segments.
  const Members related = m_replaying ? Members() : enum_related_connectors(attached);
  remove_connectors_without_layout(attached);
  take_chain(pos);
  unregister_terminal(pos);
  route_related_again(attached, related);
  update_layout(pos);
  signal_update();
  return true;
}

bool ClsWorkspace::add_text(const CellPos& pos, const std::shared_ptr<ModelTextElement>& elem)
{
  if (!pos.get_is_valid())
    return false;
  move_to(pos);
  std::shared_ptr<ModelTextElement> text = elem;
  if (!text) {
    text = ModelTextElement::create();
    text->align = ModelAlign::CENTER;
  }
  if (!store(text)) {
    // Refused at the bound of what a document may cover.
    if (!covers_within(ModelElementCells::cells_of(*text)))
      fail_past_bound();
    return false;
  }
  // A chain that undo gives back comes whole.
  for (ElementPtr e = text->get_next(); e; e = e->get_next())
    e->inserted(*get_cells(), pos);
  // Connectors reach a text typed here as they reach one read from a file,
  // and go round it as round a class.
  if (!is_tmp) {
    register_terminal(pos);
    relink(pos);
    route_around(pos);
    update_layout(pos);
  }
  signal_update();
  return true;
}

bool ClsWorkspace::rm_class_range(const CellRange& range)
{
  const ModelTextMeasure::Steady steady;
  std::vector<CellPos> cells;
  Members collected;
  std::unordered_set<const ClsAbstractConnectorElement*> seen;
  get_cells()->foreach_range(range, [&](int32_t x, int32_t y, const ElementPtr&) {
    cells.push_back({x, y});
    for (const ConnectorPtr& c : m_connectors->enum_connectors_has_term_at({x, y}))
      if (seen.insert(c.get()).second)
        collected.push_back(c);
    return true;
  });
  // A paste routes every connector again once it is done: what the related
  // connectors would get here never stands. Found while the collected
  // connectors still have their segments.
  const Members related = m_pasting ? Members() : enum_related_connectors(collected);
  remove_connectors_without_layout(collected);
  for (const CellPos& p : cells) {
    take_chain(p);
    unregister_terminal(p);
  }
  route_related_again(collected, related);
  // The freed lines, then the segments crossing them and the new segments
  // of the connectors routed again, with every label.
  for (const CellPos& p : cells) {
    if (m_pasting)
      layout_lines(p.x, p.y);
    else
      update_layout(p);
  }
  signal_update();
  return true;
}

bool ClsWorkspace::get_klass_has_text_elem(const ModelTextElement& text_elem,
                                           std::shared_ptr<ClsClassElement>& klass,
                                           CellPos& pos) const
{
  klass = nullptr;
  pos = {0, 0};
  get_cells()->foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    const auto k = std::dynamic_pointer_cast<ClsClassElement>(head);
    if (!k || !k->has_text_elem(text_elem))
      return true;
    klass = k;
    pos = {x, y};
    return false;
  });
  return klass != nullptr;
}

// --- yank and paste ---------------------------------------------------------------------

bool ClsWorkspace::yank(const CellRange& range)
{
  if (!range.get_is_valid())
    return false;
  ClsYankBuffer& buffer = ClsYankBuffer::get();
  buffer.start();
  const auto cells = get_cells();
  cells->foreach_range(range, [&](int32_t x, int32_t y, const ElementPtr& head) {
    buffer.add_element(x, y, *head);
    return true;
  });
  // The connectors that start at a yanked element, in set order.
  for (const ConnectorPtr& c : *m_connectors)
    if (range.is_pos_inside(c->start) && cells->get(c->start.x, c->start.y))
      buffer.add_connector(*c);
  return true;
}

CellPos ClsWorkspace::pasted_end(const CellPos& end, const std::weak_ptr<ModelElement>& end_elem,
                                 const CellRange& origin, const CellPos& offset) const
{
  if (origin.is_pos_inside(end))
    return end.add(offset);
  // An end outside the block stays at the element it was at, where that
  // element stands now; nowhere when this workspace does not hold it.
  const ElementPtr elem = end_elem.lock();
  return elem ? get_cells()->get_pos(elem) : CellPos{-1, -1};
}

std::optional<ClsWorkspace::PasteBlock> ClsWorkspace::paste_block(const CellPos& pos) const
{
  const ClsYankBuffer& buffer = ClsYankBuffer::get();
  if (!buffer.get_has_yanked() || !pos.get_is_valid())
    return std::nullopt;
  const CellRange origin = *buffer.get_cells()->get_exists_range();
  const CellPos offset = origin.start.delta(pos);
  return PasteBlock{origin, offset, CellRange{origin.start.add(offset), origin.end.add(offset)}};
}

std::optional<CellPos> ClsWorkspace::paste_overfills(const CellPos& pos) const
{
  const auto block = paste_block(pos);
  if (!block)
    return std::nullopt;
  const CellRange& origin = block->origin;
  const CellPos& offset = block->offset;
  const CellRange& target = block->target;
  // What stays: the connectors not attached to an element the block
  // replaces; then what the paste brings.
  std::unordered_map<int64_t, int32_t> ends;
  const auto replaced = [&](const CellPos& end) { return target.is_pos_inside(end) && elm_at(end); };
  for (const ConnectorPtr& c : *m_connectors)
    if (!replaced(c->start) && !replaced(c->end))
      (void)ClsConnectors::count_in(ends, c->start, c->end);
  for (const ClsYankBuffer::Connector& y : ClsYankBuffer::get().get_connectors()) {
    const CellPos start = y.con->start.add(offset);
    const CellPos end = pasted_end(y.con->end, y.end_elem, origin, offset);
    if (end.get_is_valid() && !ClsConnectors::count_in(ends, start, end)) {
      const CellPos over = ends[ClsConnectors::cell_key(start)] > ClsConnectors::MAX_AT_CELL ? start : end;
      g_debug("workspace: no paste at %s: more than %d connectors would end at %s", pos.to_string().c_str(),
              ClsConnectors::MAX_AT_CELL, over.to_string().c_str());
      return over;
    }
  }
  return std::nullopt;
}

bool ClsWorkspace::paste_to(const CellPos& pos)
{
  const ModelTextMeasure::Steady steady;
  const ClsYankBuffer& buffer = ClsYankBuffer::get();
  // Nothing to paste changes nothing: the cell at pos keeps its class.
  const auto block = paste_block(pos);
  if (!block || !block->target.get_is_valid() || paste_overfills(pos))
    return false;
  const CellRange& origin = block->origin;
  const CellPos& offset = block->offset;
  const CellRange& target = block->target;
  // The lines of the block, a column and a row at a time (the last of
  // either again while the other has more), with their sizes before the
  // paste: what runs on one whose size changed, or is linked to an element
  // laid out in one, is laid out again at the end.
  std::vector<SizedLines> lines;
  const int32_t w = target.end.x - target.start.x;
  const int32_t h = target.end.y - target.start.y;
  for (int32_t k = 0; k <= std::max(w, h); ++k) {
    const CellPos at{target.start.x + std::min(k, w), target.start.y + std::min(k, h)};
    lines.push_back({at, grid->h->get_size(at.x), grid->v->get_size(at.y)});
  }
  {
    m_pasting = true;
    const ScopeGuard pasted([this] { m_pasting = false; });
    rm_class_range(target);
  }
  std::unordered_set<const ClsAbstractConnectorElement*> kept;
  for (const ConnectorPtr& c : *m_connectors)
    kept.insert(c.get());
  const auto cells = get_cells();
  buffer.get_cells()->foreach([&](int32_t x, int32_t y, const ElementPtr& yanked) {
    const CellPos q = CellPos{x, y}.add(offset);
    const ElementPtr copy = yanked->dup();
    put_chain(q, copy);
    record_cls([&](ClsWorkspaceDiff& d) { d.add_element(q, copy); });
    register_terminal(q);
    return true;
  });
  for (const ClsYankBuffer::Connector& y : buffer.get_connectors()) {
    const auto d = std::static_pointer_cast<ClsAbstractConnectorElement>(y.con->dup());
    d->start = y.con->start.add(offset);
    d->end = pasted_end(y.con->end, y.end_elem, origin, offset);
    if (!d->end.get_is_valid())
      continue;
    d->set_grid(grid);
    // Its segments, the yanked one's, are none of the layouter's: it is
    // routed below.
    m_connectors->add(d);
    record_cls([&d](ClsWorkspaceDiff& rec) { rec.add_connector(d); });
  }
  m_connectors->update_linked_elem(*cells);
  // (A drawing connector stands last in the layouter: the pasted ones must
  // come before it.)
  if (m_floating_connector)
    layouter_changed();
  // Every connector routed again. A connector that was there before keeps
  // its segments when the route is the one they run on: new ones would be
  // the same. One that runs otherwise leaves its runs, and what ran beside
  // them is laid out again, as beside the runs of the connectors the paste
  // removed; the pasted ones are new. With the lines of the block and what
  // crosses them, those are the groups the paste changed: every other is
  // where laying everything out afresh would put it.
  const Members all(m_connectors->get_members());
  const auto routes = routes_of(all);
  {
    // The layouter follows the routes taken again all at once.
    const RoutesBatch batch(*this);
    for (size_t i = 0; i < all.size(); ++i) {
      const ConnectorPtr& c = all[i];
      const auto& route = routes[i];
      if (!kept.count(c.get())) {
        // Pasted: after every connector there was, in the set's order.
        c->update_route(*route);
        if (!m_layouter_stale)
          m_layouter->add_all(c->get_segments());
      } else if (!c->holds_route(*route)) {
        take_route(*c, *route);
      }
    }
  }
  size_lines_range(target);
  const auto& layouter = get_layouter();
  mark_lines_laid_out(lines, true);
  layouter->layout_not_laid_out_segs();
  layout_labels();
  signal_update();
  return true;
}

} // namespace velkaro
