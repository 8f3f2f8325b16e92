#pragma once
// What the class-workspace tests share: a fresh workspace, the full state a
// test compares (document, terminals, route graph, connectors with their
// routes, points, terms and labels, grid lines and class boxes), the route
// graph built afresh from the workspace's registrations, and the checks of
// routes, coordinates and kept layouts.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/abstract_connector_term.h"
#include "cls/doc/class_element.h"
#include "cls/doc/connectors.h"
#include "cls/doc/element_cells.h"
#include "cls/doc/workspace.h"
#include "cls/doc/workspace_diff.h"
#include "cls/route/route_kit_for_test.h"
#include "cls/route/related_segments.h"
#include "cls/route/route.h"
#include "cls/route/router.h"
#include "cls/route/segment.h"
#include "cls/route/segment_layouter.h"
#include "model/document_for_test.h"
#include "model/grid.h"
#include "model/text_element.h"

namespace velkaro::test {

// Runs edit on ws with a fresh record open; the class document's record.
inline std::shared_ptr<ClsWorkspaceDiff> cls_record(ClsWorkspace& ws, const std::function<void()>& edit)
{
  return std::dynamic_pointer_cast<ClsWorkspaceDiff>(record_edit(ws, edit));
}

inline std::shared_ptr<ClsWorkspace> new_cls_ws()
{
  return ModelWorkspace::create<ClsWorkspace>();
}

// Appends v as a stream of precision 17 writes it ("%.17g"; each double
// reads back from its text as itself), without a stream: what a document
// draws is written after every step of the random scripts, thousands of
// coordinates.
inline void cls_append_number(std::string& out, double v)
{
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 17).ptr;
  out.append(digits, end);
}

inline void cls_append_point(std::string& out, const Point& p)
{
  out += '(';
  cls_append_number(out, p.get_x());
  out += ", ";
  cls_append_number(out, p.get_y());
  out += ')';
}

inline void cls_append_rect(std::string& out, const Rectangle& r)
{
  out += '[';
  cls_append_number(out, r.x);
  out += ", ";
  cls_append_number(out, r.y);
  out += ", ";
  cls_append_number(out, r.width);
  out += ", ";
  cls_append_number(out, r.height);
  out += ']';
}

inline std::string cls_point_text(const Point& p)
{
  std::string s;
  cls_append_point(s, p);
  return s;
}

inline std::string cls_rect_text(const Rectangle& r)
{
  std::string s;
  cls_append_rect(s, r);
  return s;
}

// One connector as lines of text: kind, cells, linked elements, each
// segment's cells, points and (with_flags) laid-out flag, terms and labels.
inline std::string cls_connector_text(const ClsAbstractConnectorElement& c, const ClsWorkspace& ws,
                                      bool with_flags = true)
{
  std::string s;
  const auto where = [&ws](const ModelElement::ElementPtr& e) {
    return e ? ws.anchor_of(e).to_string() : std::string("none");
  };
  s += c.get_serializing_type_name();
  s += " " + c.start.to_string() + "-" + c.end.to_string() + " elems " + where(c.start_elem) + " " +
       where(c.end_elem) + "\n";
  for (const auto& seg : c.get_segments()) {
    s += "  seg " + seg->start.to_string() + "-" + seg->end.to_string() + " ";
    cls_append_point(s, seg->start_point);
    s += '-';
    cls_append_point(s, seg->end_point);
    s += !with_flags ? "" : seg->is_laid_out ? " laid" : " loose";
    s += '\n';
  }
  for (const auto* t : {c.start_term.get(), c.end_term.get()})
    if (t) {
      const auto p = t->get_placement();
      s += "  term " + moving_dir_to_string(p.udlr) + " ";
      cls_append_rect(s, p.rect);
      s += ' ';
      cls_append_point(s, p.term_point);
      s += '\n';
    }
  s += "  labels ";
  cls_append_rect(s, c.get_label_box(StartOrEnd::start));
  s += ' ';
  cls_append_rect(s, c.get_label_box(StartOrEnd::end));
  s += '\n';
  return s;
}

// Everything of a class workspace that undo and redo must give back.
struct ClsWsShotForTest {
  std::string document;
  std::string terminals;
  RouteGraphShotForTest graph;
  std::string connectors;
  std::string grid;
  std::string boxes;

