#pragma once
// StmLineElms: the straight line elements of a state machine, transitions
// (StmTransaction) and concurrency lines (StmConcurrent). Like every
// element a line covers the whole block of its extensions in the covering
// map, but it is drawn, and ends, along one axis only:
// - its axis (get_dir()) is v when it spans fewer columns than rows
//   (|dh| < |dv|), else h, so a one-cell line is horizontal;
// - its end cell (get_endpos()) is the anchor cell moved by dv (v) or dh
//   (h) along that axis, the other coordinate held at the anchor;
// - its path is the cells from the anchor cell to the end cell along its
//   axis;
// - it is drawn with its extension along its axis alone: the editor stores
//   none across it (drawn_extent()), so that nothing covers cells the
//   picture leaves empty. A file may still hold one, which is read and
//   kept as it is.
//
// Nothing is ever in a line's way: lines may be stored over and under any
// other element.

#include <cstdint>
#include <utility>

#include "common/directions.h"
#include "model/element.h"
#include "stm/doc/kind.h"

namespace velkaro {

class StmLineElms : public ModelElement {
public:
  static constexpr ModelElementKind KIND = stm_kind(StmKind::line);
  bool is_of_kind(ModelElementKind kind) const override { return kind == KIND || ModelElement::is_of_kind(kind); }
  bool get_resizable() const override { return true; }
  CellPos get_endpos() const override;

  CellDir get_dir() const;
  // cell lies on its path past its anchor cell: where it runs through or
  // ends, not where it starts.
  bool get_runs_through(const CellPos& cell) const;

  // The same for a line anchored at anchor with the extensions (dh, dv),
  // stored or not.
  static CellDir dir_of(int32_t dh, int32_t dv);
  static CellPos end_of(const CellPos& anchor, int32_t dh, int32_t dv);
  static bool runs_through(const CellPos& anchor, int32_t dh, int32_t dv, const CellPos& cell);
  // The extensions a line of (dh, dv) is drawn with: the one along its axis
  // as it is, the one across it 0.
  static std::pair<int32_t, int32_t> drawn_extent(int32_t dh, int32_t dv);
  // The same for this line.
  std::pair<int32_t, int32_t> get_drawn_extent() const { return drawn_extent(dh, dv); }

protected:
  StmLineElms() = default;
  bool is_own_type(const ModelElement& other) const override { return is_own_type_of<StmLineElms>(other); }
};

} // namespace velkaro
