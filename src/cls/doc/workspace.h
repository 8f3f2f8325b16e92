#pragma once
// ClsWorkspace: the document of the class-diagram editor. Its cells hold
// class boxes and free texts at their anchor cells (ClsElementCells); the
// workspace also owns what connects them: the route graph (router), the
// set of every segment (layouter), the fixed connectors in order and the
// connector being drawn (the floating connector). Every edit the class
// modes make goes through the operations below, so that cells, route graph,
// connectors, segment layout, the undo record and "signal-updated" change
// together. Made by ModelWorkspace::create<ClsWorkspace>().
//
// Terminals. A cell is a terminal of the route graph, registered once, when
// a class or a text was added there, when a paste or a load put an element
// there: every cell holding an element is one, however it came to hold it.
// A cell stops being one when it no longer holds an element, whichever
// operation emptied it. The floating connector registers the cell it ends
// at once more while it exists.
//
// Connectors. Each fixed connector's route is searched from its start to
// its end cell; one with an end nowhere ((-1, -1)) or at a cell without a
// route node has no segments. Every segment of the fixed connectors and of
// the routed floating connector is in the layouter, in the order of the
// connector set (the floating connector's last), which makes every layout
// independent of the order the segments came in. A connector routed again
// (the floating one at every move) leaves what ran beside its old
// segments to be laid out again without them; the connectors ending at a
// cell are linked to the element there, however it came or went, as
// reading the document links them.
//
// Drawn connectors stay drawn. No edit leaves a connector joining two
// elements drawn nowhere (is_drawn()) that it added, or that was drawn
// before it: when a record closes so, the open step fails, naming the
// connector (record_closing(), fail_step()), and the controller takes the
// edit back whole. A column closed between two joined classes, a class or
// a text walling a joined class in, a connector drawn from a walled-in
// class are refused so. (A connector whose free text was emptied and left
// waits at the empty cell for an element, as it does read from its file.)
//
// Undo. The open record is a ClsWorkspaceDiff (new_diff()); operations
// record into it, through the base's write_record() like every kind, only
// when it is one, so undo, redo and loading record nothing. Besides the
// elements, lines and connectors each operation records, the workspace
// notes, when a record opens and closes (record_opened(),
// record_closing()), which
// connectors, routes, segment positions and terminals the action changed;
// patch() then gives back exactly the state the record leads to, routes and
// positions included. Since every connector's state comes from the record
// (or stays as it was), patch() applies the elements and lines without
// routing or spreading anything: an undo costs what the cells and lines
// cost, not a routing of the connectors. The notes cost a walk of the
// connectors when a record opens and closes. A chain
// removed by a class operation is recorded element by element; patch()
// removes a whole chain (with its connectors) only when the record names
// every element of it, and puts a text that left a chain alone back into
// its place there.
//
// Lines. Inserting or removing a row or column moves classes, terminals,
// connector ends and the grid together, then routes every connector again
// and lays everything out, labels included. Where a connector's search
// read only the graph before the line, or only the graph beyond it, or,
// for lines opened where the route graph parts cleanly, its route keeps
// off the line, the search would find the same route again, moved with
// the line (ClsRouter::route_moves_by()): its segments move with their
// cells, where they were spread. A route that crosses the one node line
// lines opened double, on the line out of its start, is taken across them
// (ClsRouter::crossing_of()); only the other connectors are searched
// again. Undo puts back the routes a record kept, renewed in the router's
// log (ClsRouter::renewed()), so that they hold through any number of
// edits undone. What was spread beside those, and the lines laid out
// again where elements left, are laid out again; every other group is
// where laying everything out would put it. A line operation that would
// push an element, a terminal or a connector end out of the grid is
// refused with nothing changed.
//
// Size. No edit makes the document cover more cells than its reader takes
// (ModelElementCells::MAX_COVER): one whose record closes so (a class, a
// text or a paste put down at the bound) fails its step (record_closing()),
// and the controller takes it back whole. The editor's copies cover one
// cell each; a file may hold texts that cover millions.
//
// The yank buffer is the process's one ClsYankBuffer, shared by every class
// workspace.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "cls/doc/connector_state.h"
#include "cls/doc/connectors.h"
#include "cls/doc/workspace_diff.h"
#include "cls/route/route.h"
#include "common/cell_pos.h"
#include "common/cell_range.h"
#include "model/workspace.h"

