/*
 * Implements the connector base: a constexpr table pairs each of the five type names with a
 * factory, and both type_names() and make() read it in its order. update_route() cuts a route into
 * segments and hands the linked elements and terms to the first and last, and holds_route() tells
 * whether a route would give segments like the present ones. layout() anchors the two multiplicity
 * labels at the first segment's start and the last segment's end, through label_corner() and
 * place_label(). write() and read() carry the cells and labels in the "connector" form. dup()
 * copies terms and labels but keeps the same segment objects.
 */
#include "cls/doc/abstract_connector_element.h"

#include <glib.h>

#include "cls/doc/abstract_connector_term.h"
#include "cls/doc/aggregation_connector_element.h"
#include "cls/doc/association_connector_element.h"
#include "cls/doc/composition_connector_element.h"
#include "cls/doc/dependency_connector_element.h"
#include "cls/doc/generalization_connector_element.h"
#include "cls/route/route.h"
#include "cls/route/segment.h"
#include "common/check.h"
#include "common/text_join.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"
#include "model/text_element.h"

namespace velkaro {
namespace {

// One row per connector kind; the array's order is the order type_names() returns and the order
// make() searches.
struct ConnectorKindRow {
  const char* type_name;
  ClsAbstractConnectorElement::ConnectorPtr (*make)();
};

// Gives each kind's create() the shape of the row's plain function pointer.
template <class Kind>
ClsAbstractConnectorElement::ConnectorPtr make_connector_of_kind()
{
  return Kind::create();
}

constexpr ConnectorKindRow connector_kinds[] = {
    {"association", make_connector_of_kind<ClsAssociationConnectorElement>},
    {"dependency", make_connector_of_kind<ClsDependencyConnectorElement>},
    {"aggregation", make_connector_of_kind<ClsAggregationConnectorElement>},
    {"composition", make_connector_of_kind<ClsCompositionConnectorElement>},
    {"generalization", make_connector_of_kind<ClsGeneralizationConnectorElement>},
};

// A connector end lies in the grid, or nowhere: (-1, -1), as an end that
// is not given reads.
bool connector_end_ok(const CellPos& pos)
{
  // Only an in-grid cell or exactly (-1, -1) passes; (-1, 0), for instance, is refused.
  return pos.get_is_valid() || pos == CellPos{-1, -1};
}

} // namespace

const std::vector<std::string>& ClsAbstractConnectorElement::type_names()
{
  // Built once from the table on the first call; every later call returns the same vector.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const ConnectorKindRow& row : connector_kinds)
      n.emplace_back(row.type_name);
    return n;
  }();
  return names;
}

ClsAbstractConnectorElement::ConnectorPtr ClsAbstractConnectorElement::make(
    const std::string& type_name)
{
  // Linear search with an exact, case-sensitive match: "Association" gives null.
  for (const ConnectorKindRow& row : connector_kinds)
    if (type_name == row.type_name)
      return row.make();
  return nullptr;
}

ClsAbstractConnectorElement::ClsAbstractConnectorElement()
    : start_multiplicity(ModelTextElement::create()), end_multiplicity(ModelTextElement::create())
{
  tag = "connector";
}

void ClsAbstractConnectorElement::set_grid(const std::shared_ptr<ModelGrid>& grid)
{
  m_grid = grid;
  signal_notify().emit("grid");
}

// --- route ---------------------------------------------------------------------

void ClsAbstractConnectorElement::update_route(const ClsRoute& route)
{
  // The cells are taken even when the route yields no segments; the segment list is then empty,
  // and the labels keep the boxes they were last placed in.
  start = route.start;
  end = route.goal;
  m_segments = route.new_segments();
  if (m_segments.empty())
    return;
  const SegmentPtr& first = m_segments.front();
  const SegmentPtr& last = m_segments.back();
  // On a route of one run, first and last are the same segment, which then receives both ends.
  first->start_elem = start_elem;
  first->start_term = start_term;
  last->end_elem = end_elem;
  last->end_term = end_term;
  // A weak reference: the segments name the connector without keeping it alive.
  const std::weak_ptr<ModelElement> self = weak_from_this();
  for (const SegmentPtr& s : m_segments)
    s->connector = self;
}

bool ClsAbstractConnectorElement::holds_route(const ClsRoute& route) const
{
  if (!(start == route.start) || !(end == route.goal))
    return false;
  // A route of fewer than two cells matches only an empty segment list, and the reverse also
  // holds. One cell with no segments gives true; three cells with no segments give false.
  if (route.cells.size() < 2 || m_segments.empty())
    return route.cells.size() < 2 && m_segments.empty();
  const SegmentPtr& first = m_segments.front();
  const SegmentPtr& last = m_segments.back();
  // Compares pointers, not contents, so an equal but different term counts as a change.
  if (first->start_elem != start_elem || first->start_term != start_term || last->end_elem != end_elem ||
      last->end_term != end_term)
    return false;
  // Segments shared with a duplicate still name the original. The duplicate therefore never holds
  // a route until it has been routed itself.
  for (const SegmentPtr& s : m_segments)
    if (s->connector.lock().get() != this)
      return false;
  // The route's runs are the segments' (a route's cells may lie apart
  // along a run, where no route node stands between them).
  return route.is_cut_as(m_segments);
}

