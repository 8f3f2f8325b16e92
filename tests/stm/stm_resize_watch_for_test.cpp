/*
 * Checks that a resize changes only the element under edit. Each element is recorded as a text key
 * (kind, anchor cell, extensions, text), and each arrival at a state is recorded too. note() takes
 * both only while no resize is under way. look() and check() call compare(), whose first call in a
 * resize drops the edited element's key and arrival, then matches the current keys against the
 * snapshot as a multiset. The edited element may come back with only its extensions changed.
 * Failures wait in m_failures until check() reports them with where.
 */
#include "stm/stm_resize_watch_for_test.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

#include <gtest/gtest.h>

#include "ctrl/modes/range_mode.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/text_element.h"
#include "stm/doc/transaction.h"
#include "view/editor_kit_for_test.h"

namespace velkaro::test {
namespace {

// Each arrival at a state of ws, by the transition arriving.
std::vector<std::pair<const ModelElement*, std::string>> arrivals_by(ModelWorkspace& ws)
{
  std::vector<std::pair<const ModelElement*, std::string>> found;
  ws.get_cells()->foreach([&](int32_t, int32_t, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      const auto* tr = dynamic_cast<const StmTransaction*>(e.get());
      if (!tr || !tr->get_ends_on_state())
        return;
      // The path's first transition: up through transition parents, each
      // once (a file's parent links may come back on themselves).
      std::shared_ptr<ModelElement> first = e;
      std::unordered_set<const ModelElement*> met{e.get()};
      // Stops at a parent that is not stored, is not a transition or was already met, so a looping
      // parent chain ends; first is then the topmost transition reached.
      for (auto p = first->get_parent(); p && p->stored && dynamic_cast<const StmTransaction*>(p.get()) &&
                                          met.insert(p.get()).second;
           p = p->get_parent())
        first = p;
      found.emplace_back(e.get(), ws.anchor_of(first).to_string() + " -> " + tr->get_endpos().to_string());
    });
    return true;
  });
  return found;
}

// Equal elements at one cell give equal keys, so the comparisons count keys instead of matching
// identities; only text elements add their quoted text.
std::string key_of(const ModelElement& e, int32_t x, int32_t y)
{
  std::string key = std::string(e.get_type_name()) + " at " + CellPos{x, y}.to_string() + " (" + std::to_string(e.dh) +
                    ", " + std::to_string(e.dv) + ")";
  if (auto* text = dynamic_cast<ModelTextElement*>(const_cast<ModelElement*>(&e)))
    key += " \"" + text->get_text() + "\"";
  return key;
}

// The part of a key that a resize keeps: the kind and the anchor cell.
std::string kept_part(const std::string& key) { return key.substr(0, key.find(" (")); }

} // namespace

std::vector<std::string> stm_arrivals(ModelWorkspace& ws, const ModelElement* skip)
{
  std::vector<std::string> found;
  for (auto& [tr, arrival] : arrivals_by(ws))
    if (tr != skip)
      found.push_back(std::move(arrival));
  std::sort(found.begin(), found.end());
  return found;
}

StmResizeWatch::StmResizeWatch(EditorKit& kit) : m_kit(kit) {}

bool StmResizeWatch::resizing() const
{
  const auto* range = dynamic_cast<const CtrlRangeMode*>(m_kit.context().get_now_mode().get());
  // The insert sub-mode, or a range mode with no element under edit, counts as no resize.
  return range && range->mode != CtrlRangeModeModes::insert && m_kit.context().edit_elm;
}

std::vector<StmResizeWatch::Item> StmResizeWatch::items() const
{
  std::vector<Item> found;
  m_kit.context().get_ws()->get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) { found.push_back({e, key_of(*e, x, y)}); });
    return true;
  });
  return found;
}

void StmResizeWatch::note()
{
  // Skipped during a resize, so the snapshot stays the one taken before it began.
  if (m_in_resize || resizing())
    return;
  m_before = items();
  m_arrivals = arrivals_by(*m_kit.context().get_ws());
}

void StmResizeWatch::look()
{
  if (resizing() || m_in_resize)
    compare();
}

void StmResizeWatch::check(const std::string& where)
{
  if (resizing() || m_in_resize) {
    // Counts every input that lands in a resize, the one that ends it included.
    ++m_inputs;
    compare();
  }
  for (const std::string& failure : m_failures)
    ADD_FAILURE() << failure << ", " << where;
  m_failures.clear();
}

void StmResizeWatch::compare()
{
  const bool now = resizing();
  const ModelElement* edited = m_kit.context().edit_elm.get();
  if (!m_in_resize) {
    // The resize begins: the arrivals before it, but the edited one's.
    m_in_resize = true;
    m_edited.clear();
    for (const Item& item : m_before)
      if (item.elm.get() == edited)
        m_edited = item.key;
    // Keys always hold " at ", so an empty m_edited skips no element in the count below.
    if (m_edited.empty())
      m_failures.push_back("the element under edit was not in the document before the resize");
    std::erase_if(m_arrivals, [edited](const auto& arrival) { return arrival.first == edited; });
  }
  std::map<std::string, int> left;
  bool edited_skipped = false;
  for (const Item& item : m_before) {
    // Only one copy of the edited key is skipped; an identical element elsewhere must still stand.
    if (!edited_skipped && item.key == m_edited) {
      edited_skipped = true;
      continue;
    }
    ++left[item.key];
  }
  std::vector<std::string> extra;
  // Each current key uses up one remembered count; a key with none left is new or changed.
  for (const Item& item : items()) {
    const auto it = left.find(item.key);
    if (it != left.end() && it->second > 0)
      --it->second;
    else
      extra.push_back(item.key);
  }
  for (const auto& [key, n] : left)
    if (n > 0)
      m_failures.push_back("the " + key + " does not stand as before the resize of the " + m_edited);
  // The element under edit, in its new shape, at its cell.
  const auto reshaped = std::find_if(extra.begin(), extra.end(),
                                     [this](const std::string& key) { return kept_part(key) == kept_part(m_edited); });
  if (reshaped != extra.end())
    extra.erase(reshaped);
  for (const std::string& key : extra)
    m_failures.push_back("the " + key + " came in the resize of the " + m_edited);
  std::map<std::string, int> arrived;
  for (auto& [tr, arrival] : arrivals_by(*m_kit.context().get_ws()))
    ++arrived[arrival];
  // Each remembered arrival uses up one current arrival with the same text, so duplicates must all
  // survive.
  for (const auto& [tr, arrival] : m_arrivals)
    if (arrived[arrival]-- <= 0)
      m_failures.push_back("the arrival " + arrival + " is lost in the resize of the " + m_edited);
  // Once the range mode leaves the resize, the next note() may take the document again.
  if (!now) {
    m_in_resize = false;
    ++m_resizes;
  }
}

} // namespace velkaro::test
