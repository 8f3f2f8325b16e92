/*
 * Builds the class-diagram cell mode's key table and carries out its actions. Each row of key_rows
 * gives an action's name, its default keys, a description, how the key is recorded, its work and
 * an optional test of whether it is offered. The constructor includes the base and 2D sets and
 * then registers these rows. Document changes go through cls_record or the workspace, and mode
 * switches go through change_to, which may be refused. ClsACellMode keeps the context's
 * in_cell_mode flag up between enter and exit and turns a left drag across cells into a selection.
 */
#include "cls/cell_mode.h"

#include <glibmm/ustring.h>

#include "cls/actions.h"
#include "cls/connect_mode.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/class_element.h"
#include "cls/doc/connectors.h"
#include "cls/doc/workspace.h"
#include "cls/edit_connector_mode.h"
#include "cls/mode_text.h"
#include "cls/route/segment.h"
#include "cls/select_cell_mode.h"
#include "cls/select_connector_mode.h"
#include "common/cell_range.h"
#include "common/i18n.h"
#include "common/point.h"
#include "common/rectangle.h"
#include "ctrl/keys/action_row.h"
#include "ctrl/modes/base_mode.h"
#include "ctrl/modes/mode_2d.h"
#include "ctrl/modes/move_view_mode.h"
#include "model/grid.h"

