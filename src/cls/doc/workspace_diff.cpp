/*
 * Extends the base undo record with the connectors an action added and removed and the two sides
 * that routing and layout changed between. The connector sets are created on first use, so every
 * reader treats a null set as empty. ClsTogether folds records in order, tracking which connectors
 * are in the set so far and the first and last sides that changed the order, to judge whether the
 * run cancels out. get_replaces_alike pairs each removed connector with the added one at its place
 * in the order.
 */
#include "cls/doc/workspace_diff.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cls/doc/abstract_connector_element.h"
#include "common/check.h"

namespace velkaro {

void ClsWorkspaceDiff::add_connector(const ConnectorPtr& con)
{
  VK_CHECK(con != nullptr);
  if (!added_connectors)
    added_connectors = ClsConnectors::create();
  added_connectors->add(con);
}

void ClsWorkspaceDiff::rm_connector(const ConnectorPtr& con)
{
  VK_CHECK(con != nullptr);
  if (!removed_connectors)
    removed_connectors = ClsConnectors::create();
  removed_connectors->add(con);
}

bool ClsWorkspaceDiff::get_is_empty_but_lines() const
{
  // An order recorded on the to side counts as a change, even when both sets are empty.
  return ModelWorkspaceDiff::get_is_empty_but_lines() && (!added_connectors || added_connectors->empty()) &&
         (!removed_connectors || removed_connectors->empty()) && !to->order;
}

namespace {

// ModelWorkspaceDiff::Together, and the connectors and their order.
class ClsTogether : public ModelWorkspaceDiff::Together {
public:
  void add(const ModelWorkspaceDiff& next) override
  {
    Together::add(next);
    // Once the run is judged changed, later records cannot undo that, so they are not examined.
    if (get_changed())
      return;
    const auto* d = dynamic_cast<const ClsWorkspaceDiff*>(&next);
    // A record of another class cannot be matched against the connector bookkeeping, so it ends
    // the run as changed.
    if (!d) {
      set_changed();
      return;
    }
    // A record lists a connector it adds and removes in both sets, in no
    // order: that is taken as a change.
    if (d->removed_connectors) {
      note_visited(d->removed_connectors->size());
      for (const auto& con : *d->removed_connectors) {
        const auto it = m_in_set.find(con.get());
        // Removing a connector that was never added in the run, or removing it twice, is a change.
        if (it == m_in_set.end() || !it->second) {
          set_changed();
          return;
        }
        it->second = false;
        --m_in;
      }
    }
    if (d->added_connectors) {
      note_visited(d->added_connectors->size());
      for (const auto& con : *d->added_connectors) {
        // emplace also fails for a connector that was added and later removed, so adding it back
        // counts as a change.
        if (!m_in_set.emplace(con.get(), true).second) {
          set_changed();
          return;
        }
        ++m_in;
      }
    }
    if (d->to->order) {
      if (!m_first_order)
        m_first_order = d->from.get();
      m_last_order = d->to.get();
    }
  }

  bool get_is_empty() const override
  {
    if (!Together::get_is_empty() || m_in > 0)
      return false;
    // E.g. orders [a,b], then [b,a], then back to [a,b]: the first from side and the last to side
    // match, so the run is empty.
    return !m_last_order || (m_first_order->order && *m_first_order->order == *m_last_order->order);
  }

private:
  // Per connector named so far: whether it is in the set after the
  // records so far; how many are.
  std::unordered_map<const ClsAbstractConnectorElement*, bool> m_in_set;
  size_t m_in = 0;
  // The side the first record that changed the order leads from, and the
  // one the last leads to.
  const ClsWorkspaceDiffSide* m_first_order = nullptr;
  const ClsWorkspaceDiffSide* m_last_order = nullptr;
};

} // namespace

std::unique_ptr<ModelWorkspaceDiff::Together> ClsWorkspaceDiff::new_together() const
{
  return std::make_unique<ClsTogether>();
}

bool ClsWorkspaceDiff::get_replaces_alike() const
{
  if (get_is_empty() || !elements_replaced_alike())
    return false;
  const size_t added = added_connectors ? added_connectors->size() : 0;
  const size_t removed = removed_connectors ? removed_connectors->size() : 0;
  if (added != removed)
    return false;
  // With no connectors swapped, any recorded order change rules out a like-for-like replacement.
  if (added == 0)
    return !to->order;
  if (!from->order || !to->order || from->order->size() != to->order->size())
    return false;
  std::unordered_set<const ClsAbstractConnectorElement*> gone;
  std::unordered_set<const ClsAbstractConnectorElement*> new_ones;
  for (const ConnectorPtr& c : *removed_connectors)
    gone.insert(c.get());
  for (const ConnectorPtr& c : *added_connectors)
    new_ones.insert(c.get());
  std::vector<const ModelElement*> pairs;
  for (size_t i = 0; i < from->order->size(); ++i) {
    const ConnectorPtr& was = (*from->order)[i];
    const ConnectorPtr& is = (*to->order)[i];
    const bool went = gone.count(was.get()) > 0;
    const bool came = new_ones.count(is.get()) > 0;
    if (was == is && !went && !came)
      continue;
    // A changed position must hold a removed connector replaced by an added one.
    if (was == is || !went || !came)
      return false;
    pairs.push_back(was.get());
    pairs.push_back(is.get());
  }
  // E.g. removing b,c and adding x,y, with [a,b,c] becoming [a,x,y], gives pairs b,x,c,y: four
  // entries for two added.
  if (pairs.size() != 2 * added)
    return false;
  const std::vector<std::string> forms = ModelElement::own_forms(pairs);
  for (size_t i = 0; i + 1 < forms.size(); i += 2)
    if (forms[i] != forms[i + 1])
      return false;
  return true;
}

std::shared_ptr<ModelWorkspaceDiff> ClsWorkspaceDiff::reverse() const
{
  const auto r = ModelWorkspaceDiff::reverse();
  auto* c = dynamic_cast<ClsWorkspaceDiff*>(r.get());
  VK_CHECK_VAL(c != nullptr, r);
  c->added_connectors = removed_connectors;
  c->removed_connectors = added_connectors;
  c->from = to;
  c->to = from;
  return r;
}

void ClsWorkspaceDiff::assign(const ModelWorkspaceDiff& other)
{
  ModelWorkspaceDiff::assign(other);
  const auto* o = dynamic_cast<const ClsWorkspaceDiff*>(&other);
  // Unlike reverse, the sets here are duplicated; a source of another class leaves them null and
  // both sides empty.
  added_connectors = o && o->added_connectors ? o->added_connectors->duplicate() : nullptr;
  removed_connectors = o && o->removed_connectors ? o->removed_connectors->duplicate() : nullptr;
  from = std::make_shared<ClsWorkspaceDiffSide>(o ? *o->from : ClsWorkspaceDiffSide{});
  to = std::make_shared<ClsWorkspaceDiffSide>(o ? *o->to : ClsWorkspaceDiffSide{});
}

} // namespace velkaro
