// The three copies of an element: the shallow duplicate, the copy through
// the in-memory XML form, and the deep copy that carries copies of the
// children.

#include <algorithm>
#include <functional>
#include <numeric>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glib.h>

#include "model/element.h"
#include "model/element_cells.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"

namespace velkaro {
namespace {

// For each place of sources, the first place that holds the same element.
// Sorted rather than hashed: a copy of thousands of elements would
// otherwise allocate a node for each.
std::vector<size_t> first_places(const std::vector<const ModelElement*>& sources)
{
  std::vector<size_t> order(sources.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stable, so that the first of a run of equal elements is the first place.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return std::less<>()(sources[a], sources[b]); });
  std::vector<size_t> first(sources.size());
  for (size_t k = 0; k < order.size(); ++k)
    first[order[k]] = k > 0 && sources[order[k]] == sources[order[k - 1]] ? first[order[k - 1]] : order[k];
  return first;
}

} // namespace

ModelElement::ElementPtr ModelElement::dup() const
{
  complete_children();
  ElementPtr e = new_instance();
  e->stored = stored;
  e->m_cells = m_cells;
  e->relink_parent(m_parent);
  e->pos = pos;
  e->set_role(get_role());
  e->focus = focus;
  // Only constructors set mono, and a duplicate counts as made another way.
  e->mono = false;
  // The same children in a list of its own; they still name this element.
  e->m_children = m_children;
  e->m_children_copied = true;
  return e;
}

ModelElement::ElementPtr ModelElement::copy_() const
{
  const ElementPtr source = self();
  const auto writer = SerializingWriter::create_memory_for_copy();
  (void)source->write(*writer);
  (void)writer->finish();
  const auto reader = SerializingReader::create_memory_for_copy(writer->get_text());
  const auto cells = get_cells();
  if (!reader->next() || !reader->get_is_start_element()) {
    g_critical("%s: the copy of a %s cannot be read back: %s", G_STRFUNC, get_type_name(),
               reader->get_error().c_str());
    ElementPtr e = new_instance();
    e->stored = true;
    return e;
  }
  // Without a cell map there is no factory; the element's own class stands
  // in, also for a name the map's factory does not know.
  ElementPtr e = cells ? cells->bear(reader->get_name()) : nullptr;
  if (!e)
    e = new_instance();
  const bool ok = cells ? e->read_in_cells(*cells, *reader) : e->read(*reader);
  e->stored = true;
  if (!ok)
    g_critical("%s: the copy of a %s cannot be read back: %s", G_STRFUNC, get_type_name(),
               reader->get_error().c_str());
  return e;
}

std::vector<ModelElement::ElementPtr> ModelElement::copy_all_of(const std::vector<const ModelElement*>& sources)
{
  std::vector<ElementPtr> copies;
  if (sources.size() <= 1) {
    for (const ModelElement* e : sources)
      copies.push_back(e->copy_());
    return copies;
  }
  // Read back at once and seen by no one: compact.
  const auto writer = SerializingWriter::create_memory_for_copy(SerializingWriter::Form::compact);
  if (writer->start_element("copies")) {
    // An element listed more than once (a paste keeps two copies of what
    // it pastes) is written once; its text comes again for the others.
    const std::vector<size_t> first = first_places(sources);
    std::vector<std::pair<size_t, size_t>> written(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
      if (first[i] != i) {
        (void)writer->write_again(written[first[i]].first, written[first[i]].second);
        continue;
      }
      const size_t from = writer->get_mark();
      (void)sources[i]->self()->write(*writer);
      written[i] = {from, writer->get_mark()};
    }
    (void)writer->end_element();
  }
  (void)writer->finish();
  const auto reader = SerializingReader::create_memory_for_copy(writer->get_text());
  const auto cells = sources.front()->get_cells();
  copies.reserve(sources.size());
  {
    // Nothing but the reading and the elements' own reads uses libxml2 here.
    const SerializingReader::ErrorHold hold(*reader);
    // Each element of the document, in order, read as copy_() reads its own.
    while (copies.size() < sources.size() && reader->next()) {
      if (!reader->get_is_start_element() || reader->get_depth() != 1)
        continue;
      const ModelElement& source = *sources[copies.size()];
      ElementPtr e = cells ? cells->bear(reader->get_name()) : nullptr;
      if (!e)
        e = source.new_instance();
      const bool ok = cells ? e->read_in_cells(*cells, *reader) : e->read(*reader);
      e->stored = true;
      if (!ok)
        g_critical("%s: the copy of a %s cannot be read back: %s", G_STRFUNC, source.get_type_name(),
                   reader->get_error().c_str());
      copies.push_back(std::move(e));
    }
  }
  // What could not be read back is copied alone.
  for (size_t i = copies.size(); i < sources.size(); ++i)
    copies.push_back(sources[i]->copy_());
  return copies;
}