  bool operator==(const ClsWsShotForTest&) const = default;
};

// The far edges of the first lines of ws's grid (a line listed at the
// minimum size and one never listed look the same).
inline std::string cls_grid_text(const ClsWorkspace& ws)
{
  std::string g;
  for (const auto* list : {ws.grid->h.get(), ws.grid->v.get()}) {
    for (int32_t i = 0; i < 64; ++i) {
      cls_append_number(g, list->get(i));
      g += ' ';
    }
    g += "| ";
  }
  return g;
}

// Each class box with its cell.
inline std::string cls_boxes_text(ClsWorkspace& ws)
{
  std::string boxes;
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const ModelElement::ElementPtr& head) {
    if (auto* const k = dynamic_cast<ClsClassElement*>(head.get())) {
      boxes += CellPos{x, y}.to_string();
      cls_append_rect(boxes, k->get_rect());
      boxes += ' ';
    }
    return true;
  });
  return boxes;
}

inline ClsWsShotForTest cls_ws_shot(ClsWorkspace& ws)
{
  ClsWsShotForTest shot;
  shot.document = document_of(ws);
  for (const CellPos& p : ws.get_terminals())
    shot.terminals += p.to_string() + " ";
  shot.graph = route_graph_shot(*ws.get_router());
  for (const auto& c : *ws.get_connectors())
    shot.connectors += cls_connector_text(*c, ws);
  shot.grid = cls_grid_text(ws);
  shot.boxes = cls_boxes_text(ws);
  return shot;
}

// Where two shots differ, for failure messages.
inline std::string cls_ws_shot_diff(const ClsWsShotForTest& got, const ClsWsShotForTest& want)
{
  std::string out;
  const auto part = [&out](const char* name, const std::string& a, const std::string& b) {
    if (a != b)
      out += std::string(name) + ":\n got:\n" + a + "\n want:\n" + b + "\n";
  };
  part("document", got.document, want.document);
  part("terminals", got.terminals, want.terminals);
  part("graph", route_graph_diff(got.graph, want.graph), "");
  part("connectors", got.connectors, want.connectors);
  part("grid", got.grid, want.grid);
  part("boxes", got.boxes, want.boxes);
  return out;
}

#define EXPECT_CLS_SHOT_EQ(got, want) EXPECT_TRUE((got) == (want)) << ::velkaro::test::cls_ws_shot_diff((got), (want))

// Twice over, undoing d gives exactly the state before and redoing it the
// one after.
inline void expect_cls_undo_redo(ClsWorkspace& ws, const ModelWorkspaceDiff& d,
                                 const ClsWsShotForTest& before, const ClsWsShotForTest& after)
{
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ws.patch(*d.reverse());
    EXPECT_CLS_SHOT_EQ(cls_ws_shot(ws), before);
    ws.patch(d);
    EXPECT_CLS_SHOT_EQ(cls_ws_shot(ws), after);
  }
}

// A router built afresh from the workspace's registrations (and the
// floating connector's extra one).
inline std::shared_ptr<ClsRouter> cls_fresh_router(const ClsWorkspace& ws)
{
  const auto fresh = ClsRouter::create();
  for (const CellPos& p : ws.get_terminals())
    fresh->add_terminatable_node(p);
  if (ws.get_floating_connector())
    fresh->add_terminatable_node(ws.get_floating_end());
  return fresh;
}

// The route graph built afresh (fresh, cls_fresh_router()) equals the
// workspace's: "", or where they differ.
inline std::string cls_router_vs_fresh(const ClsWorkspace& ws, const ClsRouter& fresh)
{
  if (route_nodes_walked(*ws.get_router()) == route_nodes_walked(fresh))
    return "";
  return route_graph_diff(route_graph_shot(*ws.get_router()), route_graph_shot(fresh));
}

inline std::string cls_router_vs_fresh(const ClsWorkspace& ws)
{
  return cls_router_vs_fresh(ws, *cls_fresh_router(ws));
}

