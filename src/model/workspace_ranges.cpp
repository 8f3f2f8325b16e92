// Blocks of cells: the end range of a block, the range cut that takes the
// elements of a block, and moving, opening and closing blocks, each of them
// whole or not at all.

#include <optional>

#include "common/cell_range.h"
#include "common/cell_range_index.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/workspace.h"

namespace velkaro {

std::shared_ptr<CellRange> ModelWorkspace::make_end_range(CellRange& range, CellDir axis,
                                                          bool include)
{
  range.ensure_consistency();
  auto end_range = CellRange::create(range.start, range.end);
  if (!include) {
    if (axis == CellDir::h)
      end_range->start.y = range.end.y + 1;
    else
      end_range->start.x = range.end.x + 1;
  }
  const auto used = get_cells()->get_exists_range();
  used->ensure_consistency();
  if (axis == CellDir::h) {
    if (used->end.y < end_range->start.y)
      return nullptr;
    end_range->end.y = used->end.y;
  } else {
    if (used->end.x < end_range->start.x)
      return nullptr;
    end_range->end.x = used->end.x;
  }
  return end_range;
}

std::vector<ModelWorkspace::ElementPtr> ModelWorkspace::range_cut(CellPos& yank_pos,
                                                                  const CellRange& range,
                                                                  bool remove, bool slide,
                                                                  CellDir axis)
{
  const ModelBlockMoves::RangeTake take = m_blocks.take_range(yank_pos, range, slide, axis);
  std::vector<const ModelElement*> sources;
  sources.reserve(take.taken.size());
  for (const auto& t : take.taken)
    sources.push_back(t.get());
  std::vector<ElementPtr> copies = ModelElement::copy_all_families(*get_cells(), sources);
  for (size_t i = 0; i < copies.size(); ++i)
    if (slide && !copies[i]->get_parent())
      copies[i]->set_parent(take.taken[i]->get_parent());
  // A descendant dropped is still listed; its ancestor took it along. The
  // copies carry every descendant, and so every descendant goes.
  if (remove)
    drop_families(take.going, nullptr);
  return copies;
}

bool ModelWorkspace::move_range(const CellRange& range, CellDir axis, int32_t n)
{
  return m_recorder.all_or_nothing([&] { return m_blocks.move_block(range, axis, n); });
}

std::string ModelWorkspace::begin_block(const BlockEdit&)
{
  return {};
}

bool ModelWorkspace::end_block(const BlockEdit&)
{
  return true;
}

bool ModelWorkspace::run_block(const BlockEdit& edit)
{
  const std::string why = begin_block(edit);
  if (!why.empty()) {
    set_refusal(why);
    return false;
  }
  if (edit.closed) {
    // The cut without its copies, which nothing takes.
    CellPos yank{-1, -1};
    remove_families(m_blocks.take_range(yank, *edit.closed, true, edit.axis).going);
  }
  if (edit.moved && !m_blocks.move_block(*edit.moved, edit.axis, edit.n))
    return false;
  return end_block(edit);
}

void ModelWorkspace::fill_block(CellDir dir, int32_t index, const CellRangeIndex& across,
                                int32_t n, int32_t step, FillHook hook)
{
  // Nothing lies before the first line (and a negative filter would make
  // the visit take every line).
  if (index < 0)
    return;
  // Taken once: the hooks may change the cells meanwhile.
  for (const auto& met : get_cells()->covering(dir, index)) {
    const int32_t at = dir == CellDir::v ? met.x : met.y;
    if (at < across.start || across.end < at)
      continue;
    for (int32_t i = 1; i <= n; ++i) {
      cursor = dir == CellDir::v ? CellPos{met.x, met.y + step * i} : CellPos{met.x + step * i, met.y};
      (this->*hook)(met.elm);
    }
  }
}

bool ModelWorkspace::insert_range(CellRange& range, CellDir axis, bool insert)
{
  range.ensure_consistency();
  set_refusal({});
  const bool done = m_recorder.all_or_nothing([&] {
    const auto end_range = make_end_range(range, axis, insert);
    if (!end_range)
      return true;
    const int32_t n = deltahv(cell_dir_inv(axis), range.start, range) + 1;
    if (!run_block({axis, std::nullopt, *end_range, n}))
      return false;
    const int32_t shift = insert ? 0 : n;
    if (axis == CellDir::h) {
      fill_block(CellDir::v, range.end.y + 1 + shift, range.get_h(), n, -1,
                 &ModelWorkspace::fill_upper);
    } else {
      fill_block(CellDir::h, range.end.x + 1 + shift, range.get_v(), n, -1,
                 &ModelWorkspace::fill_left);
      fill_block(CellDir::h, range.start.x - 1 + shift, range.get_v(), n, 1,
                 &ModelWorkspace::fill_right);
    }
    return true;
  });
  if (done)
    clear_in_process();
  return done;
}

bool ModelWorkspace::remove_range(CellRange& range, CellDir axis)
{
  // Normalised before the cut, which takes a range as it stands: corners
  // the wrong way round would take nothing, and what follows would then
  // slide onto the block's elements.
  range.ensure_consistency();
  set_refusal({});
  const bool done = m_recorder.all_or_nothing([&] {
    const auto end_range = make_end_range(range, axis, false);
    const int32_t m = deltahv(cell_dir_inv(axis), range.start, range);
    return run_block({axis, range,
                      end_range ? std::optional<CellRange>(*end_range) : std::nullopt, -(m + 1)});
  });
  if (done)
    clear_in_process();
  return done;
}

} // namespace velkaro
