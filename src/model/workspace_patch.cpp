// Applying a difference record to the workspace: redo applies an action's
// record, undo its reverse.

#include <algorithm>
#include <utility>
#include <vector>

#include "model/element.h"
#include "model/element_cells.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"

namespace velkaro {

void ModelWorkspace::patch(const ModelWorkspaceDiff& diff)
{
  // An action that opens a line does so before its other changes, which are
  // therefore recorded at the places after the opening; one that removes a
  // line removes what stands on it first, recorded at the places before the
  // removal. So the line is opened before the elements are patched and
  // removed after them: undoing an opened line first restores what the fill
  // hooks took from beyond it, where they took it, and only then closes it.
  const LayoutBatch batch(*this);
  if (const auto line = diff.inserted_line)
    insert_lines_(line->dir, line->index, line->count);
  // Each element goes from where it stands now (a line operation of the
  // same action may have moved it since it was recorded), the elements of
  // one chain together. Flat lists sorted by cell: one allocation for the
  // lot, not one per cell.
  struct Gone {
    CellPos at;
    ElementPtr elm;
  };
  std::vector<Gone> gone;
  size_t count = 0;
  diff.each_rm([&count](int32_t, int32_t, const ElementPtr&) { ++count; });
  gone.reserve(count);
  diff.each_rm([this, &gone](int32_t, int32_t, const ElementPtr& e) {
    const CellPos at = anchor_of(e);
    if (at.get_is_valid())
      gone.push_back({at, e});
  });
  std::stable_sort(gone.begin(), gone.end(), [](const Gone& a, const Gone& b) {
    return a.at.x != b.at.x ? a.at.x < b.at.x : a.at.y < b.at.y;
  });
  // From the first cell on, each column from its top: a cell whose chain
  // changes asks the kind to lay out again what the cell above holds (a
  // life line is sized by the boxes ending below it), and when a whole
  // column goes, the cell above has gone already rather than being laid
  // out for nothing just before it goes too.
  std::vector<ElementPtr> chain;
  for (size_t begin = 0; begin < gone.size();) {
    size_t end = begin + 1;
    while (end < gone.size() && gone[end].at == gone[begin].at)
      ++end;
    chain.clear();
    for (size_t i = begin; i < end; ++i)
      chain.push_back(std::move(gone[i].elm));
    remove_many_on(gone[begin].at, chain);
    begin = end;
  }
  // The record may be open on this workspace, so its maps are not walked
  // while they might grow: their entries are taken first, cell by cell.
  struct Came {
    CellPos at;
    ModelWorkspaceDiff::Entry entry;
  };
  std::vector<Came> came;
  count = 0;
  diff.each_add([&count](int32_t, int32_t, const ElementPtr&) { ++count; });
  came.reserve(count);
  diff.add->foreach([&came](int32_t x, int32_t y, const std::shared_ptr<ModelWorkspaceDiff::Entries>& entries) {
    for (const auto& entry : *entries)
      came.push_back({{x, y}, entry});
    return true;
  });
  std::vector<std::pair<ElementPtr, int32_t>> stored;
  for (size_t begin = 0; begin < came.size();) {
    size_t end = begin + 1;
    while (end < came.size() && came[end].at == came[begin].at)
      ++end;
    // Elements going back to their former places are put there from the
    // front of the chain on, so that each finds the ones before it in
    // place; added ones follow at the end, in the order they were stored.
    // (One element alone needs no order, nor the sort's buffer.)
    if (end - begin > 1)
      std::stable_sort(came.begin() + static_cast<ptrdiff_t>(begin), came.begin() + static_cast<ptrdiff_t>(end),
                       [](const Came& a, const Came& b) {
                         if (a.entry.index < 0 || b.entry.index < 0)
                           return a.entry.index >= 0 && b.entry.index < 0;
                         return a.entry.index < b.entry.index;
                       });
    stored.clear();
    for (size_t i = begin; i < end; ++i)
      stored.emplace_back(std::move(came[i].entry.elm), came[i].entry.index);
    store_many_at(came[begin].at, stored);
    begin = end;
  }
  // The full removal: what still stands on the line goes with it. A run of
  // lines is closed by a block once nothing is anchored on them any more;
  // it goes bare, whatever still stands there element by element.
  if (const auto line = diff.removed_line) {
    if (line->count == 1)
      remove_line(line->dir, line->index);
    else
      remove_lines_(line->dir, line->index, line->count);
  }
  get_cells()->update_moved_pos();
  signal_update();
}

} // namespace velkaro
