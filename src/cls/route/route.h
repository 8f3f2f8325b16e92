#pragma once
// ClsRoute: the cells of one route over the route graph, from the start
// cell to the goal cell, with the two cells the route was asked for. Two
// consecutive cells lie on one row or one column; no cell occurs twice.
//
// A route the router searched also says what the search looked at (the
// cells of the nodes it expanded, of the nodes they link to, and of both
// ends) and which graph it searched (the router and the moment), so that
// the router can tell later whether the same search would still find it
// (ClsRouter::shortest_route()).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/cell_pos.h"
#include "common/cell_range.h"

namespace velkaro {

class ClsSegment;

// Where a route crosses the one node line lines opened double
// (ClsRouter::crossing_of()): the line, the index in the route's cells of
// its cell there on the line out of the start, where it turns to the copy
// on the goal's side, and whether the start lies before the line.
struct ClsRouteCrossing {
  int64_t line = -1;
  size_t turn = 0;
  bool start_before = true;
};

class ClsRoute {
public:
  static std::shared_ptr<ClsRoute> create() { return std::make_shared<ClsRoute>(); }

  // The cells asked for; (0, 0) until a search sets them.
  CellPos start{0, 0};
  CellPos goal{0, 0};
  // The route's cells, start first.
  std::vector<CellPos> cells;
  // What the search read of the graph lies in searched; the graph was the
  // one of router graph_router (0: no search made the route) at the moment
  // graph_stamp (ClsRouter::get_graph_stamp()).
  CellRange searched{{0, 0}, {0, 0}};
  uint64_t graph_router = 0;
  uint64_t graph_stamp = 0;
  // The terminals (other than the goal) through which the search would
  // have reached a node more cheaply than it did, or one it never took
  // out, had they been no terminals: freed, they could change what it
  // finds. A search names BUMPED_NAMED of them at most: one that found
  // more, or met too many terminals to weigh them all, names none and sets
  // bumped_all, and any terminal among what it read then counts as one of
  // them. (A route across a large diagram meets most of the classes its
  // search reads: naming them all, the routes of a diagram kept about the
  // square of its classes.)
  static constexpr size_t BUMPED_NAMED = 8;
  std::vector<CellPos> bumped;
  bool bumped_all = false;
  // Whether a terminal freed at cell (which what the search read holds)
  // could change what it finds.
  bool is_bumped(const CellPos& cell) const;

  // The route cut into maximal straight runs, in order: consecutive segments
  // share their joint cell, each names its neighbours (prev, next). Empty for
  // a route of fewer than two cells. The caller owns the list, which alone
  // keeps the segments alive.
  std::vector<std::shared_ptr<ClsSegment>> new_segments() const;
  // segments run from cell to cell as the ones new_segments() makes.
  bool is_cut_as(const std::vector<std::shared_ptr<ClsSegment>>& segments) const;
  // The same for the segments' start and end cells, each put where move
  // takes it.
  bool is_cut_as(const std::vector<std::shared_ptr<ClsSegment>>& segments,
                 const std::function<CellPos(const CellPos&)>& move) const;
};

} // namespace velkaro
