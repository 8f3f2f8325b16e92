/*
 * Implements the 2D key set. Its scroll and jump keys act through the canvas along the context's
 * turned axis. Its line keys ask the workspace to open or remove a row or column at the cursor.
 * The axis keys change only the context's now dir, which the line keys then read to choose between
 * rows and columns. open_line() and remove_line() turn a workspace refusal into a command-bar
 * message and return whether the workspace accepted the change, which decides whether a history
 * step is recorded.
 */
#include "ctrl/modes/mode_2d.h"

#include <glibmm/ustring.h>

#include "common/i18n.h"
#include "ctrl/ports/icanvas.h"
#include "ctrl/keys/action_row.h"
#include "model/workspace.h"

namespace velkaro {

namespace {

using Mode = Ctrl2DMode;
using Rows = CtrlActionRows<Mode>;

// Scrolls one grid line along the turned axis (n < 0: back).
bool scroll(Mode& m, int n)
{
  auto& ctx = m.get_ctrl();
  // Without a canvas nothing scrolls, yet the key still counts as handled.
  if (const auto canvas = ctx.get_canvas())
    canvas->scroll(ctx.get_turned_dir(), n);
  return true;
}

// Scrolls the page size divided by divisor along the turned axis.
bool scroll_page(Mode& m, int divisor)
{
  auto& ctx = m.get_ctrl();
  if (const auto canvas = ctx.get_canvas())
    canvas->scroll_page(ctx.get_turned_dir(), divisor);
  return true;
}

bool cell_to_end(Mode& m, bool to_end)
{
  m.get_ctrl().cell_to_end(to_end);
  return true;
}

// In registration order: an earlier row keeps a key a later one claims.
const Rows& key_rows()
{
  // Rows with an empty key list bind no default key but can still be run by name or bound by the
  // user.
  static const Rows rows = {
    {"scroll-up", {"<C-y>"}, N_("Scroll up canvas"), CtrlRecord::none, [](Mode& m) { return scroll(m, -1); }},
    {"scroll-down", {"<C-e>"}, N_("Scroll down canvas"), CtrlRecord::none, [](Mode& m) { return scroll(m, 1); }},
    {"scroll-page-par-up", {"<C-u>"}, N_("Scroll up canvas"), CtrlRecord::none,
     [](Mode& m) { return scroll_page(m, -3); }},
    {"scroll-page-par-down", {"<C-d>"}, N_("Scroll down canvas"), CtrlRecord::none,
     [](Mode& m) { return scroll_page(m, 3); }},
    {"scroll-page-up", {"<C-b>"}, N_("Scroll up canvas"), CtrlRecord::none, [](Mode& m) { return scroll_page(m, -1); }},
    {"scroll-page-down", {"<C-f>"}, N_("Scroll down canvas"), CtrlRecord::none,
     [](Mode& m) { return scroll_page(m, 1); }},
    {"scroll-to-top", {"gg"}, N_("Scroll to Top of canvas"), CtrlRecord::none,
     [](Mode& m) { return cell_to_end(m, false); }},
    {"scroll-to_bottom", {"G"}, N_("Scroll to Bottom of canvas"), CtrlRecord::none,
     [](Mode& m) { return cell_to_end(m, true); }},
    {"append-line", {"o"}, N_("Append Line below the current cell"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_line(1); }},
    {"insert-line", {"O"}, N_("Insert line above the current cell"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_line(0); }},
    {"delete-line", {"dd"}, N_("Delete current line"), CtrlRecord::diff, [](Mode& m) { return m.delete_line(); }},
    {"insert-col", {}, N_("Insert col above the current cell"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_col(); }},
    {"insert-row", {}, N_("Insert row left the current cell"), CtrlRecord::diff,
     [](Mode& m) { return m.insert_row(); }},
    {"delete-col", {}, N_("Delete current col"), CtrlRecord::diff, [](Mode& m) { return m.delete_col(); }},
    {"delete-row", {}, N_("Delete current row"), CtrlRecord::diff, [](Mode& m) { return m.delete_row(); }},
    {"toggle-hv", {"<space>"}, N_("Toggle Axis"), CtrlRecord::none,
     [](Mode& m) {
       // The axis actions always report handled, even when the now dir was already the one asked
       // for.
       m.toggle_hv();
       return true;
     }},
    {"to-virtical", {"<C-space>"}, N_("Change to Virtical Mode"), CtrlRecord::none,
     [](Mode& m) {
       m.to_virtical();
       return true;
     }},
    {"to-horizontal", {"<S-space>"}, N_("Change to Horizontal Mode"), CtrlRecord::none,
     [](Mode& m) {
       m.to_horizontal();
       return true;
     }},
  };
  return rows;
}

} // namespace

std::shared_ptr<Ctrl2DMode> Ctrl2DMode::create(CtrlContext& ctrl) { return std::make_shared<Ctrl2DMode>(ctrl); }

Ctrl2DMode::Ctrl2DMode(CtrlContext& ctrl) : CtrlMode(ctrl) { ctrl_register_rows(*this, *this, key_rows()); }

void Ctrl2DMode::toggle_hv()
{
  auto& ctx = get_ctrl();
  // Two presses starting from hv end at v, not back at hv (hv to h, then h to v).
  ctx.set_now_dir(cell_dir_inv(ctx.get_now_dir()));
}

void Ctrl2DMode::to_virtical() { get_ctrl().set_now_dir(CellDir::v); }

void Ctrl2DMode::to_horizontal() { get_ctrl().set_now_dir(CellDir::h); }

bool Ctrl2DMode::insert_line(int32_t offset)
{
  auto& ctx = get_ctrl();
  // Offset 1 opens the line after the cursor and 0 the line at it: with the cursor at (4, 7) and a
  // horizontal axis, "o" opens row 8 and "O" row 7.
  const CellPos cursor = ctx.get_now_cell();
  // The index may lie one past the grid: the workspace then refuses, and
  // nothing is recorded.
  if (ctx.get_is_virtical())
    return open_line(CellDir::h, cursor.x + offset);
  return open_line(CellDir::v, cursor.y + offset);
}

bool Ctrl2DMode::delete_line()
{
  auto& ctx = get_ctrl();
  const CellPos cursor = ctx.get_now_cell();
  // The same mapping as insert_line(): a vertical axis removes the cursor's column, otherwise its
  // row.
  if (ctx.get_is_virtical())
    return remove_line(CellDir::h, cursor.x);
  return remove_line(CellDir::v, cursor.y);
}

// These use the cursor's own index, so the new line goes at the cursor, as with "O".
bool Ctrl2DMode::insert_col() { return open_line(CellDir::h, get_ctrl().get_now_cell().x); }

bool Ctrl2DMode::insert_row() { return open_line(CellDir::v, get_ctrl().get_now_cell().y); }

bool Ctrl2DMode::delete_col() { return remove_line(CellDir::h, get_ctrl().get_now_cell().x); }

bool Ctrl2DMode::delete_row() { return remove_line(CellDir::v, get_ctrl().get_now_cell().y); }

bool Ctrl2DMode::open_line(CellDir dir, int32_t index)
{
  const auto& ws = get_ws();
  // Cleared so that a refusal kept from an earlier action is not shown for this one.
  ws->set_refusal({});
  if (ws->insert_line(dir, index))
    return true;
  // The reason shown is the workspace's refusal first, then why_line_not_opened(), and the bare
  // message when both are empty.
  std::string why = ws->get_refusal();
  if (why.empty())
    why = ws->why_line_not_opened(dir, index);
  // The axis only picks the wording: h speaks of a column, v of a row.
  const bool h = dir == CellDir::h;
  if (why.empty())
    get_ctrl().show_refusal(h ? _("No column is opened there.") : _("No row is opened there."));
  else
    get_ctrl().show_refusal(
      Glib::ustring::compose(h ? _("No column is opened there: %1.") : _("No row is opened there: %1."), why));
  // The false result means no history step is recorded for the key.
  return false;
}

bool Ctrl2DMode::remove_line(CellDir dir, int32_t index)
{
  const auto& ws = get_ws();
  // Unlike open_line(), no refusal is cleared here; the reason shown comes only from
  // why_line_stays().
  if (ws->remove_line(dir, index))
    return true;
  // The workspace asks the same before it removes anything; its reason is
  // sought again only for the refusal shown.
  if (const std::string why = ws->why_line_stays(dir, index); !why.empty())
    get_ctrl().show_refusal(why);
  // A removal refused without a reason shows nothing and still records nothing.
  return false;
}

} // namespace velkaro