void ClsAbstractConnectorElement::renew_route()
{
  // The renewed flag is cleared again only by set_is_laid_out().
  for (const SegmentPtr& s : m_segments) {
    s->is_laid_out = false;
    s->renewed = true;
  }
}

// Vacuously true for a connector without segments.
bool ClsAbstractConnectorElement::get_is_laid_out() const
{
  for (const SegmentPtr& s : m_segments)
    if (!s->is_laid_out)
      return false;
  return true;
}

void ClsAbstractConnectorElement::set_is_laid_out(bool value)
{
  // Clears renewed whatever value is, so marking segments as not laid out also ends their renewal.
  for (const SegmentPtr& s : m_segments) {
    s->is_laid_out = value;
    s->renewed = false;
  }
  signal_notify().emit("is-laid-out");
}

// --- ends --------------------------------------------------------------------------

bool ClsAbstractConnectorElement::get_start_or_end_at(const CellPos& pos, StartOrEnd* se) const
{
  // When start equals end, the start wins and se becomes start.
  const bool at_start = pos == start;
  const bool at_end = !at_start && pos == end;
  if (se)
    *se = at_end ? StartOrEnd::end : StartOrEnd::start;
  return at_start || at_end;
}

MovingDir ClsAbstractConnectorElement::get_udlr_from_term(StartOrEnd se) const
{
  if (m_segments.empty() || (se != StartOrEnd::start && se != StartOrEnd::end)) {
    g_warning("element:591: The argument 'se' is invalid or the property 'segs' is empty");
    return MovingDir::up;
  }
  if (se == StartOrEnd::start)
    return m_segments.front()->get_udlr();
  // The last segment runs toward the end cell, so the connector leaves the end element the
  // opposite way. A last segment running right gives left.
  return moving_dir_inv(m_segments.back()->get_udlr());
}

double ClsAbstractConnectorElement::get_pos_at_term(StartOrEnd se) const
{
  if (m_segments.empty() || (se != StartOrEnd::start && se != StartOrEnd::end)) {
    g_warning("element:612: The argument 'se' is invalid or the property 'segs' is empty");
    return 0.0;
  }
  return se == StartOrEnd::start ? m_segments.front()->get_pos() : m_segments.back()->get_pos();
}

// --- labels ----------------------------------------------------------------------

Point ClsAbstractConnectorElement::label_corner(StartOrEnd se, const Point& anchor, MovingDir d,
                                                double w, double h)
{
  // Example: with se start, d up, anchor (100, 50) and a 20 by 12 label, the corner is (70, 23).
  // With d right it is (110, 33), whatever the size.
  const double x = anchor.get_x();
  const double y = anchor.get_y();
  // The offsets differ between the ends and the directions on purpose: each
  // keeps the label clear of the line and of the element it leaves.
  if (se == StartOrEnd::start) {
    switch (d) {
    case MovingDir::up: return {x - w - 10, y - h - 15};
    case MovingDir::down:
    case MovingDir::left: return {x - w - 10, y - h + 15};
    case MovingDir::right: return {x + 10, y - 17};
    }
  } else {
    switch (d) {
    case MovingDir::up: return {x - w - 10, y - h + 15};
    case MovingDir::down: return {x - w - 10, y - h - 15};
    case MovingDir::left: return {x + 10, y};
    case MovingDir::right: return {x - w - 15, y - h};
    }
  }
  // Reached only for a direction outside the four cases.
  return anchor;
}

const Rectangle& ClsAbstractConnectorElement::get_label_box(StartOrEnd se) const
{
  return se == StartOrEnd::end ? m_end_label_box : m_start_label_box;
}

void ClsAbstractConnectorElement::place_label(StartOrEnd se, const Rectangle& box)
{
  // The box is kept before the label lays itself out in it, so get_label_box() reports it even if
  // that layout changes the label.
  const bool at_end = se == StartOrEnd::end;
  (at_end ? m_end_label_box : m_start_label_box) = box;
  (at_end ? end_multiplicity : start_multiplicity)->layout(box);
}

