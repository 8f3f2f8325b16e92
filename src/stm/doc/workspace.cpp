#include "stm/doc/workspace.h"

#include <algorithm>
#include <utility>

#include <glib.h>

#include "common/cell_range.h"
#include "common/c_resource.h"
#include "common/check.h"
#include "common/i18n.h"
#include "model/element.h"
#include "stm/doc/cells.h"
#include "stm/doc/elms.h"
#include "stm/doc/grid.h"
#include "stm/doc/line_elms.h"
#include "stm/doc/text_element.h"

namespace velkaro {
namespace {

// The element of name, or null with a critical message: callers pass the
// names of the vocabulary only.
ModelElement::ElementPtr make_stm_elm(const char* op, const std::string& name)
{
  auto elm = StmElms::make(name);
  if (!elm)
    g_critical("%s: no state-machine element is named \"%s\"", op, name.c_str());
  return elm;
}

} // namespace

void StmWorkspace::init()
{
  ModelWorkspace::init();
  grid = StmGrid::create();
  set_cells(StmCells::create());
  tmp_cells = StmCells::create();
}

StmWorkspace::ElementPtr StmWorkspace::make_text()
{
  auto text = StmTextElement::create();
  text->align = ModelAlign::CENTER;
  return text;
}

bool StmWorkspace::is_free_text(const ModelElement& head, const ModelTextElement& text) const
{
  return dynamic_cast<const StmTextElement*>(&text) || ModelWorkspace::is_free_text(head, text);
}

bool StmWorkspace::range_cut_target(const ModelElement& /*elm*/, bool /*slide*/, CellDir /*axis*/)
{
  return false;
}

bool StmWorkspace::insert_elm(const CellPos& pos, const std::string& name)
{
  if (!pos.get_is_valid() || elm_at(pos))
    return false;
  const ElementPtr elm = make_stm_elm(G_STRFUNC, name);
  if (!elm)
    return false;
  move_to(pos);
  elm->in_process = false;
  if (!store(elm))
    return false;
  signal_update();
  return true;
}

StmWorkspace::ElementPtr StmWorkspace::insert_elm_4_edit(const CellPos& pos, const std::string& name)
{
  if (!pos.get_is_valid() || !cell_takes_more(pos))
    return nullptr;
  const ElementPtr elm = make_stm_elm(G_STRFUNC, name);
  if (!elm)
    return nullptr;
  move_to(pos);
  elm->pick_parent(*this, nullptr);
  return store(elm) ? elm : nullptr;
}

// --- Lines through line elements

std::vector<StmWorkspace::ElementPtr> StmWorkspace::lines_over(CellDir dir, int32_t index) const
{
  std::vector<std::pair<int, ElementPtr>> found;
  for (const auto& met : get_cells()->covering(dir, index)) {
    const auto* line = dynamic_cast<const StmLineElms*>(met.elm.get());
    if (!line || line->get_dir() != dir)
      continue;
    const CellPos at = anchor_of(met.elm);
    const int32_t start = dir == CellDir::h ? at.x : at.y;
    const int32_t length = dir == CellDir::h ? met.elm->dh : met.elm->dv;
    if (start >= index || length <= 0)
      continue;
    int depth = 0;
    for (auto up = met.elm->get_parent(); up; up = up->get_parent())
      ++depth;
    found.emplace_back(depth, met.elm);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<ElementPtr> lines;
  for (auto& [depth, elm] : found)
    lines.push_back(std::move(elm));
  return lines;
}

void StmWorkspace::lengthen(const ElementPtr& elm, CellDir dir, int32_t delta)
{
  // A line the operation took away with what it hung on has gone.
  if (!elm->stored)
    return;
  const int32_t dh = elm->dh + (dir == CellDir::h ? delta : 0);
  const int32_t dv = elm->dv + (dir == CellDir::v ? delta : 0);
  (void)resize_hv(elm, dh, dv, {-1, -1});
}

bool StmWorkspace::insert_line(CellDir dir, int32_t index)
{
  const LayoutBatch batch(*this);
  const auto lines = lines_over(dir, index);
  if (!ModelWorkspace::insert_line(dir, index))
    return false;
  for (const auto& elm : lines)
    lengthen(elm, dir, 1);
  clear_in_process();
  return true;
}

bool StmWorkspace::remove_line(CellDir dir, int32_t index)
{
  if (m_replaying)
    return ModelWorkspace::remove_line(dir, index);
  if (!why_line_stays(dir, index).empty())
    return false;
  // Asked first: the lines are shortened before the line goes, as what a
  // removal changes is recorded at the places before it
  // (ModelWorkspace::patch()).
  if (dir == CellDir::hv || !line_shift_fits(dir, index, -1))
    return false;
  const LayoutBatch batch(*this);
  for (const auto& elm : lines_over(dir, index))
    lengthen(elm, dir, -1);
  const bool removed = ModelWorkspace::remove_line(dir, index);
  VK_CHECK_VAL(removed, false);
  return true;
}

void StmWorkspace::patch(const ModelWorkspaceDiff& diff)
{
  m_replaying = true;
  ScopeGuard done([this] { m_replaying = false; });
  ModelWorkspace::patch(diff);
}

std::string StmWorkspace::why_line_stays(CellDir dir, int32_t index) const
{
  if (m_replaying)
    return {};
  for (const auto& elm : lines_over(dir, index)) {
    const int32_t end = dir == CellDir::h ? elm->get_endpos().x : elm->get_endpos().y;
    if (end == index)
      return dir == CellDir::h ? _("No column is deleted there: a transition or a concurrency line ends in it.")
                               : _("No row is deleted there: a transition or a concurrency line ends in it.");
  }
  return {};
}

bool StmWorkspace::insert_multi_elm(const std::string& name, const CellRange& range)
{
  if (!range.start.get_is_valid() || !range.end.get_is_valid() || !cell_takes_more(range.start))
    return false;
  const ElementPtr elm = make_stm_elm(G_STRFUNC, name);
  if (!elm)
    return false;
  move_to(range.start);
  elm->dh = deltah(range.start, range);
  elm->dv = deltav(range.start, range);
  if (!store(elm))
    return false;
  signal_update();
  return true;
}

} // namespace velkaro
