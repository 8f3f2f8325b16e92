#pragma once
// ClsRelatedSegments: the group of parallel segments that share one line of
// cells (a column for vertical segments, a row for horizontal ones): every
// segment of a set that lies on the target's line and whose span without
// the cells of its linked elements overlaps the group's, directly or
// through other members. Two segments that meet only in the cell of an
// element (one leaving it upwards, the other downwards) are not grouped.
//
// The members stand in the order of the set the group grew over (the
// layouter's, which is the connector set's, kept by the document), a
// target the set does not hold first: the group and its layout are the
// same whichever member it grew from.
//
// Laying the group out sorts the members across the line, ties them with
// springs to each other and to fixed nodes at the edges of the line and of
// the first near-origin (e1) and far-origin (e2) elements in that order, spreads them
// evenly, relaxes the springs one member after the other for at most
// MAX_ITERATIONS sweeps (stopping when the sum of a sweep's energies, each
// whichever way it pulls, is below STOP_ENERGY), pushes two connectors' runs
// that the springs pressed onto one another apart, then puts the ends of routes on
// the edges of their elements and pulls them back for their end terms.
// Positions are pixels across the axis in the frame of the shared line (0 at
// its low edge); element edges come from the elements' rectangles, in the
// same cell-relative frame.
//
// Cost: growing a group walks only the segments of its line, and a member's
// scan for springs stops once the members met shadow its whole range. A
// member without springs has energy 0, so no position ever becomes NaN.
// ClsSegmentLayouter lays out only the groups with a member not laid out,
// so laying out twice moves nothing.
//
// A group lives for one layout or one query. Building it drops the springs
// of every member; laying it out builds new ones, which stay on the members
// (and keep the group's fixed nodes alive) until they join another group.
// The group holds its members, the grid and the elements e1 and e2 for its
// short life; nothing holds the group.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/cell_range_index.h"
#include "common/directions.h"
#include "common/point.h"
#include "common/rectangle.h"

namespace velkaro {

class ClsFixedLayoutableNode;
class ClsSegment;
class ModelElement;
class ModelGrid;

class ClsRelatedSegments {
public:
  using SegmentPtr = std::shared_ptr<ClsSegment>;
  using ElementPtr = std::shared_ptr<ModelElement>;
  using NodePtr = std::shared_ptr<ClsFixedLayoutableNode>;

  static constexpr int MAX_ITERATIONS = 20;
  static constexpr double STOP_ENERGY = 5.0;
  static constexpr double VELOCITY_FACTOR = 0.3;
  // The widest spacing keep_apart() asks of two connectors' runs, pixels.
  static constexpr double MIN_APART = 4.0;
  // The spacing keep_apart() gives two connectors' runs at least where they
  // have room for it: drawn on whole pixels, a pixel line lies between
  // them.
  static constexpr double DRAWN_APART = 2.0;

  // The group of target grown over seg_set (in its order; target need not
  // belong to it).
  static std::shared_ptr<ClsRelatedSegments> create(const std::vector<SegmentPtr>& seg_set,
                                                    const SegmentPtr& target,
                                                    const std::shared_ptr<ModelGrid>& grid);
  // The same over the segments seg_set points to (a set's own, not copied).
  static std::shared_ptr<ClsRelatedSegments> create_over(const std::vector<const SegmentPtr*>& seg_set,
                                                         const SegmentPtr& target,
                                                         const std::shared_ptr<ModelGrid>& grid);
  ClsRelatedSegments(const SegmentPtr& target, const std::shared_ptr<ModelGrid>& grid);
  ClsRelatedSegments(const ClsRelatedSegments&) = delete;
  ClsRelatedSegments& operator=(const ClsRelatedSegments&) = delete;

  // The members: in the set's order, sorted by layout().
  const std::vector<SegmentPtr>& get_segments() const { return m_segments; }

