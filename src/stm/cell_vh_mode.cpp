#include "stm/cell_vh_mode.h"

#include <glib.h>

#include "common/any.h"
#include "ctrl/text/mode_text.h"
#include "model/exp_stack.h"
#include "stm/context.h"
#include "stm/doc/point_elms.h"
#include "stm/doc/text_element.h"
#include "stm/doc/transaction.h"
#include "stm/doc/workspace.h"
#include "stm/insert_list.h"

namespace velkaro {

StmCellVHMode::StmCellVHMode(StmContext& ctrl) : CtrlCellMode(ctrl), m_ws(ctrl.get_stm_ws()) {}

StmContext& StmCellVHMode::stm_ctrl() const { return get_ctrl().get_c<StmContext>(); }

bool StmCellVHMode::insert_elm(int32_t direction, bool to_end)
{
  auto& ctx = stm_ctrl();
  if (ctx.get_in_test())
    return true;
  if (const auto with_transition = popup_here()) {
    StmInsertList::show_menu(ctx, *with_transition);
    return false;
  }
  const auto head = ctx.get_now_elm();
  if (!head)
    return false;
  if (is_a_kind_of<StmPointElms>(*head)) {
    g_debug("mode_cell:26: add line");
    if (ctx.insert_elm("transaction"))
      return true;
  }
  if (head->has<StmTextElement>(ANY_ROLE))
    return !mod_text(direction, to_end);
  return false;
}

std::optional<bool> StmCellVHMode::popup_here() const
{
  auto& ctx = stm_ctrl();
  const auto exp = ctx.get_now_exp();
  if (!exp)
    return false;
  // A path goes on, or ends on a new state, where a transition ends; this
  // comes before the state of the cell.
  if (const auto tr = exp->seek<StmTransaction>(ANY_ROLE); tr && tr->get_endpos() == ctx.get_now_cell())
    return true;
  return std::nullopt;
}

bool StmCellVHMode::append_(bool to_end)
{
  auto& ctx = stm_ctrl();
  const CellPos cell = ctx.get_now_cell();
  if (const auto exp = ctx.get_now_exp()) {
    if (const auto tr = exp->seek<StmTransaction>(ANY_ROLE); tr && tr->get_endpos() == cell)
      return ctx.insert_elm("transaction");
  }
  if (insert_text())
    return true;
  // Typing into a text there records nothing by itself.
  if (mod_text(1, to_end))
    return false;
  return insert_elm(1, to_end);
}

bool StmCellVHMode::copy_(bool) { return false; }

bool StmCellVHMode::change_()
{
  const auto head = get_ctrl().get_now_elm();
  if (!head || !head->has<StmTextElement>(ANY_ROLE))
    return false;
  return change_to<CtrlNormalModeInCell>();
}

bool StmCellVHMode::on_double_press_left_button(const Point&)
{
  if (change_to<CtrlInsertModeDirect>())
    return true;
  // Where insert pops up the menu, that is all the click does: going on to
  // append would start a text or a transition in the very cell the chosen
  // item is then to go to.
  if (popup_here().has_value()) {
    insert();
    return true;
  }
  with_diff_if([this] { return insert() || append(); });
  return true;
}

} // namespace velkaro
