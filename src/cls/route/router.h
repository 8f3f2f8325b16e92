#pragma once
// ClsRouter: the route graph of a class diagram and its cheapest-route
// search.
//
// The router is a cell map of route nodes (the node map). Each cell a
// connector may end on is registered as a terminal, as often as it is
// registered. The generator cells are every terminal cell, once per
// registration, and, for every two registrations at cells A and B in
// different rows and columns, the corner cells (A.x, B.y) and (B.x, A.y),
// once per such pair. Every cell of the 3 by 3 block around a generator cell
// holds a node whose `references` counts how many (generator, offset) pairs
// land on it; every node links to the nearest node in each of the four
// directions on its row or column, however far, and links are symmetric.
// Registering and unregistering keep this exactly, in any order of calls.
//
// Cost: registering links only the nodes it creates (their reverse links
// bring the old ones up to date); unregistering relinks only the surviving
// neighbours of the nodes it drops. Either costs what the registration's
// blocks touch, and a registration followed by its unregistration leaves
// the graph exactly as it was. The corners of a registration are counted
// per cell (terminals sharing a column give one corner on pos's row), so it
// looks up a block per column and per row of the terminals, not per
// terminal.
//
// The search stops when the goal leaves the queue: weights are positive, so
// the goal's cost and the predecessors back to the start are final then,
// and the route is the one a search over the whole graph would trace. The
// queue holds one bucket per distance (weights lie between 1 and 100, so
// 128 circular buckets never mix two distances) and takes entries out by
// distance, first in first out among equal ones, at constant cost (a bit
// per bucket lets the walk over distances jump over empty buckets). A
// search's fields of each node (distance, predecessor) lie in the node for
// the router's own search (new_shortest_route()), within the node's cache
// line, and in a search state of its own, under the node's number, for a
// search on another thread (numbers stay dense: a dropped node's number
// goes to the next node made). The fields are reset lazily: each carries
// the number of the search it belongs to, and a search resets a node's
// fields when it first meets it, so a search costs the nodes it meets
// alone. Several searches of one graph thus run at once, each on its own
// state, writing nothing of the graph: shortest_routes() shares those of
// many connectors out between threads (on one, it searches as the router's
// own search does, in the nodes).
//
// Routes found again. A search reads, of the node at a cell, whether there
// is one, its terminal flag and the cells its links lead to (the weights
// follow from those); every change of these is logged with the cell and
// what the cell looked like before (once per cell and operation: a line
// operation moves every registration beyond the line one at a time). A
// route keeps the rectangle of cells its search read (the nodes it
// expanded, the nodes they link to, both ends) and the log position it was
// searched at; shortest_route() hands it back as long as every cell of that
// rectangle logged since looks now as it did then (a class removed and
// another pasted in its place, a row opened and removed again, leave the
// cells as they were): the search would read the same graph in the same
// order and find the same cells. The cells that look otherwise since a log
// position are worked out once (a walk of the log since then) and kept
// until the graph changes again, so a route costs a look at those. A cell
// that only stopped being a terminal (a class removed where other classes
// keep its node) changes a search only where the search tried to enter it
// below the cost of the route: the route names those cells (bumped; a few
// dozen at most, beyond which any terminal it read counts, so that what
// the routes keep grows with their number alone), and the others' freeing
// leaves it found. The log
// keeps the latest LOG_LIMIT changes at most and half of them at least
// (full, it drops the older half); a route older than the log is searched
// again, and routes handed out again or put back by an undo are renewed
// (renewed()) so that they do not grow older than it. Before the first search of a graph (a diagram's cells
// registered as it opens) nothing is kept: no route could read it.
//
// Rows and columns: the router replaces the line operations of the cell map
// whole (the callbacks handed to them are ignored). The node map is never
// shifted; one registration per terminal cell beyond the line moves, and
// the nodes follow the registrations. insert_lines() and remove_lines()
// move the graph one line after the other in one operation: each cell is
// logged once, however many of the lines change it, so that a block of
// lines fills the log about as one line does, and the routes it leaves as
// they were still hold afterwards.
//
// Positions: a registration must lie in 0..CellPos::MAX on both axes. The
// router refuses any other with a warning; a line operation that would move
// a registration out of the grid drops it.
//
// Node pointers handed out (get_nearest_node(), find_node()) stay valid until
// the next registration, unregistration or line operation. The node map is
// the router's: nodes stored or removed through the cell map's own set() and
// remove() would break the links and the search's bookkeeping.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cls/route/route.h"
#include "cls/route/route_node.h"
#include "common/cell_pos.h"
#include "common/directions.h"
#include "model/cells.h"

