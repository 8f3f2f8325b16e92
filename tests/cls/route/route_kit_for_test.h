#pragma once
// What the routing tests share: an element with a settable rectangle (a
// class box as the segment layout sees it) and the snapshot of a route
// graph that tests compare.

#include <array>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cls/route/router.h"
#include "model/element.h"
#include "support/test_kinds.h"

namespace velkaro::test {

class RouteBoxForTest : public ModelElement {
public:
  static std::shared_ptr<RouteBoxForTest> create(const Rectangle& rect = {})
  {
    auto e = std::make_shared<RouteBoxForTest>();
    e->rect = rect;
    return e;
  }

  static constexpr ModelElementKind KIND = test_kind(TestKind::route_box);
  const char* get_type_name() const override { return "RouteBoxForTest"; }
  ModelElementKind get_kind() const override { return KIND; }
  ElementPtr new_instance() const override { return std::make_shared<RouteBoxForTest>(); }
  Rectangle get_rect() override { return rect; }

  Rectangle rect;
};

// One node of a graph as the tests compare it: references, terminal flag and
// the cells of its four links ((-1, -1) for none).
struct RouteNodeShotForTest {
  int32_t references = 0;
  bool is_terminal = false;
  std::array<CellPos, 4> links{};

  bool operator==(const RouteNodeShotForTest&) const = default;
};

using RouteGraphShotForTest = std::map<std::pair<int32_t, int32_t>, RouteNodeShotForTest>;

inline RouteNodeShotForTest route_node_shot(const ClsRouteNode& node)
{
  RouteNodeShotForTest n;
  n.references = node.references;
  n.is_terminal = node.is_terminal;
  for (size_t d = 0; d < 4; ++d)
    n.links[d] = node.links[d] ? node.links[d]->pos : CellPos{-1, -1};
  return n;
}

inline RouteGraphShotForTest route_graph_shot(const ClsRouter& router)
{
  RouteGraphShotForTest shot;
  router.foreach([&](int32_t x, int32_t y, const ClsRouter::Value& node) {
    shot[{x, y}] = route_node_shot(*node);
    return true;
  });
  return shot;
}

// The nodes of a graph with their cells, in the order the router walks
// them (row by row): two graphs are equal exactly when these are. A list
// to compare, where the map of route_graph_shot() serves a difference.
using RouteNodesForTest = std::vector<std::pair<CellPos, RouteNodeShotForTest>>;

inline RouteNodesForTest route_nodes_walked(const ClsRouter& router)
{
  RouteNodesForTest nodes;
  router.foreach([&](int32_t x, int32_t y, const ClsRouter::Value& node) {
    nodes.emplace_back(CellPos{x, y}, route_node_shot(*node));
    return true;
  });
  return nodes;
}

// A readable difference of two shots (empty when equal), for failure output.
inline std::string route_graph_diff(const RouteGraphShotForTest& got,
                                    const RouteGraphShotForTest& want)
{
  std::ostringstream out;
  const auto describe = [](const RouteNodeShotForTest& n) {
    std::ostringstream s;
    s << "refs " << n.references << (n.is_terminal ? " terminal" : "") << " links";
    for (const CellPos& l : n.links)
      s << " " << l.to_string();
    return s.str();
  };
  for (const auto& [cell, n] : got) {
    const auto it = want.find(cell);
    if (it == want.end())
      out << "extra node (" << cell.first << ", " << cell.second << ")\n";
    else if (!(it->second == n))
      out << "node (" << cell.first << ", " << cell.second << "): " << describe(n) << " want "
          << describe(it->second) << "\n";
  }
  for (const auto& [cell, n] : want)
    if (!got.count(cell))
      out << "missing node (" << cell.first << ", " << cell.second << ")\n";
  return out.str();
}

} // namespace velkaro::test
