// A group of parallel segments: growing it, its springs, the even spread,
// the relaxation and the route ends.

#include "cls/route/related_segments.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <tuple>
#include <utility>
#include <vector>

#include "cls/route/element_rects.h"
#include "cls/route/fixed_layoutable_node.h"
#include "cls/route/iconnector_term.h"
#include "cls/route/segment.h"
#include "cls/route/spring_edge.h"
#include "common/cell_range_set.h"
#include "common/check.h"
#include "model/element.h"
#include "model/grid.h"

namespace velkaro {

std::shared_ptr<ClsRelatedSegments> ClsRelatedSegments::create(
    const std::vector<SegmentPtr>& seg_set, const SegmentPtr& target,
    const std::shared_ptr<ModelGrid>& grid)
{
  std::vector<const SegmentPtr*> set;
  set.reserve(seg_set.size());
  for (const SegmentPtr& s : seg_set)
    set.push_back(&s);
  return create_over(set, target, grid);
}

std::shared_ptr<ClsRelatedSegments> ClsRelatedSegments::create_over(
    const std::vector<const SegmentPtr*>& seg_set, const SegmentPtr& target,
    const std::shared_ptr<ModelGrid>& grid)
{
  VK_CHECK_VAL(target != nullptr, nullptr);
  VK_CHECK_VAL(grid != nullptr, nullptr);
  auto group = std::make_shared<ClsRelatedSegments>(target, grid);
  group->grow(seg_set);
  return group;
}

ClsRelatedSegments::ClsRelatedSegments(const SegmentPtr& target,
                                       const std::shared_ptr<ModelGrid>& grid)
    : m_grid(grid), m_hv(target->get_hv()), m_orth_pos(target->get_cell_pos_orth()),
      m_span(target->get_range_without_elem())
{
  add_member(target);
}

// --- growing ---------------------------------------------------------------------

void ClsRelatedSegments::add_member(const SegmentPtr& seg)
{
  m_segments.push_back(seg);
  seg->init_link_spring();
}

void ClsRelatedSegments::grow(const std::vector<const SegmentPtr*>& seg_set)
{
  const ClsSegment& target = *m_segments.front();
  // Only segments on the target's line can join: the passes walk them alone,
  // in the set's order, which changes nothing in what joins or when. A
  // candidate's span is read once; it leaves the walk when it joins.
  struct Candidate {
    const SegmentPtr* seg;
    CellRangeIndex range;
    size_t at; // in seg_set
  };
  std::vector<Candidate> candidates;
  candidates.reserve(seg_set.size());
  // Where each member stands in seg_set (the target, when the set does not
  // hold it, before every other).
  std::vector<size_t> at{0};
  for (size_t i = 0; i < seg_set.size(); ++i) {
    const SegmentPtr* s = seg_set[i];
    if (!*s)
      continue;
    if (s->get() == &target)
      at.front() = i + 1;
    else if (target.is_seg_collinear(**s))
      candidates.push_back({s, (*s)->get_range_without_elem(), i + 1});
  }
  for (bool added = true; added;) {
    added = false;
    size_t kept = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
      const Candidate c = candidates[i];
      if (!c.range.is_overlap(m_span)) {
        candidates[kept++] = c;
        continue;
      }
      // Later segments of the pass meet the widened span.
      m_span = m_span.or_(c.range);
      add_member(*c.seg);
      at.push_back(c.at);
      added = true;
    }
    candidates.resize(kept);
  }
  put_in_set_order(at);
  for (const SegmentPtr& m : m_segments)
    count_e1_and_e2(*m);
  if (m_e1)
    m_e1_length = side_of(*m_e1) / (m_count_e1 + 1);
  if (m_e2)
    m_e2_length = side_of(*m_e2) / (m_count_e2 + 1);
}

void ClsRelatedSegments::put_in_set_order(const std::vector<size_t>& at)
{
  std::vector<size_t> order(m_segments.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&at](size_t a, size_t b) { return at[a] < at[b]; });
  std::vector<SegmentPtr> sorted;
  sorted.reserve(order.size());
  for (const size_t i : order)
    sorted.push_back(std::move(m_segments[i]));
  m_segments = std::move(sorted);
}

void ClsRelatedSegments::count_e1_and_e2(const ClsSegment& seg)
{
  if (const ElementPtr n = seg.get_linked_elem_near_to_org()) {
    if (!m_e1)
      m_e1 = n;
    ++m_count_e1;
  }
  if (const ElementPtr f = seg.get_linked_elem_far_from_org()) {
    if (!m_e2)
      m_e2 = f;
    ++m_count_e2;
  }
}

double ClsRelatedSegments::side_of(ModelElement& elem) const
{
  return ClsElementRects::of(elem).get_size(cell_dir_inv(m_hv));
}

// --- fixed nodes -------------------------------------------------------------------

void ClsRelatedSegments::update_node_lr(const ElementPtr& elem, NodePtr& l, NodePtr& r)
{
  if (l && r)
    return;
  // Without an element (no member reaches one) the pair stands at 0, so that
  // no caller meets a missing node.
  const Rectangle rect = elem ? ClsElementRects::of(*elem) : Rectangle{};
  const CellDir across = cell_dir_inv(m_hv);
  l = ClsFixedLayoutableNode::create(rect.get_start(across));
  r = ClsFixedLayoutableNode::create(rect.get_end(across));
}