namespace velkaro {

class ClsRoute;

class ClsRouter : public ModelCells<ClsRouteNode> {
public:
  using PosFunc = std::function<void(const CellPos& pos)>;
  using TermCounts = ModelCells<int32_t>;

  // The weight of a link before a search makes the lines out of its ends
  // cheaper, and the factors it applies along them.
  static constexpr int32_t BASE_WEIGHT = 100;
  static constexpr double VERTICAL_LINE_FACTOR = 0.2;
  static constexpr double HORIZONTAL_LINE_FACTOR = 0.5;
  static constexpr int32_t UNREACHED = 2147483647;
  // The changes the log keeps at most.
  static constexpr size_t LOG_LIMIT = 1 << 16;

  static std::shared_ptr<ClsRouter> create() { return std::make_shared<ClsRouter>(); }

  ClsRouter();

  // --- The graph.

  // Registers one terminal at pos; false (with a warning, nothing changed)
  // for a position outside the grid, else true.
  bool add_terminatable_node(const CellPos& pos);
  // Removes one registration at pos; true, also when pos is no terminal.
  bool rm_terminatable_node(const CellPos& pos);
  // How many times pos is registered; 0 for no terminal.
  int32_t get_term_count(const CellPos& pos) const;
  // Every terminal cell with its count (rows ascending, columns ascending).
  const TermCounts& get_term_counts() const { return *m_term_counts; }

  // The node at (x, y), or null; as get() without a counted reference.
  ClsRouteNode* find_node(int32_t x, int32_t y) const;
  ClsRouteNode* find_node(const CellPos& pos) const { return find_node(pos.x, pos.y); }

  // The nearest referenced node strictly beyond pos in dir on pos's column
  // (up, down) or row (left, right); null when there is none.
  ClsRouteNode* get_nearest_node(const CellPos& pos, MovingDir dir) const;
  // Links node to its nearest node in dir, and that node back to it.
  void link_nearest(ClsRouteNode& node, MovingDir dir);
  // Links every node of the set in up, down, left and right.
  void update_link_nodes(const std::vector<ClsRouteNode*>& nodes);
  // Calls fn for the corner cells of pos with every other terminal cell
  // (once per registration of that cell), terminals in map order, for each
  // (t.x, pos.y) then (pos.x, t.y). Terminals on pos's row or column give
  // none.
  void foreach_term_cross_pos(const CellPos& pos, const PosFunc& fn) const;
  // Calls fn for the cells of the 3 by 3 block around pos that lie in the
  // grid, row by row from the top left.
  static void foreach_neighbor_9_nodes(const CellPos& pos, const PosFunc& fn);

  // Moves one registration of every terminal cell whose coordinate on the
  // axis of dir (x for h, y for v) is at least index by count cells. A move
  // by one line of terminals registered once each moves the nodes beyond
  // the line with their links, and registers again only the terminals next
  // to the line: the graph it leaves is the one the registrations give.
  void shift_node_at(CellDir dir, int32_t index, int32_t count);
  // Unregisters once every terminal cell whose coordinate on the axis of dir
  // lies in index .. index + count - 1.
  void rm_terminatable_node_at(CellDir dir, int32_t index, int32_t count);

  // The line operation of one line of dir at index (insert_line(),
  // remove_line() with a count of 1) count times over, as one operation.
  void insert_lines(CellDir dir, int32_t index, int32_t count);
  void remove_lines(CellDir dir, int32_t index, int32_t count);
  void insert_row(int32_t index, int32_t count, const CellFunc& moved) override;
  void insert_col(int32_t index, int32_t count, const CellFunc& moved) override;
  void remove_row(int32_t index, int32_t count, const CellFunc& removed,
                  const CellFunc& moved) override;
  void remove_col(int32_t index, int32_t count, const CellFunc& removed,
                  const CellFunc& moved) override;
  // Drops every node and every registration.
  void clear() override;

