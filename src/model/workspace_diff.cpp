#include "model/workspace_diff.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/check.h"
#include "model/element.h"

namespace velkaro {
namespace {

// The entries recorded at pos, made on first use.
ModelWorkspaceDiff::Entries& entries_at(ModelWorkspaceDiff::EntryCells& cells, const CellPos& pos)
{
  auto entries = cells.get(pos.x, pos.y);
  if (!entries) {
    entries = std::make_shared<ModelWorkspaceDiff::Entries>();
    cells.set(pos.x, pos.y, entries);
  }
  return *entries;
}

void each_entry(const ModelWorkspaceDiff::EntryCells& cells, const ModelWorkspaceDiff::ElmFunc& fn)
{
  using Entries = ModelWorkspaceDiff::Entries;
  cells.foreach([&fn](int32_t x, int32_t y, const std::shared_ptr<Entries>& entries) {
    for (const auto& entry : *entries)
      fn(x, y, entry.elm);
    return true;
  });
}

// A map of its own holding lists of their own with the same entries.
std::shared_ptr<ModelWorkspaceDiff::EntryCells> copy_entries(const ModelWorkspaceDiff::EntryCells& cells)
{
  using Entries = ModelWorkspaceDiff::Entries;
  auto copy = ModelWorkspaceDiff::EntryCells::create();
  cells.foreach([&copy](int32_t x, int32_t y, const std::shared_ptr<Entries>& entries) {
    copy->set(x, y, std::make_shared<Entries>(*entries));
    return true;
  });
  return copy;
}

std::shared_ptr<ModelWorkspaceDiffLineDiff> copy_line(const std::shared_ptr<ModelWorkspaceDiffLineDiff>& line)
{
  return line ? ModelWorkspaceDiffLineDiff::create(line->dir, line->index, line->count) : nullptr;
}

} // namespace

void ModelWorkspaceDiff::add_element(const CellPos& pos, const ElementPtr& elm, int32_t index)
{
  VK_CHECK(elm != nullptr);
  Entries& entries = entries_at(*add, pos);
  // Those stored in place before it at or behind its place move one
  // further back: redo puts each at the place it has at the end.
  if (index >= 0)
    for (auto& e : entries)
      if (e.index >= index)
        ++e.index;
  m_entries_visited += index >= 0 ? entries.size() : 0;
  entries.push_back({elm, index < 0 ? -1 : index});
  if (m_added_of == add.get())
    m_added.insert_or_assign(elm.get(), std::pair{pos.x, pos.y});
}

void ModelWorkspaceDiff::rm_element(const CellPos& pos, const ElementPtr& elm)
{
  VK_CHECK(elm != nullptr);
  move_up_in_place(pos, {elm});
  if (cancel_added(*elm))
    return;
  const auto known = rm->get(pos.x, pos.y);
  if (known && !known->empty()) {
    record_rms(pos, {elm});
    return;
  }
  // The first removal recorded at the cell: no place is taken there yet,
  // so the places are not kept until a second one comes (taken_at() makes
  // them from the entries then: what it holds for the cell, if anything,
  // counts no entries).
  const int32_t place = start_place(pos, *elm);
  if (known) {
    known->push_back({elm, place});
    return;
  }
  rm->set(pos.x, pos.y, std::make_shared<Entries>(Entries{{elm, place}}));
}

void ModelWorkspaceDiff::rm_elements(const CellPos& pos, const std::vector<ElementPtr>& elms)
{
  move_up_in_place(pos, elms);
  record_rms(pos, elms);
}

void ModelWorkspaceDiff::move_up_in_place(const CellPos& pos, const std::vector<ElementPtr>& elms)
{
  const auto added = add->get(pos.x, pos.y);
  if (!added || elms.empty() || !elms.front())
    return;
  // An element stored in place keeps the place it has now, in front of
  // which these leave: redo stores it after they went.
  m_entries_visited += added->size();
  const ElementPtr first = elms.front()->get_first();
  std::vector<int32_t> gone;
  for (auto& a : *added) {
    if (a.index < 0 || !a.elm->stored || a.elm->get_first() != first)
      continue;
    if (gone.empty()) {
      gone.reserve(elms.size());
      for (const auto& e : elms)
        gone.push_back(e->get_index());
      std::sort(gone.begin(), gone.end());
    }
    const int32_t now = a.elm->get_index();
    const auto before = std::lower_bound(gone.begin(), gone.end(), now) - gone.begin();
    // An element leaving itself drops its entry (cancel_added()).
    if (!std::binary_search(gone.begin(), gone.end(), now))
      a.index -= static_cast<int32_t>(before);
  }
}

void ModelWorkspaceDiff::record_rms(const CellPos& pos, const std::vector<ElementPtr>& elms)
{
  Entries& entries = entries_at(*rm, pos);
  Taken& taken = taken_at(pos, entries);
  // Placed from the last on: each still stands in its place, and the ones
  // placed before it stand behind it, as they would once the ones before
  // them had gone. An element stored by this action leaves no trace:
  // before the action it was not there, and after it it is not there
  // either. The places found in this pass fall, each in front of the ones
  // found before it, which therefore do not count in it: they join the
  // taken ones in one merge (a place that is not in front of them is
  // found again with them joined).
  std::vector<std::optional<Entry>> placed(elms.size());
  std::vector<int32_t> found;
  for (size_t i = elms.size(); i-- > 0;) {
    VK_CHECK(elms[i] != nullptr);
    if (cancel_added(*elms[i]))
      continue;
    int32_t place = place_of(pos, *elms[i], taken);
    if (!found.empty() && place >= found.back()) {
      join_places(taken, found);
      place = place_of(pos, *elms[i], taken);
    }
    found.push_back(place);
    placed[i] = Entry{elms[i], place};
  }
  join_places(taken, found);
  for (auto& p : placed)
    if (p)
      entries.push_back(std::move(*p));
  taken.count = entries.size();
  if (entries.empty())
    (void)rm->remove(pos.x, pos.y);
}

void ModelWorkspaceDiff::join_places(Taken& taken, std::vector<int32_t>& found)
{
  if (found.empty())
    return;
  // None of them is taken already (each is a free place), so the taken
  // places stay as distinct as they were. Only those after the first of
  // found move: a cell emptied from its head on, one removal after the
  // other, appends each place.
  std::vector<int32_t>& places = taken.places;
  const auto from = std::upper_bound(places.begin(), places.end(), found.back()) - places.begin();
  const auto middle = static_cast<std::ptrdiff_t>(places.size());
  places.insert(places.end(), found.rbegin(), found.rend());
  std::inplace_merge(places.begin() + from, places.begin() + middle, places.end());
  m_entries_visited += places.size() - static_cast<size_t>(from);
  found.clear();
}

int32_t ModelWorkspaceDiff::start_place(const CellPos& pos, const ModelElement& elm)
{
  // Every element in front of elm that was there when the action began and
  // is still there now counts in its index; elements stored by the action
  // were appended behind it, or stand in the place of one it replaced (and
  // do not count).
  int32_t place = elm.get_index();
  if (const auto added = add->get(pos.x, pos.y)) {
    const int32_t now = place;
    m_entries_visited += added->size();
    for (const auto& a : *added)
      if (a.index >= 0 && a.elm->stored && a.elm->get_index() < now)
        --place;
  }
  return place;
}

int32_t ModelWorkspaceDiff::place_of(const CellPos& pos, const ModelElement& elm, const Taken& taken)
{
  // The ones in front of elm that the action removed already are recorded
  // here with their places; they put elm back where it stood among them.
  int32_t place = start_place(pos, elm);
  // Its place counts the places taken before it: the place-th free one.
  if (taken.distinct) {
    // Before the i-th taken place (in order) lie its value minus i free
    // ones, which grows with i.
    size_t lo = 0;
    size_t hi = taken.places.size();
    while (lo < hi) {
      ++m_entries_visited;
      const size_t mid = (lo + hi) / 2;
      if (taken.places[mid] - static_cast<int64_t>(mid) <= place)
        lo = mid + 1;
      else
        hi = mid;
    }
    place += static_cast<int32_t>(lo);
  } else {
    for (const int32_t t : taken.places) {
      ++m_entries_visited;
      if (t > place)
        break;
      ++place;
    }
  }
  return place;
}

ModelWorkspaceDiff::Taken& ModelWorkspaceDiff::taken_at(const CellPos& pos, const Entries& entries)
{
  Taken& taken = m_taken[{pos.x, pos.y}];
  if (taken.count != entries.size()) {
    m_entries_visited += entries.size();
    taken.places.clear();
    for (const auto& e : entries)
      taken.places.push_back(e.index);
    std::sort(taken.places.begin(), taken.places.end());
    taken.distinct = std::adjacent_find(taken.places.begin(), taken.places.end()) == taken.places.end();
    taken.count = entries.size();
  }
  return taken;
}

bool ModelWorkspaceDiff::cancel_added(const ModelElement& elm)
{
  // Looked up by identity, not by the cell the removal names: a line
  // operation of the same action may have moved the element since it was
  // stored.
  if (m_added_of != add.get()) {
    m_added.clear();
    add->foreach([this](int32_t x, int32_t y, const std::shared_ptr<Entries>& entries) {
      m_entries_visited += entries->size();
      for (const auto& e : *entries)
        m_added.emplace(e.elm.get(), std::pair{x, y});
      return true;
    });
    m_added_of = add.get();
  }
  const auto found = m_added.find(&elm);
  if (found == m_added.end())
    return false;
  const auto [x, y] = found->second;
  m_added.erase(found);
  const auto entries = add->get(x, y);
  if (!entries)
    return false;
  const auto it = std::find_if(entries->begin(), entries->end(),
                               [&elm](const Entry& e) { return e.elm.get() == &elm; });
  m_entries_visited += static_cast<uint64_t>(it - entries->begin()) + 1;
  if (it == entries->end())
    return false;
  entries->erase(it);
  if (entries->empty())
    (void)add->remove(x, y);
  return true;
}

void ModelWorkspaceDiff::insert_line(CellDir dir, int32_t index, int32_t count)
{
  if (!inserted_line)
    inserted_line = ModelWorkspaceDiffLineDiff::create(dir, index, count);
  *inserted_line = {dir, index, count};
}

void ModelWorkspaceDiff::rm_line(CellDir dir, int32_t index, int32_t count)
{
  if (!removed_line)
    removed_line = ModelWorkspaceDiffLineDiff::create(dir, index, count);
  *removed_line = {dir, index, count};
}

bool ModelWorkspaceDiff::get_replaces_alike() const { return !get_is_empty() && elements_replaced_alike(); }

bool ModelWorkspaceDiff::elements_replaced_alike() const
{
  if (inserted_line || removed_line)
    return false;
  // As many elements added as removed at every cell: most records fail
  // here, in a walk of their cells.
  const auto count = [](const std::shared_ptr<Entries>& entries) { return entries ? entries->size() : size_t{0}; };
  bool same = true;
  size_t removed = 0;
  rm->foreach([&](int32_t x, int32_t y, const std::shared_ptr<Entries>& entries) {
    same = count(entries) == count(add->get(x, y));
    removed += count(entries);
    return same;
  });
  size_t added = 0;
  add->foreach([&added](int32_t, int32_t, const std::shared_ptr<Entries>& entries) {
    added += entries->size();
    return true;
  });
  if (!same || added != removed)
    return false;
  // Each added element where the removed one it replaces stood: the same
  // cell, and the place in the chain that the removed one had when the
  // action began.
  std::vector<std::pair<const ModelElement*, const ModelElement*>> pairs;
  pairs.reserve(removed);
  std::unordered_map<const ModelElement*, const ModelElement*> replaced_by;
  replaced_by.reserve(removed);
  std::vector<std::pair<int32_t, const ModelElement*>> gone;
  std::vector<std::pair<int32_t, const ModelElement*>> came;
  rm->foreach([&](int32_t x, int32_t y, const std::shared_ptr<Entries>& entries) {
    if (entries->empty())
      return true;
    gone.clear();
    came.clear();
    for (const Entry& e : *entries)
      gone.emplace_back(e.index, e.elm.get());
    for (const Entry& e : *add->get(x, y)) {
      if (!e.elm->stored)
        return same = false;
      const ModelElementElmPos at = e.elm->elm2pos(*e.elm);
      if (at.h != x || at.v != y)
        return same = false;
      came.emplace_back(at.index, e.elm.get());
    }
    std::sort(gone.begin(), gone.end());
    std::sort(came.begin(), came.end());
    for (size_t i = 0; i < gone.size(); ++i) {
      if (gone[i].first != came[i].first)
        return same = false;
      pairs.emplace_back(gone[i].second, came[i].second);
      replaced_by.emplace(gone[i].second, came[i].second);
    }
    return true;
  });
  if (!same)
    return false;
  // The same parent references, and none left to an element that went.
  for (const auto& [was, is] : pairs) {
    if (was->get_is_parent())
      return false;
    const ElementPtr parent = was->get_parent_link();
    const auto by = parent ? replaced_by.find(parent.get()) : replaced_by.end();
    const ModelElement* expected = by != replaced_by.end() ? by->second : parent.get();
    if (is->get_parent_link().get() != expected)
      return false;
  }
  std::vector<const ModelElement*> elms;
  elms.reserve(2 * pairs.size());
  for (const auto& [was, is] : pairs) {
    elms.push_back(was);
    elms.push_back(is);
  }
  const std::vector<std::string> forms = ModelElement::own_forms(elms);
  for (size_t i = 0; i + 1 < forms.size(); i += 2)
    if (forms[i] != forms[i + 1])
      return false;
  return true;
}

bool ModelWorkspaceDiff::get_is_empty_but_lines() const
{
  bool empty = true;
  for (const auto* cells : {add.get(), rm.get()})
    cells->foreach([&empty](int32_t, int32_t, const std::shared_ptr<Entries>& entries) {
      empty = entries->empty();
      return empty;
    });
  return empty;
}

std::unique_ptr<ModelWorkspaceDiff::Together> ModelWorkspaceDiff::new_together() const
{
  return std::make_unique<Together>();
}

void ModelWorkspaceDiff::Together::add(const ModelWorkspaceDiff& next)
{
  if (m_changed)
    return;
  if (next.inserted_line || next.removed_line) {
    m_changed = true;
    return;
  }
  // Within one record an element listed both ways was removed first (an
  // element added and removed again is not recorded at all).
  next.each_rm([this](int32_t, int32_t, const ElementPtr& e) {
    ++m_entries_visited;
    const auto it = m_stands.find(e.get());
    if (it == m_stands.end() || !it->second) {
      m_changed = true;
    } else {
      it->second = false;
      --m_standing;
    }
  });
  if (m_changed)
    return;
  next.each_add([this](int32_t, int32_t, const ElementPtr& e) {
    ++m_entries_visited;
    const auto [it, fresh] = m_stands.try_emplace(e.get(), true);
    if (fresh || !it->second)
      ++m_standing;
    it->second = true;
  });
}

void ModelWorkspaceDiff::each_add(const ElmFunc& fn) const
{
  each_entry(*add, fn);
}

void ModelWorkspaceDiff::each_rm(const ElmFunc& fn) const
{
  each_entry(*rm, fn);
}

std::shared_ptr<ModelWorkspaceDiff> ModelWorkspaceDiff::reverse() const
{
  auto r = new_instance();
  r->add = rm;
  r->rm = add;
  r->inserted_line = removed_line;
  r->removed_line = inserted_line;
  return r;
}

std::shared_ptr<ModelWorkspaceDiff> ModelWorkspaceDiff::duplicate() const
{
  auto d = new_instance();
  d->assign(*this);
  return d;
}

void ModelWorkspaceDiff::assign(const ModelWorkspaceDiff& other)
{
  m_taken.clear();
  m_added.clear();
  m_added_of = nullptr;
  add = copy_entries(*other.add);
  rm = copy_entries(*other.rm);
  inserted_line = copy_line(other.inserted_line);
  removed_line = copy_line(other.removed_line);
}

} // namespace velkaro