const ClsRelatedSegments::NodePtr& ClsRelatedSegments::get_node_g_l()
{
  if (!m_node_g_l)
    m_node_g_l = ClsFixedLayoutableNode::create(0.0);
  return m_node_g_l;
}

const ClsRelatedSegments::NodePtr& ClsRelatedSegments::get_node_g_r()
{
  if (!m_node_g_r)
    m_node_g_r = ClsFixedLayoutableNode::create(
        m_grid->get(cell_dir_inv(m_hv))->get_size(m_orth_pos));
  return m_node_g_r;
}

const ClsRelatedSegments::NodePtr& ClsRelatedSegments::get_node_e1_l()
{
  update_node_lr(m_e1, m_node_e1_l, m_node_e1_r);
  return m_node_e1_l;
}

const ClsRelatedSegments::NodePtr& ClsRelatedSegments::get_node_e1_r()
{
  update_node_lr(m_e1, m_node_e1_l, m_node_e1_r);
  return m_node_e1_r;
}

const ClsRelatedSegments::NodePtr& ClsRelatedSegments::get_node_e2_l()
{
  update_node_lr(m_e2, m_node_e2_l, m_node_e2_r);
  return m_node_e2_l;
}

const ClsRelatedSegments::NodePtr& ClsRelatedSegments::get_node_e2_r()
{
  update_node_lr(m_e2, m_node_e2_l, m_node_e2_r);
  return m_node_e2_r;
}

// --- layout ------------------------------------------------------------------------

void ClsRelatedSegments::layout()
{
  ClsSegment::sort(m_segments);
  layout_sorted();
}

bool ClsRelatedSegments::layout_if_changed()
{
  bool kept = true;
  for (const SegmentPtr& m : m_segments)
    kept = kept && (m->is_laid_out || m->renewed);
  ClsSegment::sort(m_segments);
  if (kept && lays_out_as_last()) {
    // As the layout would leave them, where they are; the route ends again
    // on their elements' edges or in the middle of their cells, whose
    // sizes along the members may have changed.
    adjust_start_and_end_pos();
    for (const SegmentPtr& m : m_segments) {
      m->is_laid_out = true;
      m->renewed = false;
    }
    return false;
  }
  layout_sorted();
  return true;
}

bool ClsRelatedSegments::lays_out_as_last() const
{
  const ClsGroupLayout* last = m_segments.front()->last_layout.get();
  if (!last || last->e1 != m_e1.get() || last->e2 != m_e2.get() || last->order.size() != m_segments.size())
    return false;
  for (size_t i = 0; i < m_segments.size(); ++i)
    if (last->order[i] != m_segments[i].get() || m_segments[i]->last_layout.get() != last)
      return false;
  return true;
}

namespace {

// Counted from any thread that lays out (an export draws on several).
std::atomic<uint64_t> g_layouts{0};

} // namespace

uint64_t ClsRelatedSegments::get_layouts() { return g_layouts.load(std::memory_order_relaxed); }

void ClsRelatedSegments::layout_sorted()
{
  g_layouts.fetch_add(1, std::memory_order_relaxed);
  link();
  ready_to_sim();
  sim();
  keep_apart();
  adjust_start_and_end_pos();
  auto done = std::make_shared<ClsGroupLayout>();
  done->order.reserve(m_segments.size());
  for (const SegmentPtr& m : m_segments)
    done->order.push_back(m.get());
  done->e1 = m_e1.get();
  done->e2 = m_e2.get();
  for (const SegmentPtr& m : m_segments)
    m->last_layout = done;
}

namespace {

void related_spring(const std::shared_ptr<ClsILayoutableNode>& left,
                    const std::shared_ptr<ClsILayoutableNode>& right, double length,
                    ClsSegment* left_seg, ClsSegment* right_seg)
{
  const auto spring = ClsSpringEdge::create(left, right, length);
  if (left_seg)
    left_seg->link_right_spring(spring);
  if (right_seg)
    right_seg->link_left_spring(spring);
}

} // namespace