// Every route the workspace's router says a search would still find (a
// connector's route for its own ends, ClsRouter::still_holds()) is the one
// a router built afresh from the workspace's registrations finds: the
// routes a line edit keeps or moves included. Each that differs, with both
// cell lists; "" when all agree.
// fresh: a router built afresh (cls_fresh_router()), which the searches
// may change.
inline std::string cls_routes_vs_fresh(const ClsWorkspace& ws, ClsRouter& fresh)
{
  const auto cells_text = [](const std::vector<CellPos>& cells) {
    std::string out;
    for (const CellPos& c : cells)
      out += c.to_string() + " ";
    return out;
  };
  std::string out;
  for (const auto& c : *ws.get_connectors()) {
    const auto& route = c->searched_route;
    if (!route || !(route->start == c->start) || !(route->goal == c->end) || !ws.get_router()->still_holds(*route))
      continue;
    const auto found = fresh.new_shortest_route(route->start, route->goal);
    if (found->cells != route->cells)
      out += c->start.to_string() + "-" + c->end.to_string() + ":\n kept:  " + cells_text(route->cells) +
             "\n fresh: " + cells_text(found->cells) + "\n";
  }
  return out;
}

inline std::string cls_routes_vs_fresh(const ClsWorkspace& ws)
{
  return cls_routes_vs_fresh(ws, *cls_fresh_router(ws));
}

inline bool cls_finite(const Point& p)
{
  return std::isfinite(p.get_x()) && std::isfinite(p.get_y());
}

