// Combined fragments and separators.

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/check.h"
#include "common/i18n.h"
#include "seq/doc/frag_line.h"
#include "seq/doc/fragment.h"
#include "seq/doc/sep_line.h"
#include "seq/doc/separator.h"
#include "seq/doc/share_rules.h"
#include "seq/doc/text_element.h"
#include "seq/doc/workspace.h"

namespace velkaro {
namespace {

using ElementPtr = std::shared_ptr<ModelElement>;

// A separator is laid across at most this many cells.
constexpr int32_t MAX_SEPARATOR_CELLS = 9999;

int32_t toward(int32_t from, int32_t to)
{
  return from < to ? 1 : (from > to ? -1 : 0);
}

// The cells of a copied separator in order: the separator (or separator
// line) itself, then its separator lines from the leftmost on.
std::vector<std::shared_ptr<SeqSeparator>> separator_cells(const ElementPtr& copy)
{
  std::vector<std::shared_ptr<SeqSeparator>> cells;
  // A null copy, or one that is not a separator, gives an empty list, and the separator is then
  // laid without texts.
  const auto first = std::dynamic_pointer_cast<SeqSeparator>(copy);
  if (!first)
    return cells;
  cells.push_back(first);
  const auto a_line = first->a_child_of<SeqSepLine>(ANY_ROLE);
  if (!a_line)
    return cells;
  // The walk follows get_lower() from the top of the run. It stops at the bottom line, at a
  // missing link, or at an element met before, so a looped chain cannot spin forever.
  std::unordered_set<const ModelElement*> seen;
  for (ElementPtr e = a_line->get_top(); e && seen.insert(e.get()).second; e = e->get_lower()) {
    if (auto line = std::dynamic_pointer_cast<SeqSeparator>(e))
      cells.push_back(std::move(line));
    if (e->get_is_bottom())
      break;
  }
  return cells;
}

// The chain's first element belongs to fm: the frame's right edge.
bool heads_with_part_of(const ElementPtr& head, const ElementPtr& fm)
{
  // A null head never matches. Any chain whose first element is a child of fm counts, so the
  // caller has to skip its starting cell on the left edge.
  return head && head->get_parent() == fm;
}

} // namespace

// --- frame lines --------------------------------------------------------------

bool SeqWorkspace::line_frag(const std::shared_ptr<SeqFragment>& fm, int32_t count, int32_t dir,
                             bool is_topleft, bool dry, bool no_start)
{
  // A null fragment gives false before any cursor move.
  VK_CHECK_VAL(fm != nullptr, false);
  // Each pass lays one line and then steps the cursor down (dir 1) or right (otherwise). The
  // cursor therefore ends one cell past the run, whether or not the run is dry.
  for (int32_t i = 0; i < count; ++i) {
    const auto line = SeqFragLine::create_with_frag(fm, dir, is_topleft);
    line->is_end = i == count - 1;
    // is_start and is_end mark the ends of the run. no_start makes the new lines continue a run
    // already on the grid instead of opening a new one.
    line->is_start = i == 0 && !no_start;
    // In a dry pass each cell is only tested, and the first blocked cell names its obstacle. In a
    // real pass, lines already put stay put when a later put fails.
    if (dry) {
      if (!can_put(line)) {
        refuse_in_way(line);
        return false;
      }
    } else if (!put(line)) {
      return false;
    }
    if (dir == 1)
      move_v(1);
    else
      move_h(1);
  }
  return true;
}

std::shared_ptr<SeqFragLine> SeqWorkspace::frame_line_at(const SeqFragment& fm, int32_t x,
                                                        int32_t y) const
{
  const ElementPtr chain = elm_at({x, y});
  if (!chain)
    return nullptr;
  // Frames may cross: only a line of this frame counts.
  for (const auto& line : chain->extract<SeqFragLine>(ANY_ROLE))
    if (line->get_parent().get() == &fm)
      return line;
  return nullptr;
}

void SeqWorkspace::take_frame_line(const SeqFragment& fm, int32_t x, int32_t y)
{
  if (const auto line = frame_line_at(fm, x, y))
    remove_all(line, false);
}

std::shared_ptr<SeqSeparator> SeqWorkspace::separator_at(const SeqFragment& fm, int32_t x,
                                                        int32_t y) const
{
  const ElementPtr chain = elm_at({x, y});
  if (!chain)
    return nullptr;
  for (const auto& sp : chain->extract<SeqSeparator>(ANY_ROLE)) {
    const auto fl = sp->get_fl();
    // A separator belongs to fm through its frame line on fm's left edge.
    if (fl && fl->get_parent().get() == &fm)
      return sp;
  }
  return nullptr;
}

void SeqWorkspace::take_separator(const SeqFragment& fm, int32_t x, int32_t y)
{
  if (const auto sp = separator_at(fm, x, y))
    remove_all(sp, false);
}

// --- fragments ----------------------------------------------------------------

bool SeqWorkspace::insert_frag(const CellRange& range)
{
  // The refusal is cleared first, because refuse_in_way keeps the first reason set and a stale one
  // would mask the new reason.
  set_refusal({});
  // Everything is tested in a dry pass, and nothing is stored until the dry pass, the frame check
  // and the label check all pass.
  if (!insert_frag_pass(range, true))
    return false;
  // Its label is a new text of the corner cell: where that cell holds a
  // text already (a free text just typed is still in process, which the
  // fragment itself lets by), the fragment does not fit.
  CellRange r = range;
  r.ensure_consistency();
  // A null fragment excludes nothing: every frame the new frame would cross refuses it.
  if (!frame_part_fits(nullptr, r))
    return false;
  move_to(r.start);
  // The label is tested under a fresh fragment that is never put, only to ask whether the corner
  // cell takes another text.
  if (const auto label = SeqTextElement::create_with_parent(SeqFragment::create()); !can_put(label)) {
    refuse_in_way(label);
    return false;
  }
  return insert_frag_pass(range, false);
}

void SeqWorkspace::refuse_separator_at(const ElementPtr& chain)
{
  if (!chain) {
    set_refusal(Glib::ustring::compose(_("a separator starts on the left edge of a fragment, and %1 holds none"),
                                       cursor.to_string()));
    return;
  }
  // The left edge's line, with something else in its cell: that is in the
  // way; any other frame line is not on the left edge.
  const auto fl = chain->seek<SeqFragLine>(ANY_ROLE);
  if (fl && fl->is_topleft && fl->get_dir() == 1) {
    ElementPtr other;
    // Picks the first element of the cell that is not the frame line itself.
    chain->foreach([&](const ElementPtr& e) {
      if (!other && e != fl)
        other = e;
    });
    if (other) {
      set_refusal(Glib::ustring::compose(_("%1 is in the way"), describe(other)));
      return;
    }
  }
  // Otherwise the refusal names the fragment of whatever frame line is there, or the cell's first
  // element when it holds no frame line.
  const ElementPtr fm = fl ? fl->get_parent() : nullptr;
  set_refusal(Glib::ustring::compose(_("a separator starts on the left edge of %1"),
                                     fm ? describe(fm) : describe(chain)));
}

void SeqWorkspace::refuse_in_way(const ElementPtr& elm)
{
  // The first reason found stands.
  if (!get_refusal().empty())
    return;
  const CellPos at = cursor;
  // An invalid cursor means a run stepped off the grid.
  if (!at.get_is_valid()) {
    set_refusal(_("it would reach outside the grid"));
    return;
  }
  const auto in_way = obstacles(elm);
  if (in_way.empty())
    set_refusal(Glib::ustring::compose(_("nothing more fits at %1"), at.to_string()));
  else
    set_refusal(Glib::ustring::compose(_("%1 is in the way"), describe(in_way.front())));
}

bool SeqWorkspace::frame_part_fits(const SeqFragment* fm, const CellRange& range)
{
  // The passed test lets fm's own frame by, so a resized frame is not refused for meeting its old
  // cells.
  const auto in_way = frame_crossing(range, [fm](const SeqFragment& other) { return &other == fm; });
  if (!in_way)
    return true;
  // An earlier refusal is kept.
  if (get_refusal().empty())
    set_refusal(Glib::ustring::compose(_("the frame of %1 is in the way"), describe(in_way)));
  return false;
}

std::shared_ptr<SeqFragment> SeqWorkspace::frame_crossing(const CellRange& range,
                                                          const std::function<bool(const SeqFragment&)>& passed) const
{
  CellRange r = range;
  r.ensure_consistency();
  std::unordered_set<const SeqFragment*> seen;
  const auto crosses = [&](const std::shared_ptr<SeqFragment>& other) {
    if (!other || !seen.insert(other.get()).second || passed(*other))
      return false;
    // Another frame spans its anchor to its bottom-right corner. Without a corner the end is
    // invalid and the frame is never counted.
    const auto corner = other->get_bottom_right();
    const CellRange o{anchor_of(other), corner ? anchor_of(corner) : CellPos{-1, -1}};
    if (!o.start.get_is_valid() || !o.end.get_is_valid())
      return false;
    // Nesting is allowed and crossing is refused. For example, r (0,0)-(4,4) and o (2,2)-(6,6)
    // overlap, but neither holds both corners of the other, so they cross. An o of (1,1)-(3,3)
    // lies inside r and passes.
    const bool apart = o.end.x < r.start.x || r.end.x < o.start.x || o.end.y < r.start.y || r.end.y < o.start.y;
    const bool inside = r.is_pos_inside(o.start) && r.is_pos_inside(o.end);
    const bool around = o.is_pos_inside(r.start) && o.is_pos_inside(r.end);
    return !apart && !inside && !around;
  };
  // Two frames that cross share a cell of both frames, so the other frame
  // shows in the cells of this one: by its fragment or by one of its lines.
  std::shared_ptr<SeqFragment> in_way;
  const auto look_at = [&](int32_t x, int32_t y) {
    // Once a crossing frame is found, no further cell is read.
    const ElementPtr chain = in_way ? nullptr : elm_at({x, y});
    if (!chain)
      return;
    chain->foreach([&](const ElementPtr& e) {
      if (in_way)
        return;
      auto other = std::dynamic_pointer_cast<SeqFragment>(e);
      if (const auto line = other ? nullptr : std::dynamic_pointer_cast<SeqFragLine>(e))
        other = line->get_fm();
      if (crosses(other))
        in_way = other;
    });
  };
  // Only r's border is scanned: its top and bottom rows in full, then its side columns without the
  // corner cells, so each border cell is read once.
  for (int32_t x = r.start.x; x <= r.end.x; ++x) {
    look_at(x, r.start.y);
    look_at(x, r.end.y);
  }
  for (int32_t y = r.start.y + 1; y < r.end.y; ++y) {
    look_at(r.start.x, y);
    look_at(r.end.x, y);
  }
  return in_way;
}

std::string SeqWorkspace::paste_breaks(const std::vector<ElementPtr>& put_down)
{
  // Fragments pasted in the same batch are collected so that they can be left out of each other's
  // checks.
  std::unordered_set<const ModelElement*> pasted;
  for (const auto& e : put_down)
    if (e->get_kind() == SeqFragment::KIND)
      pasted.insert(e.get());
  // The frame of each fragment put down, from its corner to its farthest
  // frame line; a fragment without lines, one cell, crosses nothing.
  // Fragments pasted together stood together: only those of the document
  // count.
  for (const auto& e : put_down) {
    if (e->get_kind() != SeqFragment::KIND || !e->stored)
      continue;
    // The range grows to the outermost frame lines, which covers a frame even when its corner line
    // is gone.
    CellRange r{anchor_of(e), anchor_of(e)};
    bool lined = false;
    for (const ElementPtr& child : e->get_children())
      if (child->get_kind() == SeqFragLine::KIND && child->stored) {
        const CellPos at = anchor_of(child);
        r.start = {std::min(r.start.x, at.x), std::min(r.start.y, at.y)};
        r.end = {std::max(r.end.x, at.x), std::max(r.end.y, at.y)};
        lined = true;
      }
    if (!lined)
      continue;
    if (const auto in_way = frame_crossing(r, [&pasted](const SeqFragment& other) { return pasted.contains(&other); }))
      return Glib::ustring::compose(_("the frame of %1 is in the way"), describe(in_way));
  }
  return {};
}

bool SeqWorkspace::insert_frag_pass(const CellRange& range, bool dry)
{
  CellRange r = range;
  r.ensure_consistency();
  const CellPos s = r.start;
  const CellPos e = r.end;
  // The fragment takes s, and the edges are laid from w and h. With w and h of 2, the left edge is
  // (s.x, s.y+1..s.y+2), the right edge is (s.x+2, s.y..s.y+2), and the top and bottom are each
  // the single cell at s.x+1. That makes three columns and three rows.
  const int32_t w = deltah(s, r);
  const int32_t h = deltav(s, r);
  if (w <= 1 || h < 2) {
    if (get_refusal().empty())
      set_refusal(_("a fragment needs at least three columns and three rows"));
    return false;
  }
  move_to(s);
  const auto fm = SeqFragment::create();
  if (dry) {
    if (!can_put(fm)) {
      refuse_in_way(fm);
      return false;
    }
  } else {
    if (!put(fm))
      return false;
    // The label text is put without its result being checked.
    put(SeqTextElement::create_with_parent(fm));
  }
  move_hv(s.x, s.y + 1);
  // Every edge is tried even after one fails, which leaves the cursor in step for each run. The
  // first refusal found is the one kept.
  const bool left = line_frag(fm, h, 1, true, dry, false);
  move_hv(e.x, s.y);
  const bool right = line_frag(fm, h + 1, 1, false, dry, false);
  move_hv(s.x + 1, s.y);
  const bool top = line_frag(fm, w - 1, 0, true, dry, false);
  move_hv(s.x + 1, e.y);
  const bool bottom = line_frag(fm, w - 1, 0, false, dry, false);
  if (dry)
    return left && right && top && bottom;
  signal_update();
  return true;
}

// Each separator standing on the frame's top row (f.y) or corner row (p.y) between f.x and p.x,
// reached through itself or one of its lines, is marked once. Separators whose frame line belongs
// to fm are left unmarked. Marked separators have in_process set for the scope of this object.
SeqWorkspace::RiddenSeparators::RiddenSeparators(SeqWorkspace& ws, const SeqFragment& fm, const CellPos& f,
                                                 const CellPos& p)
{
  std::unordered_set<const ModelElement*> seen;
  for (const int32_t y : {f.y, p.y}) {
    for (int32_t x = f.x; x <= p.x; ++x) {
      const ElementPtr chain = ws.elm_at({x, y});
      if (!chain)
        continue;
      chain->foreach([&](const ElementPtr& e) {
        if (!is_a_kind_of<SeqSeparator>(*e))
          return;
        const auto line = std::dynamic_pointer_cast<SeqSepLine>(e);
        const ElementPtr sp = line ? ElementPtr(line->get_sp()) : e;
        const auto fl = std::static_pointer_cast<SeqSeparator>(e)->get_fl();
        if (!sp || (fl && fl->get_parent().get() == &fm) || !seen.insert(sp.get()).second)
          return;
        m_marked.emplace_back(sp, sp->in_process);
        sp->in_process = true;
      });
    }
  }
}

SeqWorkspace::RiddenSeparators::~RiddenSeparators()
{
  // Each flag is set back to the value it had before, not simply cleared, so a separator that was
  // already in process stays so.
  for (const auto& [sp, was] : m_marked)
    sp->in_process = was;
}

bool SeqWorkspace::mod_frag(const ElementPtr& elm, const CellRange& range)
{
  VK_CHECK_VAL(elm != nullptr, false);
  set_refusal({});
  const auto corner = std::dynamic_pointer_cast<SeqFragLine>(elm);
  // Only a frame line with a fragment can be dragged. Its cell p is taken as the frame's current
  // corner, and f is the fragment's anchor.
  const auto fm = corner ? corner->get_fm() : nullptr;
  if (!fm)
    return false;
  const CellPos f = anchor_of(fm);
  const CellPos p = anchor_of(corner);
  if (!f.get_is_valid() || !p.get_is_valid())
    return false;
  const int32_t dx = deltah(p, range);
  const int32_t dy = deltav(p, range);
  const RiddenSeparators ridden(*this, *fm, f, p);
  // The requested corner, then one cell nearer the current corner on each
  // axis where it still differs, until one fits. The current corner is the
  // last candidate: when even the current frame does not pass (something
  // has come to stand on its cells), nothing changes.
  CellPos n{std::max(p.x + dx, f.x + 2), std::max(p.y + dy, f.y + 2)};
  // The candidate must pass both the dry build and the crossing check. The separators marked by
  // ridden stay marked for these checks.
  while (!insert_frag_pass(CellRange{f, n}, true) || !frame_part_fits(fm.get(), CellRange{f, n})) {
    if (n == p)
      return false;
    n.x += toward(n.x, p.x);
    n.y += toward(n.y, p.y);
  }
  // A first candidate equal to p is no change, so false is returned.
  if (n == p)
    return false;
  // The old lines are taken down before the new ones are built, so the new frame can reuse the
  // cells it keeps.
  take_down_frame(*fm, f, p, n);
  build_frame(fm, f, p, n);
  return true;
}

void SeqWorkspace::take_down_frame(const SeqFragment& fm, const CellPos& f, const CellPos& p,
                                   const CellPos& n)
{
  const int32_t dx = n.x - p.x;
  const int32_t dy = n.y - p.y;
  // Any horizontal change drops the whole old right edge. build_frame lays a new right edge at
  // n.x.
  if (dx != 0)
    for (int32_t y = f.y; y <= p.y; ++y)
      take_frame_line(fm, p.x, y);
  // Shrinking drops the top row from n.x to p.x. The bottom row goes here only when dy is 0,
  // because otherwise it is taken below.
  if (dx < 0) {
    for (int32_t x = n.x; x <= p.x; ++x) {
      take_frame_line(fm, x, f.y);
      if (dy == 0)
        take_frame_line(fm, x, p.y);
    }
    // On every row where a separator starts on the left edge, its cells beyond the new right edge
    // are dropped.
    for (int32_t y = f.y + 1; y <= p.y; ++y)
      if (separator_at(fm, f.x, y))
        for (int32_t x = n.x + 1; x <= p.x; ++x)
          take_separator(fm, x, y);
  }
  // A vertical change drops the old bottom row between the edges, since build_frame lays a new one
  // at n.y.
  if (dy != 0)
    for (int32_t x = f.x + 1; x <= p.x - 1; ++x)
      take_frame_line(fm, x, p.y);
  if (dy < 0) {
    // Separators starting on the left edge go with its lines.
    for (int32_t y = n.y; y <= p.y; ++y)
      take_frame_line(fm, f.x, y);
    if (dx == 0)
      for (int32_t y = n.y; y <= p.y; ++y)
        take_frame_line(fm, p.x, y);
  }
  if (dy > 0) {
    // Growing drops the two old bottom corners. These closed the side runs, which are then relaid
    // with no_start from p.y down.
    take_frame_line(fm, p.x, p.y);
    take_frame_line(fm, f.x, p.y);
  }
}

void SeqWorkspace::build_frame(const std::shared_ptr<SeqFragment>& fm, const CellPos& f,
                               const CellPos& p, const CellPos& n)
{
  const int32_t dx = n.x - p.x;
  const int32_t dy = n.y - p.y;
  const int32_t width = n.x - f.x;
  const int32_t height = n.y - f.y;
  if (dx != 0) {
    move_hv(n.x, f.y);
    // The new right edge runs from f.y down to n.y, height+1 cells.
    line_frag(fm, height + 1, 1, false, false, false);
  }
  if (dx > 0) {
    move_hv(p.x, f.y);
    // The top run continues from the old corner column. For f=(0,0), p=(4,4) and n=(6,4), it lays
    // (4,0) and (5,0), and with dy 0 the bottom row gets (4,4) and (5,4).
    line_frag(fm, dx, 0, true, false, true);
    if (dy == 0) {
      move_hv(p.x, p.y);
      line_frag(fm, dx, 0, false, false, true);
    }
    // Each separator starting on the left edge is stretched with new separator lines out to the
    // new right edge at n.x.
    for (int32_t y = f.y + 1; y <= p.y - 1; ++y) {
      const auto sp = separator_at(*fm, f.x, y);
      if (!sp)
        continue;
      for (int32_t x = p.x + 1; x <= n.x; ++x) {
        move_hv(x, y);
        put(SeqSepLine::create_with_sp(sp));
      }
    }
  }
  if (dy != 0) {
    move_hv(f.x + 1, n.y);
    // The bottom row is rebuilt in full, width-1 cells from f.x+1.
    line_frag(fm, width - 1, 0, false, false, false);
  }
  if (dy < 0) {
    move_hv(f.x, n.y);
    // A shrunk side gets a single line at n.y that continues its run and ends it.
    line_frag(fm, 1, 1, true, false, true);
    if (dx == 0) {
      move_hv(p.x, n.y);
      line_frag(fm, 1, 1, false, false, true);
    }
  }
  if (dy > 0) {
    move_hv(f.x, p.y);
    // A grown side continues from the old corner row down to n.y, dy+1 cells.
    line_frag(fm, dy + 1, 1, true, false, true);
    if (dx == 0) {
      move_hv(p.x, p.y);
      line_frag(fm, dy + 1, 1, false, false, true);
    }
  }
}

// --- separators ---------------------------------------------------------------

bool SeqWorkspace::insert_separator(const CellPos& pos, const ElementPtr& copy)
{
  set_refusal({});
  move_to(pos);
  const ElementPtr chain = get_c_elm();
  const auto fl = std::dynamic_pointer_cast<SeqFragLine>(chain);
  // The cursor cell must hold a lone top-left frame line. Anything else is refused with the reason
  // refuse_separator_at finds.
  if (!fl || !fl->get_is_single() || !fl->is_topleft) {
    refuse_separator_at(chain);
    return false;
  }
  const ElementPtr fm = fl->get_fm();
  if (!fm)
    return false;
  const auto sp = SeqSeparator::create_with_fl(fl);
  // Every cell up to the right edge is tested before anything is stored.
  for (int32_t step = 0; step < MAX_SEPARATOR_CELLS; ++step) {
    if (!can_put(sp)) {
      refuse_in_way(sp);
      return false;
    }
    if (step > 0 && heads_with_part_of(get_c_elm(), fm))
      break;
    move_h(1);
  }
  // Texts of a copied separator go to the new cells by position: cell i takes the text of
  // copied[i].
  const auto copied = separator_cells(copy);
  move_to(pos);
  for (int32_t step = 0; step < MAX_SEPARATOR_CELLS; ++step) {
    // The first cell holds the separator itself, and every further cell holds a separator line
    // tied to it.
    const ElementPtr part = step == 0 ? ElementPtr(sp) : ElementPtr(SeqSepLine::create_with_sp(sp));
    // The edge is tested on the cell as it is before this put.
    const bool at_edge = step > 0 && heads_with_part_of(get_c_elm(), fm);
    put(part);
    if (step < static_cast<int32_t>(copied.size()))
      if (const auto text = copied[step]->get_text_elm())
        put(SeqTextElement::create_with_text(part, text->get_text()));
    // The last cell laid is the right edge's own cell.
    if (at_edge)
      break;
    move_h(1);
  }
  signal_update();
  return true;
}

} // namespace velkaro
