// The three copies of an element: the shallow duplicate, the copy through
// the in-memory XML form, and the deep copy that carries copies of the
// children.

#include <unordered_set>
#include <vector>

#include <glib.h>

#include "model/element.h"
#include "model/element_cells.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"

namespace velkaro {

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
  const auto writer = SerializingWriter::create_memory_for_copy();
  if (writer->start_element("copies")) {
    for (const ModelElement* e : sources)
      (void)e->self()->write(*writer);
    (void)writer->end_element();
  }
  (void)writer->finish();
  const auto reader = SerializingReader::create_memory_for_copy(writer->get_text());
  const auto cells = sources.front()->get_cells();
  copies.reserve(sources.size());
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

// Walks the family of root as a deep copy takes it: depth first without
// recursion (a line of parents read from a document can be deeper than the
// stack), children in the order of their lists, an element met again while
// it is being walked left out (children lists that lead back to it would
// never end). enter(source, sub) as the walk enters an element, before its
// children are asked for; leave(source, sub) when all of them are done.
template <class Enter, class Leave>
void walk_family(const ModelElement::ElementPtr& root, bool sub, Enter enter, Leave leave)
{
  struct Frame {
    ModelElement::ElementPtr source;
    bool sub;
    std::vector<ModelElement::ElementPtr> children;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  std::unordered_set<const ModelElement*> entered;
  const auto push = [&](const ModelElement::ElementPtr& source, bool is_sub) {
    enter(source, is_sub);
    entered.insert(source.get());
    stack.push_back({source, is_sub, source->get_children(), 0});
  };
  push(root, sub);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next < frame.children.size()) {
      const ModelElement::ElementPtr child = frame.children[frame.next++];
      if (!entered.contains(child.get()))
        push(child, true);
      continue;
    }
    const ModelElement::ElementPtr source = std::move(frame.source);
    const bool is_sub = frame.sub;
    entered.erase(source.get());
    stack.pop_back();
    leave(source, is_sub);
  }
}

} // namespace

ModelElement::ElementPtr ModelElement::copy_all(ModelElementCells& cells, bool sub)
{
  return copy_all_made(cells, sub, [](const ModelElement& source) { return source.copy_(); });
}

std::vector<ModelElement::ElementPtr> ModelElement::copy_all_families(ModelElementCells& cells,
                                                                      const std::vector<const ModelElement*>& roots)
{
  // The elements the deep copies copy, in the order they copy them, are
  // copied through one document; the walks then take those copies in turn.
  std::vector<const ModelElement*> order;
  for (const ModelElement* root : roots)
    walk_family(
      root->self(), false,
      [&](const ElementPtr& e, bool) {
        e->set_cells(cells);
        order.push_back(e.get());
      },
      [](const ElementPtr&, bool) {});
  const std::vector<ElementPtr> made = copy_all_of(order);
  size_t next = 0;
  std::vector<ElementPtr> copies;
  copies.reserve(roots.size());
  for (const ModelElement* root : roots)
    copies.push_back(root->self()->copy_all_made(cells, false, [&](const ModelElement&) { return made[next++]; }));
  return copies;
}

ModelElement::ElementPtr ModelElement::copy_all_made(ModelElementCells& cells, bool sub,
                                                     const std::function<ElementPtr(const ModelElement&)>& make)
{
  // Each element is copied when the walk enters it; its copy is finished
  // (carried copies, parent, reconnection) when all its children are, so a
  // child's copy finds the copy of its parent and joins its children in
  // order.
  struct Open {
    ElementPtr copy;
    std::vector<ElementPtr> subs;
  };
  std::vector<Open> open;
  ElementPtr top;
  walk_family(
    self(), sub,
    [&](const ElementPtr& source, bool) {
      source->set_cells(cells);
      ElementPtr copy = make(*source);
      source->m_latest_copy = copy;
      open.push_back({std::move(copy), {}});
    },
    [&](const ElementPtr& source, bool is_sub) {
      Open done = std::move(open.back());
      open.pop_back();
      done.copy->subs = std::move(done.subs);
      const ElementPtr parent = source->m_parent.lock();
      done.copy->relink_parent(is_sub && parent ? parent->m_latest_copy : std::weak_ptr<ModelElement>());
      done.copy->reconnect_in_cells_(cells, true, true);
      if (open.empty())
        top = std::move(done.copy);
      else
        open.back().subs.push_back(std::move(done.copy));
    });
  return top;
}

} // namespace velkaro
