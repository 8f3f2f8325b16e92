#include "stm/range_mode.h"

#include <tuple>

#include <glib.h>
#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/i18n.h"
#include "model/text_element.h"
#include "stm/context.h"
#include "stm/doc/composite.h"
#include "stm/doc/concurrent.h"
#include "stm/doc/line_elms.h"
#include "stm/doc/text_element.h"
#include "stm/doc/transaction.h"
#include "stm/doc/workspace.h"

namespace velkaro {

namespace {

// The kinds this mode stretches.
constexpr ModelElementKind STRETCHED[] = {StmComposite::KIND, StmTransaction::KIND, StmConcurrent::KIND,
                                          StmTextElement::KIND};

} // namespace

StmRangeMode::StmRangeMode(StmContext& ctrl) : CtrlRangeMode(ctrl), m_ws(ctrl.get_stm_ws()) {}

void StmRangeMode::on_enter_for(ModelElementKind) { m_told.clear(); }

bool StmRangeMode::get_keeps_point_insertion() const
{
  const auto& elm = get_ctrl().edit_elm;
  if (!elm)
    return true;
  const ModelElementKind kind = elm->get_kind();
  return kind != StmTransaction::KIND && kind != StmConcurrent::KIND;
}

void StmRangeMode::update_element(CellPos epos)
{
  const auto& elm = get_ctrl().edit_elm;
  if (!elm || !get_range())
    return;
  const ModelElementKind kind = elm->get_kind();
  for (const ModelElementKind stretched : STRETCHED) {
    if (stretched == kind) {
      update_stm_element(epos);
      return;
    }
  }
  if (kind == ModelTextElement::KIND) {
    g_debug("mode_range:27: todo model text element is updated");
    return;
  }
  // No way into this mode sets such an element; should one arrive, the
  // preview stays empty and the user can settle or cancel as usual.
  g_warning("mode_range:30: unknown update type : %s", elm->get_type_name());
}

void StmRangeMode::update_stm_element(CellPos epos)
{
  auto& ctx = get_ctrl();
  const auto range = get_range();
  if (mode == CtrlRangeModeModes::insert) {
    // After a preview that stored nothing (a negative extent) the element
    // stands nowhere; it starts again where the range is anchored, which is
    // the cell the element was started on.
    const CellPos at = epos.get_is_valid() ? epos : anchor;
    int32_t dh = ModelWorkspace::deltah(at, *range);
    int32_t dv = ModelWorkspace::deltav(at, *range);
    // A line being drawn takes the axis the range runs along more, and only
    // the extent it is drawn with; one running left or up is refused whole.
    if (is_a_kind_of<StmLineElms>(*ctx.edit_elm) && dh >= 0 && dv >= 0)
      std::tie(dh, dv) = StmLineElms::drawn_extent(dh, dv);
    ctx.edit_elm = m_ws->resize_hv(ctx.edit_elm, dh, dv, at);
    return;
  }
  const CellPos from = ctx.get_epos();
  const CellPos to = ctx.get_now_cell();
  g_debug("mode_range:20: epos %s end %s", from.to_string().c_str(), range->end.to_string().c_str());
  // A transition or a concurrency line of no length is no element.
  if (from == to && is_a_kind_of<StmLineElms>(*ctx.edit_elm))
    return;
  // Not kept: the next preview puts the stored element back first.
  if (m_ws->resize_joined(ctx.edit_elm, CellRange{from, to}) || ctx.get_in_test() || m_ws->get_refusal() == m_told)
    return;
  m_told = m_ws->get_refusal();
  const bool transition = is_a_kind_of<StmTransaction>(ctx.edit_elm.get());
  ctx.show_refusal(Glib::ustring::compose(
    transition ? _("The transition is not resized: %1.") : _("The element is not resized: %1."), m_told));
}

} // namespace velkaro