namespace velkaro {

class ClsAbstractConnectorElement;
class ClsClassElement;
class ClsRoute;
class ClsRouter;
class ClsSegment;
class ClsSegmentLayouter;
class ModelTextElement;

// A line edit: delta lines of dir opened at index (delta > 0), or -delta
// closed from index on (delta < 0).
struct ClsLineShift {
  CellDir dir = CellDir::h;
  int32_t index = 0;
  int32_t delta = 0;
  // Coordinate c lies on a closed line.
  bool closes(int32_t c) const { return delta < 0 && c >= index && int64_t{c} < int64_t{index} - delta; }
  // Where p goes: beyond the edit it moves by delta; a cell of a closed
  // line stands for the line that takes its place.
  CellPos moved(CellPos p) const
  {
    const int32_t c = p.get(dir);
    if (closes(c))
      p.set(dir, index);
    else if (c >= index)
      p.set(dir, c + delta);
    return p;
  }
};

class ClsWorkspace : public ModelWorkspace {
public:
  using ConnectorPtr = ClsConnectors::ConnectorPtr;
  using Members = ClsConnectors::Members;
  using Terminals = std::set<CellPos, ClsCellOrder>;

  explicit ClsWorkspace(Key key);
  ~ClsWorkspace() override;

  // --- Accessors.

  // The open record when it is a ClsWorkspaceDiff, else null; to be read.
  std::shared_ptr<const ClsWorkspaceDiff> get_cls_diff() const;
  // The yank buffer holds at least one element.
  bool get_has_yanked() const;
  const std::shared_ptr<ClsRouter>& get_router() const { return m_router; }
  // The layouter, holding the segments of every connector (and of the
  // floating connector); the groups that a connector routed otherwise has
  // left are marked there to be laid out again.
  const std::shared_ptr<ClsSegmentLayouter>& get_layouter();
  const std::shared_ptr<ClsConnectors>& get_connectors() const { return m_connectors; }
  // How many members of spread groups a line edit has walked to renew
  // them, in all workspaces so far: what renewing groups costs, for the
  // tests.
  static uint64_t get_group_members_walked();
  // How many chain heads have been laid out in their cells, in all
  // workspaces so far: what laying lines out costs, for the tests.
  static uint64_t get_heads_laid_out();
  const ConnectorPtr& get_floating_connector() const { return m_floating_connector; }
  const CellPos& get_floating_start() const { return m_floating_start; }
  const CellPos& get_floating_end() const { return m_floating_end; }
  // The cells registered as terminals for the document (the floating
  // connector's extra registration aside).
  const Terminals& get_terminals() const { return m_terminals; }

  // --- Classes and texts (each emits "signal-updated" when it changed the
  // document; false: nothing changed).