  // --- The search (router_search.cpp).

  // The cheapest route from start to goal over the graph: the cells of its
  // nodes from start to goal. The cost of a link is the weight of the node
  // it leaves in its direction: BASE_WEIGHT, made cheaper along the straight
  // lines out of both ends (set_recommended_path_weight()). Terminals other
  // than the goal are never entered. Among equally cheap routes the first
  // found wins: directions are tried up, down, left, right, and nodes of
  // equal distance leave the queue in the order they entered it.
  //
  // The route is empty when either end lies outside the grid (start and
  // goal then stay (0, 0)), or when no node lies at the start or at the
  // goal cell; it is the goal cell alone when the goal cannot be reached or
  // equals the start.
  std::shared_ptr<ClsRoute> new_shortest_route(const CellPos& start, const CellPos& goal);
  // The route new_shortest_route(start, goal) gives: earlier itself when it
  // is this router's route for start and goal and the search would still
  // find it, else a new search. The graph searched is the same as long as
  // its stamp is, and so is the route: each pair of cells is searched once
  // while the graph stays as it is, and later calls for the same cells are
  // handed that route (the connectors between two classes routed again one
  // after the other share one search).
  std::shared_ptr<const ClsRoute> shortest_route(const CellPos& start, const CellPos& goal,
                                                 const std::shared_ptr<const ClsRoute>& earlier);
  // Whether a search for route's cells now would read the graph as route's
  // search did (so find the same route).
  bool still_holds(const ClsRoute& route) const;
  // route, or, when it still holds and more than a quarter of LOG_LIMIT
  // changes came since its stamp, a copy of it stamped now (the changes
  // since its stamp left what it read as it was, or freed terminals it
  // does not name): a route that keeps holding, renewed each time it is
  // handed out or an undo puts it back, never grows older than the log
  // (which always keeps the latest half of LOG_LIMIT) while fewer changes
  // than a quarter of it come between, and one is copied once in a quarter
  // of the log at most.
  std::shared_ptr<const ClsRoute> renewed(const std::shared_ptr<const ClsRoute>& route) const;
  // How many changes the graph has seen.
  uint64_t get_graph_stamp() const { return m_log_base + m_log.size(); }

