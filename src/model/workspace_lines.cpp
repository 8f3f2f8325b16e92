// Insertion and removal of whole columns and rows.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <glib.h>
#include <glibmm/ustring.h>

#include "common/check.h"
#include "common/i18n.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"

namespace velkaro {

bool ModelWorkspace::line_shift_fits(CellDir dir, int32_t index, int32_t delta) const
{
  // Opening lines at index moves what is anchored at or after it delta
  // further; closing -delta lines from index on moves what is anchored
  // after them back. Only an element covering one of the last delta lines
  // (the first -delta) can be pushed out of the grid; the covered range
  // tells at once that none does, but near the grid's edge.
  const auto cells = get_cells();
  const int64_t last = delta > 0 ? int64_t{index} : int64_t{index} - delta - 1;
  bool fits = delta != 0 && index >= 0 && last <= CellPos::MAX;
  if (fits) {
    const CellRange covered = cells->get_covered_range();
    if (delta > 0 && int64_t{covered.end.get(dir)} + delta > CellPos::MAX) {
      for (int64_t line = int64_t{CellPos::MAX} - delta + 1; fits && line <= CellPos::MAX; ++line)
        fits = !cells->covered_from(dir, static_cast<int32_t>(std::max<int64_t>(line, 0)), index);
    } else if (delta < 0 && int64_t{covered.start.get(dir)} < -delta) {
      for (int32_t line = 0; fits && line < -delta; ++line)
        fits = !cells->covered_from(dir, line, static_cast<int32_t>(last + 1));
    }
  }
  if (!fits)
    g_debug("workspace: %d line(s) at %d (%s) not %s: it would move an element out of the grid", std::abs(delta),
            index, cell_dir_to_string(dir).c_str(), delta > 0 ? "opened" : "removed");
  return fits;
}

bool ModelWorkspace::insert_line_(CellDir dir, int32_t index)
{
  return insert_lines_(dir, index, 1);
}

bool ModelWorkspace::remove_line_(CellDir dir, int32_t index)
{
  return remove_lines_(dir, index, 1);
}

bool ModelWorkspace::insert_lines_(CellDir dir, int32_t index, int32_t count)
{
  VK_CHECK_VAL(dir != CellDir::hv, false);
  VK_CHECK_VAL(count > 0, false);
  if (!line_shift_fits(dir, index, count))
    return false;
  const LayoutBatch batch(*this);
  // The chains changed so far, at the cells where they stand.
  m_layout.settle_chains();
  const auto across = m_layout.elements_across(dir, index, 1, false);
  get_cells()->insert_line(dir, index, count);
  if (!is_tmp)
    grid->get(dir)->ins(index, count);
  m_layout.shift_marks(dir, index, count);
  m_layout.mark_across(dir, index, count, across);
  m_recorder.record_line(true, dir, index, count);
  signal_update();
  return true;
}

bool ModelWorkspace::remove_lines_(CellDir dir, int32_t index, int32_t count)
{
  VK_CHECK_VAL(dir != CellDir::hv, false);
  VK_CHECK_VAL(count > 0, false);
  if (!line_shift_fits(dir, index, -count))
    return false;
  const LayoutBatch batch(*this);
  if (!is_tmp)
    grid->get(dir)->rm(index, count);
  const auto cells = get_cells();
  std::vector<std::pair<CellPos, ElementPtr>> left;
  cells->foreach_line_range(dir, {index, index + count - 1}, [&left](int32_t x, int32_t y, const ElementPtr& head) {
    left.push_back({{x, y}, head});
    return true;
  });
  // What still stands on the lines is removed element by element, each
  // recorded on its own, so that undo puts every one back in its place and
  // nothing added by this action comes back with a chain.
  for (const auto& [at, head] : left) {
    std::vector<ElementPtr> chain;
    head->foreach([&chain](const ElementPtr& e) { chain.push_back(e); });
    remove_many_on(at, chain);
  }
  m_layout.settle_chains();
  // The lines marked by those removals are lines of the grid before the
  // removal, like the elements' spans taken here.
  const auto across = m_layout.elements_across(dir, index, count, true);
  cells->remove_line(dir, index, count);
  m_layout.shift_marks(dir, index, -count);
  m_layout.mark_across(dir, index, -count, across);
  m_recorder.record_line(false, dir, index, count);
  signal_update();
  return true;
}

bool ModelWorkspace::insert_line(CellDir dir, int32_t index)
{
  const LayoutBatch batch(*this);
  set_refusal({});
  if (!insert_line_(dir, index)) {
    set_refusal(why_line_not_opened(dir, index));
    return false;
  }
  if (dir == CellDir::v) {
    fill_line(CellDir::v, index + 1, index, &ModelWorkspace::fill_upper);
  } else {
    fill_line(CellDir::h, index + 1, index, &ModelWorkspace::fill_left);
    fill_line(CellDir::h, index - 1, index, &ModelWorkspace::fill_right);
  }
  get_cells()->update_moved_pos();
  clear_in_process();
  return true;
}

std::string ModelWorkspace::why_line_not_opened(CellDir dir, int32_t index) const
{
  if (dir == CellDir::hv)
    return {};
  const bool h = dir == CellDir::h;
  if (index < 0 || index > CellPos::MAX)
    return Glib::ustring::compose(h ? _("the grid ends at column %1") : _("the grid ends at row %1"), CellPos::MAX);
  // What the opening would move past the last line: anchored at or after
  // index, covering the last line.
  for (const auto& met : get_cells()->covering(dir, CellPos::MAX)) {
    const CellPos at = anchor_of(met.elm);
    if (at.get(dir) >= index)
      return Glib::ustring::compose(_("%1 would be pushed out of the grid"), describe(met.elm, at));
  }
  return {};
}

void ModelWorkspace::fill_line(CellDir dir, int32_t index, int32_t at, FillHook hook)
{
  // Nothing lies before the first line (and a negative filter would make
  // the visit take every line).
  if (index < 0)
    return;
  // The elements covering the line are taken once: the hooks may change
  // the cells meanwhile.
  for (const auto& met : get_cells()->covering(dir, index)) {
    cursor = dir == CellDir::v ? CellPos{met.x, at} : CellPos{at, met.y};
    (this->*hook)(met.elm);
  }
}

std::string ModelWorkspace::why_line_stays(CellDir, int32_t) const { return {}; }

bool ModelWorkspace::remove_line(CellDir dir, int32_t index)
{
  VK_CHECK_VAL(dir != CellDir::hv, false);
  if (!line_shift_fits(dir, index, -1))
    return false;
  const LayoutBatch batch(*this);
  std::vector<ElementPtr> elms;
  get_cells()->foreach_line(dir, index, [&](int32_t, int32_t, const ElementPtr& head) {
    if (dir == CellDir::v) {
      auto row = remove_row_elms(head);
      elms.insert(elms.end(), row.begin(), row.end());
    } else {
      head->foreach([&elms](const ElementPtr& e) { elms.push_back(e); });
    }
    return true;
  });
  // On a row, a part that may not be cut alone and has role 0 takes its
  // parent's family with it; on a column, one with role 1.
  const int32_t family_role = dir == CellDir::v ? 0 : 1;
  std::vector<ElementPtr> families;
  families.reserve(elms.size());
  for (const auto& e : elms)
    families.push_back(!e->get_is_cuttable() && e->get_role() == family_role ? e->get_parent() : e);
  // All at once: the thousands of life-line cells of one cell go with one
  // walk of it, and a family named by many of its parts goes once.
  remove_families(families);
  remove_line_(dir, index);
  get_cells()->update_moved_pos();
  clear_in_process();
  return true;
}

} // namespace velkaro
