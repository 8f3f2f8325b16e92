/*
 * Works out a line element's axis, end cell, drawn extension and path from an anchor and two
 * extensions. The static forms serve lines that are not stored yet, and the member forms apply
 * them to the element's own pos, dh and dv.
 */
#include "stm/doc/line_elms.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace velkaro {

CellDir StmLineElms::dir_of(int32_t dh, int32_t dv)
{
  // Fewer columns than rows, each counted as ModelElement's width and
  // height are (saturated at the largest int).
  const auto span = [](int32_t d) { return std::min<int64_t>(std::llabs(int64_t{d}) + 1, INT32_MAX); };
  return span(dh) < span(dv) ? CellDir::v : CellDir::h;
}

CellPos StmLineElms::end_of(const CellPos& anchor, int32_t dh, int32_t dv)
{
  // Anchor (2, 5) with dh 1 and dv -4 has spans 2 and 5, so the axis is v and the end is (2, 1).
  if (dir_of(dh, dv) == CellDir::v)
    return {anchor.x, anchor.y + dv};
  return {anchor.x + dh, anchor.y};
}

std::pair<int32_t, int32_t> StmLineElms::drawn_extent(int32_t dh, int32_t dv)
{
  if (dir_of(dh, dv) == CellDir::v)
    return {0, dv};
  return {dh, 0};
}

bool StmLineElms::runs_through(const CellPos& anchor, int32_t dh, int32_t dv, const CellPos& cell)
{
  // The anchor cell is excluded even for a line of no length.
  if (cell == anchor)
    return false;
  const CellDir dir = dir_of(dh, dv);
  const CellDir across = dir == CellDir::h ? CellDir::v : CellDir::h;
  const int32_t from = anchor.get(dir);
  const int32_t to = end_of(anchor, dh, dv).get(dir);
  const int32_t at = cell.get(dir);
  // Using min and max lets a line that runs left or up match as well.
  return cell.get(across) == anchor.get(across) && std::min(from, to) <= at && at <= std::max(from, to);
}

CellDir StmLineElms::get_dir() const { return dir_of(dh, dv); }

CellPos StmLineElms::get_endpos() const { return end_of(pos, dh, dv); }

bool StmLineElms::get_runs_through(const CellPos& cell) const { return runs_through(pos, dh, dv, cell); }

} // namespace velkaro