ModelElement::ElementPtr ModelElement::copy(ModelElementCells& cells)
{
  ElementPtr e = copy_();
  e->reconnect_in_cells_(cells, false, true);
  return e;
}

namespace {

// One element met by the walk of copy_all(): its source, whether its copy is
// a sub, and the copies of its children, by their places in the walk.
struct Met {
  ModelElement::ElementPtr source;
  bool sub;
  std::vector<size_t> children;
};

} // namespace

ModelElement::ElementPtr ModelElement::copy_all(ModelElementCells& cells, bool sub)
{
  return copy_families(cells, {this}, sub).front();
}

std::vector<ModelElement::ElementPtr> ModelElement::copy_all_families(ModelElementCells& cells,
                                                                      const std::vector<const ModelElement*>& roots)
{
  return copy_families(cells, roots, false);
}

std::vector<ModelElement::ElementPtr> ModelElement::copy_families(ModelElementCells& cells,
                                                                  const std::vector<const ModelElement*>& roots,
                                                                  bool sub)
{
  // Depth first without recursion: a line of parents read from a document
  // can be deeper than the stack. The walk is made first, noting when it
  // enters each element and when it leaves it; then every element met is
  // copied, all through one document; then the walk is played again: an
  // element's copy becomes its latest when the walk enters it, and is
  // finished (carried copies, parent, reconnection) when the walk leaves
  // it, all its children finished, so a child's copy finds the copy of its
  // parent and joins its children in order.
  std::vector<Met> met;
  // met's places, entered (true) or left (false), in the walk's order.
  std::vector<std::pair<size_t, bool>> events;
  // met's places of the roots, ascending.
  std::vector<size_t> root_at;
  // Where the walk of each root lies in met and events: a root given again
  // (a paste makes two copies of what it pastes) has the same walk.
  struct Walk {
    size_t met_begin, met_end, events_begin, events_end;
  };
  std::vector<Walk> walked(roots.size());
  const std::vector<size_t> first = first_places(roots);
  // The elements a root's walk has entered: children lists that lead back
  // to one of them would never end, and one met again is copied once. Kept
  // for every root's walk, emptied for each.
  std::unordered_set<const ModelElement*> entered;
  for (size_t r = 0; r < roots.size(); ++r) {
    const ModelElement* root = roots[r];
    if (first[r] != r) {
      const Walk w = walked[first[r]];
      const size_t shift = met.size() - w.met_begin;
      root_at.push_back(met.size());
      for (size_t i = w.met_begin; i < w.met_end; ++i) {
        Met again = met[i];
        for (size_t& child : again.children)
          child += shift;
        met.push_back(std::move(again));
      }
      for (size_t i = w.events_begin; i < w.events_end; ++i) {
        const auto [at, entering] = events[i];
        events.emplace_back(at + shift, entering);
      }
      continue;
    }
    const size_t met_begin = met.size();
    const size_t events_begin = events.size();
    struct Frame {
      size_t at;
      std::vector<ElementPtr> children;
      size_t next = 0;
    };
    std::vector<Frame> stack;
    entered.clear();
    const auto enter = [&](const ElementPtr& source, bool is_sub) {
      source->set_cells(cells);
      if (!stack.empty())
        met[stack.back().at].children.push_back(met.size());
      events.emplace_back(met.size(), true);
      stack.push_back({met.size(), source->get_children()});
      entered.insert(source.get());
      met.push_back({source, is_sub, {}});
    };
    root_at.push_back(met.size());
    enter(root->self(), sub);
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next < frame.children.size()) {
        const ElementPtr child = frame.children[frame.next++];
        if (!entered.contains(child.get()))
          enter(child, true);
        continue;
      }
      events.emplace_back(frame.at, false);
      stack.pop_back();
    }
    walked[r] = {met_begin, met.size(), events_begin, events.size()};
  }
  std::vector<const ModelElement*> sources;
  sources.reserve(met.size());
  for (const Met& m : met)
    sources.push_back(m.source.get());
  const std::vector<ElementPtr> copies = copy_all_of(sources);
  std::vector<ElementPtr> result;
  for (const auto& [at, entering] : events) {
    const Met& m = met[at];
    const ElementPtr& copy = copies[at];
    if (entering) {
      m.source->m_latest_copy = copy;
      continue;
    }
    copy->subs.clear();
    for (const size_t child : m.children)
      copy->subs.push_back(copies[child]);
    const ElementPtr parent = m.source->m_parent.lock();
    copy->relink_parent(m.sub && parent ? parent->m_latest_copy : std::weak_ptr<ModelElement>());
    copy->reconnect_in_cells_(cells, true, true);
    if (std::binary_search(root_at.begin(), root_at.end(), at))
      result.push_back(copy);
  }
  return result;
}

} // namespace velkaro