void ClsRelatedSegments::link()
{
  const size_t n = m_segments.size();
  SegmentPtr first_free, last_free, first_e1, last_e1, first_e2, last_e2;
  const auto note = [](SegmentPtr& first, SegmentPtr& last, const SegmentPtr& m) {
    if (!first)
      first = m;
    last = m;
  };
  CellRangeSet open;
  for (size_t i = 0; i < n; ++i) {
    const SegmentPtr& mi = m_segments[i];
    const bool free = !mi->get_links_elem();
    if (free) {
      note(first_free, last_free, mi);
    } else {
      mi->foreach_linked_elem([&](const ElementPtr& x) {
        if (x == m_e1)
          note(first_e1, last_e1, mi);
        if (x == m_e2)
          note(first_e2, last_e2, mi);
        return true;
      });
    }
    // What of mi's range no member met so far covers: a member further on
    // that overlaps only covered cells is shadowed and gets no spring.
    open.clear();
    open.add(mi->get_range());
    for (size_t j = i + 1; j < n; ++j) {
      const SegmentPtr& mj = m_segments[j];
      const CellRangeIndex rj = mj->get_range();
      if (!open.is_overlap(rj))
        continue;
      if (free) {
        related_spring(mi, mj, 0.0, mi.get(), mj.get());
      } else {
        mj->foreach_linked_elem([&](const ElementPtr& x) {
          if (mi->links_the_elem(*x))
            related_spring(mi, mj, x == m_e1 ? m_e1_length : m_e2_length, mi.get(), mj.get());
          return true;
        });
      }
      open.cut(rj);
      if (!open.get_is_enable())
        break;
    }
  }
  if (first_free)
    related_spring(get_node_g_l(), first_free, 0.0, nullptr, first_free.get());
  if (last_free)
    related_spring(last_free, get_node_g_r(), 0.0, last_free.get(), nullptr);
  if (first_e1)
    related_spring(get_node_e1_l(), first_e1, m_e1_length, nullptr, first_e1.get());
  if (last_e1)
    related_spring(last_e1, get_node_e1_r(), m_e1_length, last_e1.get(), nullptr);
  if (first_e2)
    related_spring(get_node_e2_l(), first_e2, m_e2_length, nullptr, first_e2.get());
  if (last_e2)
    related_spring(last_e2, get_node_e2_r(), m_e2_length, last_e2.get(), nullptr);

  if (first_free) {
    m_spread_width = get_node_g_r()->get_pos() - get_node_g_l()->get_pos();
    m_spread_origin = 0.0;
    return;
  }
  const double w1 = first_e1 ? get_node_e1_r()->get_pos() - get_node_e1_l()->get_pos() : -1.0;
  const double w2 = first_e2 ? get_node_e2_r()->get_pos() - get_node_e2_l()->get_pos() : -1.0;
  if (w1 <= w2) {
    m_spread_width = w2;
    m_spread_origin = get_node_e2_l()->get_pos();
  } else {
    m_spread_width = w1;
    m_spread_origin = get_node_e1_l()->get_pos();
  }
}

void ClsRelatedSegments::ready_to_sim()
{
  const double n = static_cast<double>(m_segments.size());
  for (size_t i = 0; i < m_segments.size(); ++i) {
    m_segments[i]->set_pos((static_cast<double>(i) + 1) * m_spread_width / (n + 1) +
                           m_spread_origin);
    m_segments[i]->set_velocity(0.0);
  }
  for (const SegmentPtr& m : m_segments)
    m->clamp_pos();
}

void ClsRelatedSegments::sim()
{
  m_sim_iterations = 0;
  while (m_sim_iterations < MAX_ITERATIONS) {
    ++m_sim_iterations;
    // What is left to move, whichever way: pulls of opposite ways must not
    // cancel in the stop test, or a group stops where it began.
    double sum = 0.0;
    for (const SegmentPtr& m : m_segments) {
      double e = m->get_energy();
      // Finite positions give finite energies; a position from elsewhere
      // that is not finite must not spread through the group.
      if (!std::isfinite(e))
        e = 0.0;
      const double velocity = e * VELOCITY_FACTOR;
      m->set_velocity(velocity);
      m->set_pos(m->get_pos() + velocity);
      m->clamp_pos();
      sum += std::abs(e);
    }
    if (std::abs(sum) < STOP_ENERGY)
      break;
  }
}

