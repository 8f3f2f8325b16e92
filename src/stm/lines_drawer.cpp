/*
 * Draws each line element in the clip region as one straight stroke between its end cells' figure
 * centres; draw() walks the targets, draw_line_elm() renders now_elm through cell_to_point() and
 * wings(), and get_drawn() reports what was drawn.
 */
#include "stm/lines_drawer.h"

#include "model/grid.h"
#include "stm/doc/line_elms.h"
#include "stm/doc/transaction.h"
#include "view/transform_matrix.h"

namespace velkaro {

void StmLinesDrawer::draw()
{
  each_target<StmLineElms>(get_clip_region(), [this] { draw_line_elm(); });
}

std::optional<ViewWsDrawer::Drawn> StmLinesDrawer::get_drawn()
{
  const auto* elm = dynamic_cast<const StmLineElms*>(now_elm.get());
  if (!elm)
    return std::nullopt;
  const auto* transition = dynamic_cast<const StmTransaction*>(elm);
  // Packs kind and end shapes into one code: 1 for a concurrency line; for a transition 2, plus 4
  // when a start, 8 with a head, and its direction from bit 4 up, so a headed start with direction
  // value 1 gives 2|4|8|16 = 30.
  const uint32_t form = !transition ? 1u
                                    : 2u | (transition->get_is_start() ? 4u : 0u) |
                                        (transition->get_has_head() ? 8u : 0u) |
                                        (static_cast<uint32_t>(transition->get_mdir()) << 4);
  return Drawn{elm->pos, elm->get_endpos(), form};
}

Point StmLinesDrawer::cell_to_point(const CellPos& pos) const
{
  return StmPointsDrawer::center(get_grid()->get_rect(pos.x, pos.y));
}

void StmLinesDrawer::wings(const Point& tip, MovingDir dir)
{
  const auto m = ViewTransformMatrix::new_dir(static_cast<int32_t>(dir), 1.0, 1.0, tip.get_x(), tip.get_y());
  // The same offset on either side of the tip, mirrored across the arrow's axis before the turn.
  for (const double side : {3.75, -3.75}) {
    Point wing(tip.get_x() + side, tip.get_y() + 7.5);
    line(tip, m.transform_off(wing));
  }
}

void StmLinesDrawer::draw_line_elm()
{
  const auto* elm = dynamic_cast<const StmLineElms*>(now_elm.get());
  if (!elm)
    return;
  const auto& cr = get_cr();
  Point s = cell_to_point(elm->pos);
  Point e = cell_to_point(elm->get_endpos());
  const auto* transition = dynamic_cast<const StmTransaction*>(elm);
  if (!transition) {
    cr->set_line_width(3.0);
    line(s, e);
    cr->stroke();
    return;
  }
  // Both ends at one point give the pull-backs and the head no direction.
  if (s == e)
    return;
  const bool has_head = transition->get_has_head();
  if (has_head)
    e.move_for(s, m_radius);
  if (transition->get_is_start())
    s.move_for(e, m_radius);
  line(s, e);
  if (has_head)
    wings(e, transition->get_mdir());
  cr->stroke();
}

} // namespace velkaro
