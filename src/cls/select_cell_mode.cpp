#include "cls/select_cell_mode.h"

#include "cls/actions.h"
#include "cls/cell_mode.h"
#include "cls/context.h"
#include "cls/doc/workspace.h"
#include "common/cell_range.h"
#include "ctrl/keys/action_row.h"
#include "ctrl/undo/undo_group.h"

namespace velkaro {

namespace {

using Mode = ClsSelectCellMode;
using Rows = CtrlActionRows<Mode>;

const Rows& key_rows()
{
  static const Rows rows = {
    {"copy", {"<C-c>"}, N_("Yank elemenet"), CtrlRecord::none, [](Mode& m) { return m.copy(); }},
    {"cut", {"x", "d", "<C-x>", "<Del>"}, N_("Remove elemenet"), CtrlRecord::none,
     [](Mode& m) { return m.rm_class_range(); }},
    {"paste", {"p", "<C-v>"}, N_("Paste elemenet"), CtrlRecord::diff, [](Mode& m) { return m.paste(); },
     [](Mode& m) { return m.get_ctrl().get_c<ClsContext>().get_cls_ws()->get_has_yanked(); }},
    // Each line is an action of its own (a record holds one line edit),
    // all of them one step (a group).
    {"range-insert", {"i"}, N_("Insert"), CtrlRecord::none, [](Mode& m) { return m.insert_lines(true); }},
    {"range-append", {"a"}, N_("Append"), CtrlRecord::none, [](Mode& m) { return m.insert_lines(false); }},
    {"range-delete", {"dd"}, N_("Delete selected lines"), CtrlRecord::none,
     [](Mode& m) { return m.remove_lines(); }},
  };
  return rows;
}

} // namespace

ClsSelectCellMode::ClsSelectCellMode(ClsContext& ctrl) : CtrlSelectCellMode(ctrl), m_ws(ctrl.get_cls_ws())
{
  ctrl_register_rows(*this, *this, key_rows());
}

bool ClsSelectCellMode::copy()
{
  if (const auto range = get_range())
    m_ws->yank(*range);
  get_ctrl().change_to_cell_mode();
  return true;
}

bool ClsSelectCellMode::rm_class_range()
{
  auto& ctx = get_ctrl();
  // Held: the switch to the default mode drops the context's selection.
  const auto range = get_range();
  if (!range)
    return false;
  if (!cls_record(*this, *m_ws, ClsRemoveCellRangeAction{*range}))
    return false;
  ctx.change_to_cell_mode();
  return true;
}

namespace {

// The lines of the selection along the axis: rows for h (and hv), columns
// for v.
struct SelectedLines {
  CellDir dir;
  int32_t first;
  int32_t last;
};

SelectedLines selected_lines(const CellRange& range, CellDir axis)
{
  CellRange r = range;
  r.ensure_consistency();
  if (axis == CellDir::v)
    return {CellDir::h, r.start.x, r.end.x};
  return {CellDir::v, r.start.y, r.end.y};
}

} // namespace

bool ClsSelectCellMode::insert_lines(bool at_start)
{
  const auto range = get_range();
  if (!range)
    return false;
  const SelectedLines lines = selected_lines(*range, get_ctrl().get_now_dir());
  const int32_t at = at_start ? lines.first : lines.last + 1;
  const int32_t count = lines.last - lines.first + 1;
  // All at once; where they do not all fit, as many as do, one by one.
  if (run_lines(1, [&] { return cls_record(*this, *m_ws, ClsInsertLineAction{lines.dir, at, count}); }))
    return true;
  const ClsInsertLineAction step{lines.dir, at};
  return run_lines(count, [&] { return cls_record(*this, *m_ws, step); });
}

bool ClsSelectCellMode::remove_lines()
{
  const auto range = get_range();
  if (!range)
    return false;
  const SelectedLines lines = selected_lines(*range, get_ctrl().get_now_dir());
  const ClsRemoveLineAction step{lines.dir, lines.first, lines.last - lines.first + 1};
  return run_lines(1, [&] { return cls_record(*this, *m_ws, step); });
}

bool ClsSelectCellMode::run_lines(int32_t n, const std::function<bool()>& record_line)
{
  auto& ctx = get_ctrl();
  bool done = false;
  {
    const CtrlUndoGroup lines(ctx);
    for (int32_t i = 0; i < n && record_line(); ++i)
      done = true;
  }
  if (!done)
    return false;
  ctx.change_to_cell_mode();
  return true;
}

bool ClsSelectCellMode::paste() { return ClsCellMode::paste_at(get_ctrl(), *m_ws); }

} // namespace velkaro
