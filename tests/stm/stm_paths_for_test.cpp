#include "stm/stm_paths_for_test.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <typeinfo>

#include <gtest/gtest.h>

#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/workspace_diff.h"
#include "stm/doc/composite.h"
#include "stm/doc/point_elms.h"
#include "stm/doc/transaction.h"
#include "view/editor_kit_for_test.h"

namespace velkaro::test {

namespace {

bool exactly_transition(const ModelElement& e) { return typeid(e) == typeid(StmTransaction); }

// cell lies on the straight path of tr (from its anchor along its axis to
// its end cell), past its anchor cell.
bool on_path(const StmTransaction& tr, const CellPos& cell)
{
  const CellPos from = tr.pos;
  const CellPos to = tr.get_endpos();
  if (cell == from)
    return false;
  if (from.y == to.y && cell.y == from.y)
    return std::min(from.x, to.x) <= cell.x && cell.x <= std::max(from.x, to.x);
  if (from.x == to.x && cell.x == from.x)
    return std::min(from.y, to.y) <= cell.y && cell.y <= std::max(from.y, to.y);
  return false;
}

// Where a cell's coordinate along the line's axis goes when line index is
// opened (inserted) or deleted; nullopt for the deleted line itself.
std::optional<int32_t> moved(int32_t c, bool inserted, int32_t index)
{
  if (inserted)
    return c >= index ? c + 1 : c;
  if (c == index)
    return std::nullopt;
  return c > index ? c - 1 : c;
}

} // namespace

void expect_paths_joined(ModelWorkspace& ws, const std::string& where)
{
  // Whether the chain at a cell holds a point state, by cell.
  std::map<std::pair<int32_t, int32_t>, bool> states;
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      // Asked of every element: the class compared before anything is cast.
      if (!exactly_transition(*e))
        return;
      auto* const tr = static_cast<StmTransaction*>(e.get());
      const CellPos at{x, y};
      const auto parent = std::dynamic_pointer_cast<StmTransaction>(tr->get_parent());
      if (parent && exactly_transition(*parent) && !on_path(*parent, at))
        ADD_FAILURE() << "the transition at " << at.to_string() << " is cut loose from the one it goes on from, at "
                      << parent->pos.to_string() << " to " << parent->get_endpos().to_string() << ", " << where;
      const CellPos end = tr->get_endpos();
      bool goes_on = false;
      for (const auto& child : tr->get_children())
        goes_on = goes_on || (child->stored && exactly_transition(*child) && ws.anchor_of(child) == end);
      // Each end cell walked once: many transitions may end on one.
      const auto [known, fresh] = states.try_emplace(std::pair(end.x, end.y), false);
      if (fresh)
        for (auto s = ws.get_cells()->get(end.x, end.y); s && !known->second; s = s->get_next())
          known->second = dynamic_cast<const StmPointElms*>(s.get()) != nullptr;
      const bool on_state = known->second;
      if (tr->get_is_end() == goes_on)
        ADD_FAILURE() << "the transition at " << at.to_string() << " to " << end.to_string()
                      << (goes_on ? " goes on" : " ends a path") << " yet is taken for the other, " << where;
      if (tr->get_has_head() != (on_state || !goes_on))
        ADD_FAILURE() << "the transition at " << at.to_string() << " to " << end.to_string()
                      << (on_state         ? " ends on a state without its head"
                          : goes_on        ? " goes on from a turn yet has its head"
                                           : " ends a path without its head")
                      << ", " << where;
    });
    return true;
  });
}

bool StmCompositeWatch::Box::operator<(const Box& o) const
{
  return std::tie(x0, y0, x1, y1) < std::tie(o.x0, o.y0, o.x1, o.y1);
}

StmCompositeWatch::StmCompositeWatch(EditorKit& kit) : m_kit(kit) {}

