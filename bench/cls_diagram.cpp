/*
 * Plans seeded class diagrams, builds them into a class workspace, saves them, and finds connector
 * runs drawn on top of one another. cls_plan_diagram places classes with cells_of, fills names and
 * text from the fixed lists, then adds a generalization forest and other connectors with no
 * repeated pair. cls_build_diagram turns a plan into classes and routed connectors in plan order,
 * and cls_write_diagram adds a save. cls_drawn_run turns a segment into canvas pixels, and
 * cls_runs_drawn_together groups those runs by line of cells to compare them.
 */
#include "cls_diagram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <utility>

#include <glib.h>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/class_element.h"
#include "cls/doc/workspace.h"
#include "cls/route/segment.h"
#include "cls/route/segment_layouter.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/text_element.h"

namespace velkaro {
namespace {

const std::array<const char*, 16> NOUNS = {"Order",   "Customer", "Invoice", "Payment", "Product", "Stock",
                                           "Account", "Address",  "Cart",    "Coupon",  "Carrier", "Parcel",
                                           "Review",  "Supplier", "Ledger",  "Session"};
const std::array<const char*, 6> ROLES = {"", "Item", "Service", "Record", "Policy", "Event"};
const std::array<const char*, 12> ATTRIBUTES = {
    "- id: long",           "- name: String",        "- createdAt: Date",    "- total: Money",
    "- status: Status",     "- quantity: int",       "- email: String",      "- active: boolean",
    "- tags: List<String>", "- version: int",        "- note: String",       "- weight: double"};
const std::array<const char*, 10> OPERATIONS = {
    "+ getId(): long",        "+ validate(): boolean", "+ save(): void",        "+ total(): Money",
    "+ cancel(reason: String)", "+ toString(): String",  "+ apply(c: Coupon)",    "+ ship(to: Address)",
    "+ refresh(): void",      "+ matches(q: Query): boolean"};
const std::array<const char*, 4> MULTIPLICITIES = {"1", "0..1", "0..*", "1..*"};
// The kinds of the connectors that are not generalizations, taken in turn.
const std::array<const char*, 4> OTHER_KINDS = {"association", "aggregation", "composition", "dependency"};

// For grid with n = 5, side = ceil(sqrt 5) = 3, so class 4 lands at (2*1+1, 2*1+1) = (3, 3).
std::vector<CellPos> cells_of(ClsPlacement placement, int n)
{
  std::vector<CellPos> cells;
  if (placement == ClsPlacement::grid) {
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i)
      cells.push_back({2 * (i % side) + 1, 2 * (i / side) + 1});
    return cells;
  }
  // Odd k from 7 upward until it is coprime with n (n = 14: 7 fails, k = 9); coprime k makes k*i
  // mod n a permutation, so each class gets its own row.
  int k = 7;
  while (std::gcd(k, n) != 1)
    k += 2;
  for (int i = 0; i < n; ++i)
    cells.push_back({2 * i + 1, static_cast<int32_t>(2 * ((static_cast<int64_t>(k) * i) % n) + 1)});
  return cells;
}

// Lines first to first + count - 1 of a list, taken round it.
std::vector<std::string> lines_of(const char* const* list, size_t size, size_t first, size_t count)
{
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i)
    lines.emplace_back(list[(first + i) % size]);
  return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& l : lines)
    text += (text.empty() ? "" : "\n") + l;
  return text;
}

} // namespace

const char* cls_placement_name(ClsPlacement placement)
{
  return placement == ClsPlacement::grid ? "grid" : "staggered";
}

