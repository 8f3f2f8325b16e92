/*
 * Carries out the class-diagram undo steps. Each recorded step's run() hands its work to one
 * workspace operation and reports whether that operation did something. The two cuts yank before
 * they remove, so the yank buffer holds what the step takes away, and a failed yank ends the step
 * with nothing removed. The block actions look up the class box at their target cell, change its
 * compartments and lay that cell out again. execute() stores the compartment index, and for a
 * removal its text, so that undo_own and redo_own can replay the change.
 */
#include "cls/actions.h"

#include <utility>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/class_element.h"
#include "cls/doc/connectors.h"
#include "cls/doc/workspace.h"
#include "model/text_element.h"

namespace velkaro {

// --- Recorded steps

bool ClsAddClassAction::run(ClsWorkspace& ws) const { return ws.add_class(pos); }

bool ClsRemovePosAction::run(ClsWorkspace& ws) const
{
  // A one-cell range is yanked first; when the yank fails, the step reports false before rm_pos
  // touches the workspace.
  if (!ws.yank(CellRange{pos, pos}))
    return false;
  return ws.rm_pos(pos);
}

bool ClsRemoveCellRangeAction::run(ClsWorkspace& ws) const
{
  if (!ws.yank(range))
    return false;
  return ws.rm_class_range(range);
}

bool ClsFixFloatingConnector::run(ClsWorkspace& ws) const { return ws.fix_floating_connector(); }

ClsRemoveConnector::ClsRemoveConnector(std::shared_ptr<ClsAbstractConnectorElement> con) : m_con(std::move(con))
{
  if (m_con)
    m_con->focus = false;
}

bool ClsRemoveConnector::run(ClsWorkspace& ws) const
{
  // The contains check stops a connector that is already out of the set from being removed a
  // second time.
  if (!m_con || !ws.get_connectors()->contains(*m_con))
    return false;
  if (!ws.remove_connector(m_con))
    return false;
  // The update is signalled only after a removal that succeeded.
  ws.signal_update();
  return true;
}

bool ClsInsertLineAction::run(ClsWorkspace& ws) const { return ws.insert_lines(dir, index, count); }

bool ClsRemoveLineAction::run(ClsWorkspace& ws) const { return ws.remove_lines(dir, index, count); }

// --- Block actions

ClsAction::ClsAction(const std::shared_ptr<ClsWorkspace>& ws) : CtrlAction(ws), m_ws(ws) {}

std::shared_ptr<ClsClassElement> ClsABlockAction::get_target() const
{
  return std::dynamic_pointer_cast<ClsClassElement>(get_cls_ws()->elm_at(m_target_cell_pos));
}

void ClsABlockAction::relayout()
{
  const auto& ws = get_cls_ws();
  ws->update_layout(m_target_cell_pos);
  ws->signal_update();
}

bool ClsInsertBlockInClass::execute()
{
  const auto klass = get_target();
  if (!klass)
    return false;
  // The new compartment goes right after the active one. m_block_index is set only once
  // insert_block succeeds, so a refused execute leaves it as it was.
  const int i = klass->get_text_elem_index(*klass->active_text_elem);
  if (!klass->insert_block(i + 1))
    return false;
  m_block_index = i + 1;
  relayout();
  return true;
}

void ClsInsertBlockInClass::undo_own()
{
  const auto klass = get_target();
  // Undo and redo look the class up again by its cell; when no class stands there or the block
  // call fails, nothing is laid out again.
  if (klass && klass->rm_block(m_block_index))
    relayout();
}

void ClsInsertBlockInClass::redo_own()
{
  const auto klass = get_target();
  if (klass && klass->insert_block(m_block_index))
    relayout();
}

bool ClsRemoveBlockInClass::execute()
{
  const auto klass = get_target();
  if (!klass)
    return false;
  // The text is read before rm_block, while the active text element still exists, and it is kept
  // only when the removal succeeds.
  const std::string text = klass->active_text_elem->get_text();
  const int i = klass->get_text_elem_index(*klass->active_text_elem);
  if (!klass->rm_block(i))
    return false;
  m_removed_text = text;
  m_block_index = i;
  relayout();
  return true;
}

void ClsRemoveBlockInClass::undo_own()
{
  const auto klass = get_target();
  if (!klass || !klass->insert_block(m_block_index))
    return;
  // The compartment shown again at the same index gets the kept text back; when get_text_elem_at
  // gives null, the compartment stays shown without text but is still laid out again.
  if (const auto text = klass->get_text_elem_at(m_block_index))
    text->set_text(m_removed_text.value_or(""));
  relayout();
}

void ClsRemoveBlockInClass::redo_own()
{
  const auto klass = get_target();
  if (klass && klass->rm_block(m_block_index))
    relayout();
}

} // namespace velkaro
