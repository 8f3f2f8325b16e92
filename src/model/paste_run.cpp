// ModelPasteRun: putting copies of elements back into the document, the
// runs they come in and the walks of chains their tests share.

#include "model/paste_run.h"

#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glib.h>
#include <glibmm/ustring.h>

#include "common/c_resource.h"
#include "common/check.h"
#include "common/i18n.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/neighbour_memo.h"

namespace velkaro {
namespace {

// copy and every copy it carries, moved by delta, cover only cells of the
// grid.
bool lands_in_grid(const ModelElement& copy, const CellPos& delta)
{
  const int64_t x = int64_t{copy.origpos.x} + delta.x;
  const int64_t y = int64_t{copy.origpos.y} + delta.y;
  if (!CellPos::in_range(x) || !CellPos::in_range(y) || !CellPos::in_range(x + copy.dh) ||
      !CellPos::in_range(y + copy.dv))
    return false;
  for (const auto& sub : copy.subs)
    if (!lands_in_grid(*sub, delta))
      return false;
  return true;
}

// Adds the cells copy and the copies it carries cover, moved by delta.
void add_cover(const ModelElement& copy, const CellPos& delta, std::set<std::pair<int32_t, int32_t>>& cover)
{
  const int32_t x = copy.origpos.x + delta.x;
  const int32_t y = copy.origpos.y + delta.y;
  for (int32_t i = 0; i < copy.get_mwidth(); ++i)
    for (int32_t j = 0; j < copy.get_mheight(); ++j)
      cover.insert({x + i * copy.get_exthdir(), y + j * copy.get_extvdir()});
  for (const auto& sub : copy.subs)
    add_cover(*sub, delta, cover);
}

// The cells copies pasted at once cover together, and what of the document
// lies wholly inside them, for the tests of paste_refusal(). Remembers what
// it found: a pasted column over a long life line walks each cell once.
class PastedCells {
public:
  using ElementPtr = ModelWorkspace::ElementPtr;

  // The cells of the copies moved by delta that land in the grid (a paste
  // with a copy that would reach outside it is refused before).
  PastedCells(const ModelWorkspace& ws, const std::vector<ElementPtr>& copies, const CellPos& delta) : m_ws(ws)
  {
    for (const auto& c : copies)
      if (c && lands_in_grid(*c, delta))
        add_cover(*c, delta, m_cover);
  }

  // "%1 is in the way, and it goes only with %2, outside the pasted cells"
  // for the first of in_way that goes (what_goes()) with an element
  // outside; else "", with the roots that go noted in going.
  std::string why_in_way_stays(const std::vector<ElementPtr>& in_way, std::unordered_set<const ModelElement*>& going)
  {
    for (const auto& b : in_way) {
      const ModelWorkspace::InWay g = m_ws.what_goes(b);
      if (!g.root)
        continue;
      if (const ElementPtr gone = outside_with(g.root, g.with_lowers))
        return Glib::ustring::compose(_("%1 is in the way, and it goes only with %2, outside the pasted cells"),
                                      m_ws.describe(b), m_ws.describe(gone));
      going.insert(g.root.get());
    }
    return {};
  }

private:
  // Every cell e covers is a pasted one.
  bool inside(const ModelElement& e) const
  {
    const CellPos at = m_ws.anchor_of(std::const_pointer_cast<ModelElement>(e.shared_from_this()));
    for (int32_t i = 0; i < e.get_mwidth(); ++i)
      for (int32_t j = 0; j < e.get_mheight(); ++j)
        if (!m_cover.count({at.x + i * e.get_exthdir(), at.y + j * e.get_extvdir()}))
          return false;
    return true;
  }
  // The first stored element of root's family outside, or null.
  ElementPtr family_outside(const ElementPtr& root) const
  {
    std::vector<ElementPtr> family{root};
    for (size_t i = 0; i < family.size(); ++i) {
      if (!family[i]->stored)
        continue;
      if (!inside(*family[i]))
        return family[i];
      for (const auto& child : family[i]->get_children())
        family.push_back(child);
    }
    return nullptr;
  }
  // Whether parent's whole family lies inside: the lower neighbours of an
  // element are its siblings, so thousands of children of one parent (the
  // texts of a life head) are known inside with their parent's family,
  // without a walk of their siblings for each.
  bool siblings_inside(const ElementPtr& parent)
  {
    const auto [at, fresh] = m_parent_inside.try_emplace(parent.get(), false);
    if (fresh)
      at->second = !family_outside(parent);
    return at->second;
  }
  // The first element outside that going with root takes along (with its
  // lower neighbours when with_lowers), or null.
  ElementPtr outside_with(const ElementPtr& root, bool with_lowers)
  {
    if (m_inside_whole.contains(root.get()))
      return nullptr;
    if (with_lowers)
      if (const ElementPtr parent = root->get_parent(); parent && parent->stored && siblings_inside(parent)) {
        m_inside_whole.insert(root.get());
        return nullptr;
      }
    std::vector<ElementPtr> roots;
    std::unordered_set<const ModelElement*> seen;
    for (ElementPtr r = root; r && !m_inside_whole.count(r.get()) && seen.insert(r.get()).second;
         r = with_lowers ? r->get_lower() : nullptr)
      roots.push_back(r);
    for (const auto& r : roots)
      if (const ElementPtr gone = family_outside(r))
        return gone;
    for (const auto& r : roots)
      m_inside_whole.insert(r.get());
    return nullptr;
  }

