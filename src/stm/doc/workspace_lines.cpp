// Rows and columns opened and deleted through a state machine's elements,
// the resize that keeps a transition's path joined, and the reshaping of
// many elements at once that both go through.

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/c_resource.h"
#include "common/check.h"
#include "common/i18n.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "stm/doc/composite.h"
#include "stm/doc/line_elms.h"
#include "stm/doc/transaction.h"
#include "stm/doc/workspace.h"

namespace velkaro {
namespace {

// The extension of elm along dir.
int32_t extension(const ModelElement& elm, CellDir dir) { return dir == CellDir::h ? elm.dh : elm.dv; }

int64_t cell_key(const CellPos& p) { return (int64_t{p.y} << 32) | static_cast<uint32_t>(p.x); }

// The elements anchored at p in cells: every state-machine element counts
// toward the bound of a cell.
int32_t chain_length(const ModelWorkspace& ws, const CellPos& p)
{
  int32_t n = 0;
  if (const auto head = ws.elm_at(p))
    head->foreach([&n](const ModelWorkspace::ElementPtr&) { ++n; });
  return n;
}

// Said of what the change would make of p, which may hold fewer than the
// bound now: several elements may come into it at once.
std::string cell_full(const CellPos& p)
{
  return Glib::ustring::compose(_("the cell %1 would hold more than %2 elements"), p.to_string(),
                                ModelElementCells::MAX_IN_CELL);
}

} // namespace

// --- Many elements reshaped at once

bool StmWorkspace::reshape(const std::vector<Shape>& shapes)
{
  if (shapes.empty())
    return true;
  // Everything is asked before anything changes: once the elements are
  // taken, each copy must find its place.
  int64_t extra = 0;
  std::unordered_map<int64_t, int32_t> arriving;
  std::unordered_map<int64_t, int32_t> leaving;
  std::vector<CellPos> targets;
  for (const Shape& s : shapes) {
    if (!s.at.get_is_valid() || !CellPos::in_range(int64_t{s.at.x} + s.dh) ||
        !CellPos::in_range(int64_t{s.at.y} + s.dv)) {
      set_refusal(_("it would reach outside the grid"));
      return false;
    }
    extra += (std::llabs(int64_t{s.dh}) + 1) * (std::llabs(int64_t{s.dv}) + 1) - ModelElementCells::cells_of(*s.elm);
    const CellPos from = anchor_of(s.elm);
    if (from == s.at)
      continue;
    ++leaving[cell_key(from)];
    if (arriving[cell_key(s.at)]++ == 0)
      targets.push_back(s.at);
  }
  if (!covers_within(extra)) {
    set_refusal(Glib::ustring::compose(_("the diagram would cover more than %1 cells"), ModelElementCells::MAX_COVER));
    return false;
  }
  for (const CellPos& at : targets) {
    const int64_t key = cell_key(at);
    if (chain_length(*this, at) - leaving[key] + arriving[key] > ModelElementCells::MAX_IN_CELL) {
      set_refusal(cell_full(at));
      return false;
    }
  }

  const CellPos cursor_before = cursor;
  const LayoutBatch batch(*this);
  std::vector<ElementPtr> elms;
  std::vector<ElementPtr> parents;
  elms.reserve(shapes.size());
  parents.reserve(shapes.size());
  for (const Shape& s : shapes) {
    elms.push_back(s.elm);
    parents.push_back(s.elm->get_parent());
  }
  const std::vector<ElementPtr> roots = take_families(elms);
  // A carried copy (one of an element whose ancestor is reshaped too) is
  // the element's latest copy, made with the roots.
  for (const Shape& s : shapes) {
    const ElementPtr copy = s.elm->get_latest_copy();
    VK_CHECK_VAL(copy != nullptr, false);
    copy->dh = s.dh;
    copy->dv = s.dv;
    copy->origpos = s.at;
  }
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!roots[i])
      continue;
    roots[i]->set_parent(parents[i]);
    // The root, then what it carries, depth first in the order of the
    // children lists, each at its own place.
    std::vector<ElementPtr> pending{roots[i]};
    while (!pending.empty()) {
      const ElementPtr e = std::move(pending.back());
      pending.pop_back();
      pending.insert(pending.end(), e->subs.rbegin(), e->subs.rend());
      e->subs.clear();
      cursor = e->origpos;
      const bool stored = store(e);
      VK_CHECK_VAL(stored, false);
    }
  }
  cursor = cursor_before;
  return true;
}