  // Adds elem (or a new class) at an empty cell, registers the cell, links
  // the connectors ending there to it and routes them again, routes the
  // connectors crossing the cell round it, and lays it out.
  bool add_class(const CellPos& pos, const std::shared_ptr<ClsClassElement>& elem = nullptr);
  // Removes the chain at pos with the connectors attached to it, routes
  // again the connectors spread together with them.
  bool rm_pos(const CellPos& pos);
  // Stores elem (or a new centred text) at pos, after the chain there, and
  // registers the cell; the connectors ending there and crossing it are
  // routed again as add_class() routes them.
  bool add_text(const CellPos& pos, const std::shared_ptr<ModelTextElement>& elem = nullptr);
  // Fills the yank buffer with duplicates of the chain heads in range and
  // of the connectors starting at them; false for an invalid range (the
  // buffer stays). Changes nothing in the document.
  bool yank(const CellRange& range);
  // Pastes the buffer with its top-left occupied cell at pos, replacing
  // what the block covers; every connector is routed again. False, with
  // nothing changed, when the buffer holds nothing, the block would leave
  // the grid or more than ClsConnectors::MAX_AT_CELL connectors would end
  // at a cell (paste_overfills()).
  bool paste_to(const CellPos& pos);
  // The first cell at which more than ClsConnectors::MAX_AT_CELL
  // connectors would end once the buffer is pasted at pos, or none when
  // every cell stays within the bound.
  std::optional<CellPos> paste_overfills(const CellPos& pos) const;
  // Removes every chain anchored in range with its connectors, routes
  // again the connectors spread together with them and lays out the freed
  // lines and every segment left not laid out; true.
  bool rm_class_range(const CellRange& range);
  // The class (and its cell) that holds text_elem as a compartment.
  bool get_klass_has_text_elem(const ModelTextElement& text_elem,
                               std::shared_ptr<ClsClassElement>& klass, CellPos& pos) const;

  // --- Connectors (none emits "signal-updated").

  // Adds a routed connector: its segments join the layouter, it is
  // appended to the set and recorded.
  bool add_connector(const ConnectorPtr& con);
  // Takes con out of the set and its segments out of the layouter; records
  // it as removed (also when the set did not hold it).
  bool remove_connector_without_layout(const ConnectorPtr& con);
  // The same for each of cons, in their order, the set walked once.
  void remove_connectors_without_layout(const Members& cons);
  // The same, then lays out again the segments that ran beside con, and
  // the labels.
  bool remove_connector(const ConnectorPtr& con);
  // Routes con again from its start to its end; the new segments join the
  // layouter not laid out.
  bool update_connector_route(const ConnectorPtr& con);
  // The connectors (not in con_set) with a segment spread together with a
  // segment of a connector of con_set, in set order.
  Members enum_related_connectors(const Members& con_set);
  // The connectors with a segment over the cell pos, in set order.
  Members connectors_through(const CellPos& pos) const;
  // Cells side by side or one above the other: a connector between them has
  // no room for its end shapes, set back from the boxes (its run would go
  // backwards over them): it is not made (fix_floating_connector()), and one
  // that a document holds is not drawn.
  static bool are_neighbours(const CellPos& a, const CellPos& b);
  // A connector in this state is drawn: it has a route, between cells that
  // are no neighbours.
  static bool is_drawn(const ClsConnectorState& state);
  static bool is_drawn(const ClsAbstractConnectorElement& con);
  // The elements' cells and every cell a fixed connector's route runs
  // through (a route may go round the classes outside them).
  CellRange get_drawn_range() const override;
  // Also a connector's end; not an element anchored before the line that
  // covers it.
  bool reaches_line(CellDir dir, int32_t index) const override;
  // Starts a floating connector of the type name at the element at start,
  // dropping the one there was; false when start holds nothing or the type
  // is unknown.
  bool new_floating_connector(const CellPos& start, const std::string& type_name);
  // Moves the floating connector's end to end and routes it; false, with
  // nothing changed, without a floating connector or outside the grid.
  bool update_floating_connector(const CellPos& end);
  // Makes the floating connector a fixed one; false when it ends at its
  // start cell or at an empty cell, when there is none, or when
  // ClsConnectors::MAX_AT_CELL connectors end at its start or end cell
  // already (takes_connector()). The fixed
  // connectors its runs were spread beside move with it in the open record:
  // undone, they go back to where they were before it floated.
  bool fix_floating_connector();
  // Whether one more connector may end at pos: fewer than
  // ClsConnectors::MAX_AT_CELL end there.
  bool takes_connector(const CellPos& pos) const;
  // Drops the floating connector, and puts the fixed connectors its runs
  // were spread beside back where they were before it floated; true.
  bool rm_floating_connector();