inline bool cls_finite(const Rectangle& r)
{
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// Problems of one connector's route: segments that do not join its ends or
// each other, interior cells in avoid, coordinates that are not finite.
template <class AvoidFn>
std::string cls_route_problems(const ClsAbstractConnectorElement& c, AvoidFn&& avoid)
{
  std::string out;
  const auto& segs = c.get_segments();
  const std::string name = std::string(c.get_serializing_type_name()) + " " + c.start.to_string() +
                           "-" + c.end.to_string() + ": ";
  if (!segs.empty()) {
    if (!(segs.front()->start == c.start) || !(segs.back()->end == c.end))
      out += name + "the segments do not join the ends\n";
    for (size_t i = 0; i + 1 < segs.size(); ++i)
      if (!(segs[i]->end == segs[i + 1]->start) || !(segs[i]->end_point == segs[i + 1]->start_point))
        out += name + "segments " + std::to_string(i) + " and " + std::to_string(i + 1) +
               " do not join\n";
    for (size_t i = 0; i < segs.size(); ++i) {
      const ClsSegment& s = *segs[i];
      if (s.start.x != s.end.x && s.start.y != s.end.y)
        out += name + "a segment is not straight\n";
      // Every cell of the run but the connector's two ends.
      CellPos p = s.start;
      while (true) {
        const bool is_end = (i == 0 && p == s.start) || (i + 1 == segs.size() && p == s.end);
        if (!is_end && avoid(p))
          out += name + "runs through " + p.to_string() + "\n";
        if (p == s.end)
          break;
        p.x += (s.end.x > p.x) - (s.end.x < p.x);
        p.y += (s.end.y > p.y) - (s.end.y < p.y);
      }
      if (!cls_finite(s.start_point) || !cls_finite(s.end_point))
        out += name + "a point is not finite\n";
    }
  }
  for (const auto* t : {c.start_term.get(), c.end_term.get()})
    if (t && (!cls_finite(t->get_placement().rect) || !cls_finite(t->get_term_point())))
      out += name + "a term is not finite\n";
  if (!cls_finite(c.get_label_box(StartOrEnd::start)) || !cls_finite(c.get_label_box(StartOrEnd::end)))
    out += name + "a label is not finite\n";
  return out;
}

// Where a connector of the set is not laid out as every edit leaves it: a
// segment not laid out, a label whose box is not the one beside its end of
// the route. "" when every connector with a route is laid out.
inline std::string cls_layout_problems(const ClsWorkspace& ws)
{
  std::string out;
  for (const auto& c : *ws.get_connectors()) {
    const auto& segs = c->get_segments();
    if (segs.empty())
      continue;
    const std::string name = std::string(c->get_serializing_type_name()) + " " + c->start.to_string() + "-" +
                             c->end.to_string() + ": ";
    for (const auto& s : segs)
      if (!s->is_laid_out)
        out += name + "segment " + s->start.to_string() + "-" + s->end.to_string() + " not laid out\n";
    const auto beside = [&](StartOrEnd se, const Point& anchor, MovingDir d) {
      const auto& label = se == StartOrEnd::start ? c->start_multiplicity : c->end_multiplicity;
      const Rectangle r = label->get_rect();
      const Point corner = ClsAbstractConnectorElement::label_corner(se, anchor, d, r.width, r.height);
      const Rectangle want{corner.get_x(), corner.get_y(), r.width, r.height};
      if (!(c->get_label_box(se) == want))
        out += name + (se == StartOrEnd::start ? "start" : "end") + " label at " +
               cls_rect_text(c->get_label_box(se)) + ", not " + cls_rect_text(want) + "\n";
    };
    beside(StartOrEnd::start, segs.front()->start_point, segs.front()->get_udlr());
    beside(StartOrEnd::end, segs.back()->end_point, segs.back()->get_udlr());
  }
  return out;
}

// The groups of segments whose members all keep the one layout that placed
// them last (ClsSegment::last_layout), each laid out or renewed, and would
// be laid out in its order with its e1 and e2, yet move when laid out
// again: one line per segment that moved. "" when there is none. Lays
// those groups out again, then gives their members back their flags and
// their last layout.
inline std::string cls_layouts_out_of_date(ClsWorkspace& ws)
{
  std::string out;
  const auto& layouter = ws.get_layouter();
  std::set<const ClsSegment*> seen;
  for (const auto& s : layouter->get_segments()) {
    if (seen.count(s.get()))
      continue;
    const auto group = ClsRelatedSegments::create(layouter->segments_on_line_of(*s), s, ws.grid);
    for (const auto& m : group->get_segments())
      seen.insert(m.get());
    auto sorted = group->get_segments();
    ClsSegment::sort(sorted);
    const ClsGroupLayout* last = sorted.front()->last_layout.get();
    bool kept = last && last->e1 == group->get_e1().get() && last->e2 == group->get_e2().get() &&
                last->order.size() == sorted.size();
    for (size_t i = 0; kept && i < sorted.size(); ++i)
      kept = last->order[i] == sorted[i].get() && sorted[i]->last_layout.get() == last &&
             (sorted[i]->is_laid_out || sorted[i]->renewed);
    if (!kept)
      continue;
    struct Before {
      Point start;
      Point end;
      bool laid_out;
      bool renewed;
      std::shared_ptr<const ClsGroupLayout> layout;
    };
    std::vector<Before> before;
    for (const auto& m : sorted)
      before.push_back({m->start_point, m->end_point, m->is_laid_out, m->renewed, m->last_layout});
    group->layout();
    for (size_t i = 0; i < sorted.size(); ++i) {
      ClsSegment& m = *sorted[i];
      if (!(m.start_point == before[i].start) || !(m.end_point == before[i].end))
        out += "moved " + m.start.to_string() + "-" + m.end.to_string() + " " + cls_point_text(before[i].start) +
               "-" + cls_point_text(before[i].end) + " -> " + cls_point_text(m.start_point) + "-" +
               cls_point_text(m.end_point) + "\n";
      m.is_laid_out = before[i].laid_out;
      m.renewed = before[i].renewed;
      m.last_layout = before[i].layout;
    }
  }
  return out;
}

// The cells holding a class.
inline std::vector<CellPos> cls_class_cells(ClsWorkspace& ws)
{
  std::vector<CellPos> cells;
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const ModelElement::ElementPtr& head) {
    if (std::dynamic_pointer_cast<ClsClassElement>(head))
      cells.push_back({x, y});
    return true;
  });
  return cells;
}

// A class at (x, y) named name.
inline std::shared_ptr<ClsClassElement> cls_put_class(ClsWorkspace& ws, int32_t x, int32_t y,
                                                      const std::string& name = "")
{
  auto k = ClsClassElement::create();
  if (!name.empty())
    k->name_elem->set_text(name);
  EXPECT_TRUE(ws.add_class({x, y}, k));
  return k;
}