ClsDiagramPlan cls_plan_diagram(int n, ClsPlacement placement, uint32_t seed)
{
  // At least two classes, so a generalization always has a child and a parent.
  n = std::max(n, 2);
  ClsDiagramPlan plan;
  plan.placement = placement;
  std::mt19937 rng(seed);
  // Every draw advances rng, so any change to the order or number of draws changes every later
  // class and connector for the same seed.
  const auto below = [&rng](size_t bound) { return static_cast<size_t>(rng() % bound); };

  const std::vector<CellPos> cells = cells_of(placement, n);
  for (int i = 0; i < n; ++i) {
    ClsPlannedClass c;
    c.cell = cells[static_cast<size_t>(i)];
    const size_t noun = static_cast<size_t>(i) % NOUNS.size();
    const size_t role = (static_cast<size_t>(i) / NOUNS.size()) % ROLES.size();
    // i = 17 gives noun 1 and role 1, "CustomerItem18"; the i + 1 suffix keeps names distinct even
    // when noun and role repeat.
    c.name = std::string(NOUNS[noun]) + ROLES[role] + std::to_string(i + 1);
    // Attributes start at a random line and count 2 to 4; operations count 1 to 3.
    c.attributes = lines_of(ATTRIBUTES.data(), ATTRIBUTES.size(), below(ATTRIBUTES.size()), 2 + below(3));
    c.operations = lines_of(OPERATIONS.data(), OPERATIONS.size(), below(OPERATIONS.size()), 1 + below(3));
    plan.classes.push_back(std::move(c));
    // used ends one cell past the largest class cell on each axis, so the empty line around the
    // classes is inside it.
    plan.used.end.x = std::max(plan.used.end.x, plan.classes.back().cell.x + 1);
    plan.used.end.y = std::max(plan.used.end.y, plan.classes.back().cell.y + 1);
  }

  // n = 5 gives 7 connectors, of which 2 are planned as generalizations.
  const size_t total = static_cast<size_t>(n) * 3 / 2;
  plan.generalizations = total / 3;
  // Pairs already joined, smaller index first.
  std::set<std::pair<size_t, size_t>> joined_pairs;
  const auto join = [&](size_t a, size_t b) { return joined_pairs.insert(std::minmax(a, b)).second; };

  // The forest: a shuffled order of the classes; each child (the classes
  // from the second on, as many as there are generalizations) gets a
  // parent from before it in the order.
  std::vector<size_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), size_t{0});
  std::shuffle(order.begin(), order.end(), rng);
  // Each parent comes from order[0..k-1], before its child, so the forest has no cycle; the
  // order.size() bound caps children at n - 1.
  for (size_t k = 1; k <= plan.generalizations && k < order.size(); ++k) {
    const size_t child = order[k];
    const size_t parent = order[below(k)];
    // Recording the pair keeps the loop below from joining these classes again.
    join(child, parent);
    plan.connectors.push_back({child, parent, "generalization", "", ""});
  }
  // The count is taken from what was actually added.
  plan.generalizations = plan.connectors.size();

  // The other kinds in turn, between random pairs not joined yet.
  size_t turn = 0;
  while (plan.connectors.size() < total) {
    const size_t a = below(static_cast<size_t>(n));
    const size_t b = below(static_cast<size_t>(n));
    // Rejected draws still consume random values, and turn does not move.
    if (a == b || !join(a, b))
      continue;
    // turn advances only on accepted connectors, so the kinds cycle strictly association,
    // aggregation, composition, dependency.
    ClsPlannedConnector c{a, b, OTHER_KINDS[turn % OTHER_KINDS.size()], "", ""};
    ++turn;
    // Dependencies draw no multiplicities, which also leaves later draws unshifted by two.
    if (c.type_name != "dependency") {
      c.start_label = MULTIPLICITIES[below(MULTIPLICITIES.size())];
      c.end_label = MULTIPLICITIES[below(MULTIPLICITIES.size())];
    }
    plan.connectors.push_back(std::move(c));
  }
  return plan;
}

std::vector<size_t> cls_connectors_at(const ClsDiagramPlan& plan, size_t index)
{
  std::vector<size_t> found;
  for (size_t i = 0; i < plan.connectors.size(); ++i)
    if (plan.connectors[i].from == index || plan.connectors[i].to == index)
      found.push_back(i);
  return found;
}

bool cls_build_diagram(ClsWorkspace& ws, const ClsDiagramPlan& plan)
{
  // All classes go in first, because each connector looks up the elements at its end cells.
  for (const ClsPlannedClass& c : plan.classes) {
    const auto klass = ClsClassElement::create();
    klass->name_elem->set_text(c.name);
    klass->block1_elem->set_text(joined(c.attributes));
    klass->block1_shown = true;
    klass->block2_elem->set_text(joined(c.operations));
    klass->block2_shown = true;
    if (!ws.add_class(c.cell, klass)) {
      g_warning("cls_build_diagram: no room for class %s at %s", c.name.c_str(), c.cell.to_string().c_str());
      return false;
    }
  }
  for (const ClsPlannedConnector& p : plan.connectors) {
    const auto con = ClsAbstractConnectorElement::make(p.type_name);
    if (!con) {
      g_warning("cls_build_diagram: no connector kind \"%s\"", p.type_name.c_str());
      return false;
    }
    con->set_grid(ws.grid);
    con->start = plan.classes[p.from].cell;
    con->end = plan.classes[p.to].cell;
    con->start_elem = ws.elm_at(con->start);
    con->end_elem = ws.elm_at(con->end);
    con->start_multiplicity->set_text(p.start_label);
    con->end_multiplicity->set_text(p.end_label);
    // Routing comes before adding; if routing fails, add_connector is not called.
    if (!ws.update_connector_route(con) || !ws.add_connector(con)) {
      g_warning("cls_build_diagram: the connector %s-%s was refused", con->start.to_string().c_str(),
                con->end.to_string().c_str());
      return false;
    }
  }
  // Segments the layouter has not placed are laid out between two full layout passes, and the
  // in-process state is then cleared.
  ws.update_layout_all();
  ws.get_layouter()->layout_not_laid_out_segs();
  ws.update_layout_all();
  ws.clear_in_process();
  return true;
}

