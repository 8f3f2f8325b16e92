#pragma once
// ClsSegmentLayouter: the set of every connector segment of a class diagram,
// with the diagram's grid. It keeps the layout of parallel segments
// incremental: edits clear the laid-out flag of the segments they may have
// disturbed, and the layouter lays out again exactly the groups
// (ClsRelatedSegments) that hold a segment whose flag is clear.
//
// The set holds each segment once (by identity). Its order is the order of
// the routes the segments came in (add_all() adds one route after those
// held, add() a route of one segment), each route's segments in their own
// order; replace() puts a route's new segments where its old ones stood,
// so that the set keeps the order of the connectors while they are routed
// again. get_segments() gives them in that order; the walks that read
// every segment need no order and take them as they are stored (a removal
// moves the last one into the gap). The set is not changed while it is
// walked: walks only read segments and change their flags and positions.
//
// Lines. The set also keeps its segments by the line of cells they run on
// (axis and coordinate across), in the set's order, so that a group grows
// over the segments of its own line instead of over the whole set: the
// same members in the same order, since only segments on the target's line
// can join a group. A segment's place in the set is kept in the segment
// itself (a segment that another layouter holds as well, in a table of
// this one's), so that adding, finding and removing one cost the same on a
// line of thousands (routing every connector of a crowded line again takes
// each of its members off it, and puts the new ones on another, in the
// set's order). A held segment's cells must not change (a route's segments
// never do: routing again makes new ones).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/cell_pos.h"
#include "common/cell_range.h"

namespace velkaro {

class ClsRelatedSegments;
class ClsSegment;
class ModelElement;
class ModelGrid;

class ClsSegmentLayouter {
public:
  using SegmentPtr = std::shared_ptr<ClsSegment>;

  // Null (with a critical message) without a grid.
  static std::shared_ptr<ClsSegmentLayouter> create(const std::shared_ptr<ModelGrid>& grid);
  explicit ClsSegmentLayouter(const std::shared_ptr<ModelGrid>& grid);
  // Gives up the places it keeps in its segments.
  ~ClsSegmentLayouter();
  ClsSegmentLayouter(const ClsSegmentLayouter&) = delete;
  ClsSegmentLayouter& operator=(const ClsSegmentLayouter&) = delete;

  // --- The set.

  // A route of the one segment after every route held; false when seg is
  // null or held already.
  bool add(const SegmentPtr& seg);
  // A route after every route held (the segments held already stay where
  // they are).
  void add_all(const std::vector<SegmentPtr>& segs);
  // The segments of a route routed again: now takes the place of old in the
  // set's order (after every route when none of old is held) and old leaves.
  void replace(const std::vector<SegmentPtr>& old, const std::vector<SegmentPtr>& now);
  // The routes of many connectors routed again, each as replace() would
  // put it, all at once: each line the new segments join takes them in one
  // merge, rather than moving its later members up for each of them (n
  // routes joining a line of n cost n * n one by one).
  struct Replacement {
    std::vector<SegmentPtr> old;
    std::vector<SegmentPtr> now;
  };
  void replace_all(const std::vector<Replacement>& changes);
  // False when seg was not held.
  bool remove(const SegmentPtr& seg);
  void remove_all(const std::vector<SegmentPtr>& segs);
  // Room for n segments in all: a set filled at once (a diagram opened)
  // then holds no room for as many again, as growing one by one leaves.
  void reserve(size_t n) { m_segments.reserve(n); }
  bool contains(const SegmentPtr& seg) const;
  size_t size() const { return m_segments.size(); }
  // Every held segment, in the set's order (sorted when asked for after a
  // change).
  const std::vector<SegmentPtr>& get_segments() const;
  const std::shared_ptr<ModelGrid>& get_grid() const { return m_grid; }
  // How many held segments the set keeps the place of in a table of its
  // own, another layouter keeping its place in them: none unless two
  // layouters hold the same segments. For the tests.
  size_t get_places_kept_aside() const { return m_borrowed.size(); }
  // The most groups a walk of this layouter has held at once (built, not
  // yet laid out and dropped), for the tests.
  size_t get_most_groups_held() const { return m_most_held; }

  // --- Layout.

