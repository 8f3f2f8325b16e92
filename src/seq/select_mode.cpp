/*
 * Lets the user pick one element around the life line under edit, then deletes, copies or changes
 * it. Elements are addressed through aux, a signed role on the life line. On entry, candidates are
 * gathered from the message at -1, through the outermost nested execution specifications, to the
 * message at 1, and the middle one starts selected. settle acts on the chosen candidate by mode,
 * then returns to the cell mode or, for a change, hands it to the range mode.
 */
#include "seq/select_mode.h"

#include "common/any.h"
#include "seq/context.h"
#include "seq/doc/exec_spec.h"
#include "seq/doc/life_line.h"
#include "seq/doc/message.h"
#include "seq/range_mode.h"
#include "seq/doc/workspace.h"

namespace velkaro {

SeqSelectMode::SeqSelectMode(SeqContext& ctrl) : CtrlSelectMode(ctrl), m_ws(ctrl.get_seq_ws()) {}

std::shared_ptr<SeqLifeLine> SeqSelectMode::get_ll() const
{
  return std::dynamic_pointer_cast<SeqLifeLine>(get_ctrl().edit_elm);
}

std::shared_ptr<SeqExecSpec> SeqSelectMode::get_es() const
{
  const auto ll = get_ll();
  return ll ? ll->seek<SeqExecSpec>(aux) : nullptr;
}

std::shared_ptr<SeqMessage> SeqSelectMode::get_msg() const
{
  const auto ll = get_ll();
  return ll ? ll->seek<SeqMessage>(aux) : nullptr;
}

// Walks aux outward by step while get_is_es() holds, then backs off one. With nestings at 1 and 2
// and step 1, aux goes 1, 2, 3 and ends at 2; with none, it ends at 0.
void SeqSelectMode::to_endes(int32_t step)
{
  aux = step;
  while (get_is_es())
    aux += step;
  aux -= step;
}

void SeqSelectMode::on_enter_switch()
{
  std::vector<ElementPtr> found;
  aux = -1;
  if (const auto msg = get_msg())
    found.push_back(msg);
  if (mode != CtrlSelectModeModes::yank) {
    bool nested = false;
    for (const int32_t side : {-1, 1}) {
      to_endes(side);
      // aux 0 after to_endes means no nesting on that side, so nothing is added for it.
      if (aux != 0 && get_is_es()) {
        found.push_back(get_es());
        nested = true;
      }
    }
    if (!nested) {
      aux = 0;
      if (const auto es = get_es())
        found.push_back(es);
    }
  }
  aux = 1;
  if (const auto msg = get_msg())
    found.push_back(msg);
  candidates = std::move(found);
  // Starts on the middle candidate: index 1 for both three and two candidates, index 0 for one.
  sel_index = static_cast<int>(candidates.size() / 2);
}

bool SeqSelectMode::finish()
{
  auto& ctx = get_ctrl();
  ctx.edit_elm = nullptr;
  ctx.change_to_cell_mode();
  ctx.update_view();
  return true;
}

bool SeqSelectMode::settle()
{
  auto& ctx = get_ctrl();
  const auto selected = get_selected();
  if (!selected) {
    // Nothing to act on: back to the cell mode, nothing recorded.
    finish();
    return false;
  }
  const ModelElementKind kind = selected->get_kind();
  switch (mode) {
  case CtrlSelectModeModes::del:
    selected->set_in_process(false);
    if (kind == SeqExecSpec::KIND) {
      m_ws->rm_es(std::static_pointer_cast<SeqExecSpec>(selected));
    } else if (kind == SeqMessage::KIND) {
      // Kept in the copy buffer, so a paste can put it back.
      ctx.copy(selected, false);
      m_ws->remove_all(selected, false);
    }
    return finish();
  case CtrlSelectModeModes::yank:
    ctx.copy(selected, false);
    return finish();
  case CtrlSelectModeModes::chg_es:
  case CtrlSelectModeModes::chg_msg: {
    const auto purpose = mode == CtrlSelectModeModes::chg_msg ? CtrlRangeModeModes::change
                                                               : CtrlRangeModeModes::change_selected;
    ctx.edit_elm = selected;
    change_to<SeqRangeMode>([purpose](SeqRangeMode& range) { range.mode = purpose; });
    return false;
  }
  }
  return false;
}

} // namespace velkaro