namespace {

// Counted from any thread that lays out.
std::atomic<uint64_t> g_spacing_steps{0};

// The runs a pass of keep_apart() has placed so far, by the cells they
// cover: asked of a span of cells, the largest value placed over any of
// them by a run of another connector. Each placing and each question costs
// a logarithm of the cells in play, so that a group of thousands of runs
// over common cells is kept apart without comparing every pair of them.
//
// The cells are those where spans begin or end, in order, the leaves of a
// binary tree laid out in one array (node k has the nodes 2k and 2k + 1
// below it, the leaves from m_leaves on), walked from the leaves up
// without recursion. A span placed goes into the nodes that together cover
// it exactly (whole), and into every node above them (any); a question
// takes, of the nodes that cover its span exactly, what was placed over
// any of their cells, and of every node above the span's first and last
// cell, what was placed over all of them.
//
// Where no two spans of one owner share a cell, which is how the runs of a
// group mostly lie, no run placed over a span asked of can be the asking
// run's connector's: the table then keeps the largest value alone, not the
// two largest of different owners, at a quarter of the room and of the
// work.
class PlacedSpans {
public:
  // A span of cells, [start, end] inclusive, and who places over it.
  struct Span {
    CellRangeIndex range;
    const void* owner;
  };
  // The spans that will be placed and asked, each by its index here.
  explicit PlacedSpans(const std::vector<Span>& spans) : m_by_owner(owners_share_cells(spans))
  {
    std::vector<int32_t> cells;
    cells.reserve(2 * spans.size());
    for (const Span& s : spans) {
      cells.push_back(s.range.start);
      cells.push_back(s.range.end);
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    while (m_leaves < cells.size())
      m_leaves *= 2;
    // The leaf of a cell.
    const auto place = [&cells, this](int32_t cell) {
      return m_leaves + static_cast<size_t>(std::lower_bound(cells.begin(), cells.end(), cell) - cells.begin());
    };
    m_spans.reserve(spans.size());
    for (const Span& s : spans)
      m_spans.push_back({place(s.range.start), place(s.range.end), s.owner});
    if (m_by_owner)
      m_owned.resize(2 * m_leaves);
    else
      m_plain.resize(2 * m_leaves);
  }
  // The steps taken go to the process's count once, not one shared
  // counter touched per step from every thread that lays out.
  ~PlacedSpans() { g_spacing_steps.fetch_add(m_steps, std::memory_order_relaxed); }
  PlacedSpans(const PlacedSpans&) = delete;
  PlacedSpans& operator=(const PlacedSpans&) = delete;
  // Nothing placed.
  void clear()
  {
    std::fill(m_owned.begin(), m_owned.end(), Node<Best>{});
    std::fill(m_plain.begin(), m_plain.end(), Node<double>{});
  }
  // value over each cell of span i, placed by its owner.
  void put(size_t i, double value)
  {
    const Leaves& s = m_spans[i];
    if (m_by_owner)
      put(m_owned, s.first, s.last, Best{value, s.owner, NONE, nullptr});
    else
      put(m_plain, s.first, s.last, value);
  }
  // The largest value placed over a cell of span i by another owner than
  // its own; -infinity when none was.
  double largest(size_t i) const
  {
    const Leaves& s = m_spans[i];
    if (!m_by_owner)
      return ask(m_plain, s.first, s.last);
    const Best found = ask(m_owned, s.first, s.last);
    return found.first_owner != s.owner ? found.first : found.second;
  }

private:
  static constexpr double NONE = -std::numeric_limits<double>::infinity();
  // The largest value, and the largest of an owner other than its own.
  struct Best {
    double first = NONE;
    const void* first_owner = nullptr;
    double second = NONE;
    const void* second_owner = nullptr;

    void add(double value, const void* owner)
    {
      if (owner == first_owner) {
        first = std::max(first, value);
      } else if (value > first) {
        second = first;
        second_owner = first_owner;
        first = value;
        first_owner = owner;
      } else if (value > second) {
        second = value;
        second_owner = owner;
      }
    }
    void add(const Best& b)
    {
      add(b.first, b.first_owner);
      add(b.second, b.second_owner);
    }
  };
  static void add(Best& to, const Best& b) { to.add(b); }
  static void add(double& to, double v) { to = std::max(to, v); }
  // whole: placed over every cell of the node; any: over some cell of it.
  template <class V>
  struct Node {
    V whole{NONE};
    V any{NONE};
  };

  // Two spans of one owner share a cell (or a span runs backwards, which
  // the plain table is not asked to judge).
  static bool owners_share_cells(std::vector<Span> spans)
  {
    for (const Span& s : spans)
      if (s.range.start > s.range.end)
        return true;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
      return a.owner != b.owner ? std::less<const void*>()(a.owner, b.owner) : a.range.start < b.range.start;
    });
    for (size_t i = 1; i < spans.size(); ++i)
      if (spans[i].owner == spans[i - 1].owner && spans[i].range.start <= spans[i - 1].range.end)
        return true;
    return false;
  }
  // b over the leaves first .. last.
  template <class V>
  void put(std::vector<Node<V>>& nodes, size_t first, size_t last, const V& b)
  {
    for (size_t lo = first, hi = last + 1; lo < hi; lo /= 2, hi /= 2) {
      ++m_steps;
      if (lo % 2) {
        add(nodes[lo].whole, b);
        add(nodes[lo++].any, b);
      }
      if (hi % 2) {
        add(nodes[--hi].whole, b);
        add(nodes[hi].any, b);
      }
    }
    // Every node above the span's nodes lies above its first or its last
    // leaf.
    for (size_t l = first / 2, h = last / 2; l; l /= 2, h /= 2) {
      ++m_steps;
      add(nodes[l].any, b);
      if (h != l)
        add(nodes[h].any, b);
    }
  }
  template <class V>
  V ask(const std::vector<Node<V>>& nodes, size_t first, size_t last) const
  {
    V found{NONE};
    for (size_t lo = first, hi = last + 1; lo < hi; lo /= 2, hi /= 2) {
      ++m_steps;
      if (lo % 2)
        add(found, nodes[lo++].any);
      if (hi % 2)
        add(found, nodes[--hi].any);
    }
    for (size_t l = first, h = last; l; l /= 2, h /= 2) {
      ++m_steps;
      add(found, nodes[l].whole);
      if (h != l)
        add(found, nodes[h].whole);
    }
    return found;
  }

  // A span by the leaves of its first and last cells.
  struct Leaves {
    size_t first;
    size_t last;
    const void* owner;
  };

