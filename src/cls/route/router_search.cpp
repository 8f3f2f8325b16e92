// The cheapest-route search over the route graph.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <map>
#include <unordered_set>
#include <vector>

#include "cls/route/route.h"
#include "cls/route/router.h"
#include "common/parallel_for.h"

namespace velkaro {

namespace {

constexpr MovingDir search_dirs[] = {MovingDir::up, MovingDir::down, MovingDir::left,
                                     MovingDir::right};

// Counted from any thread that routes.
std::atomic<uint64_t> g_searches{0};

} // namespace

void ClsRouter::init_node(SearchState& state) const
{
  if (++state.search == 0) {
    // The count went round: no field may keep a number it could meet again.
    if (state.in_nodes)
      foreach([](int32_t, int32_t, const Value& node) {
        node->m_mark = NodeMark{};
        return true;
      });
    std::fill(state.marks.begin(), state.marks.end(), NodeMark{});
    state.search = 1;
  }
  // Room for the fields of every node there is.
  if (!state.in_nodes && state.marks.size() < m_next_number)
    state.marks.resize(m_next_number);
  state.has_end = {false, false};
}

void ClsRouter::set_recommended_path_weight(SearchState& state, const CellPos& start, const CellPos& goal) const
{
  state.ends = {start, goal};
  state.has_end = {find_node(start) != nullptr, find_node(goal) != nullptr};
  // Once for a line of one end, twice for a link on the lines of both (or
  // of an end that is start and goal), in that order.
  for (MovingDir d : search_dirs) {
    const double factor = moving_dir_is_vertical(d) ? VERTICAL_LINE_FACTOR : HORIZONTAL_LINE_FACTOR;
    const auto once = [factor](int32_t w) { return static_cast<int32_t>(std::trunc(w * factor)); };
    auto& weights = state.line_weights[static_cast<size_t>(d)];
    weights = {BASE_WEIGHT, once(BASE_WEIGHT), once(BASE_WEIGHT), once(once(BASE_WEIGHT))};
  }
}

int32_t ClsRouter::SearchState::line_weight(const CellPos& p, MovingDir d) const
{
  // On the line out of end in d: end's column (row) at end or beyond it in d.
  const auto on_line = [&p, d](const CellPos& end) {
    switch (d) {
    case MovingDir::up: return p.x == end.x && p.y <= end.y;
    case MovingDir::down: return p.x == end.x && p.y >= end.y;
    case MovingDir::left: return p.y == end.y && p.x <= end.x;
    case MovingDir::right: return p.y == end.y && p.x >= end.x;
    }
    return false;
  };
  const size_t k = (has_end[0] && on_line(ends[0]) ? 1 : 0) + (has_end[1] && on_line(ends[1]) ? 2 : 0);
  return k ? line_weights[static_cast<size_t>(d)][k] : BASE_WEIGHT;
}

void ClsRouter::trace_pred(const SearchState& state, ClsRoute& route, const CellPos& goal) const
{
  std::vector<CellPos> back;
  for (const ClsRouteNode* n = find_node(goal); n; n = state.mark_of(*n).pred)
    back.push_back(n->pos);
  route.cells.insert(route.cells.begin(), back.rbegin(), back.rend());
}

std::shared_ptr<ClsRoute> ClsRouter::new_shortest_route(const CellPos& start, const CellPos& goal)
{
  if (start.get_is_valid() && goal.get_is_valid())
    m_routed = true;
  return search_route(m_main, start, goal);
}

std::shared_ptr<ClsRoute> ClsRouter::search_route(SearchState& state, const CellPos& start, const CellPos& goal) const
{
  auto route = ClsRoute::create();
  if (!start.get_is_valid() || !goal.get_is_valid())
    return route;
  g_searches.fetch_add(1, std::memory_order_relaxed);
  route->start = start;
  route->goal = goal;
  // What the search reads: the nodes at both ends, then every node it
  // expands with the nodes that one links to.
  CellRange& searched = route->searched;
  searched = {{std::min(start.x, goal.x), std::min(start.y, goal.y)},
              {std::max(start.x, goal.x), std::max(start.y, goal.y)}};
  route->graph_router = m_serial;
  route->graph_stamp = get_graph_stamp();
  ClsRouteNode* s = find_node(start);
  ClsRouteNode* g = find_node(goal);
  // Without a node at either end there is no route to trace (a cell that no
  // registration covers, such as a free text made in this session).
  if (!s || !g)
    return route;

  init_node(state);
  set_recommended_path_weight(state, start, goal);
  if (state.in_nodes)
    run_search(state, [](ClsRouteNode& n) -> NodeMark& { return n.m_mark; }, s, g, *route);
  else
    run_search(state, [marks = state.marks.data()](ClsRouteNode& n) -> NodeMark& { return marks[n.m_number]; }, s, g,
               *route);
  return route;
}

template <class Marks>
void ClsRouter::run_search(SearchState& state, const Marks& marks, ClsRouteNode* s, ClsRouteNode* g,
                           ClsRoute& route) const
{
  const CellPos start = route.start;
  const CellPos goal = route.goal;
  CellRange& searched = route.searched;

  // Kept from search to search with their room; a search that ended early
  // left entries behind. A bit per bucket tells the ones holding entries,
  // so that the walk over distances jumps over the empty ones.
  auto& buckets = state.buckets;
  for (auto& b : buckets)
    b.clear();
  std::array<uint64_t, SEARCH_BUCKETS / 64> filled{};
  // Distances are never negative: unsigned, the bucket and its bit are
  // masks and shifts.
  const auto push = [&](ClsRouteNode* node, int32_t d) {
    const uint32_t b = static_cast<uint32_t>(d) % SEARCH_BUCKETS;
    buckets[b].push_back(node);
    filled[b / 64] |= uint64_t{1} << (b % 64);
  };
  // The first bucket holding entries from b on, circularly; -1 for none.
  const auto next_filled = [&filled](int32_t b) {
    for (int32_t k = 0; k <= static_cast<int32_t>(filled.size()); ++k) {
      const int32_t word = (b / 64 + k) % static_cast<int32_t>(filled.size());
      uint64_t bits = filled[static_cast<size_t>(word)];
      if (k == 0)
        bits &= ~uint64_t{0} << (b % 64);
      if (bits)
        return word * 64 + __builtin_ctzll(bits);
    }
    return -1;
  };
  // In a local: the stores into the fields could otherwise be the state's.
  const uint32_t search = state.search;
  marks(*s) = {search, 0, nullptr};
  push(s, 0);
  ClsRouteNode* bumped = nullptr;
  // Terminals met, weighed at the end while they are few (note_bumped()).
  size_t met = 0;
  bool reached = false;
  // The rectangle read: every node expanded lies in it already (the start,
  // or a node an expanded one links to), and each of its links widens it on
  // the link's side only.
  int32_t top = searched.start.y;
  int32_t bottom = searched.end.y;
  int32_t left = searched.start.x;
  int32_t right = searched.end.x;
  int32_t dist = 0;
  while (!reached) {
    // Every entry waiting lies within BASE_WEIGHT above dist: the next
    // filled bucket is the next distance that has entries.
    const int32_t at = dist % SEARCH_BUCKETS;
    const int32_t b = next_filled(at);
    if (b < 0)
      break;
    dist += (b - at + SEARCH_BUCKETS) % SEARCH_BUCKETS;
    std::vector<ClsRouteNode*>& bucket = buckets[static_cast<size_t>(b)];
    // By index: the bucket cannot grow while it is taken out (no weight is
    // 0), but an index stays valid if it did.
    for (size_t i = 0; i < bucket.size(); ++i) {
      ClsRouteNode* n = bucket[i];
      // An entry whose node was reached more cheaply since was expanded then.
      if (marks(*n).dist != dist)
        continue;
      // Weights are positive: the goal's distance and the predecessors back
      // to the start are final once it leaves the queue.
      if (n == g) {
        reached = true;
        break;
      }
      // Off the lines through the ends every link weighs BASE_WEIGHT.
      const CellPos& p = n->pos;
      const bool on_lines = p.x == start.x || p.x == goal.x || p.y == start.y || p.y == goal.y;
      // Inlined by force: called for each link of every node expanded, the
      // call itself (the captures read through the closure) cost as much as
      // the rest of the search on a graph of 40,000 nodes.
      const auto relax = [&](ClsRouteNode* m, MovingDir d) __attribute__((always_inline)) {
        if (m->is_terminal && m != g) {
          // Never entered: its cost is the cheapest it was met at, and its
          // predecessor field chains the terminals met (note_bumped()), as
          // long as they are few; beyond, each is only counted, and once
          // more are met than are weighed, every one counts as bumped
          // (note_bumped()): nothing is left to note.
          if (met > TERMINALS_WEIGHED)
            return;
          const int32_t c = dist + (on_lines ? state.line_weight(n->pos, d) : BASE_WEIGHT);
          NodeMark& mark = marks(*m);
          if (mark.search != search) {
            if (met++ < TERMINALS_WEIGHED) {
              mark = {search, c, bumped};
              bumped = m;
            }
          } else if (c < mark.dist) {
            mark.dist = c;
          }
          return;
        }
        const int32_t c = dist + (on_lines ? state.line_weight(n->pos, d) : BASE_WEIGHT);
        NodeMark& mark = marks(*m);
        // A node met first in this search has the reset fields: any
        // distance is below UNREACHED.
        if (mark.search != search || c < mark.dist) {
          mark = {search, c, n};
          push(m, c);
        }
      };
      // Up, down, left, right: the order ties are broken in.
      if (ClsRouteNode* m = n->link(MovingDir::up)) {
        top = std::min(top, m->pos.y);
        relax(m, MovingDir::up);
      }
      if (ClsRouteNode* m = n->link(MovingDir::down)) {
        bottom = std::max(bottom, m->pos.y);
        relax(m, MovingDir::down);
      }
      if (ClsRouteNode* m = n->link(MovingDir::left)) {
        left = std::min(left, m->pos.x);
        relax(m, MovingDir::left);
      }
      if (ClsRouteNode* m = n->link(MovingDir::right)) {
        right = std::max(right, m->pos.x);
        relax(m, MovingDir::right);
      }
    }
    if (reached)
      break;
    bucket.clear();
    filled[static_cast<size_t>(b / 64)] &= ~(uint64_t{1} << (b % 64));
  }
  searched = {{left, top}, {right, bottom}};
  trace_pred(state, route, goal);
  route.bumped_all = met > TERMINALS_WEIGHED;
  note_bumped(state, marks, route, reached ? marks(*g).dist : UNREACHED, bumped);
}

template <class Marks>
void ClsRouter::note_bumped(SearchState& state, const Marks& marks, ClsRoute& route, int32_t goal_dist,
                            ClsRouteNode* met) const
{
  // A freed terminal met at cost c leaves the queue at c, before the goal
  // only when c is below the goal's cost, and changes what the search
  // finds only when leaving it through a link reaches a node first at the
  // node's cost or below it (a search takes a cost only when it is lower,
  // so the first to reach a node at its cost is its predecessor), or
  // reaches one the search never took out below the goal's cost. A node
  // reached at the same cost comes first from the freed terminal unless
  // its predecessor left the queue at a lower cost. A terminal beyond a
  // link may be freed as well: met below the goal's cost, it counts as
  // changing the route.
  const CellPos& start = route.start;
  const CellPos& goal_cell = route.goal;
  // Named here first: the route keeps a list of their number, no room more.
  std::array<CellPos, ClsRoute::BUMPED_NAMED> named;
  size_t count = 0;
  for (ClsRouteNode *t = met, *next = nullptr; t; t = next) {
    NodeMark& mark = marks(*t);
    next = mark.pred;
    mark.pred = nullptr;
    const int32_t c = mark.dist;
    // Once more than it names are met, every one counts.
    if (c >= goal_dist || route.bumped_all)
      continue;
    const CellPos& p = t->pos;
    // Off the lines through the ends every link weighs BASE_WEIGHT.
    const bool on_lines = p.x == start.x || p.x == goal_cell.x || p.y == start.y || p.y == goal_cell.y;
    bool changes = false;
    for (const MovingDir d : search_dirs) {
      const ClsRouteNode* m = t->link(d);
      if (!m)
        continue;
      const int32_t reach = c + (on_lines ? state.line_weight(p, d) : BASE_WEIGHT);
      const bool goal = m->pos == route.goal;
      if (m->is_terminal && !goal) {
        changes = reach < goal_dist;
      } else {
        const int32_t kept = state.mark_of(*m).dist;
        const bool taken_out = kept < goal_dist || (goal && kept == goal_dist);
        if (!taken_out) {
          changes = reach < goal_dist;
        } else {
          const ClsRouteNode* pred = state.mark_of(*m).pred;
          changes = reach < kept || (reach == kept && !(pred && state.mark_of(*pred).dist < c));
        }
      }
      if (changes)
        break;
    }
    if (changes && !route.bumped_all) {
      if (count < named.size())
        named[count++] = t->pos;
      else
        route.bumped_all = true;
    }
  }
  if (!route.bumped_all)
    route.bumped.assign(named.begin(), named.begin() + static_cast<std::ptrdiff_t>(count));
}

const std::vector<ClsRouter::Changed>& ClsRouter::changed_since(uint64_t stamp) const
{
  if (m_changed_at != get_graph_stamp()) {
    m_changed.clear();
    m_changed_at = get_graph_stamp();
  }
  const auto [it, fresh] = m_changed.try_emplace(stamp);
  if (!fresh)
    return it->second;
  // The first change of a cell since stamp says how it looked then.
  std::unordered_set<uint64_t> met;
  for (size_t i = stamp - m_log_base; i < m_log.size(); ++i) {
    const Change& c = m_log[i];
    const uint64_t key = (uint64_t{static_cast<uint32_t>(c.cell.y)} << 32) | static_cast<uint32_t>(c.cell.x);
    if (!met.insert(key).second)
      continue;
    const NodeLook now = look_at(c.cell);
    if (now == c.before)
      continue;
    NodeLook was_free = c.before;
    was_free.is_terminal = false;
    it->second.push_back({c.cell, c.before.is_terminal && now == was_free});
  }
  return it->second;
}

bool ClsRouter::log_covers(const ClsRoute& route) const
{
  return route.graph_router == m_serial && route.graph_stamp >= m_log_base &&
         route.graph_stamp <= get_graph_stamp();
}

bool ClsRouter::holds_despite(const ClsRoute& route, const std::vector<Changed>& changed)
{
  for (const Changed& c : changed)
    if (route.searched.is_pos_inside(c.cell) && (!c.freed || route.is_bumped(c.cell)))
      return false;
  return true;
}

bool ClsRouter::still_holds(const ClsRoute& route) const
{
  return log_covers(route) && holds_despite(route, changed_since(route.graph_stamp));
}

std::shared_ptr<const ClsRoute> ClsRouter::renewed(const std::shared_ptr<const ClsRoute>& route) const
{
  if (!route || route->graph_router != m_serial || route->graph_stamp + LOG_LIMIT / 4 >= get_graph_stamp() ||
      !still_holds(*route))
    return route;
  auto copy = std::make_shared<ClsRoute>(*route);
  copy->graph_stamp = get_graph_stamp();
  return copy;
}

std::shared_ptr<const ClsRoute> ClsRouter::shortest_route(const CellPos& start, const CellPos& goal,
                                                          const std::shared_ptr<const ClsRoute>& earlier)
{
  if (earlier && earlier->start == start && earlier->goal == goal && still_holds(*earlier))
    return renewed(earlier);
  if (m_found_serial != m_serial || m_found_stamp != get_graph_stamp()) {
    m_found.clear();
    m_found_serial = m_serial;
    m_found_stamp = get_graph_stamp();
  }
  std::shared_ptr<ClsRoute>& found = m_found[{start.x, start.y, goal.x, goal.y}];
  if (!found)
    found = new_shortest_route(start, goal);
  return found;
}

std::vector<std::shared_ptr<const ClsRoute>> ClsRouter::shortest_routes(const std::vector<RouteAsked>& asked)
{
  std::vector<std::shared_ptr<const ClsRoute>> routes(asked.size());
  // What changed since each stamp is worked out here, once a stamp; the
  // threads only read it.
  std::vector<const std::vector<Changed>*> changed(asked.size(), nullptr);
  for (size_t i = 0; i < asked.size(); ++i) {
    const RouteAsked& a = asked[i];
    if (a.earlier && a.earlier->start == a.start && a.earlier->goal == a.goal && log_covers(*a.earlier))
      changed[i] = &changed_since(a.earlier->graph_stamp);
    // A search marks the graph routed (new_shortest_route()); a route that
    // holds was searched on it already, so marking it here for any pair
    // that could be searched marks what the searches would.
    if (a.start.get_is_valid() && a.goal.get_is_valid())
      m_routed = true;
  }
  // A search of a large graph takes about as long as waking a thread: a
  // helper is worth it for a few dozen routes.
  constexpr size_t ROUTES_PER_WORKER = 24;
  const size_t workers = parallel_workers(asked.size(), ROUTES_PER_WORKER);
  // The calling thread alone searches as new_shortest_route() does, with
  // the fields in the nodes: one cache line a node read, and no table as
  // long as the graph.
  const bool alone = workers == 1;
  while (!alone && m_helpers.size() < workers)
    m_helpers.push_back(std::make_unique<SearchState>());
  parallel_for(asked.size(), workers, [&](size_t worker, size_t i) {
    const RouteAsked& a = asked[i];
    if (changed[i] && holds_despite(*a.earlier, *changed[i])) {
      routes[i] = a.earlier;
      return;
    }
    routes[i] = search_route(alone ? m_main : *m_helpers[worker], a.start, a.goal);
  });
  for (size_t i = 0; i < asked.size(); ++i)
    if (routes[i] == asked[i].earlier)
      routes[i] = renewed(routes[i]);
  // The helpers' fields of every node would stay beside the graph until
  // the next call: a large diagram opened keeps them through its layout.
  // Given up, not emptied: an empty vector keeps its room.
  for (const auto& helper : m_helpers)
    helper->marks = std::vector<NodeMark>();
  return routes;
}

uint64_t ClsRouter::get_searches() { return g_searches.load(std::memory_order_relaxed); }

size_t ClsRouter::get_helper_fields_kept() const
{
  size_t kept = 0;
  for (const auto& helper : m_helpers)
    kept += helper->marks.capacity();
  return kept;
}

ClsRouter::LineMove ClsRouter::line_move(CellDir dir, int32_t index, int32_t delta) const
{
  const std::array<uint64_t, 5> key{get_graph_stamp(), m_serial, static_cast<uint64_t>(dir),
                                    static_cast<uint32_t>(index), static_cast<uint32_t>(delta)};
  if (m_line_move_key == key)
    return m_line_move;
  m_line_move_key = key;
  m_line_move = {};
  // A line operation moves one registration of a terminal cell: one
  // registered more often stays as well.
  bool singly = true;
  m_term_counts->foreach([&](int32_t x, int32_t y, const TermCounts::Value& n) {
    singly = (dir == CellDir::h ? x : y) < index || *n == 1;
    return singly;
  });
  if (!singly)
    return m_line_move;
  m_line_move.singly = true;
  if (delta <= 0)
    return m_line_move;
  // The node lines are the terminal lines and those next to them (the
  // graph is the product of its node rows and node columns: every terminal
  // row meets every terminal column in a generator cell), and a link joins
  // neighbouring node lines. A node line after the opening comes from the
  // line it stands on when a terminal before the opened lines reaches it,
  // else from the line delta before.
  const std::vector<int32_t>& term_lines = terminal_lines(dir);
  // Blocks cut off by the far edge do not move with their terminals.
  if (!term_lines.empty() && int64_t{term_lines.back()} + delta > CellPos::MAX - 2)
    return m_line_move;
  const auto terminal_before = [&term_lines](int64_t c) {
    return std::binary_search(term_lines.begin(), term_lines.end(), c);
  };
  const auto terminal_after = [&](int64_t c) {
    return (c < index && terminal_before(c)) || (c >= int64_t{index} + delta && terminal_before(c - delta));
  };
  std::map<int64_t, int> lines_from;
  std::map<int64_t, int64_t> comes_from;
  for (const int32_t t : term_lines) {
    const int64_t moved = t < index ? t : int64_t{t} + delta;
    for (int64_t k = -1; k <= 1; ++k) {
      if (t + k >= 0)
        lines_from.emplace(t + k, 0);
      if (moved + k >= 0)
        comes_from.emplace(moved + k, 0);
    }
  }
  // Every line after comes from a line before, in the same order, and
  // keeps its terminals; a line before becomes one line, or two that hold
  // none.
  int64_t last = INT64_MIN;
  for (auto& [c, was] : comes_from) {
    bool stays = false;
    for (int64_t t = c - 1; t <= c + 1; ++t)
      stays = stays || (t < index && terminal_before(t));
    was = stays ? c : c - delta;
    const auto it = lines_from.find(was);
    if (it == lines_from.end() || was < last || terminal_after(c) != terminal_before(was))
      return m_line_move;
    ++it->second;
    last = was;
  }
  int64_t doubled = -1;
  int doubled_lines = 0;
  for (const auto& [c, count] : lines_from) {
    if (count < 1 || count > 2 || (count == 2 && terminal_before(c)))
      return m_line_move;
    if (count == 2) {
      doubled = c;
      ++doubled_lines;
    }
  }
  m_line_move.splits_cleanly = true;
  m_line_move.doubled = doubled_lines == 1 ? doubled : -1;
  return m_line_move;
}

std::optional<int32_t> ClsRouter::route_moves_by(const ClsRoute& route, CellDir dir, int32_t index,
                                                 int32_t delta) const
{
  if ((dir != CellDir::h && dir != CellDir::v) || delta == 0)
    return std::nullopt;
  const CellRangeIndex read = route.searched.get_range_index(dir);
  // Two lines from the grid's far edge at least: the blocks of nodes there
  // are cut off by the edge, which does not move.
  if (read.end > CellPos::MAX - 2)
    return std::nullopt;
  // Where it lies first, then whether it holds: most routes a line crosses
  // are told at once, without a look at what changed since their search.
  std::optional<int32_t> by;
  if (int64_t{read.end} <= int64_t{index} - 2)
    by = 0;
  else if (read_before_or_beyond(route, dir, index, delta))
    by = line_move(dir, index, delta).singly ? std::optional<int32_t>(delta) : std::nullopt;
  else if (delta > 0 && line_move(dir, index, delta).splits_cleanly)
    by = side_of_cells(route, dir, index, delta);
  return by && still_holds(route) ? by : std::nullopt;
}

bool ClsRouter::read_before_or_beyond(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta)
{
  const CellRangeIndex read = route.searched.get_range_index(dir);
  return int64_t{read.end} <= int64_t{index} - 2 ||
         int64_t{read.start} >= int64_t{index} + (delta > 0 ? 1 : 1 - int64_t{delta});
}

std::optional<int32_t> ClsRouter::side_of_cells(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta)
{
  // The ends too: the cells of a route that finds no way hold the goal
  // alone.
  int64_t first = std::min(route.start.get(dir), route.goal.get(dir));
  int64_t last = std::max(route.start.get(dir), route.goal.get(dir));
  for (const CellPos& c : route.cells) {
    first = std::min<int64_t>(first, c.get(dir));
    last = std::max<int64_t>(last, c.get(dir));
  }
  if (last <= int64_t{index} - 2)
    return 0;
  if (first >= int64_t{index} + 1)
    return delta;
  return std::nullopt;
}

std::optional<ClsRouter::Crossing> ClsRouter::crossing_of(const ClsRoute& route, CellDir dir, int32_t index,
                                                          int32_t delta) const
{
  if ((dir != CellDir::h && dir != CellDir::v) || delta <= 0 || route.cells.size() < 2 ||
      !(route.cells.front() == route.start) || !(route.cells.back() == route.goal))
    return std::nullopt;
  const CellDir across = dir == CellDir::h ? CellDir::v : CellDir::h;
  // On a line of neither end, crossing the line out of the start costs
  // the same as the links beside it: no cheaper way across to compare with.
  if (route.start.get(across) == route.goal.get(across))
    return std::nullopt;
  const int64_t a = route.start.get(dir);
  const int64_t b = route.goal.get(dir);
  // Cheap tests first: the ends on either side of the lines, the route
  // through the line out of its start.
  if (!((a < int64_t{index} - 1 && b > index) || (a > index && b < int64_t{index} - 1)))
    return std::nullopt;
  const LineMove& move = line_move(dir, index, delta);
  if (!move.splits_cleanly || move.doubled < 0 || a == move.doubled || b == move.doubled)
    return std::nullopt;
  const int64_t line = move.doubled;
  if ((a < line) == (b < line))
    return std::nullopt;
  // One run of cells on the line, entered from the start's side and left
  // to the goal's, through the line out of the start.
  Crossing crossing;
  size_t first = route.cells.size();
  size_t last = 0;
  for (size_t i = 0; i < route.cells.size(); ++i) {
    const CellPos& c = route.cells[i];
    const int64_t at = c.get(dir);
    if (at == line) {
      if (first < route.cells.size() && last + 1 != i)
        return std::nullopt;
      first = std::min(first, i);
      last = i;
      if (c.get(across) == route.start.get(across))
        crossing.turn = i;
      continue;
    }
    const bool start_side = (at < line) == (a < line);
    if (start_side != (first == route.cells.size()))
      return std::nullopt;
  }
  if (first == route.cells.size() || crossing.turn < first || crossing.turn > last)
    return std::nullopt;
  crossing.line = line;
  crossing.start_before = a < line;
  if (!still_holds(route))
    return std::nullopt;
  return crossing;
}

std::shared_ptr<ClsRoute> ClsRouter::crossed_route(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta,
                                                   const Crossing& crossing) const
{
  auto moved = std::make_shared<ClsRoute>(route);
  const int64_t line = crossing.line;
  // Off the line every cell goes where the lines take it; on it, the cells
  // up to the turn lie on the copy on the start's side, those after on the
  // other, and the route crosses between them at the turn.
  const auto shift = [dir, index, delta](CellPos& p) {
    if (p.get(dir) >= index)
      p.set(dir, p.get(dir) + delta);
  };
  const int64_t before_copy = line;
  const int64_t beyond_copy = line + delta;
  const int64_t start_copy = crossing.start_before ? before_copy : beyond_copy;
  const int64_t goal_copy = crossing.start_before ? beyond_copy : before_copy;
  moved->cells.clear();
  moved->cells.reserve(route.cells.size() + 1);
  for (size_t i = 0; i < route.cells.size(); ++i) {
    CellPos c = route.cells[i];
    if (c.get(dir) != line) {
      shift(c);
      moved->cells.push_back(c);
      continue;
    }
    c.set(dir, static_cast<int32_t>(i <= crossing.turn ? start_copy : goal_copy));
    moved->cells.push_back(c);
    if (i == crossing.turn) {
      c.set(dir, static_cast<int32_t>(goal_copy));
      moved->cells.push_back(c);
    }
  }
  shift(moved->start);
  shift(moved->goal);
  stretch_read(*moved, dir, index, delta);
  return moved;
}

void ClsRouter::stretch_read(ClsRoute& route, CellDir dir, int32_t index, int32_t delta) const
{
  // What the search read spans the line: it spans the lines opened as
  // well.
  CellRange& read = route.searched;
  if (read.start.get(dir) > index)
    read.start.set(dir, read.start.get(dir) + delta);
  if (read.end.get(dir) >= index - 1)
    read.end.set(dir, read.end.get(dir) + delta);
  // A search afterwards reads what this one did, but may go on to nodes
  // of the route's cost, or above it by as much as a crossing of the lines
  // adds (a link of the line out of the start, a fifth of the others along
  // a column, half along a row), and read their links. No link off the
  // lines of both ends weighs less than a fifth: one node line further on
  // every side, and one more for each fifth a crossing adds.
  const int lines = dir == CellDir::v ? 2 : 3;
  for (int k = 0; k < lines; ++k)
    read = {{node_line_past(CellDir::h, read.start.x, -1), node_line_past(CellDir::v, read.start.y, -1)},
            {node_line_past(CellDir::h, read.end.x, 1), node_line_past(CellDir::v, read.end.y, 1)}};
  // Which terminals its search would weigh is not known: any freed among
  // what it read counts.
  route.bumped.clear();
  route.bumped_all = true;
  route.graph_router = m_serial;
  route.graph_stamp = get_graph_stamp();
}

const std::vector<int32_t>& ClsRouter::terminal_lines(CellDir dir) const
{
  if (m_terminal_lines_at != get_graph_stamp() || m_terminal_lines_of != m_serial) {
    for (auto& lines : m_terminal_lines)
      lines.clear();
    m_term_counts->foreach([this](int32_t x, int32_t y, const TermCounts::Value&) {
      m_terminal_lines[0].push_back(x);
      m_terminal_lines[1].push_back(y);
      return true;
    });
    for (auto& lines : m_terminal_lines) {
      std::sort(lines.begin(), lines.end());
      lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    }
    m_terminal_lines_at = get_graph_stamp();
    m_terminal_lines_of = m_serial;
  }
  return m_terminal_lines[dir == CellDir::h ? 0 : 1];
}

int32_t ClsRouter::node_line_past(CellDir dir, int32_t c, int step) const
{
  // Node lines are the terminal lines and those next to them.
  const std::vector<int32_t>& lines = terminal_lines(dir);
  if (step > 0) {
    const auto it = std::lower_bound(lines.begin(), lines.end(), c);
    if (it == lines.end())
      return c;
    return int64_t{*it} >= int64_t{c} + 2 ? *it - 1 : std::min(c + 1, int32_t{CellPos::MAX});
  }
  auto it = std::upper_bound(lines.begin(), lines.end(), c);
  if (it == lines.begin())
    return c;
  --it;
  return int64_t{*it} <= int64_t{c} - 2 ? *it + 1 : std::max(c - 1, 0);
}

std::shared_ptr<ClsRoute> ClsRouter::moved_route(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta,
                                                 int32_t by) const
{
  auto moved = std::make_shared<ClsRoute>(route);
  const auto move = [dir, by](CellPos& p) { p.set(dir, p.get(dir) + by); };
  move(moved->start);
  move(moved->goal);
  for (CellPos& c : moved->cells)
    move(c);
  if (!read_before_or_beyond(route, dir, index, delta)) {
    // Searched across lines opened, its cells on one side.
    stretch_read(*moved, dir, index, delta);
    return moved;
  }
  for (CellPos& c : moved->bumped)
    move(c);
  move(moved->searched.start);
  move(moved->searched.end);
  moved->graph_router = m_serial;
  moved->graph_stamp = get_graph_stamp();
  return moved;
}

} // namespace velkaro
