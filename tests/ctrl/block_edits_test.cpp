// Edits of large blocks through the keys: a selection of a column of texts
// cut, undone and redone, yanked and pasted onto empty cells and over
// itself, and the select-cell mode's block insert, append and delete above
// the column. Each edit's work (the elements the workspace looks at, the
// entries its record looks at, the grid edges it moves) grows with the
// block, not with its square, and each edit does what it says.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/context.h"
#include "ctrl/mode_scripts_for_test.h"
#include "ctrl/modes/select_cell_mode.h"
#include "ctrl/work_counts_for_test.h"
#include "model/workspace.h"

namespace velkaro::test {
namespace {

// The keys pressed: the work they did.
uint64_t keys_work(KindKit& kit, const char* keys)
{
  return work_of(*kit.ctx, [&] { press_keys(*kit.ctx, keys); });
}

// The select-cell mode over the cells from -> to, as a drag makes it.
void select_block(KindKit& kit, const CellPos& from, const CellPos& to)
{
  kit.ctx->set_pos(from);
  press_keys(*kit.ctx, "v");
  kit.ctx->set_pos(to);
  auto& mode = dynamic_cast<CtrlSelectCellMode&>(*kit.ctx->get_now_mode());
  mode.update_range();
}

// The texts of a column of n, on rows 1..n of column 0 (row 0 empty).
Layout text_column(int32_t n, int32_t x = 0, int32_t shift = 0)
{
  Layout column;
  for (int32_t y = 1; y <= n; ++y)
    // Appended to the literal: g++ 12 at -O2 and above warns falsely
    // (-Wstringop-overflow) about the copy that puts a literal before a string.
    column.push_back(std::string("t").append(std::to_string(y)) + "@" + std::to_string(x) + "," +
                     std::to_string(y + shift));
  return column;
}

// Every edit on a column of n texts, by name, with its work; each edit's
// outcome checked on the way.
std::map<std::string, uint64_t> block_edits(int32_t n)
{
  std::map<std::string, uint64_t> work;
  KindKit kit = cell_kit();
  put_layout(*kit.ws, text_column(n));
  const Layout start = layout_of(*kit.ws);
  const std::string size = std::to_string(n) + " texts: ";

  select_block(kit, {0, 1}, {0, n});
  work["cut"] = keys_work(kit, "x");
  EXPECT_TRUE(layout_of(*kit.ws).empty()) << size << "the cut leaves nothing";
  work["cut undone"] = keys_work(kit, "u");
  EXPECT_EQ(layout_of(*kit.ws), start) << size;
  work["cut redone"] = keys_work(kit, "<C-r>");
  EXPECT_TRUE(layout_of(*kit.ws).empty()) << size;
  press_keys(*kit.ctx, "u");

  select_block(kit, {0, 1}, {0, n});
  work["yank"] = keys_work(kit, "y");
  EXPECT_EQ(layout_of(*kit.ws), start) << size;
  kit.ctx->set_pos({2, 1});
  work["paste onto empty cells"] = keys_work(kit, "p");
  const Layout pasted = text_column(n, 2);
  Layout beside;
  for (int32_t y = 0; y < n; ++y) {
    beside.push_back(start[static_cast<size_t>(y)]);
    beside.push_back(pasted[static_cast<size_t>(y)]);
  }
  EXPECT_EQ(layout_of(*kit.ws), beside) << size;
  work["paste undone"] = keys_work(kit, "u");
  // Texts of this kind share their cells: each copy joins the chain of its
  // original.
  kit.ctx->set_pos({0, 1});
  work["paste over the block"] = keys_work(kit, "p");
  Layout doubled;
  for (int32_t y = 1; y <= n; ++y)
    doubled.push_back(std::string("t").append(std::to_string(y)) + "+t" + std::to_string(y) + "@0," +
                      std::to_string(y)); // appended: as in text_column()
  EXPECT_EQ(layout_of(*kit.ws), doubled) << size;
  work["paste over undone"] = keys_work(kit, "u");
  EXPECT_EQ(layout_of(*kit.ws), start) << size;

  // The one cell above the column, along the columns: cells opened at it or
  // just after it move the column down, and its removal moves it up.
  const Layout down = text_column(n, 0, 1);
  const Layout up = text_column(n, 0, -1);
  const struct {
    const char* keys;
    const char* name;
    const Layout& after;
  } blocks[] = {{"i", "insert", down}, {"a", "append", down}, {"dd", "delete", up}};
  for (const auto& b : blocks) {
    select_block(kit, {0, 0}, {0, 0});
    work[std::string(b.name)] = keys_work(kit, b.keys);
    EXPECT_EQ(layout_of(*kit.ws), b.after) << size << b.name;
    work[std::string(b.name) + " undone"] = keys_work(kit, "u");
    EXPECT_EQ(layout_of(*kit.ws), start) << size << b.name;
    work[std::string(b.name) + " redone"] = keys_work(kit, "<C-r>");
    EXPECT_EQ(layout_of(*kit.ws), b.after) << size << b.name;
    press_keys(*kit.ctx, "u");
  }
  EXPECT_EQ(layout_of(*kit.ws), start) << size;
  return work;
}

// Fault: cutting, yanking and pasting a block of thousands, its undo and
// redo, and opening or closing a cell above a column of thousands each
// walked the document, the record or the grid once for every element
// (pairs compared, every new element per laid-out line, the in-process
// flags of the whole document after every pasted element, the record's
// added entries searched for every removal, every later grid edge moved for
// every line sized): seconds. Four times the block does about four times
// the work; the square would be sixteen.
TEST(BlockEdits, EveryEditOfABlockWorksInATimeOfItsSize)
{
  const auto smaller = block_edits(150);
  ASSERT_EQ(smaller.size(), 17u);
  expect_work_grows_at_most(smaller, block_edits(600), 5);
}

} // namespace
} // namespace velkaro::test