  // Which table is in use: the one by owner, or the plain one.
  bool m_by_owner;
  // The first leaf: a power of two, at least the number of cells where
  // spans begin or end.
  size_t m_leaves = 1;
  std::vector<Leaves> m_spans;
  std::vector<Node<Best>> m_owned;
  std::vector<Node<double>> m_plain;
  mutable uint64_t m_steps = 0;
};

} // namespace

uint64_t ClsRelatedSegments::get_spacing_steps() { return g_spacing_steps.load(std::memory_order_relaxed); }

namespace {

// A member of keep_apart(): where it lies, the bounds it is kept within and
// the spacing it asks of the runs of other connectors beside it.
struct Spaced {
  ClsSegment* seg;
  const void* owner;
  CellRangeIndex range;
  double at;
  double lo, hi;
  double gap = 0.0;
};

// Places members (in the order they lie in) by the spacing each asks: two
// side by side lie at least the upper one's gap apart, or one spacing set
// for all. A placed-span table answers, upwards, "the highest placed
// below" and, downwards, "the lowest placed above, lowered by its gap"
// (placed negated, so that the largest stands for the lowest).
class SpacedPlacing {
public:
  explicit SpacedPlacing(const std::vector<Spaced>& members) : m_members(members), m_placed(spans()) {}

  // Every two side by side gap apart, whatever the members ask.
  void set_uniform(double gap)
  {
    m_uniform = true;
    m_gap = gap;
  }
  // Each two side by side the upper one's gap apart.
  void set_own() { m_uniform = false; }
  // Every member from start as high as those below it ask (at most its
  // upper bound); clamp false: not held by the upper bound (the lowest
  // place the members below leave it).
  void push_up(std::vector<double>& x, bool clamp) { push(x, clamp, 1.0); }
  // Every member from start as low as those above it ask (at least its
  // lower bound; not held by it unless clamp).
  void push_down(std::vector<double>& x, bool clamp) { push(x, clamp, -1.0); }
  // x keeps each member within its bounds and every two side by side their
  // spacing apart.
  bool fits(const std::vector<double>& x)
  {
    constexpr double slack = 1e-9;
    m_placed.clear();
    for (size_t j = 0; j < m_members.size(); ++j) {
      const Spaced& m = m_members[j];
      if (x[j] < m.lo - slack || x[j] > m.hi + slack || x[j] < lowest(j, 1.0) - slack)
        return false;
      put(j, x[j], 1.0);
    }
    return true;
  }

private:
  std::vector<PlacedSpans::Span> spans() const
  {
    std::vector<PlacedSpans::Span> s;
    s.reserve(m_members.size());
    for (const Spaced& m : m_members)
      s.push_back({m.range, m.owner});
    return s;
  }
  double gap_of(const Spaced& m) const { return m_uniform ? m_gap : m.gap; }
  // Upwards the lowest place those placed below leave member j; downwards
  // the highest those above leave it, negated.
  double lowest(size_t j, double sign) const
  {
    return m_placed.largest(j) + (sign > 0 ? gap_of(m_members[j]) : 0.0);
  }
  // Member j placed at v (x, negated downwards).
  void put(size_t j, double v, double sign) { m_placed.put(j, v + (sign > 0 ? 0.0 : gap_of(m_members[j]))); }
  void push(std::vector<double>& x, bool clamp, double sign)
  {
    m_placed.clear();
    const size_t n = m_members.size();
    for (size_t k = 0; k < n; ++k) {
      const size_t j = sign > 0 ? k : n - 1 - k;
      const Spaced& m = m_members[j];
      // Mirrored downwards: the lower bound stands for the upper one.
      double v = std::max(sign * x[j], lowest(j, sign));
      if (clamp)
        v = std::min(v, sign > 0 ? m.hi : -m.lo);
      x[j] = sign * v;
      put(j, v, sign);
    }
  }

