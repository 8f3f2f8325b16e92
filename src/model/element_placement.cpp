// The placement test: whether an element, with the copies of children it
// carries, may be stored at a cell of a workspace, and what stands in its
// way; and the box an element is laid out in.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/cell_range.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/grid.h"
#include "model/workspace.h"

namespace velkaro {

std::vector<ModelElement::ElementPtr> ModelElement::obstacles()
{
  std::vector<ElementPtr> found;
  const auto ws = get_ws();
  // Kinds look at the workspace around its cursor, so the walk moves it.
  CellPos own = wpos;
  CellPos& cursor = ws ? ws->cursor : own;
  cursor = wpos;
  const int32_t width = get_mwidth();
  const int32_t height = get_mheight();
  for (int32_t j = 0; j < height; ++j) {
    const CellPos row = cursor;
    for (int32_t i = 0; i < width; ++i) {
      // A copy: a kind may move the cursor while it looks.
      const CellPos at = cursor;
      each_pos_obstacles(found, at);
      cursor.x += get_exthdir();
    }
    cursor = row;
    cursor.y += get_extvdir();
  }
  return found;
}

bool ModelElement::can_store()
{
  return obstacles().empty();
}

bool ModelElement::get_tests_alike(const ModelElement&) const
{
  return false;
}

class ModelElement::TestedCells {
public:
  // Whether an element alike to elm was tested at cell before; notes elm
  // there when not.
  bool met_alike(const ModelElement& elm, const CellPos& cell)
  {
    if (!elm.get_tests_alike(elm))
      return false;
    auto& here = m_by_cell[(int64_t{cell.y} << 32) | static_cast<uint32_t>(cell.x)];
    for (const ModelElement* e : here) {
      count_followed(1);
      if (e->get_tests_alike(elm))
        return true;
    }
    here.push_back(&elm);
    return false;
  }

private:
  std::unordered_map<int64_t, std::vector<const ModelElement*>> m_by_cell;
};

ModelElement::SharedTests::SharedTests()
  : m_stored(std::make_unique<TestedCells>()), m_obstacles(std::make_unique<TestedCells>())
{
}

ModelElement::SharedTests::~SharedTests() = default;

bool ModelElement::could_store(ModelWorkspace& ws, const CellPos& pos_arg, SharedTests& shared)
{
  return could_store_in(ws, pos_arg, *shared.m_stored);
}

std::vector<ModelElement::ElementPtr> ModelElement::get_obstacles(ModelWorkspace& ws, const CellPos& pos_arg,
                                                                  SharedTests& shared)
{
  std::vector<ElementPtr> found;
  get_obstacles_in(ws, pos_arg, *shared.m_obstacles, found);
  return found;
}

bool ModelElement::could_store(ModelWorkspace& ws, const CellPos& pos_arg)
{
  TestedCells tested;
  return could_store_in(ws, pos_arg, tested);
}

bool ModelElement::could_store_in(ModelWorkspace& ws, const CellPos& pos_arg, TestedCells& tested)
{
  // A copy: callers pass the workspace cursor, which the walk moves.
  const CellPos at = pos_arg;
  set_ws(ws.shared_from_this());
  set_cells(*ws.get_cells());
  wpos = at;
  // An alike element passed there already (or the test would have ended).
  if (!tested.met_alike(*this, at) && !can_store())
    return false;
  const CellPos offset = at.substract(origpos);
  for (const auto& sub : subs)
    if (!sub->could_store_in(ws, sub->origpos.add(offset), tested))
      return false;
  return true;
}

std::vector<ModelElement::ElementPtr> ModelElement::get_obstacles(ModelWorkspace& ws,
                                                                  const CellPos& pos_arg)
{
  TestedCells tested;
  std::vector<ElementPtr> found;
  get_obstacles_in(ws, pos_arg, tested, found);
  return found;
}

void ModelElement::get_obstacles_in(ModelWorkspace& ws, const CellPos& pos_arg, TestedCells& tested,
                                    std::vector<ElementPtr>& found)
{
  const CellPos at = pos_arg;
  set_ws(ws.shared_from_this());
  set_cells(*ws.get_cells());
  wpos = at;
  const CellPos offset = at.substract(origpos);
  for (const auto& sub : subs)
    sub->get_obstacles_in(ws, sub->origpos.add(offset), tested, found);
  // What an alike element met there is listed already.
  if (tested.met_alike(*this, at))
    return;
  const auto own = obstacles();
  found.insert(found.end(), own.begin(), own.end());
}

ModelElement::ElementPtr ModelElement::get_c_elm() const
{
  const auto ws = get_ws();
  return ws ? ws->elm_at(wpos) : nullptr;
}

void ModelElement::layout_for(ModelWorkspace& ws, int32_t x, int32_t y)
{
  const ModelGrid& grid = *ws.grid;
  if (!get_is_multi()) {
    layout(grid.get_size(x, y));
    return;
  }
  // The covered cells, whatever the direction of the extension, so that an
  // element reaching left or up is not given a box of negative size; the
  // box stays in the frame of the anchor cell, like the element's
  // rectangle.
  CellRange range = *get_range();
  range.ensure_consistency();
  Rectangle box = grid.get_range_rect(range);
  const Rectangle anchor = grid.get_rect(pos.x, pos.y);
  box.x -= anchor.x;
  box.y -= anchor.y;
  layout(box);
}

} // namespace velkaro