// A fixed connector of type from a to b, drawn as the connect mode draws it.
inline std::shared_ptr<ClsAbstractConnectorElement> cls_draw(ClsWorkspace& ws, const std::string& type,
                                                             CellPos a, CellPos b)
{
  EXPECT_TRUE(ws.new_floating_connector(a, type));
  EXPECT_TRUE(ws.update_floating_connector(b));
  const auto con = ws.get_floating_connector();
  EXPECT_TRUE(ws.fix_floating_connector());
  return con;
}

// The cells of a connector's route, start first.
inline std::vector<CellPos> cls_route_cells(const ClsAbstractConnectorElement& c)
{
  std::vector<CellPos> cells;
  for (const auto& s : c.get_segments()) {
    CellPos p = s->start;
    if (cells.empty())
      cells.push_back(p);
    while (!(p == s->end)) {
      p.x += (s->end.x > p.x) - (s->end.x < p.x);
      p.y += (s->end.y > p.y) - (s->end.y < p.y);
      cells.push_back(p);
    }
  }
  return cells;
}

// Gives each connector of opened, a document read from what edited saved
// (the same connectors in the same order), the route edited's runs where
// the two differ, then lays opened out again as reading lays it out: a
// route is searched when its connector is drawn or moved and may differ
// from the one a reading searches, while everything drawn along the same
// routes must be alike. How many routes it changed.
// How many connectors of opened, a document read from what edited saved,
// run on other routes than edited's.
inline size_t cls_other_routes(const ClsWorkspace& opened, const ClsWorkspace& edited)
{
  const auto& mine = opened.get_connectors()->get_members();
  const auto& theirs = edited.get_connectors()->get_members();
  size_t other = mine.size() > theirs.size() ? mine.size() - theirs.size() : theirs.size() - mine.size();
  for (size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i)
    other += cls_route_cells(*mine[i]) != cls_route_cells(*theirs[i]);
  return other;
}

inline size_t cls_take_routes(ClsWorkspace& opened, const ClsWorkspace& edited)
{
  const auto all = opened.get_connectors()->get_members();
  const auto& theirs = edited.get_connectors()->get_members();
  if (all.size() != theirs.size()) {
    ADD_FAILURE() << "other connectors read: " << all.size() << " for " << theirs.size();
    return 0;
  }
  std::vector<std::vector<CellPos>> routes;
  size_t changed = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    routes.push_back(cls_route_cells(*theirs[i]));
    changed += routes.back() != cls_route_cells(*all[i]);
  }
  if (changed == 0)
    return 0;
  // Taken out and put back in their order, with the routes: the layouter
  // is made again from them.
  for (const auto& c : all)
    opened.remove_connector_without_layout(c);
  for (size_t i = 0; i < all.size(); ++i) {
    if (routes[i] != cls_route_cells(*all[i])) {
      const auto route = ClsRoute::create();
      route->start = theirs[i]->start;
      route->goal = theirs[i]->end;
      route->cells = routes[i];
      all[i]->update_route(*route);
    }
    opened.add_connector(all[i]);
  }
  opened.update_layout_all();
  opened.get_layouter()->layout_every_group();
  opened.update_layout_all();
  return changed;
}

// ws's document saved and opened in a new workspace as a file is opened,
// its connectors given the routes ws's run (cls_take_routes()): what ws
// draws it must draw (cls_drawn()).
inline std::shared_ptr<ClsWorkspace> cls_reopened(ClsWorkspace& ws)
{
  const auto opened = new_cls_ws();
  std::string error;
  EXPECT_TRUE(load_text(*opened, document_of(ws), &error)) << error;
  cls_take_routes(*opened, ws);
  return opened;
}

// What of a class document is drawn: its connectors (routes, points,
// terms, labels; a connector without a route draws nothing), the sizes of
// its first grid lines and its class boxes.
inline std::string cls_drawn(ClsWorkspace& ws)
{
  std::string out;
  for (const auto& c : *ws.get_connectors())
    out += c->get_segments().empty() ? c->start.to_string() + "-" + c->end.to_string() + " no route\n"
                                     : cls_connector_text(*c, ws, false);
  return out + cls_grid_text(ws) + "\n" + cls_boxes_text(ws) + "\n";
}