// --- Lines through elements

std::vector<StmWorkspace::ElementPtr> StmWorkspace::spanned(CellDir dir, int32_t index, bool opening) const
{
  std::vector<ElementPtr> found;
  for (const auto& met : get_cells()->covering(dir, index)) {
    // The element covers index (covering() says so): its lines along dir
    // run from first to last, whichever way it runs from its anchor.
    const int32_t start = anchor_of(met.elm).get(dir);
    const int32_t d = extension(*met.elm, dir);
    const int32_t first = std::min(start, start + d);
    if (const auto* line = dynamic_cast<const StmLineElms*>(met.elm.get())) {
      if (line->get_dir() != dir)
        continue;
      // Opened: a line of its own lies before the new one, so that it is
      // split (one opened at its first line moves it whole). Deleted: any
      // line but the anchor's, which takes the element with it.
      if (opening ? first < index : start != index)
        found.push_back(met.elm);
    } else if (is_a_kind_of<StmComposite>(*met.elm)) {
      if (!opening || first < index)
        found.push_back(met.elm);
    }
  }
  return found;
}

StmWorkspace::Shape StmWorkspace::shrunk(const ElementPtr& elm, CellDir dir, int32_t index) const
{
  Shape s{elm, anchor_of(elm), elm->dh, elm->dv};
  int32_t& d = dir == CellDir::h ? s.dh : s.dv;
  // Towards the anchor by one; a composite anchored on the line takes the
  // next line inwards as its anchor, which the removal then brings onto
  // index, and keeps its far side.
  const int32_t inwards = d > 0 ? 1 : -1;
  d -= inwards;
  if (s.at.get(dir) == index)
    s.at.set(dir, index + inwards);
  return s;
}

bool StmWorkspace::insert_line(CellDir dir, int32_t index)
{
  if (dir == CellDir::hv)
    return ModelWorkspace::insert_line(dir, index);
  const LayoutBatch batch(*this);
  const auto grown = spanned(dir, index, true);
  int64_t extra = 0;
  for (const auto& elm : grown)
    extra += dir == CellDir::h ? elm->get_mheight() : elm->get_mwidth();
  if (!covers_within(extra)) {
    set_refusal(Glib::ustring::compose(_("the diagram would cover more than %1 cells"), ModelElementCells::MAX_COVER));
    return false;
  }
  if (!ModelWorkspace::insert_line(dir, index))
    return false;
  // Anchored as the insertion left them: a composite running up or left
  // from its anchor moved with it.
  std::vector<Shape> shapes;
  shapes.reserve(grown.size());
  for (const auto& elm : grown) {
    Shape s{elm, anchor_of(elm), elm->dh, elm->dv};
    int32_t& d = dir == CellDir::h ? s.dh : s.dv;
    d += d < 0 ? -1 : 1;
    shapes.push_back(std::move(s));
  }
  const bool reshaped = reshape(shapes);
  VK_CHECK_VAL(reshaped, false);
  return true;
}