  const std::vector<Spaced>& m_members;
  PlacedSpans m_placed;
  bool m_uniform = false;
  double m_gap = 0.0;
};

// The members of a group in the order they lie in, each with the bounds it
// is kept within: the line (0 .. line) and the sides across of the elements
// it is attached to (where the sides of its two elements leave no room
// together, within either; where its elements have no width, as a text
// emptied while it is edited, within the line alone), unless the springs
// put it beyond them already: it is not moved further out. Of two at one
// place (pressed onto one bound), the one with its room lower goes lower,
// then the sorted order.
std::vector<Spaced> spaced_members(const std::vector<ClsRelatedSegments::SegmentPtr>& segments, double line,
                                   CellDir across, double apart)
{
  std::vector<Spaced> members;
  members.reserve(segments.size());
  for (const auto& m : segments) {
    Spaced k{m.get(), m->connector.lock().get(), m->get_range(), m->get_pos(), 0.0, line};
    constexpr double far = std::numeric_limits<double>::infinity();
    double lo = -far, hi = far, either_lo = far, either_hi = -far;
    m->foreach_linked_elem([&](const ClsRelatedSegments::ElementPtr& e) {
      const Rectangle r = ClsElementRects::of(*e);
      lo = std::max(lo, r.get_start(across));
      hi = std::min(hi, r.get_end(across));
      either_lo = std::min(either_lo, r.get_start(across));
      either_hi = std::max(either_hi, r.get_end(across));
      return true;
    });
    if (hi - lo < apart)
      std::tie(lo, hi) = std::pair{either_lo, either_hi};
    if (!(hi - lo > 0))
      std::tie(lo, hi) = std::pair{-far, far};
    k.lo = std::min(std::max(k.lo, lo), k.at);
    k.hi = std::max(std::min(k.hi, hi), k.at);
    members.push_back(k);
  }
  std::stable_sort(members.begin(), members.end(), [](const Spaced& a, const Spaced& b) {
    return a.at != b.at ? a.at < b.at : a.lo + a.hi < b.lo + b.hi;
  });
  return members;
}

// Gives each member a spacing that every chain of runs through it has room
// for: runs each side by side with the next, in order, that many spacings
// apart between the lower bound of the first and the upper bound of the
// last. Then the members fit with every two side by side the upper one's
// spacing apart: each spacing on a chain is at most the chain's room
// divided by its steps. The spacing is want where every chain through the
// member has room for it, else 1 (a pixel line of its own) where they have
// room for that, else the room they leave at least: between the highest
// lower bound below the member and the lowest upper bound above it, over
// the most steps of a chain through it.
void give_room(std::vector<Spaced>& members, SpacedPlacing& placing, double want)
{
  constexpr double slack = 1e-9;
  const size_t n = members.size();
  std::vector<double> gap(n, -1.0), lowest(n), highest(n);
  // At spacing g, from the bounds (or from 0): the lowest place the chains
  // below each member leave it, and the highest the chains above leave it.
  const auto chains_at = [&](double g, bool from_bounds) {
    placing.set_uniform(g);
    for (size_t i = 0; i < n; ++i) {
      lowest[i] = from_bounds ? members[i].lo : 0.0;
      highest[i] = from_bounds ? members[i].hi : 0.0;
    }
    placing.push_up(lowest, false);
    placing.push_down(highest, false);
  };
  // g to those without a spacing that have room for it; how many are left.
  const auto fit_at = [&](double g) {
    chains_at(g, true);
    size_t left = 0;
    for (size_t i = 0; i < n; ++i) {
      if (gap[i] < 0 && lowest[i] <= highest[i] + slack)
        gap[i] = g;
      left += gap[i] < 0 ? 1 : 0;
    }
    return left;
  };
  if (fit_at(want) > 0 && fit_at(1.0) > 0) {
    chains_at(0.0, true);
    const std::vector<double> room_lo = lowest, room_hi = highest;
    chains_at(1.0, false);
    for (size_t i = 0; i < n; ++i) {
      const double steps = lowest[i] - highest[i];
      if (gap[i] < 0)
        gap[i] = steps > 0 ? std::clamp((room_hi[i] - room_lo[i]) / steps, 0.0, 1.0) : 1.0;
    }
  }
  for (size_t i = 0; i < n; ++i)
    members[i].gap = gap[i];
  placing.set_own();
}

// The first and the last cell of m's span.
int32_t first_cell(const Spaced& m) { return std::min(m.range.start, m.range.end); }
int32_t last_cell(const Spaced& m) { return std::max(m.range.start, m.range.end); }

// The members' indices in the order their spans begin, then where they lie
// (x), then their own order.
std::vector<size_t> in_order_of_first_cell(const std::vector<Spaced>& members, const std::vector<double>& x)
{
  std::vector<size_t> order(members.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::tuple(first_cell(members[a]), x[a], a) < std::tuple(first_cell(members[b]), x[b], b);
  });
  return order;
}

// The whole pixels members hold while on_pixels_of_their_own() places
// them, taken in the order their spans begin: the placed runs that may
// still share a cell with those to come, the one that ends first on top,
// and the owners on each pixel they hold. Counts its steps: a run let go,
// and a pixel passed in a search.
class OwnPixels {
public:
  explicit OwnPixels(const std::vector<Spaced>& members) : m_members(members), m_pixel(members.size()) {}

  // The placed runs whose spans end before cell let go of their pixels.
  void let_go_before(int32_t cell)
  {
    while (!m_placed.empty() && m_placed.top().first < cell) {
      const size_t j = m_placed.top().second;
      std::vector<const void*>& owners = m_held[m_pixel[j]];
      owners.erase(std::find(owners.begin(), owners.end(), m_members[j].owner));
      if (owners.empty())
        m_held.erase(m_pixel[j]);
      m_placed.pop();
      ++m_steps;
    }
  }
  // The pixel within member i's bounds that no run of another connector
  // holds, nearest to x: outwards from the nearest pixel; of two free ones
  // as far, the nearer to x. None when its bounds hold no whole pixel or
  // every pixel within them is held.
  std::optional<int64_t> nearest_free(size_t i, double x)
  {
    constexpr double slack = 1e-9;
    const Spaced& m = m_members[i];
    const auto lowest = static_cast<int64_t>(std::ceil(m.lo - slack));
    const auto highest = static_cast<int64_t>(std::floor(m.hi + slack));
    if (lowest > highest)
      return std::nullopt;
    const int64_t nearest = std::clamp(static_cast<int64_t>(std::floor(x + 0.5)), lowest, highest);
    std::optional<int64_t> found;
    for (int64_t d = 0; !found && (nearest - d >= lowest || nearest + d <= highest); ++d) {
      ++m_steps;
      for (const int64_t p : {nearest - d, nearest + d})
        if (p >= lowest && p <= highest && free_for(p, m.owner) &&
            (!found || std::abs(static_cast<double>(p) - x) < std::abs(static_cast<double>(*found) - x)))
          found = p;
    }
    return found;
  }
  // Member i holds pixel p until a run that begins past its last cell comes.
  void hold(size_t i, int64_t p)
  {
    m_pixel[i] = p;
    m_held[p].push_back(m_members[i].owner);
    m_placed.push({last_cell(m_members[i]), i});
  }
  // The pixel member i was given by hold().
  int64_t get_pixel(size_t i) const { return m_pixel[i]; }
  uint64_t get_steps() const { return m_steps; }

private:
  // No run of another connector than owner holds p.
  bool free_for(int64_t p, const void* owner) const
  {
    const auto it = m_held.find(p);
    return it == m_held.end() ||
           std::all_of(it->second.begin(), it->second.end(), [owner](const void* o) { return o == owner; });
  }