  // --- Layout.

  // Sizes the columns and rows of the chains anchored in range, lays out
  // the chains in range's columns and rows, the segments crossing range
  // and every connector's labels.
  void update_layout_range(const CellRange& range);
  // Sizes every line and lays out every element and every connector's
  // labels.
  void update_layout_all();

  // --- Overrides.

  std::shared_ptr<ModelWorkspaceDiff> new_diff() override;
  // A cell left empty stops being a terminal.
  void chain_changed(const CellPos& pos, const ModelElement& elm) override;
  bool insert_line(CellDir dir, int32_t index) override;
  bool remove_line(CellDir dir, int32_t index) override;
  // count lines of dir opened at index (removed from index on) at once:
  // the document count single line edits give, recorded as one run of
  // lines, with the connectors routed and spread once, so that a block of
  // lines costs about what one line does. Refused, with nothing changed,
  // when a line would push something out of the grid.
  bool insert_lines(CellDir dir, int32_t index, int32_t count);
  bool remove_lines(CellDir dir, int32_t index, int32_t count);
  // Sizes column pos.x and row pos.y, lays out their chain heads in their
  // cells, then the segments crossing pos and every connector's labels.
  // Also in temp mode. A coordinate of -1 stands for no line. While a
  // patch puts classes back, only notes the lines (m_noted_lines).
  void update_layout(const CellPos& pos) override;
  void patch(const ModelWorkspaceDiff& diff) override;
  // "workspace" holding "element_cells" and "connector_set".
  bool write(SerializingWriter& writer) override;
  // Reads cells and connectors, then registers every occupied cell, links
  // and routes the connectors and lays everything out. A load reads into a
  // new empty class workspace (read_new()), so a failed read touches no open
  // document.
  bool read(SerializingReader& reader) override;
  // The base reset with class cells, a new router, layouter and connector
  // set, and no floating connector.
  void init() override;
  // Takes doc's router, layouter, connectors, floating connector and
  // terminals with its cells and grid (doc is a class workspace).
  void take_document(ModelWorkspace& doc) override;

private:
  // What routing and layout change besides the cells, at one moment: the
  // connectors in order, with their states when asked, and the terminals
  // in row order. Taken when every record opens (and before a patch), so it
  // costs no allocation per connector: every connector's segments and their
  // places are stored end to end (workspace_patch.cpp). When the record
  // closes, the connectors are compared with it where they stand.
  // Where each connector of a member list stands in it, looked up by the
  // connector's address.
  class ConnectorIndex {
  public:
    ConnectorIndex() = default;
    explicit ConnectorIndex(const Members& members);
    std::optional<size_t> find(const ClsAbstractConnectorElement* con) const;

  private:
    // Ascending by address.
    std::vector<std::pair<const ClsAbstractConnectorElement*, size_t>> m_entries;
  };

  struct Snapshot {
    // The cells the document covered (ModelElementCells::get_covered()).
    int64_t covered = 0;
    // A connector's state but for its segments and their places, which are
    // segments and places [first, first + count).
    struct State {
      CellPos start;
      CellPos end;
      ElementPtr start_elem;
      ElementPtr end_elem;
      size_t first = 0;
      size_t count = 0;
      std::optional<ClsAbstractConnectorTerm::Placement> start_term;
      std::optional<ClsAbstractConnectorTerm::Placement> end_term;
      Rectangle start_label_box;
      Rectangle end_label_box;
      std::shared_ptr<const ClsRoute> searched_route;
    };

    Members order;
    // Empty, or the state of each connector of order.
    std::vector<State> states;
    std::vector<std::shared_ptr<ClsSegment>> segments;
    std::vector<ClsConnectorState::SegmentPlace> places;
    std::vector<CellPos> terminals;
    // Where each connector stands in order.
    ConnectorIndex index;