  // The group of seg grown over the set (seg need not be in it).
  std::shared_ptr<ClsRelatedSegments> new_related_segments(const SegmentPtr& seg) const;
  // How many segments the layouters of this process have looked at, in
  // all its life, to find, add, remove (with those an addition moves up its
  // line, and those a line's tidying moves down) or group segments: what
  // keeping the set costs, for the tests.
  static uint64_t get_segments_looked_at();
  // Builds the group of seg (which drops its members' springs) and lays it
  // out unless every member is laid out already.
  void layout(const SegmentPtr& seg);
  // Walks the set once; lays out the group of every segment not laid out
  // when it is reached (a laid-out group marks all its members). Groups
  // share no member, and a layout changes nothing another reads: many are
  // laid out on several threads (lay_out_groups()), as one after the other
  // lays them out.
  void layout_not_laid_out_segs();
  // Leaves every segment as laying out the group of each segment of the set
  // in turn, in the set's order, leaves it: a layout starts from the group's
  // even spread and touches only its members, so each group is laid out
  // once, from its member that comes last in the set.
  void layout_every_group();
  // Leaves every segment where layout_not_laid_out_segs() would put it if
  // every segment of the set were new (each group laid out once, from its
  // member first in the set), laying out only the groups whose layout
  // would change something (ClsRelatedSegments::layout_if_changed()).
  void layout_every_group_as_new();
  // The segments of the set on seg's line, in the set's order (seg among
  // them when held).
  std::vector<SegmentPtr> segments_on_line_of(const ClsSegment& seg) const;
  // Sets the laid-out flag of every member of seg's group.
  void set_related_seg_laid_out(const SegmentPtr& seg, bool value);
  // Clears the laid-out flag of every segment of the set that ran beside
  // one of left (segments the set no longer holds): on its line, its span
  // without element cells overlapping that one's. Each group that held one
  // of left holds such a segment still, so the layout lays out again every
  // group they leave. One walk of each line they ran on, whatever their
  // number. renew: those laid out are renewed instead (ClsSegment::renewed),
  // to be laid out again only where their group changed.
  void set_seg_not_laid_out_beside(const std::vector<SegmentPtr>& left, bool renew = false);
  // Where a segment ran: its line (line_key()) and its span on it without
  // element cells.
  struct Span {
    uint64_t line = 0;
    CellRangeIndex cells;
  };
  static Span span_of(const ClsSegment& seg);
  // set_seg_not_laid_out_beside() of segments that ran on these spans, for
  // a caller that knows where they ran without holding them.
  void set_not_laid_out_beside(const std::vector<Span>& left, bool renew = false);
  // Sets the flag of every segment the range crosses: a segment whose line
  // the range covers anywhere along it, or one of whose end cells lies on a
  // line of the range along the segment's axis.
  void set_seg_laid_out_on_cross_area(const CellRange& range, bool value);
  // The same for the one cell.
  void set_seg_laid_out_on_cross_line(const CellPos& cross_pos, bool value);
  // Lines of cells, columns and rows, that mark_lines_laid_out() asks
  // about: each axis a set of coordinates, or every line of it.
  class CrossLines {
  public:
    // The column and the row of pos; a coordinate of -1 stands for every
    // line of its axis (the cell range of the line of the other one).
    void add(const CellPos& pos);
    // Whether the line of dir's axis (a column for h, a row for v) at c is
    // one of them.
    bool has(CellDir dir, int32_t c) const;
    bool empty() const;