void StmCompositeWatch::walk(std::vector<Box>* boxes, std::vector<CellPos>* anchors) const
{
  m_kit.context().get_ws()->get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      if (dynamic_cast<const StmComposite*>(e.get())) {
        if (boxes)
          boxes->push_back(
            {std::min(x, x + e->dh), std::min(y, y + e->dv), std::max(x, x + e->dh), std::max(y, y + e->dv)});
      } else if (anchors) {
        anchors->push_back({x, y});
      }
    });
    return true;
  });
}

std::vector<StmCompositeWatch::Box> StmCompositeWatch::boxes() const
{
  std::vector<Box> found;
  walk(&found, nullptr);
  return found;
}

std::vector<CellPos> StmCompositeWatch::anchors() const
{
  std::vector<CellPos> found;
  walk(nullptr, &found);
  return found;
}

void StmCompositeWatch::note()
{
  const auto& undo = m_kit.context().get_action_proc()->get_undo_stack();
  m_steps = undo.size();
  m_top = undo.empty() ? nullptr : undo.back().get();
  // One walk for both, into the lists of the last input: note() runs
  // after every input.
  m_boxes.clear();
  m_anchors.clear();
  walk(&m_boxes, &m_anchors);
}

std::optional<StmCompositeWatch::Line> StmCompositeWatch::new_line() const
{
  const auto& undo = m_kit.context().get_action_proc()->get_undo_stack();
  if (undo.empty() || undo.size() < m_steps || undo.back().get() == m_top)
    return std::nullopt;
  for (auto a = undo.back(); a; a = a->get_next_action()) {
    const auto& diff = a->get_diff();
    if (diff && diff->inserted_line)
      return Line{true, diff->inserted_line->dir, diff->inserted_line->index};
    if (diff && diff->removed_line)
      return Line{false, diff->removed_line->dir, diff->removed_line->index};
  }
  return std::nullopt;
}

void StmCompositeWatch::check(const std::string& where)
{
  const auto line = new_line();
  if (!line)
    return;
  const bool h = line->dir == CellDir::h;
  const auto along = [h](int32_t x, int32_t y) { return h ? x : y; };
  // The composites as the line edit is to leave them: each side where the
  // cells beyond the line went; a side on a deleted line goes back one.
  std::vector<Box> expected;
  for (Box b : m_boxes) {
    int32_t& lo = h ? b.x0 : b.y0;
    int32_t& hi = h ? b.x1 : b.y1;
    lo = moved(lo, line->inserted, line->index).value_or(lo);
    hi = moved(hi, line->inserted, line->index).value_or(hi - 1);
    expected.push_back(b);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<Box> now = boxes();
  std::sort(now.begin(), now.end());
  if (now != expected)
    ADD_FAILURE() << "the composite states do not follow the " << (h ? "column " : "row ") << line->index
                  << (line->inserted ? " opened" : " deleted") << ", " << where;
  // Every element there now, taken back to where it stood, lies in as many
  // composites now as it did then.
  const auto inside = [](const std::vector<Box>& in, const CellPos& p) {
    return std::count_if(in.begin(), in.end(),
                         [&p](const Box& b) { return b.x0 <= p.x && p.x <= b.x1 && b.y0 <= p.y && p.y <= b.y1; });
  };
  for (const CellPos& p : anchors()) {
    CellPos before = p;
    const int32_t c = along(p.x, p.y);
    if (line->inserted && c == line->index)
      continue;
    const int32_t back = line->inserted ? (c > line->index ? c - 1 : c) : (c >= line->index ? c + 1 : c);
    (h ? before.x : before.y) = back;
    if (std::find(m_anchors.begin(), m_anchors.end(), before) == m_anchors.end())
      continue;
    if (inside(now, p) != inside(m_boxes, before))
      ADD_FAILURE() << "the element at " << p.to_string() << " (" << before.to_string() << " before) is inside "
                    << inside(now, p) << " composite states, and was inside " << inside(m_boxes, before) << ", "
                    << where;
  }
}

} // namespace velkaro::test