    std::optional<size_t> find(const ClsAbstractConnectorElement* con) const { return index.find(con); }
    // State i of this is con's state now.
    bool same_as(size_t i, const ClsAbstractConnectorElement& con) const;
    ClsConnectorState state_of(size_t i) const;
  };

  // --- Terminals (workspace.cpp).
  void register_terminal(const CellPos& pos);
  void unregister_terminal(const CellPos& pos);
  // Line edits of the terminal cells, as the router makes them.
  void shift_terminals(CellDir dir, int32_t index, int32_t delta);

  // --- Cells (workspace_classes.cpp).
  // Puts the chain headed by head into the empty cell pos.
  void put_chain(const CellPos& pos, const ElementPtr& head);
  // Takes the chain at pos out, recording each of its elements.
  ElementPtr take_chain(const CellPos& pos);
  // Where the yank buffer's block lands pasted at pos: the block of the
  // buffer (origin), how far it moves and the cells it covers then;
  // nothing when the buffer holds nothing or pos is not a cell.
  struct PasteBlock {
    CellRange origin;
    CellPos offset;
    CellRange target;
  };
  std::optional<PasteBlock> paste_block(const CellPos& pos) const;
  // Ends the connectors of the yank buffer reach from a paste at offset.
  CellPos pasted_end(const CellPos& end, const std::weak_ptr<ModelElement>& end_elem,
                     const CellRange& origin, const CellPos& offset) const;

  // --- Layout (workspace_lines.cpp).
  // Sizes column x (row y) from what covers it and lays out the chain
  // heads anchored in it; -1 for none.
  void layout_lines(int32_t x, int32_t y);
  // The columns and rows of the classes patch_elements() puts back, which
  // update_layout() notes instead of laying them out class by class.
  struct NotedLines {
    std::vector<int32_t> cols;
    std::vector<int32_t> rows;
  };
  // layout_lines() of each noted column and row once: every line sized,
  // then the heads in them laid out. A class covers its own cell alone and
  // its size is its texts' whatever its cell, so each line gets the size
  // its last layout_lines() gave it and each head the layout of its last,
  // made when its column and row had their sizes already.
  void lay_out_noted_lines(NotedLines& lines);
  void layout_head_at(int32_t x, int32_t y, const ElementPtr& head);
  // update_layout_range() without the segments and labels: the lines of
  // the chains in range sized, the chains in its columns and rows laid out.
  void size_lines_range(const CellRange& range);
  // Every fixed connector lays its labels out.
  void layout_labels();
  // Opening count lines would move something of the document out of the
  // grid.
  bool line_blocked(CellDir dir, int32_t index, int32_t count) const;
  // The column and the row of pos (a coordinate of -1: none) with the
  // sizes they had before they were laid out again.
  struct SizedLines {
    CellPos pos;
    double width;
    double height;
  };
  // What a line edit leaves of the routes, judged before it moves anything
  // (line_routes_before()).
  struct LineRoutes {
    // The lines and how far what lies beyond them moves.
    int32_t index = 0;
    int32_t delta = 0;
    // How far each connector's route moves with the line (0: it stays);
    // the connectors not named are routed again.
    std::unordered_map<const ClsAbstractConnectorElement*, int32_t> moves;
    // The connectors whose routes cross the line lines opened double where
    // the search would cross it afterwards (ClsRouter::crossing_of()):
    // taken over the opened lines instead of searched again.
    std::unordered_map<const ClsAbstractConnectorElement*, ClsRouteCrossing> crossings;
    // The segments of the connectors removed with the line, where they
    // stood before the edit.
    std::vector<std::shared_ptr<ClsSegment>> removed;
    // The lines laid out again where removed elements stood, with the
    // sizes they had before.
    std::vector<SizedLines> resized;
  };
  // Before a line edit of dir at index moving what lies beyond by delta
  // (its terminals unregistered when it is removed).
  LineRoutes line_routes_before(CellDir dir, int32_t index, int32_t delta);
  // After it: the routes moved or searched again, a new layouter, what
  // changed laid out, every label.
  void route_after_line(CellDir dir, const LineRoutes& kept);
  // After a line edit (kept names it): what ran beside segments that left
  // (where they stood before it, each end moved with its cell) is laid out
  // again where its group changed.
  void renew_beside_moved(CellDir dir, const LineRoutes& kept, const std::vector<std::shared_ptr<ClsSegment>>& left);
  // What update_layout() asks of the layouter once the lines of each pos
  // were laid out, their sizes before given: what runs on a line of another
  // size, or is linked to an element laid out there, laid out again; what
  // crosses one renewed. One walk of the segments for all of them.
  // boxes_changed: an element in the lines may have another box though
  // their sizes stayed (its contents changed). Without it, lines of the
  // same sizes gave each element in them the box it had (a box follows
  // from the contents and the cell's size alone): what is linked to those
  // reads nothing that changed.
  void mark_lines_laid_out(const std::vector<SizedLines>& lines, bool boxes_changed);