  private:
    // Ascending, each once.
    std::vector<int32_t> m_cols;
    std::vector<int32_t> m_rows;
    bool m_every_col = false;
    bool m_every_row = false;
  };
  // What laying lines out again asks, in one walk of the set, whatever the
  // number of cells: with the cells' ranges (a cell's, or that of one line
  // where a coordinate is -1) crossing a segment as in
  // set_seg_laid_out_on_cross_area(),
  // - kept: lines laid out again at the same sizes: the laid-out segments
  //   a cell of them crosses are renewed (ClsSegment::renewed), to be laid
  //   out as if new, though nothing their layout reads changed;
  // - resized: lines that changed size: the flag of every segment running
  //   on one of them is cleared (its group spreads over the line's size),
  //   and the laid-out segments that only end on one are renewed (their
  //   spreading reads nothing of it; only where their route ends lie in
  //   their end cells, which a layout that keeps them puts again);
  // - linked: the flag of every segment linked to one of these elements is
  //   cleared.
  // The same as marking each cell's lines one after the other: a cleared
  // flag stays cleared whatever comes before or after it.
  void mark_lines_laid_out(const CrossLines& kept, const CrossLines& resized,
                           const std::vector<const ModelElement*>& linked);

private:
  using GroupPtr = std::shared_ptr<ClsRelatedSegments>;
  // A group of a line of the 400-class grid takes about as long to lay out
  // as waking a thread: a helper is worth it for a few of them.
  static constexpr size_t GROUPS_PER_WORKER = 8;
  // Lays out each group (layout_if_changed() if if_changed, else
  // layout()), on several threads when they are many: the elements'
  // rectangles taken beforehand (ClsElementRects), the grid's reads made
  // plain, each group on one thread.
  void lay_out_groups(const std::vector<GroupPtr>& groups, bool if_changed) const;
  // The groups a walk builds are laid out a batch at a time: each holds a
  // list of its members, and every group of a large diagram held at once
  // was a second list of the whole set at the peak of opening it. Layouts
  // are independent, so batches leave what one call over all would.
  static constexpr size_t GROUPS_PER_BATCH = 1024;
  // The groups a walk lays out at a time: GROUPS_PER_BATCH where several
  // processors may share a batch out, else 1, each group laid out as soon
  // as it is built (a batch that one thread lays out saves nothing, and
  // the memory of the groups it held stayed with the allocator after the
  // open: 0.2 MB at 1,000 classes).
  static size_t groups_per_batch();
  // Adds group to batch and lays the batch out once it holds per_batch
  // groups; a null group lays out what the batch holds.
  void lay_out_batched(std::vector<GroupPtr>& batch, size_t per_batch, GroupPtr group, bool if_changed);
  // A segment's place in the set's order: its route's, then its own in the
  // route.
  using Rank = uint64_t;
  static constexpr int ROUTE_SHIFT = 24;
  struct Place {
    size_t index; // in m_segments
    Rank rank;
  };

  std::shared_ptr<ModelGrid> m_grid;
  // Stored as they came, a removal moving the last into the gap.
  std::vector<SegmentPtr> m_segments;
  // m_segments in the set's order, when not stale.
  mutable std::vector<SegmentPtr> m_ordered;
  mutable bool m_ordered_stale = false;
  // The next route's number.
  Rank m_next_route = 0;
  size_t m_most_held = 0;
  // The key of a segment's line: its axis and its coordinate across.
  static uint64_t line_key(const ClsSegment& seg);

  // Where seg stands; none when the set does not hold it.
  std::optional<Place> place_of(const ClsSegment& seg) const;
  std::optional<size_t> index_of(const ClsSegment& seg) const;
  // Keeps where seg stands: in seg unless another layouter keeps its place
  // there (then in m_borrowed).
  void set_place(ClsSegment& seg, const Place& place);
  // Forgets where seg, which the set holds, stands.
  void drop_place(ClsSegment& seg);
  // Adds the segments of route number route, in their order.
  void add_route(const std::vector<SegmentPtr>& segs, Rank route);
  bool add_ranked(const SegmentPtr& seg, Rank rank);

  // The held segments of one line, ascending by rank. A removal leaves a
  // gap (a null segment keeping its rank) rather than moving every later
  // member down; an addition fills the gap where its rank falls, or goes
  // at the end when it ranks last (a route after every other, the routes of
  // a line taken again in the set's order), and the gaps go all at once
  // when they are half the line. Either costs the line's length only now
  // and then, not on every call.
  // Entries name their segments without owning them (m_segments does):
  // a line of the set's every segment is a list of addresses.
  class Line {
  public:
    using Entry = std::pair<Rank, ClsSegment*>;
    // Puts seg at rank (not held); how many members it moved.
    size_t add(Rank rank, ClsSegment* seg);
    // Puts each of added (not held, ascending by rank) at its rank, in one
    // merge; how many members it looked at.
    size_t add_sorted(const std::vector<Entry>& added);
    // Takes seg, a member at rank, off; how many members it moved.
    size_t remove(Rank rank, const ClsSegment& seg);
    bool empty() const { return m_entries.size() == m_gaps; }
    // Every member in order, gaps and all: a walk skips null segments.
    const std::vector<Entry>& entries() const { return m_entries; }
    size_t size() const { return m_entries.size() - m_gaps; }

  private:
    std::vector<Entry> m_entries;
    size_t m_gaps = 0;
  };
  std::unordered_map<uint64_t, Line> m_lines;
  // Where each held segment whose own place fields another layouter keeps
  // stands (a layouter made anew while the one it replaces still lives);
  // mostly empty.
  std::unordered_map<const ClsSegment*, Place> m_borrowed;
  // The held segment of a line entry, as the set owns it.
  const SegmentPtr& held(const ClsSegment& seg) const;
};

} // namespace velkaro
