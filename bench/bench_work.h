#pragma once
// The work a benchmark counts beside its times: what the model's own
// counters say was done, so that a figure that grows can be told from a
// machine that was busy.

#include <cstdint>

#include "model/element.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/grid_list.h"
#include "model/workspace.h"

namespace velkaro::bench {

// The work done so far on ws: the links between elements followed, the
// elements it looked at, the grid edges it moved and the work of its
// covering index (as the growth tests count it).
inline uint64_t model_work_so_far(const ModelWorkspace& ws)
{
  return ModelElement::get_links_followed() + ws.get_elements_visited() + ws.grid->h->get_edges_moved() +
         ws.grid->v->get_edges_moved() + ws.get_cells()->get_index_work();
}

} // namespace velkaro::bench
