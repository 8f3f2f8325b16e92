/*
 * Tests the layout primitives: springs joining two nodes, plain and fixed nodes, and the names of
 * the routing enums. Each spring case places two fixed nodes a chosen distance apart, joins them
 * with a spring of a given rest length, and checks the energy and end positions the spring
 * reports. The ownership tests hold weak pointers to see which nodes a spring keeps alive after
 * the local handles leave scope. The node tests record the names the notify signal emits to show
 * which setters fire it.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/route/abstract_layoutable_node.h"
#include "cls/route/fixed_layoutable_node.h"
#include "cls/route/link_dir.h"
#include "cls/route/segment.h"
#include "cls/route/segment_form.h"
#include "cls/route/segment_term.h"
#include "cls/route/spring_edge.h"
#include "support/log_capture.h"

namespace velkaro {
namespace {

// Appends each name the node's notify signal emits to into; the lambda captures into by reference,
// so the vector must outlive any notification the node may still send.
void layout_node_watch(ClsAbstractLayoutableNode& node, std::vector<std::string>& into)
{
  node.signal_notify().connect([&into](const char* name) { into.push_back(name); });
}

TEST(ClsSpringEdge, EnergyFallsWithTheDistance)
{
  struct Case {
    double length;
    double d;
    double energy;
  };
  // Read from the table: with distance 0 and length 10 the energy is 15. When the distance equals
  // the length the energy is near zero. It turns negative once the distance passes the length.
  const Case cases[] = {
      {0, 0, 0.0},
      {0, 5, -5.0},
      {10, 0, 15.0},
      {10, 10, 0.06692850924284856},
      {10, 20, -9.999546021312975},
      // Crossed nodes.
      {10, -10, 29.93307149075715},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("L " + std::to_string(c.length) + " d " + std::to_string(c.d));
    // The left node sits at 7, so the right one is at 7 + d; a negative d puts the right node left
    // of the left one.
    const auto left = ClsFixedLayoutableNode::create(7.0);
    const auto right = ClsFixedLayoutableNode::create(7.0 + c.d);
    const auto spring = ClsSpringEdge::create(left, right, c.length);
    ASSERT_NE(spring, nullptr);
    // The energies are not round numbers, so they are compared within 1e-12 rather than exactly.
    EXPECT_NEAR(spring->get_energy(), c.energy, 1e-12);
    EXPECT_EQ(spring->get_left_term_pos(), 7.0);
    EXPECT_EQ(spring->get_right_term_pos(), 7.0 + c.d);
  }
}

TEST(ClsSpringEdge, MissingNodesMakeNoSpring)
{
  const auto node = std::make_shared<ClsAbstractLayoutableNode>();
  test::LogCapture log;
  // Each missing side gives nullptr and logs one critical message, so two calls leave two
  // criticals.
  EXPECT_EQ(ClsSpringEdge::create(nullptr, node, 1), nullptr);
  EXPECT_EQ(ClsSpringEdge::create(node, nullptr, 1), nullptr);
  EXPECT_EQ(log.criticals.size(), 2u);
}

TEST(ClsSpringEdge, OwnsTheNodesThatHoldNoSprings)
{
  std::weak_ptr<ClsFixedLayoutableNode> gone;
  std::shared_ptr<ClsSpringEdge> spring;
  {
    const auto fixed = ClsFixedLayoutableNode::create(3);
    // The weak pointer watches the fixed node's lifetime without keeping it alive.
    gone = fixed;
    spring = ClsSpringEdge::create(fixed, std::make_shared<ClsAbstractLayoutableNode>(), 0);
  }
  // The fixed node lives on in the spring, as does the plain node.
  EXPECT_FALSE(gone.expired());
  EXPECT_EQ(spring->get_left_term_pos(), 3.0);
  EXPECT_NE(spring->get_right_node(), nullptr);
  spring.reset();
  EXPECT_TRUE(gone.expired());

  // One side fixed, the other a segment (which holds its springs): the
  // fixed node lives on, the segment does not.
  std::weak_ptr<ClsSegment> seg_gone;
  for (const bool fixed_left : {true, false}) {
    SCOPED_TRACE(fixed_left ? "fixed on the left" : "fixed on the right");
    {
      const auto fixed = ClsFixedLayoutableNode::create(5);
      const auto seg = ClsSegment::create({1, 1}, {1, 4}, nullptr, nullptr);
      gone = fixed;
      seg_gone = seg;
      // Only the spring refers to the segment after this block, yet the segment still expires; the
      // spring then reports a null node on that side and zero energy.
      spring = fixed_left ? ClsSpringEdge::create(fixed, seg, 0) : ClsSpringEdge::create(seg, fixed, 0);
    }
    EXPECT_FALSE(gone.expired());
    EXPECT_TRUE(seg_gone.expired());
    EXPECT_EQ(fixed_left ? spring->get_left_term_pos() : spring->get_right_term_pos(), 5.0);
    EXPECT_EQ(fixed_left ? spring->get_right_node() : spring->get_left_node(), nullptr);
    EXPECT_EQ(spring->get_energy(), 0.0);
    spring.reset();
    EXPECT_TRUE(gone.expired());
  }
}

// A diagram holds a dozen springs a class: a spring and its count fill the
// allocation class of 96 bytes.
TEST(ClsSpringEdge, ASpringFitsItsAllocationClass)
{
  EXPECT_LE(sizeof(ClsSpringEdge) + 16, 96u);
}

TEST(ClsLayoutableNode, SetsAlwaysNotifyAndFixedNodesNeverMove)
{
  ClsAbstractLayoutableNode plain;
  std::vector<std::string> seen;
  layout_node_watch(plain, seen);
  EXPECT_EQ(plain.get_pos(), 0.0);
  EXPECT_EQ(plain.get_velocity(), 0.0);
  EXPECT_EQ(plain.get_energy(), 0.0);
  // Setting pos to its current value of 0 still emits "pos": a set notifies whether or not the
  // value changes.
  plain.set_pos(0.0);
  plain.set_velocity(2.5);
  EXPECT_EQ(plain.get_velocity(), 2.5);
  EXPECT_EQ(seen, (std::vector<std::string>{"pos", "velocity"}));

  const auto fixed = ClsFixedLayoutableNode::create(42.0);
  std::vector<std::string> fixed_seen;
  layout_node_watch(*fixed, fixed_seen);
  EXPECT_EQ(fixed->get_pos(), 42.0);
  // The fixed node keeps velocity 0 whatever is set, yet the set still emits "velocity"; setting
  // pos to its own 42 emits "pos" as well.
  fixed->set_velocity(9.0);
  EXPECT_EQ(fixed->get_velocity(), 0.0);
  fixed->set_pos(42.0);
  EXPECT_EQ(fixed_seen, (std::vector<std::string>{"velocity", "pos"}));
}

TEST(ClsLayoutEnums, NamesAndNicks)
{
  EXPECT_EQ(cls_link_dir_to_string(ClsLinkDir::left), "LEFT");
  EXPECT_EQ(cls_link_dir_to_string(ClsLinkDir::right), "RIGHT");
  // An out-of-range value (7) gives the last name, RIGHT here and END below.
  EXPECT_EQ(cls_link_dir_to_string(static_cast<ClsLinkDir>(7)), "RIGHT");
  EXPECT_EQ(cls_segment_term_to_string(ClsSegmentTerm::start), "START");
  EXPECT_EQ(cls_segment_term_to_string(ClsSegmentTerm::end), "END");
  EXPECT_EQ(cls_segment_term_to_string(static_cast<ClsSegmentTerm>(7)), "END");
  const std::pair<ClsSegmentForm, const char*> forms[] = {
      {ClsSegmentForm::undetermined, "undetermined"}, {ClsSegmentForm::l_dec_none, "l-dec-none"},
      {ClsSegmentForm::l_none_dec, "l-none-dec"},     {ClsSegmentForm::u_dec_dec, "u-dec-dec"},
      {ClsSegmentForm::c_dec_inc, "c-dec-inc"},       {ClsSegmentForm::b_none_none, "b-none-none"},
      {ClsSegmentForm::c_inc_dec, "c-inc-dec"},       {ClsSegmentForm::u_inc_inc, "u-inc-inc"},
      {ClsSegmentForm::l_none_inc, "l-none-inc"},     {ClsSegmentForm::l_inc_none, "l-inc-none"},
  };
  // value counts up from 0, so the table must list the forms in declaration order and each
  // enumerator must equal its index.
  int value = 0;
  for (const auto& [form, nick] : forms) {
    EXPECT_EQ(static_cast<int>(form), value++);
    EXPECT_EQ(cls_segment_form_to_nick(form), nick);
  }
}

} // namespace
} // namespace velkaro
