/*
 * Draws a new connector in the class diagram. Entering the mode creates the workspace's floating
 * connector at the cursor cell with the kind's type name, and every cursor move drags its end
 * along. Settling checks the end cell and then fixes the connector as one recorded step. Leaving
 * the mode removes any floating connector still left. While the connector is drawn, the key table
 * replaces the base set's movement, element, cancel, undo and redo keys.
 */
#include "cls/connect_mode.h"

#include <memory>

#include <glibmm/ustring.h>

#include "cls/actions.h"
#include "cls/cell_mode.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/connectors.h"
#include "cls/doc/workspace.h"
#include "common/i18n.h"
#include "ctrl/keys/action_row.h"
#include "ctrl/modes/base_mode.h"

namespace velkaro {

namespace {

using Mode = ClsConnectMode;
using Rows = CtrlActionRows<Mode>;

const Rows& key_rows()
{
  static const Rows rows = {
    // The base set's actions while a connector is drawn: no history, and the
    // cursor drags the connector's end along.
    ctrl_do_nothing_row<Mode>("undo"),
    ctrl_do_nothing_row<Mode>("redo"),
    ctrl_replacement_row<Mode>("up", [](Mode& m) { return m.move_active_cell(MovingDir::up); }),
    ctrl_replacement_row<Mode>("down", [](Mode& m) { return m.move_active_cell(MovingDir::down); }),
    ctrl_replacement_row<Mode>("left", [](Mode& m) { return m.move_active_cell(MovingDir::left); }),
    ctrl_replacement_row<Mode>("right", [](Mode& m) { return m.move_active_cell(MovingDir::right); }),
    ctrl_replacement_row<Mode>("next-element",
                               [](Mode& m) {
                                 // The cursor jumps to another element and the connector's end
                                 // follows it.
                                 m.get_ctrl().next_elm();
                                 m.follow_cursor();
                                 return true;
                               }),
    ctrl_replacement_row<Mode>("prev-element",
                               [](Mode& m) {
                                 m.get_ctrl().prev_elm();
                                 m.follow_cursor();
                                 return true;
                               }),
    ctrl_replacement_row<Mode>("cancel", [](Mode& m) { m.cancel(); return true; }),
    {"settle", {"<CR>"}, nullptr, CtrlRecord::none,
     [](Mode& m) {
       m.fix();
       return true;
     }},
  };
  return rows;
}

} // namespace

// The switch covers every enumerator; the final return answers only a value outside them.
const char* cls_connect_mode_kind_to_string(ClsConnectModeKind kind)
{
  switch (kind) {
  case ClsConnectModeKind::association: return "association";
  case ClsConnectModeKind::dependency: return "dependency";
  case ClsConnectModeKind::aggregation: return "aggregation";
  case ClsConnectModeKind::composition: return "composition";
  case ClsConnectModeKind::generalization: return "generalization";
  }
  return "association";
}

ClsConnectMode::ClsConnectMode(ClsContext& ctrl) : ClsMode(ctrl)
{
  include(CtrlBaseMode::create(ctrl));
  ctrl_register_rows(*this, *this, key_rows());
}

bool ClsConnectMode::get_is_enterable() const { return get_ctrl().get_now_elm() != nullptr; }

void ClsConnectMode::on_enter()
{
  ClsMode::on_enter();
  auto& ctx = get_ctrl();
  const auto& names = ClsAbstractConnectorElement::type_names();
  // The kind's underlying value indexes type_names, so the enumerators must keep that list's
  // order; at() throws for a value past its end.
  get_cls_ws()->new_floating_connector(ctx.get_now_cell(), names.at(static_cast<size_t>(kind)));
  ctx.update_view();
}

void ClsConnectMode::on_exit()
{
  ClsMode::on_exit();
  const auto& ws = get_cls_ws();
  // After a successful fix no connector floats any more, so only a drawing still in progress is
  // taken away here.
  if (ws->get_floating_connector())
    ws->rm_floating_connector();
  get_ctrl().update_view();
}

bool ClsConnectMode::on_press_left_button(const Point& pt)
{
  get_ctrl().set_pos_by_pt(pt);
  follow_cursor();
  return true;
}

bool ClsConnectMode::on_double_press_left_button(const Point&) { return fix(); }

bool ClsConnectMode::move_active_cell(MovingDir dir)
{
  get_ctrl().move_pos(dir);
  follow_cursor();
  return true;
}

void ClsConnectMode::follow_cursor()
{
  auto& ctx = get_ctrl();
  get_cls_ws()->update_floating_connector(ctx.get_now_cell());
  ctx.update_view();
}

bool ClsConnectMode::fix()
{
  auto& ctx = get_ctrl();
  const auto& ws = get_cls_ws();
  // The checks refuse, in this order, an end on the start cell, an end on an empty cell, an end on
  // a neighbouring cell, and an end where MAX_AT_CELL connectors are already full. Each check
  // applies only while a connector floats.
  if (ws->get_floating_connector() && ctx.get_now_cell() == ws->get_floating_start()) {
    ctx.show_refusal(_("No connector is made: it would end where it starts."));
    return false;
  }
  if (ws->get_floating_connector() && !ws->elm_at(ctx.get_now_cell())) {
    ctx.show_refusal(_("No connector is made: its end is on an empty cell."));
    return false;
  }
  if (const auto f = ws->get_floating_connector();
      f && ClsWorkspace::are_neighbours(f->start, ctx.get_now_cell()) && ws->elm_at(ctx.get_now_cell())) {
    ctx.show_refusal(_("No connector joins neighbouring cells: its end shapes need a cell between the two."));
    return false;
  }
  if (const auto f = ws->get_floating_connector();
      f && ws->elm_at(ctx.get_now_cell()) && (!ws->takes_connector(f->start) || !ws->takes_connector(ctx.get_now_cell()))) {
    // The start is reported when it is full, so when both ends are full the start is the one
    // named.
    const CellPos& full = ws->takes_connector(f->start) ? ctx.get_now_cell() : f->start;
    ctx.show_refusal(Glib::ustring::compose(_("No connector is made: %1 connectors end at the cell %2 already."),
                                            ClsConnectors::MAX_AT_CELL, full.to_string()));
    return false;
  }
  if (!cls_record(*this, *ws, ClsFixFloatingConnector{})) {
    // A step refused once its record closed (the connector would be drawn
    // nowhere) took the connector back out of the diagram: it is drawn
    // on from where it started.
    if (!ws->get_floating_connector()) {
      const auto& names = ClsAbstractConnectorElement::type_names();
      // The connector is rebuilt from the stored start with the mode's kind, and follow_cursor
      // puts its end back on the cursor.
      ws->new_floating_connector(ws->get_floating_start(), names.at(static_cast<size_t>(kind)));
      follow_cursor();
    }
    return false;
  }
  // Once the connector is settled, the switch back to the cell mode decides the result.
  return change_to<ClsCellMode>();
}

void ClsConnectMode::cancel()
{
  // The connector is removed before the switch, so on_exit finds no floating connector left.
  get_cls_ws()->rm_floating_connector();
  change_to<ClsCellMode>();
}

} // namespace velkaro