// The connectors of a class document that are drawn at one moment (a
// route, between cells that are no neighbours: ClsWorkspace::is_drawn()),
// to tell after an edit which connector it left drawn nowhere: every
// connector joining two elements (an element at each end cell) that was
// drawn before or that the edit added is drawn after it, or the edit lost
// it. A connector ending at an empty cell (its free text emptied and left)
// waits there for an element, drawn nowhere.
class ClsDrawnWatch {
public:
  explicit ClsDrawnWatch(const ClsWorkspace& ws)
  {
    for (const auto& c : *ws.get_connectors())
      m_before.emplace(c.get(), ClsWorkspace::is_drawn(*c));
  }
  // The connectors ws lost so, in set order, one a line; "" when none.
  std::string lost(const ClsWorkspace& ws) const
  {
    std::string out;
    for (const auto& c : *ws.get_connectors()) {
      const auto it = m_before.find(c.get());
      if (ClsWorkspace::is_drawn(*c) || (it != m_before.end() && !it->second) || !ws.elm_at(c->start) ||
          !ws.elm_at(c->end))
        continue;
      out += std::string(c->get_serializing_type_name()) + " " + c->start.to_string() + "-" + c->end.to_string() +
             (it == m_before.end() ? " (added)" : "") +
             (c->get_segments().empty() ? " has no route\n" : " joins neighbouring cells\n");
    }
    return out;
  }

private:
  std::map<const ClsAbstractConnectorElement*, bool> m_before;
};

// Classes A at (1, 1) and B at (9, 5) (and the cells of more_cells), with
// n associations from B to A, the i-th (from 0) on line i + 2 of its own:
// n runs side by side over the same cells.
inline std::string cls_connectors_from_b_to_a(int n, const std::string& more_cells = "")
{
  std::string text = "<workspace><element_cells>"
                     R"(<cell h="1" v="1"><class><name>A</name></class></cell>)"
                     R"(<cell h="9" v="5"><class><name>B</name></class></cell>)" +
                     more_cells + "</element_cells><connector_set>\n";
  for (int i = 0; i < n; ++i)
    text += R"(<connector type="association"><start h="9" v="5"/><end h="1" v="1"/></connector>)" "\n";
  return text + "</connector_set></workspace>";
}

// Where two connectors' straight runs share a stretch of one row (or
// column) of cells, the layout has set them apart: their lines lie at
// different heights (or abscissas), at least apart. One line per pair
// drawn on one line.
inline std::string cls_runs_on_top_of_each_other(ClsWorkspace& ws, double apart = 1e-6)
{
  struct Run {
    const ClsAbstractConnectorElement* owner;
    bool across; // along a row
    int32_t line, from, to;
    double at;   // the height (or abscissa) of the drawn line
  };
  std::vector<Run> runs;
  for (const auto& c : *ws.get_connectors())
    for (const auto& s : c->get_segments()) {
      if (s->start == s->end)
        continue;
      const bool across = s->start.y == s->end.y;
      const Point top_left = ws.grid->get_top_left_point(s->start);
      runs.push_back({c.get(), across, across ? s->start.y : s->start.x,
                      std::min(across ? s->start.x : s->start.y, across ? s->end.x : s->end.y),
                      std::max(across ? s->start.x : s->start.y, across ? s->end.x : s->end.y),
                      across ? top_left.get_y() + s->start_point.get_y()
                             : top_left.get_x() + s->start_point.get_x()});
    }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
    return std::tie(a.across, a.line, a.from) < std::tie(b.across, b.line, b.from);
  });
  std::string out;
  for (size_t i = 0; i < runs.size(); ++i)
    for (size_t j = i + 1; j < runs.size() && runs[j].across == runs[i].across && runs[j].line == runs[i].line &&
                           runs[j].from < runs[i].to;
         ++j)
      if (runs[j].owner != runs[i].owner && std::abs(runs[j].at - runs[i].at) < apart)
        out += std::string(runs[i].across ? "row " : "column ") + std::to_string(runs[i].line) + ": cells " +
               std::to_string(runs[j].from) + ".." + std::to_string(std::min(runs[i].to, runs[j].to)) + " at " +
               std::to_string(runs[i].at) + "\n";
  return out;
}

} // namespace velkaro::test