  // Rows and columns opened or removed beside a route. Opening line index
  // of dir (delta 1), or removing it once no terminal is left on it (delta
  // -1), leaves the graph two lines or more before the line as it was, and
  // the graph beyond the line (from index + 1 on when opening, index + 2 when
  // removing) moved by delta with everything on it: nodes, references,
  // terminals and links. A search that read only one of those parts would
  // read the same there afterwards, moved or not. So do delta lines opened
  // at index one after the other (from index + 1 on), and -delta lines
  // removed at index one after the other (from index + 1 - delta on).
  //
  // Lines opened where a node line stands that terminals on both sides of
  // it reach part it in two, one before the lines and one beyond: the graph
  // is the one before with such lines doubled (the nodes of a node line are
  // those of every other, the graph being the product of its node rows and
  // columns), and every weight stays where the lines take it (a doubled
  // line holds no end). A path of the graph afterwards is one of the graph
  // before, lengthened by a link for each time it crosses from one copy of
  // a doubled line to the other, and the search takes equally cheap nodes
  // in an order that follows from their costs, the directions of the links
  // and the order of the lines, all of which the opening keeps. So:
  // - a route whose cells and ends all lie two lines or more before the
  //   line (from index + 1 on beyond it) costs what it did while every other
  //   costs as much or more: it is the one a search finds afterwards, moved
  //   with its cells, whatever its search read across the line, as long as
  //   no doubled line holds a terminal;
  // - where one line is doubled, a route whose ends lie on either side of
  //   it, off the line out of each other, and which crosses it once, on the
  //   line out of its start (crossing_of()), costs a link more: crossing
  //   there costs the least a way across can (a fifth of the links beside
  //   it along a column, half along a row), so it is the cheapest route
  //   afterwards, and every other as cheap crosses there too, so that the
  //   order of equally cheap ones is the one before: it is the one a
  //   search finds, the copy of the line after its turn on the goal's side
  //   (crossed_route()).
  // What such a route's search would read afterwards lies in what it read,
  // stretched over the lines, and two node lines further on every side
  // (three for columns: it may go on to nodes of the route's cost, or above
  // it by what the crossing adds, a few links of the lines out of the ends
  // further); which freed terminals would change it is not known, so any
  // among what it read counts (bumped_all).
  // (Both need every terminal the operation moves registered once: the
  // operation moves one registration of a cell.)
  // How far the route moves with the line operation, asked before it: 0
  // when what the search read, or for lines opened where the graph parts
  // cleanly the route's cells and ends, lie before the line, delta when they
  // lie beyond; nothing when the route no longer holds (still_holds()) or it
  // reaches the line or the edge of the grid.
  std::optional<int32_t> route_moves_by(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta) const;
  // After the line operation of delta lines at index: route moved by `by`
  // along dir, as a search on the graph as it is now would find it
  // (route_moves_by() told so), with what its search would read.
  std::shared_ptr<ClsRoute> moved_route(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta,
                                        int32_t by) const;
  // Where a route crosses the one line lines opened double, asked before
  // the opening: the doubled line and the index in route.cells of its cell
  // on the line out of the start (where it turns to the other copy).
  using Crossing = ClsRouteCrossing;
  // Nothing unless the route holds and crosses as the rule above says.
  std::optional<Crossing> crossing_of(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta) const;
  // After the opening: the route crossing_of() told, as a search on the
  // graph as it is now would find it.
  std::shared_ptr<ClsRoute> crossed_route(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta,
                                          const Crossing& crossing) const;
  // How many searches the routers of this process have made, in all its
  // life: what routing costs, for the tests.
  static uint64_t get_searches();
  // How many terminal rows and columns corner_generators() has read for
  // the routers of this process, in all its life: what registering and
  // removing terminals costs, for the tests.
  static uint64_t get_corner_lines_read();
  // How many nodes' search fields the router keeps, between calls, for the
  // searches of shortest_routes() on other threads: none, since each call
  // gives them up when done (what it keeps for the graph's own search lies
  // in the nodes).
  size_t get_helper_fields_kept() const;
  // The room (buckets) of the set of cells the latest operation logged,
  // which the next one empties: for the tests.
  size_t get_edited_room() const { return m_edited.bucket_count(); }
  // Gives every node the reset search fields: weights BASE_WEIGHT, dist
  // UNREACHED, no pred. No node is visited: the fields of every node read
  // so until a search meets the node.
  void init_node() { init_node(m_main); }
  // A node's search fields as the latest new_shortest_route() left them.
  int32_t dist_of(const ClsRouteNode& node) const { return m_main.mark_of(node).dist; }
  // The cost of leaving node through its link in d: BASE_WEIGHT, made
  // cheaper along the lines set_recommended_path_weight() set; BASE_WEIGHT
  // without a link.
  int32_t weight_of(const ClsRouteNode& node, MovingDir d) const
  {
    return node.link(d) ? m_main.line_weight(node.pos, d) : BASE_WEIGHT;
  }
  const ClsRouteNode* pred_of(const ClsRouteNode& node) const { return m_main.mark_of(node).pred; }
  // Makes the lines out of the start cell, then out of the goal cell (when
  // a node stands there), cheaper in up, down, left, right: the weight in
  // d of every node from the end on along its links in d, if it has a link
  // in d, is multiplied by 0.2 vertically, 0.5 horizontally, truncated
  // toward zero. The nodes are not visited: a node on such a line lies on
  // the end's column (row) on the side of d, so the weight follows from its
  // cell (weight_of()).
  void set_recommended_path_weight(const CellPos& start, const CellPos& goal)
  {
    set_recommended_path_weight(m_main, start, goal);
  }
  // Fills route with the cells from the goal back along pred, front first.
  void trace_pred(ClsRoute& route, const CellPos& goal) const { trace_pred(m_main, route, goal); }