  // --- Undo (workspace_patch.cpp).
  // with_states: also every connector's state (the order and the
  // terminals always).
  Snapshot snapshot(bool with_states = true) const;
  // A record opened: the watch of what it changes starts (a class record
  // only). One closing: what changed since is noted in it.
  void record_opened(const ModelWorkspaceDiff& record) override;
  void record_closing(ModelWorkspaceDiff& record) override;
  // The open step fails: the document would cover more cells than its
  // reader takes.
  void fail_past_bound();
  // Why the edit record holds leaves a connector joining two elements
  // drawn nowhere that it added or that was drawn before it (the record's
  // sides noted): the first such in the order of the set named; "" when
  // there is none.
  std::string why_drawn_nowhere(const ClsWorkspaceDiff& record) const;
  // Hands write the open class record and the class records of the block
  // operations in progress (write_record()).
  void record_cls(const std::function<void(ClsWorkspaceDiff& record)>& write);
  // Writes into record what changed between start and now: the connectors
  // and terminals as they stand, read in place (no snapshot of them taken).
  void note_changes(ClsWorkspaceDiff& record, const Snapshot& start) const;
  // Puts connectors, their states and the terminals where side says, and
  // everything side does not name as pre had it (the connectors' states
  // only when lines_moved: nothing else of a patch changes them).
  void restore(const Snapshot& pre, const ClsWorkspaceDiffSide* side, bool lines_moved);
  // Applies the elements of a record: removals, then additions.
  void patch_elements(const ModelWorkspaceDiff& diff);

  // The empty route between con's two cells when either lies outside the
  // grid, else the cheapest route (the one searched for con before when
  // the router finds it still holds).
  std::shared_ptr<const ClsRoute> route_of(ClsAbstractConnectorElement& con);
  // route_of() for each connector of cons, the searches shared out between
  // threads (ClsRouter::shortest_routes()): one route per connector, in
  // their order.
  std::vector<std::shared_ptr<const ClsRoute>> routes_of(const std::vector<ClsAbstractConnectorElement*>& cons);
  std::vector<std::shared_ptr<const ClsRoute>> routes_of(const Members& cons);
  // The layouter must be made again from the connectors.
  void layouter_changed() { m_layouter_stale = true; }
  // While one lives (the outermost of them), the connectors routed again
  // are followed by the layouter all at once when it goes
  // (ClsSegmentLayouter::replace_all()), not one by one: n routes joining
  // a line of n would each move its later members up. Only around loops
  // that route connectors and touch the layouter no other way.
  class RoutesBatch {
  public:
    explicit RoutesBatch(ClsWorkspace& ws);
    ~RoutesBatch();
    RoutesBatch(const RoutesBatch&) = delete;
    RoutesBatch& operator=(const RoutesBatch&) = delete;

