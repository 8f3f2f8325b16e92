/*
 * Writes one debug-level line for a node. Its links come from the node itself, while their weights
 * and its search fields, dist and pred, are read through the router.
 */
#include "cls/route/route_node.h"

#include <glib.h>

#include "cls/route/router.h"

namespace velkaro {

void ClsRouteNode::debug_print(const std::string& prefix, const ClsRouter& router) const
{
  const auto at = [this](MovingDir d) { return static_cast<const void*>(link(d)); };
  // Each weight is cast to int to match the %d format.
  const auto w = [this, &router](MovingDir d) { return static_cast<int>(router.weight_of(*this, d)); };
  g_debug("router:36: %s %p (%d,%d) U:%p w%d, D:%p w%d, L:%p w%d, R:%p w%d, dist=%d, pred:%p", prefix.c_str(),
          static_cast<const void*>(this), pos.x, pos.y, at(MovingDir::up), w(MovingDir::up), at(MovingDir::down),
          w(MovingDir::down), at(MovingDir::left), w(MovingDir::left), at(MovingDir::right), w(MovingDir::right),
          router.dist_of(*this), static_cast<const void*>(router.pred_of(*this)));
}

} // namespace velkaro
