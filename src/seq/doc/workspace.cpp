// The sequence workspace's frame: its grid and cells, and the helpers its
// operations share.

#include "seq/doc/workspace.h"

#include "common/check.h"
#include "model/element.h"
#include "seq/doc/cells.h"
#include "seq/doc/frag_line.h"
#include "seq/doc/fragment.h"
#include "seq/doc/grid.h"
#include "seq/doc/life_head.h"
#include "seq/doc/life_line.h"
#include "seq/doc/message.h"
#include "seq/doc/msg_line.h"
#include "seq/doc/separator.h"
#include "seq/doc/text_element.h"

namespace velkaro {

void SeqWorkspace::init()
{
  ModelWorkspace::init();
  grid = SeqGrid::create();
  set_cells(SeqCells::create());
  tmp_cells = SeqCells::create();
}

SeqWorkspace::ElementPtr SeqWorkspace::make_text()
{
  return SeqTextElement::create();
}

bool SeqWorkspace::is_free_text(const ModelElement& head, const ModelTextElement& text) const
{
  return ModelWorkspace::is_free_text(head, text) || !empty_label_stands(text);
}

bool SeqWorkspace::empty_label_stands(const ModelTextElement& text) const
{
  const ElementPtr owner = text.get_parent();
  return is_a_kind_of<SeqLifeHead>(owner.get()) || is_a_kind_of<SeqFragment>(owner.get());
}

void SeqWorkspace::chain_changed(const CellPos& pos, const ModelElement& elm)
{
  if (is_tmp)
    return;
  // The chain above, once for every change of the operation: a cell
  // below thousands of life-line cells taking thousands of them (a block
  // opened there) walks it once, not once per cell stored.
  if (pos.y > 0)
    relayout_chain({pos.x, pos.y - 1});
  // The stored parent: the message, also after the line left it. (Asked of
  // every element stored or removed: a comparison of types, not a cast
  // through a text's bases.)
  if (is_a_kind_of<SeqMsgLine>(elm))
    if (const auto msg = std::dynamic_pointer_cast<SeqMessage>(elm.ModelElement::get_parent()))
      if (const auto ll = msg->get_ll())
        relayout(ll);
}

// --- queries at the cursor ----------------------------------------------------

std::shared_ptr<SeqFragLine> SeqWorkspace::get_c_fl() const
{
  const ElementPtr head = get_c_elm();
  return head ? head->seek<SeqFragLine>(ANY_ROLE) : nullptr;
}

std::shared_ptr<SeqSeparator> SeqWorkspace::get_c_sp() const
{
  const ElementPtr head = get_c_elm();
  return head ? head->seek<SeqSeparator>(ANY_ROLE) : nullptr;
}

// --- shared helpers -----------------------------------------------------------

bool SeqWorkspace::can_put(const ElementPtr& elm)
{
  return elm && cursor.get_is_valid() && could_store(elm);
}

bool SeqWorkspace::put(const ElementPtr& elm)
{
  return elm && store(elm);
}

void SeqWorkspace::replace_family(const ElementPtr& olde, const ElementPtr& newe)
{
  std::vector<ElementPtr> attached;
  for (const auto& child : olde->get_children())
    if (child->stored && anchor_of(child).get_is_valid())
      attached.push_back(child);
  // The lines are laid out once, when every child has its new place.
  const LayoutBatch batch(*this);
  replace_in_place(olde, newe);
  // Refused (the old element stays): nothing moves.
  if (!newe->stored || !anchor_of(newe).get_is_valid())
    return;
  rehome(attached, newe);
}

void SeqWorkspace::rehome(const std::vector<ElementPtr>& children, const ElementPtr& newp)
{
  // Kinds whose parent is computed (an execution specification finds its
  // life line in its cell) store none: such a child has found newp in its
  // chain already, and stays where it stands. Copying, removing and storing
  // it again would cost a walk of the chain each, for a cell of thousands
  // of boxes a walk for every box.
  std::vector<ElementPtr> moving;
  for (const auto& child : children) {
    if (!child->ModelElement::get_parent() && child->get_parent() == newp)
      child->rejoin_parent();
    else
      moving.push_back(child);
  }
  // The others go with their families and come back as copies, all at
  // once: thousands of messages of one cell in a walk of it each way.
  const std::vector<ElementPtr> copies = take_families(moving);
  for (size_t i = 0; i < moving.size(); ++i) {
    // Carried by another child's copy.
    if (!copies[i])
      continue;
    if (moving[i]->ModelElement::get_parent())
      copies[i]->set_parent(newp);
    store_family(copies[i]);
  }
}

void SeqWorkspace::store_family(const ElementPtr& copy)
{
  move_to(copy->origpos);
  copy->pick_parent(*this, get_c_elm());
  move_to(copy->origpos);
  put(copy);
  // Once stored, a copy carries nothing any more.
  const std::vector<ElementPtr> subs = std::move(copy->subs);
  copy->subs.clear();
  for (const auto& sub : subs)
    store_family(sub);
}

} // namespace velkaro
