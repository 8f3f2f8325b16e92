// How the elements of a block move: cut and pasted, their chains moved
// whole, or lines opened and closed before them; and what a range cut takes.

#include "model/block_moves.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <glib.h>
#include <glibmm/ustring.h>

#include "common/c_resource.h"
#include "common/cell_range_index.h"
#include "common/i18n.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/paste_run.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"

namespace velkaro {

ModelBlockMoves::RangeTake ModelBlockMoves::take_range(CellPos& yank_pos, const CellRange& range, bool slide,
                                                     CellDir axis)
{
  // The targets in the order they are met.
  std::vector<ElementPtr> met;
  std::vector<CellPos> met_at;
  m_ws.get_cells()->foreach_range(range, [&](int32_t x, int32_t y, const ElementPtr& head) {
    head->foreach([&](const ElementPtr& e) {
      ++m_ws.m_elements_visited;
      if (m_ws.range_cut_target(*e, slide, axis)) {
        met.push_back(e);
        met_at.push_back({x, y});
      }
    });
    return true;
  });
  std::unordered_map<const ModelElement*, size_t> place;
  for (size_t i = 0; i < met.size(); ++i)
    place.emplace(met[i].get(), i);
  // The first place of a target among an element and its ancestors (none:
  // met.size()), each line of ancestors walked once for all. The line ends
  // at an ancestor the document does not hold (one removed alone, which
  // its own parent no longer lists): the copy of a target above it would
  // not carry what hangs below it.
  const auto cells = m_ws.get_cells();
  std::unordered_map<const ModelElement*, size_t> first_above;
  const auto first_of = [&](const ElementPtr& from) {
    std::vector<const ModelElement*> path;
    size_t above = met.size();
    const auto held = [&cells](ElementPtr e) { return e && cells->find(*e) ? e : nullptr; };
    ElementPtr hold = held(from);
    for (const ModelElement* e = hold.get(); e; e = hold.get()) {
      if (const auto known = first_above.find(e); known != first_above.end()) {
        above = known->second;
        break;
      }
      path.push_back(e);
      ++m_ws.m_elements_visited;
      // A line of parents that comes back on itself ends where it meets
      // itself.
      first_above[e] = met.size();
      hold = held(e->get_parent());
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      if (const auto p = place.find(*it); p != place.end())
        above = std::min(above, p->second);
      first_above[*it] = above;
    }
    return above;
  };
  // Each target in turn, as a walk comparing it with what was taken would
  // decide: one below a target met before it is left out (that one, or
  // the one that dropped it, takes it along); one taken is dropped when
  // the first target above it comes, the last taken element moving into
  // its place. Without comparing every pair: a cell of thousands of texts
  // is taken in a time of their number.
  RangeTake take;
  std::vector<ElementPtr>& taken = take.taken;
  std::unordered_map<const ModelElement*, size_t> taken_at;
  std::vector<std::vector<size_t>> dropped_at(met.size());
  for (size_t i = 0; i < met.size(); ++i) {
    const ElementPtr& e = met[i];
    const ElementPtr parent = e->get_parent();
    if (parent && first_of(parent) < i)
      continue;
    // Those it drops, in the order they stand among the taken.
    auto& drops = dropped_at[i];
    std::sort(drops.begin(), drops.end(),
              [&](size_t a, size_t b) { return taken_at.at(met[a].get()) < taken_at.at(met[b].get()); });
    std::vector<const ModelElement*> dropping;
    for (const size_t d : drops)
      dropping.push_back(met[d].get());
    for (const ModelElement* d : dropping) {
      const size_t at = taken_at.at(d);
      taken_at.erase(d);
      if (at + 1 < taken.size()) {
        taken[at] = taken.back();
        taken_at[taken[at].get()] = at;
      }
      taken.pop_back();
    }
    yank_pos.x = std::min(yank_pos.x, met_at[i].x);
    yank_pos.y = std::min(yank_pos.y, met_at[i].y);
    taken_at[e.get()] = taken.size();
    taken.push_back(e);
    if (parent)
      if (const size_t above = first_of(parent); above < met.size())
        dropped_at[above].push_back(i);
    take.going.push_back(e);
  }
  return take;
}

bool ModelBlockMoves::move_block(const CellRange& range, CellDir axis, int32_t n)
{
  const BlockMove how = block_move_of(range, axis, n);
  if (how == BlockMove::lines) {
    const int32_t first = axis == CellDir::h ? range.start.y : range.start.x;
    const CellDir lines = axis == CellDir::h ? CellDir::v : CellDir::h;
    // Refused only at the grid's edge: the cut and paste below says why.
    if (n > 0 ? m_ws.insert_lines_(lines, first, n) : m_ws.remove_lines_(lines, first + n, -n)) {
      m_ws.get_cells()->update_moved_pos();
      return true;
    }
  }
  if (how == BlockMove::chains) {
    move_chains(range, axis, n);
    return true;
  }
  CellPos yank{-1, -1};
  std::vector<ElementPtr> copies = m_ws.range_cut(yank, range, true, true, axis);
  CellPos delta{0, 0};
  if (axis == CellDir::h)
    delta.y = n;
  else
    delta.x = n;
  // What stands in the way of a moved element stays: a block moves what it
  // takes, and removes nothing it did not take.
  const bool kept = m_keep_in_way;
  m_keep_in_way = true;
  const ScopeGuard restore([this, kept] { m_keep_in_way = kept; });
  // In the order of the cut, as one run: what shared a cell before shares
  // it after, in whatever order it comes. The first that finds no room
  // ends the move, which the caller then takes back whole.
  ModelPasteRun& pastes = m_ws.get_paste_run();
  const auto run = pastes.scoped_run();
  for (ElementPtr& copy : copies) {
    if (!copy) {
      g_critical("ModelWorkspace::move_range: a copy is missing");
      return false;
    }
    const CellPos from = copy->origpos;
    const auto held = copy;
    if (!pastes.paste(copy, from.add(delta), true)) {
      g_debug("workspace: no block move: a %s from %s finds no room at %s", held->get_type_name(),
              from.to_string().c_str(), from.add(delta).to_string().c_str());
      m_ws.set_refusal(Glib::ustring::compose(_("%1 finds no room at %2"), m_ws.describe(held, from),
                                         from.add(delta).to_string()));
      return false;
    }
  }
  return true;
}

ModelBlockMoves::BlockMove ModelBlockMoves::block_move_of(const CellRange& range, CellDir axis, int32_t n)
{
  const bool h = axis == CellDir::h;
  const auto along = [h](int32_t x, int32_t y) { return h ? y : x; };
  const int32_t first = along(range.start.x, range.start.y);
  const int32_t last = along(range.end.x, range.end.y);
  const CellRangeIndex across = h ? range.get_h() : range.get_v();
  const auto in_block = [&](int32_t x, int32_t y) {
    return along(x, y) >= first && along(x, y) <= last && across.contains(h ? x : y);
  };
  if (n == 0)
    return BlockMove::copies;
  const auto cells = m_ws.get_cells();
  // Whether the cut takes elm, anchored at (x, y), with the block: it, or
  // an element it descends from, is a target anchored in the block (the
  // one taken, or carried by the copy of another one taken).
  const auto moves = [&](const ModelElement& elm, int32_t x, int32_t y) {
    const ModelElement* at = &elm;
    ElementPtr held;
    // Parent links are a few deep; a line of them that comes back on
    // itself ends the walk.
    for (int depth = 0; depth < 64; ++depth) {
      ++m_ws.m_elements_visited;
      if (in_block(x, y) && m_ws.range_cut_target(*at, true, axis))
        return true;
      held = at->get_parent();
      const auto place = held ? cells->find(*held) : std::nullopt;
      if (!place)
        return false;
      at = held.get();
      x = place->h;
      y = place->v;
    }
    return false;
  };
  // Every element anchored in the block moves, and what it carries stands
  // in the block too: the cut would move a descendant anchored outside it,
  // which no line and no move of the block's chains moves.
  bool whole = true;
  cells->foreach_range(range, [&](int32_t x, int32_t y, const ElementPtr& head) {
    for (const ModelElement* e = head.get(); e && whole; e = e->get_next().get()) {
      whole = moves(*e, x, y);
      for (const auto& child : whole ? e->get_children() : std::vector<ElementPtr>{}) {
        ++m_ws.m_elements_visited;
        const auto place = child->stored ? cells->find(*child) : std::nullopt;
        if (place && !in_block(place->h, place->v)) {
          whole = false;
          break;
        }
      }
    }
    return whole;
  });
  if (!whole)
    return BlockMove::copies;
  if (takes_lines(range, axis, n))
    return BlockMove::lines;
  return chains_land_free(range, axis, n) ? BlockMove::chains : BlockMove::copies;
}

bool ModelBlockMoves::takes_lines(const CellRange& range, CellDir axis, int32_t n) const
{
  const bool h = axis == CellDir::h;
  const int32_t first = h ? range.start.y : range.start.x;
  const int32_t last = h ? range.end.y : range.end.x;
  const CellRangeIndex across = h ? range.get_h() : range.get_v();
  if (n < 0 && int64_t{first} + n < 0)
    return false;
  // The records being written hold no line (each keeps one run of each
  // kind) and, for lines opened, no element on or beyond them: a record
  // opens its lines before it stores and removes anything, and closes them
  // after, so it would put such an element back where it never stood.
  const auto takes = [&](const ModelWorkspaceDiff* d) {
    if (!d)
      return true;
    if (d->inserted_line || d->removed_line)
      return false;
    // An open end: every line from first on.
    const auto none_beyond = [&](const ModelWorkspaceDiff::EntryCells& entries) {
      return entries.foreach_line_range(h ? CellDir::v : CellDir::h, {first, -1},
                                        [](int32_t, int32_t, const auto&) { return false; });
    };
    return n < 0 || (none_beyond(*d->add) && none_beyond(*d->rm));
  };
  if (!takes(m_ws.get_diff().get()) ||
      !std::all_of(m_ws.m_recorder.get_trials().begin(), m_ws.m_recorder.get_trials().end(),
                   [&](const auto& t) { return takes(t.get()); }))
    return false;
  // From the first line closed (or the block's first) on, in one pass over
  // the rows: nothing anchored beside or beyond the block, nothing on a
  // closed line.
  const int32_t from = n < 0 ? first + n : first;
  const auto& rows = m_ws.get_cells()->get_rows();
  if (h) {
    for (auto it = rows.lower_bound(from); it != rows.end(); ++it) {
      const auto& row = it->second;
      if (!row.empty() && (it->first < first || it->first > last || row.begin()->first < across.start ||
                           row.rbegin()->first > across.end))
        return false;
    }
    return true;
  }
  for (const auto& [y, row] : rows) {
    const auto it = row.lower_bound(from);
    if (it != row.end() && (it->first < first || row.rbegin()->first > last || y < across.start || y > across.end))
      return false;
  }
  return true;
}

bool ModelBlockMoves::chains_land_free(const CellRange& range, CellDir axis, int32_t n)
{
  const CellPos delta = axis == CellDir::h ? CellPos{0, n} : CellPos{n, 0};
  const auto cells = m_ws.get_cells();
  // An element over more cells than this is cut and pasted: its cells are
  // not looked at one by one.
  constexpr int64_t FEW_CELLS = 64;
  std::unordered_set<int64_t> looked_at;
  bool free = true;
  const auto stays_at = [&](int64_t x, int64_t y) {
    if (!CellPos::in_range(x) || !CellPos::in_range(y))
      return true;
    if (!looked_at.insert(x * (int64_t{CellPos::MAX} + 1) + y).second)
      return false;
    // What covers the cell stays unless the block holds its anchor.
    const auto stack = cells->stack_at(static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (!stack)
      return false;
    for (const auto& e : stack->get_data()) {
      const auto place = cells->find(*e);
      if (!place || !range.is_pos_inside({place->h, place->v}))
        return true;
    }
    return false;
  };
  cells->foreach_range(range, [&](int32_t x, int32_t y, const ElementPtr& head) {
    for (const ModelElement* e = head.get(); e && free; e = e->get_next().get()) {
      ++m_ws.m_elements_visited;
      if (ModelElementCells::cells_of(*e) > FEW_CELLS) {
        free = false;
        break;
      }
      for (int32_t i = 0; free && i < e->get_mwidth(); ++i)
        for (int32_t j = 0; free && j < e->get_mheight(); ++j)
          free = !stays_at(int64_t{x} + delta.x + int64_t{i} * e->get_exthdir(),
                           int64_t{y} + delta.y + int64_t{j} * e->get_extvdir());
    }
    return free;
  });
  return free;
}

void ModelBlockMoves::move_chains(const CellRange& range, CellDir axis, int32_t n)
{
  const CellPos delta = axis == CellDir::h ? CellPos{0, n} : CellPos{n, 0};
  struct Chain {
    CellPos from;
    std::vector<ElementPtr> elms;
  };
  std::vector<Chain> chains;
  m_ws.get_cells()->foreach_range(range, [&chains](int32_t x, int32_t y, const ElementPtr& head) {
    Chain chain{{x, y}, {}};
    head->foreach([&chain](const ElementPtr& e) { chain.elms.push_back(e); });
    chains.push_back(std::move(chain));
    return true;
  });
  // All leave before any comes: a chain lands where another one left.
  const ModelWorkspace::LayoutBatch batch(m_ws);
  for (const Chain& c : chains)
    m_ws.remove_many_on(c.from, c.elms);
  std::vector<std::pair<ElementPtr, int32_t>> entries;
  for (const Chain& c : chains) {
    entries.clear();
    for (const auto& e : c.elms)
      entries.emplace_back(e, -1);
    m_ws.store_many_at(c.from.add(delta), entries);
  }
}

} // namespace velkaro
