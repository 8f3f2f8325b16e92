/*
 * Draws combined fragments in three passes over the clip region: fragment cells get their label
 * box, frame-line cells their sides and corners, and separator cells a dashed line. Each pass sets
 * m_h_fl, m_v_fl and m_sp for the visited cell before the helpers read them, and draw() clears
 * them afterwards. A chain's text is drawn once, by the pass text_pass() picks, at the chain's
 * first element of that pass's kind.
 */
#include "seq/fragment_drawer.h"

#include "common/any.h"
#include "common/point.h"
#include "model/grid.h"
#include "seq/drawer_geometry.h"
#include "seq/doc/frag_line.h"
#include "seq/doc/fragment.h"
#include "seq/doc/msg_line.h"
#include "seq/doc/separator.h"
#include "seq/doc/text_element.h"

namespace velkaro {

using namespace seq_geom;

// The text's parent decides first; a message-line parent yields none, leaving the text to another
// drawer. With no known parent kind, the element's own frame line or separator picks the pass,
// otherwise fragment.
SeqFragmentDrawer::Pass SeqFragmentDrawer::text_pass(const ModelElement& elm, const SeqTextElement& text)
{
  const auto parent = text.get_parent();
  if (is_a_kind_of<SeqMsgLine>(parent.get()))
    return Pass::none;
  if (is_a_kind_of<SeqFragment>(parent.get()))
    return Pass::fragment;
  if (is_a_kind_of<SeqSeparator>(parent.get()))
    return Pass::separator;
  if (is_a_kind_of<SeqFragLine>(parent.get()) || elm.has<SeqFragLine>(ANY_ROLE))
    return Pass::frame_line;
  return elm.has<SeqSeparator>(ANY_ROLE) ? Pass::separator : Pass::fragment;
}

void SeqFragmentDrawer::draw()
{
  each_target<SeqFragment>(get_clip_region(), [this] { draw_frag(); });
  each_target<SeqFragLine>(get_clip_region(), [this] { visit_frag_line(); });
  each_target<SeqSeparator>(get_clip_region(), [this] {
    m_sp = std::dynamic_pointer_cast<SeqSeparator>(now_elm);
    // The separator cell's role-1 frame line lets draw_separator() tell whether the cell lies on
    // the frame's right side.
    m_v_fl = now_elm->seek<SeqFragLine>(1);
    draw_separator();
    draw_text_of(Pass::separator);
  });
  m_h_fl.reset();
  m_v_fl.reset();
  m_sp.reset();
}

void SeqFragmentDrawer::visit_frag_line()
{
  // Role 0 holds the horizontal frame line and role 1 the vertical one; either may be null.
  m_h_fl = now_elm->seek<SeqFragLine>(0);
  m_v_fl = now_elm->seek<SeqFragLine>(1);
  draw_frag_line(m_h_fl != nullptr, m_v_fl != nullptr);
  draw_text_of(Pass::frame_line);
}

void SeqFragmentDrawer::draw_text_of(Pass pass)
{
  // Once a cell, at the first element of the pass's kind there.
  const ModelElement* first = nullptr;
  switch (pass) {
  case Pass::fragment: first = now_elm->seek<SeqFragment>(ANY_ROLE).get(); break;
  case Pass::frame_line: first = now_elm->seek<SeqFragLine>(ANY_ROLE).get(); break;
  case Pass::separator: first = now_elm->seek<SeqSeparator>(ANY_ROLE).get(); break;
  case Pass::none: return;
  }
  const auto text = now_elm->seek<SeqTextElement>(ANY_ROLE);
  // Requiring the visited element to be that first element keeps a chain's text from being drawn
  // once per matching element.
  if (first == now_elm.get() && text && text_pass(*now_elm, *text) == pass)
    draw_text_elm(Point(0, 0));
}

void SeqFragmentDrawer::draw_frag()
{
  const auto& cr = get_cr();
  const double x = now_rect.x;
  const double y = now_rect.y;
  const double right = now_rect.get_right();
  const double bottom = now_rect.get_bottom();
  // Traces the label box from its bottom-left corner, cutting the bottom-right corner by LABEL_CUT
  // on both edges.
  cr->move_to(x, bottom);
  cr->line_to(x, y);
  cr->line_to(right, y);
  cr->line_to(right, bottom - LABEL_CUT);
  cr->line_to(right - LABEL_CUT, bottom);
  cr->close_path();
  cr->stroke();
  draw_text_of(Pass::fragment);
}

void SeqFragmentDrawer::draw_frag_line(bool h, bool v)
{
  const auto& cr = get_cr();
  const double x = now_rect.x;
  const double y = now_rect.y;
  const double right = now_rect.get_right();
  const double bottom = now_rect.get_bottom();
  const double xmid = now_rect.get_xmid();
  const double ymid = now_rect.get_ymid();
  if (v && m_v_fl) {
    const SeqFragLine& fl = *m_v_fl;
    // A top-left vertical line runs down the cell's left edge; in an end cell it stops at the
    // middle and turns right along it.
    if (fl.is_topleft) {
      cr->move_to(x, y);
      if (fl.is_end) {
        // The bottom-left corner.
        cr->line_to(x, ymid);
        cr->line_to(right, ymid);
      } else {
        cr->line_to(x, bottom);
      }
    } else if (fl.is_start) {
      // The top-right corner.
      cr->move_to(x, y);
      cr->line_to(xmid, y);
      cr->line_to(xmid, bottom);
    } else if (fl.is_end) {
      // The bottom-right corner.
      cr->move_to(xmid, y);
      cr->line_to(xmid, ymid);
      cr->line_to(x, ymid);
    } else {
      segment(cr, xmid, y, xmid, bottom);
    }
  }
  if (h && m_h_fl) {
    if (m_h_fl->is_topleft)
      segment(cr, x, y, right, y);
    else
      segment(cr, x, ymid, right, ymid);
  }
  cr->stroke();
}

void SeqFragmentDrawer::draw_separator()
{
  const auto& cr = get_cr();
  const double sy = now_rect.y + SEP_DOWN;
  // It meets its frame's right side in the middle of the right column; the
  // right side of a fragment nested in the operand is no end of it.
  const auto own = m_sp ? m_sp->get_fl() : nullptr;
  const bool at_right_side =
      m_v_fl && !m_v_fl->is_topleft && (!own || m_v_fl->get_fm() == own->get_fm());
  // A separator in the right-side column ends at the cell's centre, where draw_frag_line() puts
  // that side.
  const double e = at_right_side ? now_rect.get_xmid() : now_rect.get_right();
  set_dash(cr, SEP_ON, SEP_OFF, offset());
  segment(cr, now_rect.x, sy, e, sy);
  cr->stroke();
  unset_dash(cr);
}

double SeqFragmentDrawer::offset() const
{
  const auto grid = get_grid();
  const auto fl = m_sp ? m_sp->get_fl() : nullptr;
  if (!grid || !fl)
    return 0;
  // The phase is the separator cell's x minus its frame line cell's x, so pieces drawn cell by
  // cell join; e.g. 160 and 100 give 60.
  return grid->get_top_left_point(m_sp->pos).get_x() - grid->get_top_left_point(fl->pos).get_x();
}

} // namespace velkaro