  using Ending = std::pair<int32_t, size_t>;
  const std::vector<Spaced>& m_members;
  std::priority_queue<Ending, std::vector<Ending>, std::greater<>> m_placed;
  std::map<int64_t, std::vector<const void*>> m_held;
  std::vector<int64_t> m_pixel;
  uint64_t m_steps = 0;
};

// Where a chain of runs side by side, in the order they lie in, is longer
// than the line has pixels, give_room() spaces it less than a pixel, and
// runs of a crowd are drawn on one pixel line though the line has one for
// each run over any of its cells. Then every run goes on a whole pixel of
// its own: taken in the order their spans begin (where they lie, then),
// each on the free pixel within its bounds nearest to where it lies, a
// pixel being taken that a run of another connector over a common cell
// holds. Pixels a whole unit apart are drawn on lines of their own
// wherever the line itself lies (ViewDrawerContext::fit_to_pixels). In
// that order the runs holding a pixel when one is placed all cover the
// cell where its span begins, so it finds a free pixel whenever that
// cell's runs are no more than the pixels within its bounds; the order of
// the runs changes only where the line has no room for it. False (x as it
// was) when a run finds no free pixel.
bool on_pixels_of_their_own(const std::vector<Spaced>& members, std::vector<double>& x)
{
  OwnPixels pixels(members);
  bool all_placed = true;
  for (const size_t i : in_order_of_first_cell(members, x)) {
    pixels.let_go_before(first_cell(members[i]));
    const std::optional<int64_t> p = pixels.nearest_free(i, x[i]);
    if (!p) {
      all_placed = false;
      break;
    }
    pixels.hold(i, *p);
  }
  g_spacing_steps.fetch_add(pixels.get_steps(), std::memory_order_relaxed);
  if (!all_placed)
    return false;
  for (size_t i = 0; i < members.size(); ++i)
    x[i] = static_cast<double>(pixels.get_pixel(i));
  return true;
}

// Every two runs next to each other lie want apart or more, as the springs
// mostly leave them: then none is too close to any other, whatever their
// spans and owners, and every one lies within its bounds (which always
// hold where it is), so that nothing need move.
bool spread_enough(const std::vector<ClsRelatedSegments::SegmentPtr>& segments, double want)
{
  std::vector<double> at(segments.size());
  for (size_t i = 0; i < segments.size(); ++i)
    at[i] = segments[i]->get_pos();
  std::sort(at.begin(), at.end());
  constexpr double slack = 1e-9;
  bool spread = true;
  for (size_t i = 1; i < at.size() && spread; ++i)
    spread = at[i] >= at[i - 1] + want - slack;
  return spread;
}

// Where the members lie, in their order.
std::vector<double> places_of(const std::vector<Spaced>& members)
{
  std::vector<double> x(members.size());
  for (size_t i = 0; i < members.size(); ++i)
    x[i] = members[i].at;
  return x;
}

// The mean of the members pushed up (each at least its spacing above those
// below it, within its bound, then each below those above it) and pushed
// down the same way round. Each keeps every pair apart that its bounds let
// it keep, moving only members too close; half of each leaves a crowd
// about where it was. The spacings fit the bounds (give_room()), and both
// ways keep them, so the mean does; should rounding leave a pair too
// close, the spacings are halved until the mean keeps every pair apart.
// False when ten halvings leave a pair too close (mid as the last mean).
bool between_pushes(std::vector<Spaced>& members, SpacedPlacing& placing, std::vector<double>& mid)
{
  const size_t n = members.size();
  std::vector<double> up(n), down(n);
  mid.resize(n);
  bool placed = false;
  for (int halved = 0; !placed && halved < 10; ++halved) {
    for (size_t i = 0; i < n; ++i)
      up[i] = down[i] = members[i].at;
    placing.push_up(up, true);
    placing.push_down(up, true);
    placing.push_down(down, true);
    placing.push_up(down, true);
    for (size_t i = 0; i < n; ++i)
      mid[i] = (up[i] + down[i]) / 2;
    placed = placing.fits(mid);
    if (!placed)
      for (Spaced& m : members)
        m.gap /= 2;
  }
  return placed;
}

} // namespace