  // The routes shortest_route() gives for many pairs of cells at once: those
  // that must be searched again are searched on several threads, each on a
  // state of its own, so the answer is the same as one call after the other.
  // Where one thread does it all, its searches are the router's own: their
  // fields read back (dist_of(), pred_of()) as the last one left them.
  struct RouteAsked {
    CellPos start;
    CellPos goal;
    std::shared_ptr<const ClsRoute> earlier;
  };
  std::vector<std::shared_ptr<const ClsRoute>> shortest_routes(const std::vector<RouteAsked>& asked);

private:
  // The cells of a generator's 3 by 3 block that lie in the grid, row by
  // row from the top left, with the node of each (null where none is).
  struct Block {
    std::array<CellPos, 9> cells;
    std::array<ClsRouteNode*, 9> nodes;
    int count = 0;
  };
  // Three row lookups, each followed by a walk along the row, instead of a
  // lookup per cell.
  void find_block(const CellPos& generator, Block& block) const;
  // foreach_term_cross_pos() without a function object per call.
  template <class Fn>
  void for_each_corner(const CellPos& pos, Fn&& fn) const
  {
    for (const auto& [y, row] : m_term_counts->get_rows())
      for (const auto& [x, count] : row) {
        if (x == pos.x || y == pos.y)
          continue; // pos itself, or a terminal on its row or column
        for (int32_t i = 0; i < *count; ++i) {
          fn(CellPos{x, pos.y});
          fn(CellPos{pos.x, y});
        }
      }
  }
  // The corner cells of pos with every other terminal as
  // foreach_term_cross_pos() calls them, each distinct cell once with the
  // number of times it comes.
  std::vector<std::pair<CellPos, int32_t>> corner_generators(const CellPos& pos) const;
  // Creates the nodes a generator's block lacks and references each cell of
  // the block times times.
  void reference_block(const CellPos& generator, int32_t times, std::vector<ClsRouteNode*>& created);
  // Terminal cells whose coordinate on the axis lies in first .. last.
  std::vector<CellPos> terminals_on(CellDir dir, int64_t first, int64_t last) const;
  // Moves every node and terminal count at or beyond index on dir's axis by
  // count (1 or -1), links kept, logging each cell that looks otherwise
  // after; false, with nothing changed, unless every terminal at index - 1
  // or beyond is registered once, lies beyond the lines next to the line
  // (index - 1 .. index, and index + 1 when removing) and two lines or more
  // from the grid's far edge: then no block reaches the line and the
  // nodes beyond it move as the registrations do.
  bool shift_node_map(CellDir dir, int32_t index, int32_t count);
  // What a line operation of delta lines of dir at index does to the
  // graph: whether every terminal it moves is registered once (the graph
  // beyond the line then moves whole), and, for lines opened, whether the
  // graph afterwards is the one before with some node lines doubled, none
  // holding a terminal, and the order of the lines kept. Worked out once
  // for the graph as it is and one operation, however many routes ask.
  struct LineMove {
    bool singly = false;
    bool splits_cleanly = false;
    // Where it splits cleanly, the one node line it doubles; -1 for none or
    // several.
    int64_t doubled = -1;
  };
  LineMove line_move(CellDir dir, int32_t index, int32_t delta) const;
  mutable std::array<uint64_t, 5> m_line_move_key{};
  mutable LineMove m_line_move;
  // 0 when route's cells lie two lines or more before line index of dir,
  // delta when they lie beyond it; nothing when they reach it.
  static std::optional<int32_t> side_of_cells(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta);
  // Whether what route's search read lies two lines or more before line
  // index of dir, or beyond the lines the operation of delta lines changes.
  static bool read_before_or_beyond(const ClsRoute& route, CellDir dir, int32_t index, int32_t delta);
  // For a route searched across lines opened and moved or crossed with
  // them, now that they are: what its search read stretched over them and
  // two node lines wider every way, any freed terminal there counting, at
  // the graph as it is.
  void stretch_read(ClsRoute& route, CellDir dir, int32_t index, int32_t delta) const;
  // The node line of dir's axis next past c in step's way (1 or -1), c
  // when there is none.
  int32_t node_line_past(CellDir dir, int32_t c, int step) const;
  // The coordinates on dir's axis (x for h, y for v) of the terminal
  // cells, ascending, once each; worked out once for the graph as it is.
  const std::vector<int32_t>& terminal_lines(CellDir dir) const;
  mutable std::array<std::vector<int32_t>, 2> m_terminal_lines;
  mutable uint64_t m_terminal_lines_at = UINT64_MAX;
  mutable uint64_t m_terminal_lines_of = 0;
  // What a search can read of the node at a cell: whether there is one,
  // its terminal flag and the cells its links lead to ((-1, -1): none).
  struct NodeLook {
    bool exists = false;
    bool is_terminal = false;
    std::array<CellPos, 4> links{CellPos{-1, -1}, CellPos{-1, -1}, CellPos{-1, -1}, CellPos{-1, -1}};
    bool operator==(const NodeLook&) const = default;
  };
  struct Change {
    CellPos cell;
    NodeLook before;
  };
  static NodeLook look_of(const ClsRouteNode& node);
  NodeLook look_at(const CellPos& cell) const;
  // Logs a change a search could read at cell, which looked as before
  // (the node there, null for none), unless the operation under way logged
  // the cell already; moves the stamp on alone while no route of this graph
  // exists.
  void log_change(const CellPos& cell, const ClsRouteNode* before);
  // A cell that looks otherwise now than at some log position; freed: it
  // only stopped being a terminal (its node and links are as they were).
  struct Changed {
    CellPos cell;
    bool freed = false;
  };
  // The cells that look otherwise now than at the log position stamp (at
  // least m_log_base).
  const std::vector<Changed>& changed_since(uint64_t stamp) const;
  // Whether route's stamp is one the log still answers for; its cells
  // looking otherwise since then are changed_since(route.graph_stamp).
  bool log_covers(const ClsRoute& route) const;
  // still_holds() given the cells that look otherwise since the route's
  // stamp: reads nothing the router keeps, so that threads may ask at once.
  static bool holds_despite(const ClsRoute& route, const std::vector<Changed>& changed);
  // Open while a public operation changes the graph (nested ones share the
  // outermost).
  class Edit {
  public:
    explicit Edit(ClsRouter& router);
    ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