void ClsAbstractConnectorElement::layout(const Rectangle& box)
{
  (void)box;
  // Labels keep their old boxes when there is no route to place them beside.
  if (m_segments.empty())
    return;
  const auto place = [this](StartOrEnd se, const Point& anchor, MovingDir d) {
    const TextPtr& label = se == StartOrEnd::end ? end_multiplicity : start_multiplicity;
    // The label's size comes from its current rectangle; only its corner is computed here.
    const Rectangle r = label->get_rect();
    const Point corner = label_corner(se, anchor, d, r.width, r.height);
    place_label(se, {corner.get_x(), corner.get_y(), r.width, r.height});
  };
  const ClsSegment& first = *m_segments.front();
  const ClsSegment& last = *m_segments.back();
  // Anchors are relative to the cell they belong to: the first segment's start point and the last
  // segment's end point.
  place(StartOrEnd::start, first.start_point, first.get_udlr());
  place(StartOrEnd::end, last.end_point, last.get_udlr());
}

// --- document form ---------------------------------------------------------------

void ClsAbstractConnectorElement::write_term(SerializingWriter& writer, const char* name,
                                             const CellPos& pos, ModelTextElement& label) const
{
  // Failures stay in the writer and show in its finish().
  writer.write_element(name, [&] {
    (void)writer.write_attribute("h", std::to_string(pos.x));
    (void)writer.write_attribute("v", std::to_string(pos.y));
    const std::string text = label.get_text();
    // An empty label writes no attribute; read_term() takes a missing one as empty, so the text
    // survives a round trip.
    if (!text.empty())
      (void)writer.write_attribute("multiplicity", text);
  });
}

bool ClsAbstractConnectorElement::write(SerializingWriter& writer)
{
  writer.write_element("connector", [&] {
    (void)writer.write_attribute("type", get_serializing_type_name());
    write_term(writer, "start", start, *start_multiplicity);
    write_term(writer, "end", end, *end_multiplicity);
  });
  return true;
}

bool ClsAbstractConnectorElement::read_term(SerializingReader& reader, CellPos& pos,
                                            ModelTextElement& label)
{
  const auto h = reader.get_attribute_int_required("h");
  // "v" is read only when "h" is present, so a missing "h" is reported once rather than twice.
  const auto v = h ? reader.get_attribute_int_required("v") : std::nullopt;
  if (!v)
    return false;
  // Example: an end at (-1, 0) is refused with a message naming the element and the cell.
  if (!connector_end_ok({*h, *v})) {
    reader.fail_here(text_join({"<", reader.get_name(), "> of a connector lies at ",
                                CellPos{*h, *v}.to_string(), ", outside the grid"}));
    return false;
  }
  const std::string text = reader.get_attribute("multiplicity").value_or("");
  // Checked before anything is assigned, so a refused term leaves pos and label as they were.
  if (const auto why = ModelTextElement::too_large(text)) {
    reader.fail_here("a multiplicity holds " + *why);
    return false;
  }
  pos = {*h, *v};
  label.set_text(text);
  return true;
}

bool ClsAbstractConnectorElement::read(SerializingReader& reader)
{
  // A missing "connector" element is not an error unless the reader has already failed.
  if (!reader.skip_to_element("connector"))
    return !reader.has_error();
  // Counts the "start" and "end" children, so a second one of either is refused.
  SerializingReader::OnceEach ends("connector");
  (void)reader.foreach_subtree([&] {
    // Text, end tags and other non-start nodes are passed over.
    if (!reader.get_is_start_element())
      return true;
    const std::string name = reader.get_name();
    // Any other child element stops the subtree walk with a refusal.
    if (name != "start" && name != "end") {
      reader.refuse_element();
      return false;
    }
    if (!ends.take(reader))
      return false;
    return name == "start" ? read_term(reader, start, *start_multiplicity)
                           : read_term(reader, end, *end_multiplicity);
  });
  return !reader.has_error();
}

ModelElement::ElementPtr ClsAbstractConnectorElement::dup() const
{
  // new_instance() supplies the concrete kind, so the duplicate has that kind's type name and
  // terms.
  const ElementPtr e = new_instance();
  auto* c = dynamic_cast<ClsAbstractConnectorElement*>(e.get());
  VK_CHECK_VAL(c != nullptr, e);
  c->start = start;
  c->end = end;
  c->start_elem = start_elem;
  c->end_elem = end_elem;
  // The terms are deep copies, so the duplicate's terms differ by pointer from those on the shared
  // segments; holds_route() on the duplicate compares them.
  c->start_term = start_term ? start_term->dup() : nullptr;
  c->end_term = end_term ? end_term->dup() : nullptr;
  c->start_multiplicity = std::static_pointer_cast<ModelTextElement>(start_multiplicity->dup());
  c->end_multiplicity = std::static_pointer_cast<ModelTextElement>(end_multiplicity->dup());
  // The grid is shared, not copied.
  c->m_grid = m_grid;
  // The same segment objects: they still name this connector, until the
  // duplicate is routed itself.
  c->m_segments = m_segments;
  c->m_start_label_box = m_start_label_box;
  c->m_end_label_box = m_end_label_box;
  return e;
}

} // namespace velkaro
