/*
 * Implements the line-axis watch. The constructor walks the document once and notes every stored
 * line element that has a length, with its direction. Each check() first compares those noted
 * lines, or the stored copies that replaced them, with the noted direction. It then walks again,
 * failing on any stored extent that differs from the drawn one and noting the lines afresh. So
 * each check() judges the input since the previous check, or since construction.
 */
#include "stm/stm_axes_for_test.h"

#include <gtest/gtest.h>

#include "ctrl/modes/range_mode.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "stm/doc/line_elms.h"
#include "view/editor_kit_for_test.h"

namespace velkaro::test {

// No where is given here, so this first walk only notes lines and reports nothing.
StmLineAxisWatch::StmLineAxisWatch(EditorKit& kit) : m_kit(kit) { walk(nullptr); }

void StmLineAxisWatch::walk(const std::string* where)
{
  auto& ctx = m_kit.context();
  // The insertion the range mode is drawing has no axis yet.
  const auto* range = dynamic_cast<const CtrlRangeMode*>(ctx.get_now_mode().get());
  // Only an insert or mouse drawing is excused. A range mode resizing an element leaves drawing
  // null, so the element under resize is noted and held to its axis.
  const ModelElement* drawing = range && (range->mode == CtrlRangeModeModes::insert ||
                                          range->mode == CtrlRangeModeModes::mouse)
                                  ? ctx.edit_elm.get()
                                  : nullptr;
  m_lines.clear();
  ctx.get_ws()->get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      const auto* line = dynamic_cast<const StmLineElms*>(e.get());
      if (!line)
        return;
      if (where && line->get_drawn_extent() != std::pair{e->dh, e->dv})
        ADD_FAILURE() << "the line at (" << x << ", " << y << ") stores the extent (" << e->dh << ", " << e->dv
                      << "), drawn (" << line->get_drawn_extent().first << ", " << line->get_drawn_extent().second
                      << "), " << *where;
      // A line with zero extent both ways has no length, so it is not noted and has no axis to
      // keep.
      if (e.get() != drawing && (e->dh != 0 || e->dv != 0))
        m_lines.emplace_back(e, line->get_dir());
    });
    return true;
  });
}

void StmLineAxisWatch::check(const std::string& where)
{
  for (const auto& [before, dir] : m_lines) {
    // The element, or the latest of the copies that took its place.
    std::shared_ptr<ModelElement> now = before;
    // A chain of copies that ends in null means the line was removed, so it is skipped.
    while (now && !now->stored)
      now = now->get_latest_copy();
    if (!now)
      continue;
    const auto* line = dynamic_cast<const StmLineElms*>(now.get());
    if (line && line->get_dir() != dir)
      ADD_FAILURE() << "the line at " << now->pos.to_string() << " to " << line->get_endpos().to_string()
                    << " turned onto the other axis, " << where;
  }
  walk(&where);
}

} // namespace velkaro::test