  private:
    ClsRouter& m_router;
  };
  // Sets node's link in dir, logging the change.
  void relink(ClsRouteNode& node, MovingDir dir, ClsRouteNode* to);
  void set_terminal(ClsRouteNode& node, bool value);

  std::shared_ptr<TermCounts> m_term_counts;
  // The registrations of each row (by y) and each column (by x) that holds
  // a terminal, added up: corner_generators() reads these, not every
  // terminal, for each terminal registered or removed.
  std::map<int32_t, int32_t> m_term_row_sums;
  std::map<int32_t, int32_t> m_term_col_sums;
  // by more registrations at pos in the sums (fewer when negative; a sum
  // that comes to 0 leaves).
  void add_term_sums(const CellPos& pos, int32_t by);
  // The sums made again from the terminals (after they moved with a line).
  void sum_terms();
  // The queue of the search: one bucket per distance, kept circularly.
  // Every distance waiting lies within BASE_WEIGHT above the one being
  // taken out (weights are positive and never above BASE_WEIGHT), so the
  // buckets never mix two distances; a bucket is filled in the order its
  // entries come. Entries thus leave by distance, and first in first out
  // among equal ones.
  static constexpr int32_t SEARCH_BUCKETS = 128;
  static_assert(SEARCH_BUCKETS > BASE_WEIGHT);
  using NodeMark = ClsSearchMark;
  // What one search writes, kept from search to search with its room: the
  // search fields of the nodes (in the nodes themselves for the router's
  // own search, by their numbers for the others, those only for the length
  // of one shortest_routes()), the queue, and the ends with the weights
  // along their lines. Searches on different states may
  // run at once as long as at most one keeps its fields in the nodes and
  // none other runs beside that one; the graph only is shared, and read.
  struct SearchState {
    explicit SearchState(bool in_nodes = false) : in_nodes(in_nodes) {}
    // The fields lie in the nodes (ClsRouteNode::m_mark), not in marks.
    bool in_nodes;
    // The number of the latest search (init_node()); no node's fields
    // belong to search 0.
    uint32_t search = 1;
    std::vector<NodeMark> marks;
    // The ends of set_recommended_path_weight() (those without a node count
    // for nothing) and, by direction, the weight of a link on the lines of
    // neither end, of the start's, of the goal's, of both.
    std::array<CellPos, 2> ends{};
    std::array<bool, 2> has_end{};
    std::array<std::array<int32_t, 4>, 4> line_weights{};
    std::array<std::vector<ClsRouteNode*>, SEARCH_BUCKETS> buckets;