void ClsRelatedSegments::keep_apart()
{
  const size_t n = m_segments.size();
  // The spacing the even spread gives the members, at most MIN_APART; an
  // element without width (a text emptied while it is edited) spreads
  // nothing, and its runs take the line's.
  // The line's size, read without making the fixed nodes at its edges
  // (a group without free members has none).
  const double line_width = m_grid->get(cell_dir_inv(m_hv))->get_size(m_orth_pos);
  const double spread = m_spread_width > 0 ? m_spread_width : line_width;
  const double apart = std::min(MIN_APART, spread / (static_cast<double>(n) + 1));
  if (n < 2 || !(apart > 0))
    return;
  // What each asks where it has room: the spread's spacing, and a pixel
  // line between runs drawn on whole pixels.
  const double want = std::max(apart, DRAWN_APART);
  if (spread_enough(m_segments, want))
    return;
  std::vector<Spaced> members = spaced_members(m_segments, line_width, cell_dir_inv(m_hv), apart);
  // Mostly none is too close: the nearest below each is far enough.
  SpacedPlacing placing(members);
  placing.set_uniform(want);
  if (placing.fits(places_of(members)))
    return;
  give_room(members, placing, want);
  // Runs spaced less than a pixel, or left where they lie, go on whole
  // pixels of their own.
  bool under_a_pixel = false;
  for (const Spaced& m : members)
    under_a_pixel = under_a_pixel || m.gap < 1.0;
  std::vector<double> mid;
  const bool placed = between_pushes(members, placing, mid);
  if (!placed) {
    under_a_pixel = true;
    mid = places_of(members);
  }
  if (under_a_pixel && !on_pixels_of_their_own(members, mid) && !placed)
    return;
  for (size_t i = 0; i < n; ++i)
    if (mid[i] != members[i].seg->get_pos())
      members[i].seg->set_pos(mid[i]);
}

// --- route ends -------------------------------------------------------------------

void ClsRelatedSegments::adjust_pos_linked_rect(Point& p, const Rectangle& rect, MovingDir d)
{
  switch (d) {
  case MovingDir::up: p.set_y(rect.y); break;
  case MovingDir::down: p.set_y(rect.y + rect.height); break;
  case MovingDir::left: p.set_x(rect.x); break;
  case MovingDir::right: p.set_x(rect.x + rect.width); break;
  }
}

void ClsRelatedSegments::adjust_pos_center_rect(Point& p, const Rectangle& rect) const
{
  if (m_hv == CellDir::h)
    p.set_x(rect.width / 2);
  else
    p.set_y(rect.height / 2);
}

void ClsRelatedSegments::adjust_pos_setback(Point& p, int32_t setback, MovingDir d)
{
  switch (d) {
  case MovingDir::up: p.set_y(p.get_y() - setback); break;
  case MovingDir::down: p.set_y(p.get_y() + setback); break;
  case MovingDir::left: p.set_x(p.get_x() - setback); break;
  case MovingDir::right: p.set_x(p.get_x() + setback); break;
  }
}

void ClsRelatedSegments::adjust_start_and_end_pos()
{
  for (const SegmentPtr& m : m_segments) {
    const bool first = m->prev.expired();
    const bool last = m->next.expired();
    if (!first && !last)
      continue;
    const MovingDir d = m->get_udlr();
    if (m->start_elem)
      adjust_pos_linked_rect(m->start_point, ClsElementRects::of(*m->start_elem), d);
    else if (first)
      adjust_pos_center_rect(m->start_point, m_grid->get_rect(m->start.x, m->start.y));
    if (m->end_elem)
      adjust_pos_linked_rect(m->end_point, ClsElementRects::of(*m->end_elem), moving_dir_inv(d));
    else if (last)
      adjust_pos_center_rect(m->end_point, m_grid->get_rect(m->end.x, m->end.y));
    if (m->start_term) {
      m->start_term->layout_by_segment(*m, false);
      adjust_pos_setback(m->start_point, m->start_term->get_seg_term_setback(), d);
    }
    if (m->end_term) {
      m->end_term->layout_by_segment(*m, true);
      adjust_pos_setback(m->end_point, m->end_term->get_seg_term_setback(), moving_dir_inv(d));
    }
  }
}

// --- queries -----------------------------------------------------------------------

ClsRelatedSegments::ElementPtr ClsRelatedSegments::get_linked_min_side_size_elem() const
{
  ElementPtr result;
  for (const SegmentPtr& m : m_segments) {
    const ElementPtr e = m->get_linked_min_side_size_elem();
    if (e && (!result || side_of(*e) < side_of(*result)))
      result = e;
  }
  return result;
}

bool ClsRelatedSegments::get_is_laid_out() const
{
  bool laid_out = false;
  for (const SegmentPtr& m : m_segments) {
    laid_out = m->is_laid_out;
    if (!laid_out)
      break;
  }
  return laid_out;
}

} // namespace velkaro
