#pragma once
// ClsRouteNode: one node of the route graph of a class diagram, at one cell.
//
// The router's node map owns every node (std::shared_ptr). The links are
// observer pointers to nodes of the same router: the router relinks every
// node that pointed at a node before that node leaves the map, so after any
// router operation no link names a node outside it.
//
// A search's fields of a node (dist, pred) are the router's own search's in
// the node itself, and those of the searches that run beside it on other
// threads in states of their own, under the node's number, so that several
// searches may read one graph at once; they are read through the router
// (dist_of(), pred_of()). The weights of the links follow from the node's
// cell (ClsRouter::weight_of()).

#include <array>
#include <cstdint>
#include <string>

#include "common/cell_pos.h"
#include "common/directions.h"

namespace velkaro {

class ClsRouteNode;
class ClsRouter;

// A search's fields of a node: the search they belong to (the router counts
// its searches; under any other they read as reset), the distance from the
// start and the node from which the search last lowered it.
struct ClsSearchMark {
  uint32_t search = 0;
  int32_t dist = INT32_MAX;
  ClsRouteNode* pred = nullptr;
};

// What the search reads and writes of every node it meets (links, the
// terminal flag, the cell, its fields) fits one cache line: a node is
// aligned to one.
class alignas(64) ClsRouteNode {
public:
  ClsRouteNode() = default;
  explicit ClsRouteNode(const CellPos& p) : pos(p) {}
  ClsRouteNode(const ClsRouteNode&) = delete;
  ClsRouteNode& operator=(const ClsRouteNode&) = delete;

  // The nearest node on the node's column (up, down) or row (left, right),
  // indexed by MovingDir; null where there is none.
  std::array<ClsRouteNode*, 4> links{};
  // The node's cell.
  CellPos pos{0, 0};
  // How many (generator cell, offset) pairs land on the cell.
  int32_t references = 0;
  // The cell is a registered terminal.
  bool is_terminal : 1 = false;

  ClsRouteNode* link(MovingDir d) const { return links[static_cast<size_t>(d)]; }
  void set_link(MovingDir d, ClsRouteNode* node) { links[static_cast<size_t>(d)] = node; }

  // references + 1; returns the node.
  ClsRouteNode& reference()
  {
    ++references;
    return *this;
  }
  void unreference() { --references; }
  bool get_is_referenced() const { return references > 0; }

  // One debug-level line with prefix, the cell, each of the four links with
  // its weight in router (ClsRouter::weight_of()), dist and pred (as the
  // router's latest search left them).
  void debug_print(const std::string& prefix, const ClsRouter& router) const;

private:
  friend class ClsRouter;
  // Where the searches beside the router's own keep their fields of the
  // node: a number the router gives no other node while this one is in its
  // map. Beside the terminal flag, within one word.
  uint32_t m_number : 31 = 0;
  // The router's own search's fields.
  ClsSearchMark m_mark;
};

static_assert(sizeof(ClsRouteNode) == 64, "a node fills one cache line");

} // namespace velkaro