bool StmWorkspace::remove_line(CellDir dir, int32_t index)
{
  if (m_replaying || dir == CellDir::hv)
    return ModelWorkspace::remove_line(dir, index);
  if (!why_line_stays(dir, index).empty() || !line_shift_fits(dir, index, -1))
    return false;
  // The elements are reshaped before the line goes, as what a removal
  // changes is recorded at the places before it (ModelWorkspace::patch()).
  const LayoutBatch batch(*this);
  std::vector<Shape> shapes;
  for (const auto& elm : spanned(dir, index, false))
    shapes.push_back(shrunk(elm, dir, index));
  if (!reshape(shapes))
    return false;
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
  if (m_replaying || dir == CellDir::hv)
    return {};
  const bool h = dir == CellDir::h;
  std::unordered_map<int64_t, int32_t> arriving;
  std::vector<CellPos> targets;
  for (const auto& elm : spanned(dir, index, false)) {
    if (const auto* line = dynamic_cast<const StmLineElms*>(elm.get())) {
      if (line->get_endpos().get(dir) == index)
        return h ? _("No column is deleted there: a transition or a concurrency line ends in it.")
                 : _("No row is deleted there: a transition or a concurrency line ends in it.");
      // One that covers as many lines across its axis as along it after
      // the removal would turn onto the other axis, away from what it joins.
      const Shape s = shrunk(elm, dir, index);
      if (StmLineElms::dir_of(s.dh, s.dv) != line->get_dir())
        return h ? _("No column is deleted there: a transition or a concurrency line would turn.")
                 : _("No row is deleted there: a transition or a concurrency line would turn.");
      continue;
    }
    if (extension(*elm, dir) == 0)
      return h ? _("No column is deleted there: a composite state has no other column.")
               : _("No row is deleted there: a composite state has no other row.");
    const Shape s = shrunk(elm, dir, index);
    if (s.at != anchor_of(elm) && arriving[cell_key(s.at)]++ == 0)
      targets.push_back(s.at);
  }
  for (const CellPos& at : targets)
    if (chain_length(*this, at) + arriving[cell_key(at)] > ModelElementCells::MAX_IN_CELL)
      return Glib::ustring::compose(h ? _("No column is deleted there: %1.") : _("No row is deleted there: %1."),
                                    cell_full(at));
  return {};
}

std::string StmWorkspace::begin_block(const BlockEdit&)
{
  return _("a state machine opens and deletes only whole rows and columns (o, O and dd in the cell mode)");
}

// --- Resize

std::string StmWorkspace::why_line_turns(const StmLineElms& line, int32_t dh, int32_t dv)
{
  // One of no length runs along no axis yet.
  if (line.get_drawn_extent() == std::pair{0, 0})
    return {};
  const CellDir dir = line.get_dir();
  if (StmLineElms::dir_of(dh, dv) == dir)
    return {};
  return dir == CellDir::v ? _("it would turn from its column into a row") : _("it would turn from its row into a column");
}

StmWorkspace::ElementPtr StmWorkspace::resize_joined(const ElementPtr& elm, const CellRange& range)
{
  VK_CHECK_VAL(elm != nullptr, nullptr);
  set_refusal({});
  const CellPos at = anchor_of(elm);
  if (!at.get_is_valid())
    return elm;
  int32_t dh = deltah(at, range);
  int32_t dv = deltav(at, range);
  if (dh < 0 || dv < 0)
    return elm;
  if (const auto* line = dynamic_cast<const StmLineElms*>(elm.get())) {
    if (const std::string why = why_line_turns(*line, dh, dv); !why.empty()) {
      set_refusal(why);
      return nullptr;
    }
    // Compared as drawn: a resize that leaves the picture as it was changes
    // nothing, not even an extent across the axis that a file held; one
    // asked for across the axis says so.
    const bool asked = std::pair{dh, dv} != std::pair{elm->dh, elm->dv};
    std::tie(dh, dv) = StmLineElms::drawn_extent(dh, dv);
    if (std::pair{dh, dv} == line->get_drawn_extent()) {
      if (!asked)
        return elm;
      set_refusal(line->get_dir() == CellDir::v ? _("it stretches only along its column")
                                                : _("it stretches only along its row"));
      return nullptr;
    }
  }
  if (dh == elm->dh && dv == elm->dv)
    return elm;
  if (!keeps_path_joined(elm, at, dh, dv) || !reshape({{elm, at, dh, dv}}))
    return nullptr;
  return elm->get_latest_copy();
}

bool StmWorkspace::keeps_path_joined(const ElementPtr& elm, const CellPos& at, int32_t dh, int32_t dv)
{
  if (!is_a_kind_of<StmTransaction>(elm.get()))
    return true;
  for (const auto& child : elm->get_children()) {
    const ModelElement& c = *child;
    if (!c.stored || c.get_kind() != StmTransaction::KIND)
      continue;
    // What goes on from it, at its end (a turn, or on from a state) or
    // along it (a branch), stays where it is, and must still leave it there.
    const CellPos from = anchor_of(child);
    if (!StmLineElms::runs_through(at, dh, dv, from)) {
      set_refusal(Glib::ustring::compose(_("the transition leaving it at %1 would be cut loose"), from.to_string()));
      return false;
    }
  }
  return true;
}

} // namespace velkaro
