/*
 * Keeps a per-thread pointer to the rectangle table in use: Use installs one for its lifetime and
 * restores the one before, so uses nest, and of() reads it or asks the element.
 */
#include "cls/route/element_rects.h"

#include <glib.h>

#include "model/element.h"

namespace velkaro {

namespace {

thread_local const ClsElementRects* t_in_use = nullptr;

} // namespace

void ClsElementRects::add(ModelElement* elem)
{
  // A second add of one element keeps the rectangle taken first.
  if (elem && !m_rects.count(elem))
    m_rects.emplace(elem, elem->get_rect());
}

Rectangle ClsElementRects::of(ModelElement& elem)
{
  if (!t_in_use)
    return elem.get_rect();
  const auto it = t_in_use->m_rects.find(&elem);
  if (it != t_in_use->m_rects.end())
    return it->second;
  // Asking the element here could measure a text off its thread.
  g_critical("ClsElementRects::of: an element the table lacks; its rectangle is taken as empty");
  return {};
}

ClsElementRects::Use::Use(const ClsElementRects& rects) : m_before(t_in_use) { t_in_use = &rects; }

ClsElementRects::Use::~Use() { t_in_use = m_before; }

} // namespace velkaro