bool cls_write_diagram(const ClsDiagramPlan& plan, const std::string& path, std::string& error)
{
  // A fresh workspace each call, so repeated writes do not accumulate into one diagram.
  const auto ws = ModelWorkspace::create<ClsWorkspace>();
  if (!cls_build_diagram(*ws, plan)) {
    error = "the diagram could not be built";
    return false;
  }
  if (!ws->save(path)) {
    error = ws->get_last_error();
    return false;
  }
  return true;
}

std::string ClsRunsTogether::text() const
{
  // snprintf cuts the text off at 159 characters.
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s %d: at %.2f from %.2f to %.2f", along_row ? "row" : "column",
                static_cast<int>(line), at, from, to);
  return buf;
}

ClsDrawnRun cls_drawn_run(const ClsWorkspace& ws, const ClsSegment& s)
{
  // A horizontal segment runs along a row, so its across coordinate is y and it extends along x.
  const bool along_row = s.get_hv() == CellDir::h;
  // A drawn point is the cell's top-left corner plus the segment's offset within that cell.
  Point p = ws.grid->get_top_left_point(s.start);
  p.add(s.start_point);
  Point q = ws.grid->get_top_left_point(s.end);
  q.add(s.end_point);
  const double a = along_row ? p.get_x() : p.get_y();
  const double b = along_row ? q.get_x() : q.get_y();
  // from and to are ordered: a run drawn from x 120 back to x 40 gives from 40 and to 120.
  return {along_row, along_row ? p.get_y() : p.get_x(), std::min(a, b), std::max(a, b)};
}

std::vector<ClsRunsTogether> cls_runs_drawn_together(ClsWorkspace& ws, double within, double over)
{
  struct Run {
    const ClsAbstractConnectorElement* owner;
    double at, from, to;
  };
  // The runs of each line: (along a row, the line's index).
  std::map<std::pair<bool, int32_t>, std::vector<Run>> lines;
  for (const auto& c : *ws.get_connectors())
    for (const auto& s : c->get_segments()) {
      // Zero-length segments have no run to compare.
      if (s->start == s->end)
        continue;
      const ClsDrawnRun r = cls_drawn_run(ws, *s);
      // Runs are keyed by orientation and by their cell line across, so only runs on one line of
      // cells are compared.
      lines[{r.along_row, s->get_cell_pos_orth()}].push_back({c.get(), r.across, r.from, r.to});
    }
  const auto share_an_end = [](const ClsAbstractConnectorElement& x, const ClsAbstractConnectorElement& y) {
    return x.start == y.start || x.start == y.end || x.end == y.start || x.end == y.end;
  };
  std::vector<ClsRunsTogether> found;
  for (auto& [line, runs] : lines) {
    // Sorted by from, the inner loop can stop at the first run that starts at or beyond runs[i].to
    // - over: it and all later runs share at most over pixels with runs[i]. With x over 0..50 and
    // over 10, a run starting at 45 ends the scan.
    std::sort(runs.begin(), runs.end(), [](const Run& x, const Run& y) { return x.from < y.from; });
    for (size_t i = 0; i < runs.size(); ++i)
      for (size_t j = i + 1; j < runs.size() && runs[j].from < runs[i].to - over; ++j) {
        const Run& x = runs[i];
        const Run& y = runs[j];
        const double to = std::min(x.to, y.to);
        // The shared stretch runs from y.from to the nearer end. x over 0..50 and y over 20..35
        // share 15 pixels, which counts if their drawn lines lie within `within` of each other.
        if (to - y.from <= over || std::abs(x.at - y.at) > within || x.owner == y.owner ||
            share_an_end(*x.owner, *y.owner))
          continue;
        // The pair is reported at x's across coordinate.
        found.push_back({x.at, y.from, to, line.first, line.second});
      }
  }
  return found;
}

} // namespace velkaro
