/*
 * Links a transition into its path and tells how its ends are drawn. It reads the expression stack
 * at the cursor, its own children and the chain at its end cell.
 */
#include "stm/doc/transaction.h"

#include "model/element_cells.h"
#include "model/exp_stack.h"
#include "model/workspace.h"
#include "stm/doc/point_elms.h"

namespace velkaro {

void StmTransaction::pick_parent(ModelWorkspace& ws, const ElementPtr& /*head*/)
{
  ElementPtr parent;
  // With no stack at the cursor, the parent is cleared.
  if (const auto stack = ws.get_c_exp()) {
    for (const auto& tr : stack->extract<StmTransaction>(ANY_ROLE)) {
      if (tr->get_runs_through(ws.cursor)) {
        parent = tr;
        // The first match in the stack's order wins.
        break;
      }
    }
  }
  set_parent(parent);
}

bool StmTransaction::get_is_start() const
{
  return get_first()->has<StmPointElms>(ANY_ROLE);
}

bool StmTransaction::get_is_end() const
{
  const CellPos end = get_endpos();
  for (const auto& child : get_children()) {
    const ModelElement& c = *child;
    // Only an exact transition kind that starts at the end cell counts. A branch starting further
    // along the path does not stop this transition being the end.
    if (c.get_kind() == StmTransaction::KIND && c.pos == end)
      return false;
  }
  return true;
}

bool StmTransaction::get_ends_on_state() const
{
  const auto cells = get_cells();
  // An element that is not in any cell map has no end state.
  if (!cells)
    return false;
  const CellPos end = get_endpos();
  // One lookup of the cell and one of the chain's remembered kinds, not a
  // walk of a crowded chain.
  const auto head = cells->get(end.x, end.y);
  return head && head->has<StmPointElms>(ANY_ROLE);
}

MovingDir StmTransaction::get_mdir() const
{
  // A dh of 0 counts as left: with dh 0 and dv 0 the axis is h, so the result is left.
  if (get_dir() == CellDir::h)
    return dh < 1 ? MovingDir::left : MovingDir::right;
  return dv < 1 ? MovingDir::up : MovingDir::down;
}

} // namespace velkaro