    // The weight in d of a node at p that has a link in d.
    int32_t line_weight(const CellPos& p, MovingDir d) const;
    // The node's search fields, reset when they belong to an earlier search.
    NodeMark mark_of(const ClsRouteNode& node) const
    {
      const NodeMark* mark = in_nodes ? &node.m_mark : node.m_number < marks.size() ? &marks[node.m_number] : nullptr;
      return mark && mark->search == search ? *mark : NodeMark{};
    }
  };
  void init_node(SearchState& state) const;
  void set_recommended_path_weight(SearchState& state, const CellPos& start, const CellPos& goal) const;
  void trace_pred(const SearchState& state, ClsRoute& route, const CellPos& goal) const;
  // new_shortest_route() on state, which nothing else uses meanwhile.
  std::shared_ptr<ClsRoute> search_route(SearchState& state, const CellPos& start, const CellPos& goal) const;
  // The search itself, from the node s at route's start to the node g at
  // its goal, its fields where marks (a function of a node giving its
  // fields) puts them.
  template <class Marks>
  void run_search(SearchState& state, const Marks& marks, ClsRouteNode* s, ClsRouteNode* g, ClsRoute& route) const;
  // The terminals a search weighs at most (note_bumped()): one that meets
  // more counts every terminal it read as bumped.
  static constexpr size_t TERMINALS_WEIGHED = 2 * ClsRoute::BUMPED_NAMED;
  // route.bumped from the terminals the search on state met: met and the
  // chain of their predecessor fields, each with the cheapest cost it was
  // met at as its distance; the goal's cost given (UNREACHED when the
  // search did not reach it). Gives the terminals their null predecessor
  // back. Names none when route.bumped_all is set already.
  template <class Marks>
  void note_bumped(SearchState& state, const Marks& marks, ClsRoute& route, int32_t goal_dist, ClsRouteNode* met) const;
  // The states of the searches: that of new_shortest_route() (and of what
  // reads its fields), in the nodes, which shortest_routes() takes when it
  // searches on the calling thread alone, and those of its threads, which
  // never write the nodes (the threads read them all the while).
  SearchState m_main{true};
  std::vector<std::unique_ptr<SearchState>> m_helpers;
  // The number of the next node made, and those of nodes dropped, which
  // the next ones take, so that the numbers stay below the count of nodes
  // there ever were at once.
  uint32_t m_next_number = 0;
  std::vector<uint32_t> m_free_numbers;
  uint32_t take_number();
  // This graph among every router's (a cleared graph counts as a new one).
  uint64_t m_serial;
  // The latest changes, oldest first; the first is change number m_log_base.
  std::vector<Change> m_log;
  uint64_t m_log_base = 0;
  // A route of this graph exists (a search ran since it was made or
  // cleared): only then does anyone read the log.
  bool m_routed = false;
  // Operations under way, and the cells the outermost has logged.
  int m_edits = 0;
  std::unordered_set<uint64_t> m_edited;
  // The routes shortest_route() searched on the graph as it is, by their
  // ends; for the graph of m_found_serial at m_found_stamp, else stale.
  std::map<std::array<int32_t, 4>, std::shared_ptr<ClsRoute>> m_found;
  uint64_t m_found_serial = 0;
  uint64_t m_found_stamp = 0;
  // changed_since() by log position, for the graph at m_changed_at.
  mutable uint64_t m_changed_at = 0;
  mutable std::unordered_map<uint64_t, std::vector<Changed>> m_changed;
};

} // namespace velkaro
