/*
 * Gives the select-cell mode one key row of its own, "insert-composite" on I, and carries it out:
 * the workspace is asked to place a composite over the selected range, success switches to the
 * cell mode, and failure reports either the workspace's refusal or a cover that would be too
 * large.
 */
#include "stm/select_cell_mode.h"

#include <cstdlib>

#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/i18n.h"
#include "ctrl/keys/action_row.h"
#include "model/element_cells.h"
#include "stm/context.h"
#include "stm/doc/workspace.h"

namespace velkaro {

namespace {

using Mode = StmSelectCellMode;
using Rows = CtrlActionRows<Mode>;

const Rows& key_rows()
{
  static const Rows rows = {
    {"insert-composite", {"I"}, N_("Insert a composite"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_compo(); }},
  };
  return rows;
}

} // namespace

StmSelectCellMode::StmSelectCellMode(StmContext& ctrl) : CtrlSelectCellMode(ctrl), m_ws(ctrl.get_stm_ws())
{
  ctrl_register_rows(*this, *this, key_rows());
}

bool StmSelectCellMode::insert_compo()
{
  // Held: the switch to the cell mode drops the context's selection.
  const auto range = get_range();
  // Emptied first, so a refusal seen below comes from this insertion.
  m_ws->set_refusal({});
  const bool done = range && m_ws->insert_multi_elm("composite", *range);
  if (done)
    get_ctrl().change_to_cell_mode();
  else if (!m_ws->get_refusal().empty())
    tell_refusal(_("No composite state is made there"));
  else if (range && !m_ws->covers_within((std::abs(int64_t{range->end.x} - range->start.x) + 1) *
                                         (std::abs(int64_t{range->end.y} - range->start.y) + 1)))
    get_ctrl().show_refusal(Glib::ustring::compose(
      _("No composite state is made there: the diagram would cover more than %1 cells."),
      ModelElementCells::MAX_COVER));
  m_ws->clear_in_process();
  return done;
}

} // namespace velkaro