  private:
    ClsWorkspace& m_ws;
    bool m_outer;
  };
  // A connector routed again while a batch is open: the segments it had
  // when the batch opened, and those it has now.
  struct PendingRoute {
    const ClsAbstractConnectorElement* con;
    std::vector<std::shared_ptr<ClsSegment>> old;
    std::vector<std::shared_ptr<ClsSegment>> now;
  };
  struct PendingRoutes {
    std::vector<PendingRoute> routes;
    std::unordered_map<const ClsAbstractConnectorElement*, size_t> index;
  };
  // The layouter follows the pending routes (the batch ends).
  void follow_pending_routes();
  // The layouter follows a connector's segments (old before): they take
  // the place of old in its order, or come after every other for the
  // floating connector; otherwise (a connector whose segments the layouter
  // does not hold) it is made again.
  void segments_changed(const ClsAbstractConnectorElement& con, const std::vector<std::shared_ptr<ClsSegment>>& old);
  // The layouter, made again from the connectors when it must be; the
  // groups that routes left not marked yet (get_layouter() marks them).
  const std::shared_ptr<ClsSegmentLayouter>& made_layouter();
  // con takes route's segments; the segments it ran on before leave the
  // layouter, and what was spread beside them is laid out again without
  // them at the next layout pass (their groups' flags are cleared when the
  // layouter is next asked for).
  void take_route(ClsAbstractConnectorElement& con, const ClsRoute& route);
  // The connectors ending at pos take the element there now (none when the
  // cell is empty) and are routed again, as reading the document links and
  // routes them; not while a record is replayed or a paste runs, nor in
  // temp mode. True when one changed; its segments are not laid out yet.
  bool relink(const CellPos& pos);
  // After connectors were removed with the elements at their ends: the
  // related connectors (enum_related_connectors()) routed again, and what
  // ran beside the removed ones laid out again at the next layout pass. A
  // related connector that would find its route again keeps its segments,
  // laid out as they are. Nothing while a record is replayed.
  void route_related_again(const Members& removed, const Members& related);
  // An element was added at pos (a class, a text): the connectors running
  // over it are routed again, round it, and what ran beside them is laid
  // out again at the next layout pass; not while a record is replayed or a
  // paste runs, nor in temp mode.
  void route_around(const CellPos& pos);

  std::shared_ptr<ClsRouter> m_router;
  std::shared_ptr<ClsSegmentLayouter> m_layouter;
  bool m_layouter_stale = false;
  // Segments routes left since the layouter was last asked for: the groups
  // they ran in are to be laid out again (take_route()). A patch, which
  // puts every connector's state back, forgets them.
  std::vector<std::shared_ptr<ClsSegment>> m_left_segments;
  std::shared_ptr<ClsConnectors> m_connectors;
  // The routes an open batch holds for the layouter (RoutesBatch).
  std::optional<PendingRoutes> m_pending_routes;
  ConnectorPtr m_floating_connector;
  CellPos m_floating_start{0, 0};
  CellPos m_floating_end{0, 0};
  // The fixed connectors whose runs the floating connector was spread
  // beside, each in the state it had before.
  std::vector<std::pair<ConnectorPtr, ClsConnectorState>> m_spread_by_floating;
  Terminals m_terminals;
  // The records being watched, innermost last, each with the state it
  // started from (the open record's, and those of the all_or_nothing()
  // calls in progress).
  std::vector<std::pair<const ModelWorkspaceDiff*, Snapshot>> m_watch_starts;
  // paste_to() is clearing its target: it routes and lays out everything
  // afterwards, so rm_class_range() leaves routes and segments alone.
  bool m_pasting = false;
  // patch() is applying a record's elements and lines: every connector's
  // route, segments, terms and labels are put in place from the record
  // afterwards, so the operations it calls route and spread nothing.
  bool m_replaying = false;
  // While patch_elements() puts classes back: their lines, laid out once
  // they all are (a block's undo put back hundreds of classes, and each
  // sized and laid out its whole column and row again).
  std::optional<NotedLines> m_noted_lines;
};

} // namespace velkaro