  // Sorts (ClsSegment::sort), then link(), ready_to_sim(), sim(),
  // keep_apart(), adjust_start_and_end_pos(); each member keeps what the layout was made
  // of (ClsSegment::last_layout).
  void layout();
  // layout(), unless every member is laid out or renewed
  // (ClsSegment::renewed) and what the layout would be made of (the
  // members in sorted order, e1, e2) is what their last layout, shared by
  // them all, was made of: laying out again would put every point where it
  // is, as long as nothing else the layout reads changed since without
  // clearing a member's laid-out flag (the edits of the class workspace
  // clear the flags of what runs on the lines they resize, and renew what
  // only ends there). Then the route ends are adjusted again
  // (adjust_start_and_end_pos(), which reads the sizes of the end cells)
  // and the members are marked laid out, as the layout marks them. True
  // when it laid out.
  bool layout_if_changed();
  // Builds the springs of the sorted members and the span of the spread.
  void link();
  // Spreads the members evenly over the span, velocity 0, then clamps each.
  void ready_to_sim();
  // The spring relaxation: each member moves by VELOCITY_FACTOR times its
  // energy from the positions its neighbours have now, then is clamped.
  void sim();
  // After sim(): the runs of two connectors over common cells lie at least
  // the even spread's spacing apart (MIN_APART at most), and DRAWN_APART
  // where they have room for it, each kept within the line and the sides
  // of the elements it is attached to (unless the springs put it beyond
  // them): the springs and their clamps can press such runs onto one
  // another, one drawn on the other, and the even spread over a long line
  // gives its members a spacing of their number, not of the runs side by
  // side at a place. Room is asked of each chain of runs side by side, in
  // order: where the runs of a chain are too many for the spacing, they
  // take what its room gives them, and the runs elsewhere on the line keep
  // theirs. The members keep the order they lie in; those too close are
  // pushed apart, the crowd about where it was (the mean of pushing it up
  // and pushing it down); runs far enough apart do not move. Where a chain
  // in that order has less room than a pixel a step, though no cell holds
  // more runs than the line has whole pixels, every member goes on a whole
  // pixel instead, of its own among the runs of other connectors it shares
  // a cell with, nearest to where it was put: drawn on whole pixels, no
  // two such runs share a pixel line. Only there does the order change.
  void keep_apart();
  // Ends of routes onto element edges (or the middle of their cells), terms
  // laid out there, then the setbacks applied.
  void adjust_start_and_end_pos();

  // p onto the edge of rect that faces d.
  static void adjust_pos_linked_rect(Point& p, const Rectangle& rect, MovingDir d);
  // p's coordinate along the group's axis to the middle of rect's size.
  void adjust_pos_center_rect(Point& p, const Rectangle& rect) const;
  // p moved by setback pixels in d.
  static void adjust_pos_setback(Point& p, int32_t setback, MovingDir d);
  // Notes e1, e2 and their counts for a new member.
  void count_e1_and_e2(const ClsSegment& seg);

  // The fixed nodes, made on first request: the low and high edges of the
  // line, of e1 and of e2 (an element's two together).
  const NodePtr& get_node_g_l();
  const NodePtr& get_node_g_r();
  const NodePtr& get_node_e1_l();
  const NodePtr& get_node_e1_r();
  const NodePtr& get_node_e2_l();
  const NodePtr& get_node_e2_r();

  // Over the members, the linked element with the smallest side across.
  ElementPtr get_linked_min_side_size_elem() const;
  // Non-empty and every member laid out.
  bool get_is_laid_out() const;

  CellDir get_hv() const { return m_hv; }
  int32_t get_orth_pos() const { return m_orth_pos; }
  const ElementPtr& get_e1() const { return m_e1; }
  const ElementPtr& get_e2() const { return m_e2; }
  int32_t get_count_e1() const { return m_count_e1; }
  int32_t get_count_e2() const { return m_count_e2; }
  double get_e1_length() const { return m_e1_length; }
  double get_e2_length() const { return m_e2_length; }
  double get_spread_width() const { return m_spread_width; }
  double get_spread_origin() const { return m_spread_origin; }
  // Sweeps the last sim() ran.
  int get_sim_iterations() const { return m_sim_iterations; }
  // How many groups the process has laid out (layout(), or
  // layout_if_changed() when it lays out), in all its life: what spreading
  // costs, for the tests.
  static uint64_t get_layouts();
  // How many steps keep_apart() has taken over the cells of its groups'
  // runs, in all the process's life: what keeping runs apart costs, for
  // the tests.
  static uint64_t get_spacing_steps();

private:
  // The sorted members' layout: link() to adjust_start_and_end_pos().
  void layout_sorted();
  // The sorted members, e1 and e2 are those of their shared last layout.
  bool lays_out_as_last() const;
  // Grows the group over seg_set, pass after pass, until a pass adds
  // nothing; puts the members in the set's order and counts e1 and e2
  // over them.
  void grow(const std::vector<const SegmentPtr*>& seg_set);
  // The members by at, where each stands in the set the group grew over
  // (0 for a target the set does not hold).
  void put_in_set_order(const std::vector<size_t>& at);
  void add_member(const SegmentPtr& seg);
  // Makes both nodes at elem's edges across the axis unless both exist.
  void update_node_lr(const ElementPtr& elem, NodePtr& l, NodePtr& r);
  // The side of an element across the axis.
  double side_of(ModelElement& elem) const;

  std::vector<SegmentPtr> m_segments;
  std::shared_ptr<ModelGrid> m_grid;
  CellDir m_hv;
  int32_t m_orth_pos;
  CellRangeIndex m_span;
  NodePtr m_node_g_l, m_node_g_r, m_node_e1_l, m_node_e1_r, m_node_e2_l, m_node_e2_r;
  ElementPtr m_e1, m_e2;
  double m_e1_length = 0.0;
  int32_t m_count_e1 = 0;
  double m_e2_length = 0.0;
  int32_t m_count_e2 = 0;
  double m_spread_width = 0.0;
  double m_spread_origin = 0.0;
  int m_sim_iterations = 0;
};

} // namespace velkaro
