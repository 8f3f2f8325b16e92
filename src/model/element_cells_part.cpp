// The covering map of a part of the cells, answered from the covering index:
// what drawing a page needs, in time of what the page shows.

#include <algorithm>
#include <cstdint>

#include "common/cell_range.h"
#include "model/element_cells.h"
#include "model/exp_stack.h"
#include "model/expanded_cells.h"

namespace velkaro {

std::shared_ptr<ModelExpandedCells> ModelElementCells::expand_part(const CellRange& range) const
{
  // A mirror copies everything, as a walk of the whole map would.
  if (m_source)
    touch_all();
  ensure_index();
  ++m_parts_made;
  auto part = ModelExpandedCells::create();
  const auto first_row = m_rows_cover.lower_bound(range.start.y);
  for (auto row = first_row; row != m_rows_cover.end() && row->first <= range.end.y; ++row) {
    const int32_t y = row->first;
    // The row's elements come in the order of the expanded cells, so each
    // stack gets them in its own order.
    for (const Placed* p : sorted(row->second)) {
      if (p->gone)
        continue;
      const int64_t far = int64_t{p->anchor.x} + p->dh;
      const int64_t lo = std::max<int64_t>(std::min<int64_t>(p->anchor.x, far), range.start.x);
      const int64_t hi = std::min<int64_t>(std::max<int64_t>(p->anchor.x, far), range.end.x);
      for (int64_t x = lo; x <= hi; ++x) {
        auto stack = part->get(static_cast<int32_t>(x), y);
        if (!stack) {
          stack = ModelExpStack::create();
          part->set(static_cast<int32_t>(x), y, stack);
        }
        stack->add(p->elm->shared_from_this());
      }
    }
  }
  return part;
}

std::shared_ptr<ModelExpandedCells> ModelElementCells::expanded_for(const CellRange& range)
{
  // The part alone, unless the whole map is at hand already: building the
  // whole would cost every cell of every element, millions for one element
  // of a hostile file however little is drawn.
  if (m_expanded && !m_source)
    return m_expanded;
  if (m_part && range.start.x >= m_part_range.start.x && range.start.y >= m_part_range.start.y &&
      range.end.x <= m_part_range.end.x && range.end.y <= m_part_range.end.y)
    return m_part;
  return expand_part(range);
}

ModelElementCells::SharedPart::SharedPart(ModelElementCells& cells, const CellRange& range) : m_cells(cells)
{
  if (cells.m_source)
    return;
  cells.m_part = cells.expand_part(range);
  cells.m_part_range = range;
}

ModelElementCells::SharedPart::~SharedPart()
{
  m_cells.m_part.reset();
}

} // namespace velkaro
