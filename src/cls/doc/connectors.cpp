/*
 * Implements the ordered connector set: a vector of shared connector pointers in which a connector
 * may appear more than once. Every query goes through enum_connectors_cond, which filters in
 * vector order. Line edits keep the stored cell positions in step with grid insertions and
 * removals. update_linked_elem then resolves those positions to cell elements, so it has to run
 * again after positions change. Reading counts ends per cell over the members already held and
 * those read so far, and refuses the first connector that takes a cell past MAX_AT_CELL, unless
 * the reader reads a copy.
 */
#include "cls/doc/connectors.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "cls/doc/abstract_connector_element.h"
#include "common/check.h"
#include "common/text_join.h"
#include "model/element_cells.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"

namespace velkaro {

std::shared_ptr<ClsConnectors> ClsConnectors::duplicate() const
{
  auto copy = create();
  // Only the vector of pointers is copied, so both sets share the same connector objects.
  copy->m_members = m_members;
  return copy;
}

void ClsConnectors::add(const ConnectorPtr& con)
{
  VK_CHECK(con != nullptr);
  m_members.push_back(con);
}

bool ClsConnectors::remove(const ClsAbstractConnectorElement& con)
{
  // Compares by address, so distinct connectors with equal ends are never confused. Only the first
  // match goes, and later repeats stay.
  const auto it = std::find_if(m_members.begin(), m_members.end(),
                               [&con](const ConnectorPtr& m) { return m.get() == &con; });
  if (it == m_members.end())
    return false;
  m_members.erase(it);
  return true;
}

void ClsConnectors::remove_all(const Members& cons)
{
  // With at most one connector, the plain remove is enough and no map is built.
  if (cons.size() <= 1) {
    for (const ConnectorPtr& c : cons)
      if (c)
        (void)remove(*c);
    return;
  }
  // How many times each is to go: the first members that are it go.
  std::unordered_map<const ClsAbstractConnectorElement*, size_t> going;
  for (const ConnectorPtr& c : cons)
    if (c)
      ++going[c.get()];
  // Example: removing A twice from the members A, B, A, A drops the first two A's and keeps B and
  // the last A.
  std::erase_if(m_members, [&going](const ConnectorPtr& m) {
    const auto it = going.find(m.get());
    if (it == going.end() || it->second == 0)
      return false;
    --it->second;
    return true;
  });
}

bool ClsConnectors::contains(const ClsAbstractConnectorElement& con) const
{
  return std::any_of(m_members.begin(), m_members.end(),
                     [&con](const ConnectorPtr& m) { return m.get() == &con; });
}

// --- cells ---------------------------------------------------------------------------

void ClsConnectors::update_linked_elem(ModelElementCells& cells)
{
  for (const ConnectorPtr& c : m_members) {
    // Run this after shift_term_at or remove_line, since those change start and end but not the
    // linked elements.
    c->start_elem = cells.get(c->start.x, c->start.y);
    c->end_elem = cells.get(c->end.x, c->end.y);
  }
}

void ClsConnectors::shift_term_at(CellDir dir, int32_t index, int32_t delta)
{
  VK_CHECK(dir == CellDir::h || dir == CellDir::v);
  for (const ConnectorPtr& c : m_members)
    for (CellPos* p : {&c->start, &c->end})
      if (p->get(dir) >= index)
        p->set(dir, p->get(dir) + delta);
}

void ClsConnectors::remove_line(CellDir dir, int32_t index, const ConnectorFunc& fn, int32_t count)
{
  VK_CHECK(dir == CellDir::h || dir == CellDir::v);
  const int64_t end = int64_t{index} + count;
  const Members on_line = enum_connectors_cond([dir, index, end](const ClsAbstractConnectorElement& c) {
    return (c.start.get(dir) >= index && c.start.get(dir) < end) || (c.end.get(dir) >= index && c.end.get(dir) < end);
  });
  // fn sees each departing connector once, before anything is erased, so it can still read the
  // connector's position.
  if (fn)
    for (const ConnectorPtr& c : on_line)
      fn(c);
  // A set of addresses makes erase_if drop every copy of a connector held more than once, unlike
  // remove_all.
  std::unordered_set<const ClsAbstractConnectorElement*> going;
  for (const ConnectorPtr& c : on_line)
    going.insert(c.get());
  std::erase_if(m_members, [&going](const ConnectorPtr& m) { return going.count(m.get()) > 0; });
  // Only survivors move, and their ends at index or beyond are already past the removed lines. For
  // example, with index 3 and count 2, an end at 6 goes to 4.
  shift_term_at(dir, index, -count);
}

// --- queries -------------------------------------------------------------------------

ClsConnectors::Members ClsConnectors::enum_connectors_cond(const ConnectorPred& pred) const
{
  Members found;
  // A member held twice is listed once.
  std::unordered_set<const ClsAbstractConnectorElement*> seen;
  for (const ConnectorPtr& c : m_members)
    if (pred(*c) && seen.insert(c.get()).second)
      found.push_back(c);
  return found;
}

ClsConnectors::Members ClsConnectors::enum_term_on_line(CellDir dir, int32_t index) const
{
  VK_CHECK_VAL(dir == CellDir::h || dir == CellDir::v, Members{});
  return enum_connectors_cond([dir, index](const ClsAbstractConnectorElement& c) {
    return c.start.get(dir) == index || c.end.get(dir) == index;
  });
}

ClsConnectors::Members ClsConnectors::enum_connectors_has_term_at(const CellPos& pos) const
{
  return enum_connectors_cond(
      [&pos](const ClsAbstractConnectorElement& c) { return c.start == pos || c.end == pos; });
}

ClsConnectors::Members ClsConnectors::enum_connectors_has_start_at(const CellPos& pos) const
{
  return enum_connectors_cond(
      [&pos](const ClsAbstractConnectorElement& c) { return c.start == pos; });
}

ClsConnectors::Members ClsConnectors::enum_connectors_has_focus() const
{
  return enum_connectors_cond([](const ClsAbstractConnectorElement& c) { return c.focus; });
}

void ClsConnectors::clear_focus()
{
  for (const ConnectorPtr& c : m_members)
    c->focus = false;
}

// --- document form ---------------------------------------------------------------------

bool ClsConnectors::write(SerializingWriter& writer)
{
  writer.write_element("connector_set", [&] {
    for (const ConnectorPtr& c : m_members)
      if (!c->write(writer))
        break;
  });
  return true;
}

std::unordered_map<int64_t, int32_t> ClsConnectors::count_ends() const
{
  std::unordered_map<int64_t, int32_t> counts;
  // The bound result is ignored, because the counts are needed either way.
  for (const ConnectorPtr& c : m_members)
    (void)count_in(counts, c->start, c->end);
  return counts;
}

bool ClsConnectors::count_in(std::unordered_map<int64_t, int32_t>& counts, const CellPos& start, const CellPos& end)
{
  bool within = true;
  // within latches false: once any count passes MAX_AT_CELL, it stays false. For example, a cell
  // already at MAX_AT_CELL reaches MAX_AT_CELL + 1, and within turns false.
  const auto count = [&](const CellPos& at) { within = ++counts[cell_key(at)] <= MAX_AT_CELL && within; };
  if (start.get_is_valid())
    count(start);
  // An invalid position is not counted, and a connector with both ends at one cell counts once
  // there.
  if (end.get_is_valid() && end != start)
    count(end);
  return within;
}

ClsConnectors::ConnectorPtr ClsConnectors::make_read(SerializingReader& reader)
{
  // A connector of a type not known would be lost by the next save: one
  // typo would cost a drawn connector.
  const auto type = reader.get_attribute("type");
  if (!type) {
    reader.fail_here("<connector> has no \"type\"");
    return nullptr;
  }
  if (ConnectorPtr con = ClsAbstractConnectorElement::make(*type))
    return con;
  // "association, ... or generalization"
  const auto& names = ClsAbstractConnectorElement::type_names();
  std::string kinds;
  // Example: the names a, b, c give "a, b or c", and a single name gives just that name.
  for (size_t i = 0; i < names.size(); ++i) {
    kinds.append(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ");
    kinds.append(names[i]);
  }
  reader.fail_here(text_join({"<connector> has the type \"", excerpt_for_message(*type),
                              "\"; a connector is of the type ", kinds}));
  return nullptr;
}

bool ClsConnectors::read(SerializingReader& reader)
{
  // A missing connector_set is not an error in itself. The result is true unless the reader has
  // already failed.
  if (!reader.skip_to_element("connector_set"))
    return !reader.has_error();
  // Ends counted by cell, over the members read before too.
  auto ends = count_ends();
  (void)reader.foreach_subtree([&] {
    // Nodes other than start elements are passed over.
    if (!reader.get_is_start_element())
      return true;
    if (reader.get_name() != "connector") {
      reader.refuse_element();
      // Returning false ends the walk, and the result then rests on reader.has_error().
      return false;
    }
    // The line is taken before the connector is read, so the message points at the connector's
    // start.
    const long line = reader.get_line();
    ConnectorPtr con = make_read(reader);
    if (!con)
      return false;
    if (!con->read(reader))
      return false;
    // When reading a copy, the short-circuit skips count_in, so the ends of copied connectors are
    // neither bounded nor counted.
    if (!reader.get_for_copy() && !count_in(ends, con->start, con->end)) {
      // The end is named when it is valid and its count is past the bound; otherwise the start is
      // named.
      const CellPos at = con->end.get_is_valid() && ends[cell_key(con->end)] > MAX_AT_CELL ? con->end : con->start;
      reader.fail_at(line, "more than " + std::to_string(MAX_AT_CELL) + " connectors end at the cell " +
                             at.to_string());
      return false;
    }
    // Only a connector that passed every check joins the set.
    m_members.push_back(std::move(con));
    return true;
  });
  return !reader.has_error();
}

} // namespace velkaro