namespace velkaro {

namespace {

using Mode = ClsCellMode;
using Rows = CtrlActionRows<Mode>;

// This is the offered-test of the five connect rows, so they are offered only with an element at
// the cursor.
bool has_elm(Mode& m) { return m.get_ctrl().get_now_elm() != nullptr; }

// In registration order: an earlier row keeps a key a later one claims.
const Rows& key_rows()
{
  // Being static, the table is built once on first use and shared by every cell mode.
  static const Rows rows = {
    {"insert-class", {"c"}, N_("Add a Class Element"), CtrlRecord::none, [](Mode& m) { return m.add_class(); },
     [](Mode& m) { return !has_elm(m); }},
    {"insert-element", {"i"}, nullptr, CtrlRecord::none, [](Mode& m) { return m.insert_element(); }},
    {"append-text", {"a"}, nullptr, CtrlRecord::diff, [](Mode& m) { return m.add_text(); }},
    {"insert-text-to-start", {"I"}, nullptr, CtrlRecord::none, [](Mode& m) { return m.insert_text_to_start(); }},
    {"change-to-normalmode", {"<CR>"}, nullptr, CtrlRecord::none,
     [](Mode& m) { return m.change_to<ClsNormalModeInClass>(); }},
    {"connect-association", {"R"}, nullptr, CtrlRecord::none,
     [](Mode& m) { return m.change_to_connect_mode(ClsConnectModeKind::association); }, has_elm},
    {"connect-dependency", {"D"}, nullptr, CtrlRecord::none,
     [](Mode& m) { return m.change_to_connect_mode(ClsConnectModeKind::dependency); }, has_elm},
    {"connect-aggregation", {"A"}, nullptr, CtrlRecord::none,
     [](Mode& m) { return m.change_to_connect_mode(ClsConnectModeKind::aggregation); }, has_elm},
    {"connect-composition", {"C"}, nullptr, CtrlRecord::none,
     [](Mode& m) { return m.change_to_connect_mode(ClsConnectModeKind::composition); }, has_elm},
    {"connect-generalization", {"G"}, nullptr, CtrlRecord::none,
     [](Mode& m) { return m.change_to_connect_mode(ClsConnectModeKind::generalization); }, has_elm},
    {"change-to-selectcellmode", {"v"}, nullptr, CtrlRecord::none,
     [](Mode& m) {
       // Both select-mode switches report true whatever change_to returns.
       m.change_to<ClsSelectCellMode>();
       return true;
     }},
    {"change-to-selectconnectormode", {"r"}, nullptr, CtrlRecord::none,
     [](Mode& m) {
       m.change_to<ClsSelectConnectorMode>();
       return true;
     }},
    {"copy", {"y", "<C-c>"}, N_("Yank elemenet"), CtrlRecord::none, [](Mode& m) { return m.copy(); },
     [](Mode& m) { return m.get_ctrl().get_check_copy(); }},
    {"cut", {"x", "<C-x>", "<Del>"}, N_("Remove elemenet"), CtrlRecord::none, [](Mode& m) { return m.cut(); },
     [](Mode& m) { return m.get_ctrl().get_check_copy(); }},
    {"paste", {"p", "<C-v>"}, N_("Paste elemenet"), CtrlRecord::diff, [](Mode& m) { return m.paste(); },
     [](Mode& m) { return m.get_cls_ws()->get_has_yanked(); }},
    {"show-all", {"<Tab>"}, N_("Show all element"), CtrlRecord::none,
     [](Mode& m) {
       m.change_to<CtrlMoveViewMode>();
       return true;
     }},
  };
  return rows;
}

} // namespace

// --- ClsACellMode

bool ClsACellMode::get_is_single_text() const
{
  return is_a_kind_of<ClsClassElement>(get_ctrl().get_now_elm().get());
}

void ClsACellMode::on_enter()
{
  CtrlACellMode::on_enter();
  // The flag is set after the base enter and cleared after the base exit, so it is up only while
  // this mode is current.
  get_ctrl().in_cell_mode = true;
}

void ClsACellMode::on_exit()
{
  CtrlACellMode::on_exit();
  get_ctrl().in_cell_mode = false;
}

bool ClsACellMode::on_drag_with_left_button(const Point& start_pt, const Point& now_pt)
{
  auto& ctx = get_ctrl();
  const CellPos from = ctx.point_to_cell_pos(start_pt);
  const CellPos to = ctx.point_to_cell_pos(now_pt);
  // A drag that stays inside the pressed cell makes no selection: the result is false and the mode
  // stays.
  if (from == to)
    return false;
  if (!change_to<ClsSelectCellMode>())
    return false;
  // Held: the selection's update may switch again.
  if (const auto select = std::dynamic_pointer_cast<ClsSelectCellMode>(ctx.get_now_mode())) {
    // The cursor moves to the cell under the pointer, and the selection's range is then updated
    // from it.
    ctx.set_pos(to);
    select->update_range();
  }
  return true;
}

// --- ClsCellMode

ClsCellMode::ClsCellMode(ClsContext& ctrl) : ClsACellMode(ctrl)
{
  include(CtrlBaseMode::create(ctrl));
  include(Ctrl2DMode::create(ctrl));
  ctrl_register_rows(*this, *this, key_rows());
}

bool ClsCellMode::add_class()
{
  return cls_record(*this, *get_cls_ws(), ClsAddClassAction{get_ctrl().get_now_cell()});
}

bool ClsCellMode::insert_element()
{
  auto& ctx = get_ctrl();
  // On an empty cell, insert_element is add_class and is recorded as its own step.
  if (!ctx.get_now_elm())
    return add_class();
  if (change_to<ClsInsertModeDirect>())
    return true;
  // When the text mode refuses to enter and no connector is focused, nothing changes, yet the
  // result is still true.
  if (get_cls_ctrl().get_focused_connector())
    change_to<ClsEditConnectorMode>();
  return true;
}

bool ClsCellMode::add_text()
{
  auto& ctx = get_ctrl();
  if (!ctx.get_now_elm()) {
    // A step of its own within the key's, judged when its record closes: a
    // text refused then (it would leave a connector drawn nowhere) is taken
    // back before a text mode opens on it.
    if (!with_diff_if([this, &ctx] { return get_cls_ws()->add_text(ctx.get_now_cell()); }))
      return false;
    // The text mode's typing run begins with the key's step, which holds
    // the text added, so one undo takes back both.
    change_to<ClsInsertModeDirect>();
    return true;
  }
  // Entering a text mode is no step of the history.
  change_to<ClsInsertModeDirect>([](ClsInsertModeDirect& m) { m.req_cursor(1, true); });
  // The result is false on an element even though the text mode opens, because the key made no
  // change to the document.
  return false;
}

bool ClsCellMode::insert_text_to_start()
{
  // req_cursor(-1, true) asks for the line's start, just as add_text's req_cursor(1, true) asks
  // for its end.
  change_to<ClsInsertModeDirect>([](ClsInsertModeDirect& m) { m.req_cursor(-1, true); });
  return true;
}

bool ClsCellMode::change_to_connect_mode(ClsConnectModeKind kind)
{
  // The kind is handed over in change_to's callback; ClsConnectMode::on_enter builds the floating
  // connector of that kind.
  change_to<ClsConnectMode>([kind](ClsConnectMode& m) { m.kind = kind; });
  return true;
}

bool ClsCellMode::copy()
{
  auto& ctx = get_ctrl();
  const CellPos cell = ctx.get_now_cell();
  // yank's result is ignored. queue_state_changed lets the menus test actions such as paste again
  // against the new buffer.
  get_cls_ws()->yank(CellRange{cell, cell});
  ctx.queue_state_changed();
  return true;
}

bool ClsCellMode::cut()
{
  auto& ws = *get_cls_ws();
  // A focused connector is cut before the element at the cursor.
  if (const auto con = get_cls_ctrl().get_focused_connector())
    return cls_record(*this, ws, ClsRemoveConnector(con));
  return cls_record(*this, ws, ClsRemovePosAction{get_ctrl().get_now_cell()});
}

bool ClsCellMode::paste() { return paste_at(get_ctrl(), *get_cls_ws()); }

bool ClsCellMode::paste_at(CtrlContext& ctx, ClsWorkspace& ws)
{
  // When paste_overfills names a cell, the refusal cites MAX_AT_CELL and that cell, and nothing is
  // pasted.
  if (const auto over = ws.paste_overfills(ctx.get_now_cell())) {
    ctx.show_refusal(Glib::ustring::compose(_("Nothing is pasted there: more than %1 connectors would end at the cell %2."),
                                            ClsConnectors::MAX_AT_CELL, over->to_string()));
    return false;
  }
  return ws.paste_to(ctx.get_now_cell());
}

std::shared_ptr<ClsAbstractConnectorElement> ClsCellMode::connector_at(const Point& pt) const
{
  const auto& ws = get_cls_ws();
  for (const auto& con : *ws->get_connectors())
    for (const auto& seg : con->get_segments()) {
      // Each segment's rectangle grows by CONNECTOR_HIT_MARGIN on every side and its edges count
      // as inside. For example, a vertical segment of zero width at x = 100 catches presses from x
      // = 95 to x = 105.
      Rectangle r = seg->get_rect(*ws->grid);
      r.x -= CONNECTOR_HIT_MARGIN;
      r.y -= CONNECTOR_HIT_MARGIN;
      r.width += 2 * CONNECTOR_HIT_MARGIN;
      r.height += 2 * CONNECTOR_HIT_MARGIN;
      if (r.x <= pt.get_x() && pt.get_x() <= r.x + r.width && r.y <= pt.get_y() && pt.get_y() <= r.y + r.height)
        return con;
    }
  return nullptr;
}

bool ClsCellMode::on_press_left_button(const Point& pt)
{
  // The base press moves the cursor first. Every focus is then cleared, in both the context and
  // the connector set, before at most one connector is focused again.
  ClsACellMode::on_press_left_button(pt);
  auto& ctx = get_cls_ctrl();
  ctx.set_focused_connector(nullptr);
  get_cls_ws()->get_connectors()->clear_focus();
  if (const auto con = connector_at(pt)) {
    ctx.set_focused_connector(con);
    con->focus = true;
  }
  ctx.update_view();
  return true;
}

bool ClsCellMode::on_double_press_left_button(const Point& pt)
{
  auto& ctx = get_ctrl();
  // get_mode may give no insert mode, and then the dynamic_cast gives null and entry_pt is not
  // set; otherwise the press point is set on the existing text mode before the switch.
  auto* direct = dynamic_cast<ClsInsertModeDirect*>(ctx.get_mode(typeid(ClsInsertModeDirect)).get());
  if (direct)
    direct->entry_pt = pt;
  if (change_to<ClsInsertModeDirect>())
    return true;
  // Reached when the text mode refuses to enter, that is, where no text can be edited.
  return add_class();
}

} // namespace velkaro
