#pragma once
// ClsConnectors: an ordered set of connectors. The workspace keeps its fixed
// connectors in one, the yank buffer and the undo records keep others; a
// connector may be held by several sets at once. Adding appends, walks run
// from the first member to the last, and removal takes out the first member
// that is the given connector. The order is part of the document and
// decides which connector a click picks, so nothing here reorders.
//
// The queries answer by cell and line; each returns the members it finds,
// each once, in set order.
//
// At most MAX_AT_CELL connectors end at one cell (a connector with both
// ends there counts once): a document's set with more is refused, naming
// the line of the connector past the bound, and the editor makes none
// that would pass it.
//
// Document form: "connector_set" holding one "connector" per member, in
// order. Reading appends the connectors of the next "connector_set", each
// of one of the five type names; another element, a connector without a
// type or of another type stops the reader, naming the line and what it
// found: the next save would lose it. The connectors read have no grid,
// links or route: the workspace sets them up.
//
// Ownership: the set holds its members (std::shared_ptr).

#include <cstddef>
#include <functional>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/cell_pos.h"
#include "common/directions.h"
#include "model/element_cells.h"
#include "model/iserializable.h"

namespace velkaro {

class ClsAbstractConnectorElement;
class ModelElementCells;

class ClsConnectors : public ISerializable {
public:
  using ConnectorPtr = std::shared_ptr<ClsAbstractConnectorElement>;
  using Members = std::vector<ConnectorPtr>;
  using ConnectorFunc = std::function<void(const ConnectorPtr& con)>;
  using ConnectorPred = std::function<bool(const ClsAbstractConnectorElement& con)>;

  // The most connectors that end at one cell: as many as a cell of any
  // diagram may hold elements.
  static constexpr int32_t MAX_AT_CELL = ModelElementCells::MAX_IN_CELL;

  static std::shared_ptr<ClsConnectors> create() { return std::make_shared<ClsConnectors>(); }

  // A new set holding the same connectors in the same order.
  std::shared_ptr<ClsConnectors> duplicate() const;

  // --- Members.

  const Members& get_members() const { return m_members; }
  size_t size() const { return m_members.size(); }
  bool empty() const { return m_members.empty(); }
  Members::const_iterator begin() const { return m_members.begin(); }
  Members::const_iterator end() const { return m_members.end(); }
  // Appends con (null is refused with a critical message).
  void add(const ConnectorPtr& con);
  // Takes out the first member that is con; false when none is.
  bool remove(const ClsAbstractConnectorElement& con);
  // Takes out, for each of cons, the first member that is it, in one pass
  // over the set: a class where thousands of connectors end lets them go
  // in a time of the set, not of the set for each.
  void remove_all(const Members& cons);
  bool contains(const ClsAbstractConnectorElement& con) const;
  // Replaces the members, in order.
  void assign(const Members& members) { m_members = members; }

  // --- Cells.

  // start_elem := the chain head at start, end_elem := the one at end (null
  // for an empty cell or one outside the grid), for every member.
  void update_linked_elem(ModelElementCells& cells);
  // Every end whose coordinate along dir (x for h, y for v) is at least
  // index moves by delta along dir.
  void shift_term_at(CellDir dir, int32_t index, int32_t delta);
  void insert_line(CellDir dir, int32_t index, int32_t count = 1) { shift_term_at(dir, index, count); }
  // Takes out every member with an end on the count lines of dir from
  // index on, calling fn (when given) with each before it goes, then moves
  // the ends beyond those lines back by count.
  void remove_line(CellDir dir, int32_t index, const ConnectorFunc& fn = {}, int32_t count = 1);

  // --- Queries.

  // Members with an end on line index of dir.
  Members enum_term_on_line(CellDir dir, int32_t index) const;
  Members enum_connectors_cond(const ConnectorPred& pred) const;
  // How many members have an end at each cell, by the cell's key
  // (cell_key()).
  std::unordered_map<int64_t, int32_t> count_ends() const;
  static int64_t cell_key(const CellPos& pos) { return (int64_t{pos.y} << 32) | static_cast<uint32_t>(pos.x); }
  // Adds the ends of a connector from start to end to counts; false when a
  // cell then passes MAX_AT_CELL.
  static bool count_in(std::unordered_map<int64_t, int32_t>& counts, const CellPos& start, const CellPos& end);
  // Members that start or end at pos.
  Members enum_connectors_has_term_at(const CellPos& pos) const;
  // Members that start at pos.
  Members enum_connectors_has_start_at(const CellPos& pos) const;
  // Members whose focus flag is set.
  Members enum_connectors_has_focus() const;
  void clear_focus();

  // --- Document form.

  bool write(SerializingWriter& writer) override;
  // Appends what it read. False when the reader failed.
  bool read(SerializingReader& reader) override;

private:
  // A new connector of the type the "connector" the reader stands on
  // names; null, with the reader stopped, for a type missing or unknown.
  static ConnectorPtr make_read(SerializingReader& reader);

  Members m_members;
};

} // namespace velkaro