  const ModelWorkspace& m_ws;
  std::set<std::pair<int32_t, int32_t>> m_cover;
  // Elements whose family (and, as a cut takes them, lower neighbours) is
  // known to lie inside.
  std::unordered_set<const ModelElement*> m_inside_whole;
  // Parents whose whole family lies inside, or not.
  std::unordered_map<const ModelElement*, bool> m_parent_inside;
};

// The anchor cells of copy and of the copies it carries, moved by delta,
// each once.
std::vector<CellPos> cells_of_copy(const ModelElement& copy, const CellPos& delta)
{
  std::vector<CellPos> cells;
  std::set<std::pair<int32_t, int32_t>> seen;
  std::vector<const ModelElement*> pending{&copy};
  while (!pending.empty()) {
    const ModelElement* c = pending.back();
    pending.pop_back();
    const CellPos at = c->origpos.add(delta);
    if (seen.insert({at.x, at.y}).second)
      cells.push_back(at);
    for (const auto& sub : c->subs)
      pending.push_back(sub.get());
  }
  return cells;
}

// copy and every copy it carries are in process.
void mark_in_process(ModelElement& copy)
{
  copy.in_process = true;
  for (const auto& sub : copy.subs)
    mark_in_process(*sub);
}

} // namespace

bool ModelPasteRun::store_copy(const ElementPtr& copy, const CellPos& delta)
{
  VK_CHECK_VAL(copy != nullptr, false);
  const CellPos at = copy->origpos.add(delta);
  m_ws.cursor = at;
  copy->pick_parent(m_ws, m_ws.get_c_elm());
  m_ws.cursor = at;
  bool stored = m_ws.store(copy);
  for (const auto& sub : copy->subs)
    stored = store_copy(sub, delta) && stored;
  return stored;
}

bool ModelPasteRun::make_room(const ElementPtr& copy, const CellPos& target)
{
  m_ws.cursor = target;
  if (m_ws.could_store(copy))
    return true;
  if (m_ws.m_blocks.get_keeps_in_way()) {
    g_debug("workspace: no paste at %s: what is in the way stays", target.to_string().c_str());
    return false;
  }
  const auto blockers = m_ws.obstacles(copy);
  // Decided before anything goes: when one may not go, cutting the others
  // would be in vain.
  std::vector<ModelWorkspace::InWay> going;
  going.reserve(blockers.size());
  for (const auto& b : blockers) {
    going.push_back(m_ws.what_goes(b));
    if (!going.back().root) {
      g_debug("workspace: no paste at %s: a %s in the way may not be cut",
              target.to_string().c_str(), b->get_type_name());
      return false;
    }
  }
  // Everything that goes is gathered first and taken in one removal, a
  // walk of each cell it touches: thousands in the way of a paste on a
  // crowded cell cost what the cell holds, not a walk of it for each. A
  // root that goes with another one's family (a text with its life head) is
  // not listed again, nor are its lower neighbours, which are of that
  // family too; the other roots' lower neighbours go with them, as cut()
  // takes them.
  std::vector<ElementPtr> roots;
  std::vector<bool> lowers_go;
  std::unordered_set<const ModelElement*> listed;
  for (size_t i = 0; i < blockers.size(); ++i) {
    const ModelWorkspace::InWay& g = going[i];
    if (blockers[i]->stored && g.root->stored && listed.insert(g.root.get()).second) {
      roots.push_back(g.root);
      lowers_go.push_back(g.with_lowers);
    }
  }
  // The descendants of the roots, each root left out unless another root
  // carries it.
  std::unordered_set<const ModelElement*> carried;
  std::vector<ElementPtr> family;
  for (const auto& root : roots) {
    if (carried.contains(root.get()))
      continue;
    m_ws.collect_descendants(root, family, carried);
    carried.erase(root.get());
    family.clear();
  }
  const size_t given = roots.size();
  {
    // Nothing changes before the removal: the thousands of roots of a
    // crowded cell ask for their lower neighbour once for their place.
    const NeighbourMemo memo;
    for (size_t i = 0; i < given; ++i) {
      if (!lowers_go[i] || carried.contains(roots[i].get()))
        continue;
      for (ElementPtr l = roots[i]->get_lower(); l && listed.insert(l.get()).second; l = l->get_lower())
        roots.push_back(l);
    }
  }
  m_ws.remove_families(roots);
  m_ws.cursor = target;
  if (m_ws.could_store(copy))
    return true;
  g_debug("workspace: no paste at %s: cutting what was in the way made no room",
          target.to_string().c_str());
  return false;
}

bool ModelPasteRun::paste(ElementPtr& copy, const CellPos& target, bool consume)
{
  VK_CHECK_VAL(copy != nullptr, false);
  const ModelWorkspace::LayoutBatch batch(m_ws);
  const CellPos delta = target.substract(copy->origpos);
  m_ws.cursor = target;
  if (!lands_in_grid(*copy, delta)) {
    g_debug("workspace: no paste at %s: the copy would reach outside the grid",
            target.to_string().c_str());
    return false;
  }
  if (!make_room(copy, target))
    return false;
  const std::vector<CellPos> cells = cells_of_copy(*copy, delta);
  if (consume) {
    if (m_paste_runs > 0)
      mark_in_process(*copy);
    (void)store_copy(copy, delta);
    copy = nullptr;
  } else {
    paste_keeping(copy, delta);
  }
  for (const CellPos& at : cells)
    if (const ModelWorkspace::Stranded left = m_ws.stranded_at(at); !left.elms.empty()) {
      m_ws.fail_step(Glib::ustring::compose(_("Nothing is pasted: %1."), left.why));
      break;
    }
  // The copies of a run stay in process until the whole run is pasted.
  if (m_paste_runs > 0)
    m_run_pasted = true;
  else
    m_ws.clear_in_process();
  m_ws.signal_update();
  return true;
}

ModelPasteRun::ChainWalks::ChainWalks(ModelPasteRun& pastes) : m_pastes(pastes)
{
  if (m_pastes.m_chain_walks++ == 0)
    m_pastes.m_walks_cells = m_pastes.m_ws.m_cells;
}

ModelPasteRun::ChainWalks::~ChainWalks()
{
  if (--m_pastes.m_chain_walks > 0)
    return;
  m_pastes.m_walks_cells.reset();
  m_pastes.m_walk_notes.clear();
  m_pastes.m_walks_removed.clear();
}

void ModelPasteRun::note_stored(const ElementPtr& elm, int32_t index)
{
  if (m_chain_walks == 0 || m_ws.is_tmp)
    return;
  // An element that died had its address taken by another one.
  const auto removed = m_walks_removed.find(elm.get());
  if (index >= 0 || (removed != m_walks_removed.end() && removed->second.lock() == elm))
    forget_walks();
}

void ModelPasteRun::walk_chain(const CellPos& at, uint64_t key, const ElementPtr& head, const ChainFind& find,
                               const ChainFound& each) const
{
  const auto report = [&each](const ElementPtr& e, uint32_t found) {
    return (found & ~FIND_AGAIN) == 0 || each(e, found & ~FIND_AGAIN);
  };
  if (m_chain_walks == 0 || m_ws.is_tmp || key == 0 || m_walks_cells.lock() != m_ws.m_cells) {
    for (ElementPtr e = head; e; e = e->get_next())
      if (!report(e, find(*e)))
        return;
    return;
  }
  WalkNotes& notes = m_walk_notes[(int64_t{at.y} << 32) | static_cast<uint32_t>(at.x)][key];
  // What was passed and is gone: the elements after the last one still
  // standing were all stored since (a store goes to the end of the chain).
  const auto standing = [](const std::weak_ptr<ModelElement>& weak) {
    ElementPtr e = weak.lock();
    return e && e->stored ? e : nullptr;
  };
  ElementPtr last;
  while (!notes.passed.empty() && !(last = standing(notes.passed.back()))) {
    ++m_ws.m_elements_visited;
    notes.passed.pop_back();
  }
  // What was found before, for those still standing, in chain order.
  size_t kept = 0;
  bool going = true;
  for (size_t i = 0; i < notes.found.size(); ++i) {
    auto& [weak, found] = notes.found[i];
    if (!going) {
      notes.found[kept++] = std::move(notes.found[i]);
      continue;
    }
    ++m_ws.m_elements_visited;
    const ElementPtr e = standing(weak);
    if (!e)
      continue;
    if ((found & FIND_AGAIN) != 0)
      found = find(*e) | FIND_AGAIN;
    going = report(e, found);
    notes.found[kept++] = std::move(notes.found[i]);
  }
  notes.found.resize(kept);
  // Then the elements stored since; those after an end are passed by a
  // later walk.
  for (ElementPtr e = last ? last->get_next() : head; going && e; e = e->get_next()) {
    const uint32_t found = find(*e);
    notes.passed.push_back(e);
    if (found != 0)
      notes.found.emplace_back(e, found);
    going = report(e, found);
  }
}

ModelPasteRun::Scope::~Scope()
{
  if (--m_pastes.m_paste_runs > 0 || !m_pastes.m_run_pasted)
    return;
  m_pastes.m_run_pasted = false;
  m_pastes.m_ws.clear_in_process();
}

void ModelPasteRun::paste_keeping(ElementPtr& copy, const CellPos& delta)
{
  if (m_ws.is_tmp) {
    // The scratch cells hold the document being tried (a dry run): they are
    // not for clearing, so the copy goes in and the caller gets a copy of it.
    if (m_paste_runs > 0)
      mark_in_process(*copy);
    (void)store_copy(copy, delta);
    copy = copy->copy_all(*m_ws.get_cells(), false);
    return;
  }
  ElementPtr for_document;
  {
    // Stored in the scratch cells, the copies it carries become its
    // children again, so that a deep copy takes them along with their new
    // places. Nothing stays there.
    m_ws.tmp_cells->clear();
    m_ws.is_tmp = true;
    const ScopeGuard leave_tmp([this] {
      m_ws.is_tmp = false;
      m_ws.tmp_cells->clear();
    });
    (void)store_copy(copy, delta);
    // Both deep copies through one in-memory document.
    const auto made = ModelElement::copy_all_families(*m_ws.tmp_cells, {copy.get(), copy.get()});
    for_document = made[0];
    copy = made[1];
  }
  if (m_paste_runs > 0)
    mark_in_process(*for_document);
  (void)store_copy(for_document, {0, 0});
}

std::string ModelPasteRun::paste_refusal(const std::vector<ElementPtr>& copies, const CellPos& from,
                                         const CellPos& to)
{
  m_ws.set_refusal({});
  const CellPos delta = to.substract(from);
  PastedCells pasted(m_ws, copies, delta);
  const CellPos saved = m_ws.cursor;
  const ScopeGuard back([this, saved] { m_ws.cursor = saved; });
  // Nothing changes while the copies are tested: thousands of alike copies
  // landing on one cell walk it once, and so do thousands of copies of
  // kinds that walk a chain through walk_chain().
  ModelElement::SharedTests shared;
  const ChainWalks walks(*this);
  // Nor do the neighbours among siblings (whether a copy of a message line
  // is the tip of a message of thousands of lines).
  const NeighbourMemo neighbours;
  std::vector<ElementPtr> landing;
  std::unordered_set<const ModelElement*> going;
  // A paste puts down every copy or none: part of a yank is no paste.
  for (const auto& c : copies)
    if (c && !lands_in_grid(*c, delta)) {
      m_ws.set_refusal(
        Glib::ustring::compose(_("%1 would reach outside the grid"), m_ws.describe(c, c->origpos.add(delta))));
      return m_ws.get_refusal();
    }
  for (const auto& c : copies) {
    if (!c)
      continue;
    const CellPos at = c->origpos.add(delta);
    landing.push_back(c);
    m_ws.cursor = at;
    if (c->could_store(m_ws, at, shared) && m_ws.covers_within(ModelWorkspace::cells_with_copies(*c)))
      continue;
    m_ws.cursor = at;
    if (std::string why = pasted.why_in_way_stays(c->get_obstacles(m_ws, at, shared), going); !why.empty()) {
      m_ws.set_refusal(std::move(why));
      return m_ws.get_refusal();
    }
  }
  m_ws.cursor = saved;
  if (std::string why = m_ws.paste_breaks(landing, delta, going); !why.empty()) {
    m_ws.set_refusal(std::move(why));
    return m_ws.get_refusal();
  }
  return {};
}

bool ModelPasteRun::paste_elms(std::vector<ElementPtr>& elms, CellPos& yank_pos,
                               const CellPos& to, bool consume)
{
  std::vector<ElementPtr> left;
  left.reserve(elms.size());
  bool all = true;
  const Scope run(*this);
  for (const auto& c : elms) {
    ElementPtr held = c;
    if (!held) {
      g_critical("ModelPasteRun::paste_elms: a copy is missing");
      all = false;
      continue;
    }
    if (!paste(held, held->origpos.substract(yank_pos).add(to), consume))
      all = false;
    left.push_back(std::move(held));
  }
  yank_pos = to;
  elms = std::move(left);
  return all;
}

} // namespace velkaro
