#include "cls/doc/workspace_diff.h"

#include <algorithm>
#include <string>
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
  return ModelWorkspaceDiff::get_is_empty_but_lines() && (!added_connectors || added_connectors->empty()) &&
         (!removed_connectors || removed_connectors->empty()) && !to->order;
}

bool ClsWorkspaceDiff::get_is_empty_with(const std::vector<const ModelWorkspaceDiff*>& later) const
{
  if (!ModelWorkspaceDiff::get_is_empty_with(later))
    return false;
  std::vector<const ClsWorkspaceDiff*> all{this};
  for (const ModelWorkspaceDiff* d : later) {
    const auto* c = dynamic_cast<const ClsWorkspaceDiff*>(d);
    if (!c)
      return false;
    all.push_back(c);
  }
  // Per connector named so far: whether it is in the set after the
  // records so far. A record lists a connector it adds and removes in both
  // sets, in no order: that is taken as a change.
  std::unordered_map<const ClsAbstractConnectorElement*, bool> in_set;
  const ClsWorkspaceDiffSide* first_order = nullptr;
  const ClsWorkspaceDiffSide* last_order = nullptr;
  for (const ClsWorkspaceDiff* d : all) {
    if (d->removed_connectors) {
      for (const auto& con : *d->removed_connectors) {
        const auto it = in_set.find(con.get());
        if (it == in_set.end() || !it->second)
          return false;
        it->second = false;
      }
    }
    if (d->added_connectors) {
      for (const auto& con : *d->added_connectors) {
        if (in_set.count(con.get()))
          return false;
        in_set.emplace(con.get(), true);
      }
    }
    if (d->to->order) {
      if (!first_order)
        first_order = d->from.get();
      last_order = d->to.get();
    }
  }
  if (last_order && (!first_order->order || *first_order->order != *last_order->order))
    return false;
  return std::none_of(in_set.begin(), in_set.end(), [](const auto& c) { return c.second; });
}

bool ClsWorkspaceDiff::get_replaces_alike() const
{
  if (get_is_empty() || !elements_replaced_alike())
    return false;
  const size_t added = added_connectors ? added_connectors->size() : 0;
  const size_t removed = removed_connectors ? removed_connectors->size() : 0;
  if (added != removed)
    return false;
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
    if (was == is || !went || !came)
      return false;
    pairs.push_back(was.get());
    pairs.push_back(is.get());
  }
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
  added_connectors = o && o->added_connectors ? o->added_connectors->duplicate() : nullptr;
  removed_connectors = o && o->removed_connectors ? o->removed_connectors->duplicate() : nullptr;
  from = std::make_shared<ClsWorkspaceDiffSide>(o ? *o->from : ClsWorkspaceDiffSide{});
  to = std::make_shared<ClsWorkspaceDiffSide>(o ? *o->to : ClsWorkspaceDiffSide{});
}

} // namespace velkaro
