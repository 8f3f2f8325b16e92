/*
 * Builds a spring between two layoutable nodes and computes its energy from where they stand. The
 * constructor chooses which nodes the spring keeps alive, and every reader treats an expired node
 * as absent, giving 0.
 */
#include "cls/route/spring_edge.h"

#include <cmath>
#include <utility>

#include "common/check.h"

namespace velkaro {

std::shared_ptr<ClsSpringEdge> ClsSpringEdge::create(const NodePtr& left_node,
                                                     const NodePtr& right_node, double length)
{
  VK_CHECK_VAL(left_node != nullptr, nullptr);
  VK_CHECK_VAL(right_node != nullptr, nullptr);
  return std::make_shared<ClsSpringEdge>(left_node, right_node, length);
}

ClsSpringEdge::ClsSpringEdge(const NodePtr& left_node, const NodePtr& right_node, double length)
    : m_left(left_node), m_right(right_node), m_left_node(left_node.get()), m_right_node(right_node.get()),
      m_length(length)
{
  // Only nodes that do not hold springs are owned: owning a node that holds this spring would make
  // a shared_ptr cycle that never frees.
  const bool own_left = left_node && !left_node->get_holds_springs();
  const bool own_right = right_node && !right_node->get_holds_springs();
  // Both owned nodes share one control block as a pair, so m_owned stays a single pointer
  // whichever case applies.
  if (own_left && own_right)
    m_owned = std::make_shared<const std::pair<NodePtr, NodePtr>>(left_node, right_node);
  else if (own_left)
    m_owned = left_node;
  else if (own_right)
    m_owned = right_node;
}

double ClsSpringEdge::get_energy() const
{
  const ClsILayoutableNode* left = find_left_node();
  const ClsILayoutableNode* right = find_right_node();
  if (!left || !right)
    return 0.0;
  // With L = 10 and d = 0: (10 - 0) + 10 / (exp(0) + 1) = 10 + 5 = 15.
  const double d = right->get_pos() - left->get_pos();
  // A spring of no length (every spring between free segments): its
  // logistic term is the length itself (a zero of the same sign), whatever
  // exp gives.
  if (m_length == 0.0)
    return (m_length - d) + m_length;
  return (m_length - d) + m_length / (std::exp(0.5 * d) + 1.0);
}

double ClsSpringEdge::get_left_term_pos() const
{
  const ClsILayoutableNode* left = find_left_node();
  return left ? left->get_pos() : 0.0;
}

double ClsSpringEdge::get_right_term_pos() const
{
  const ClsILayoutableNode* right = find_right_node();
  return right ? right->get_pos() : 0.0;
}

} // namespace velkaro
