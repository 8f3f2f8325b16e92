// The full recomputations of structures_for_test.h themselves: the covering
// index and the grid of a document of a few cells and of one near the bound
// on the cells a document covers (checked by its elements, without a
// covering map or a grid of every line) pass as the workspace keeps them,
// and fail once an element is stretched or a line sized behind their back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "model/document_for_test.h"
#include "model/element_cells.h"
#include "model/structures_for_test.h"
#include "model/workspace_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

struct IndexCase {
  const char* name;
  // The extent of the box at (6, 6): a few cells, or nearly as many as a
  // document may cover.
  int32_t side;
  bool near_bound;
};

const IndexCase kIndexCases[] = {
  {"a few cells", 3, false},
  {"near the bound", 2040, true},
};

// Boxes at (1, 1) and (1, 3), a chain of two at (2, 1), one running left
// from (5, 2), one from (6, 6) side cells square, and one right of it.
struct IndexDocument {
  std::shared_ptr<TestWorkspace> ws = ModelWorkspace::create<TestWorkspace>();
  std::shared_ptr<Box> big = Box::create("big");

  explicit IndexDocument(int32_t side)
  {
    put(*ws, Box::create("a"), 1, 1);
    put(*ws, Box::create("b"), 2, 1);
    put(*ws, Box::create("b"), 2, 1);
    put(*ws, Box::create("c"), 1, 3);
    const auto left = Box::create("left");
    left->dh = -2;
    put(*ws, left, 5, 2);
    big->dh = side - 1;
    big->dv = side - 1;
    put(*ws, big, 6, 6);
    const auto beside = Box::create("beside");
    beside->dv = 3;
    put(*ws, beside, 6 + side, 6);
  }
};

// The failures check() meets, joined.
std::string failures_in(const std::function<void()>& check)
{
  std::string text;
  for (const std::string& failure : failures_of(check))
    text += failure + "\n";
  return text;
}

TEST(StructuresCheck, TheCoveringIndexPassesAsKeptAndFailsStretchedBehindItsBack)
{
  for (const IndexCase& c : kIndexCases) {
    SCOPED_TRACE(c.name);
    IndexDocument d(c.side);
    const int64_t covered = d.ws->get_cells()->get_covered();
    EXPECT_EQ(covered > ModelElementCells::MAX_COVER / 2, c.near_bound) << covered;
    expect_index_exact(*d.ws->get_cells(), c.name);
    // One more column and row than the index knows of.
    ++d.big->dh;
    ++d.big->dv;
    EXPECT_NE(failures_in([&d, &c] { expect_index_exact(*d.ws->get_cells(), c.name); }).find("the elements covering"),
              std::string::npos);
    --d.big->dh;
    --d.big->dv;
    expect_index_exact(*d.ws->get_cells(), c.name);
  }
}

TEST(StructuresCheck, TheGridPassesAsLaidOutAndFailsALineSizedBehindItsBack)
{
  for (const IndexCase& c : kIndexCases) {
    SCOPED_TRACE(c.name);
    IndexDocument d(c.side);
    expect_structures(*d.ws, c.name);
    // The last column of the box, where the box ends: wider than it needs.
    const int32_t x = 6 + c.side - 1;
    const double was = d.ws->grid->h->get_size(x);
    d.ws->grid->h->set_size(x, was + 7.0);
    EXPECT_NE(failures_in([&d, &c] { expect_structures(*d.ws, c.name); }).find(": column " + std::to_string(x)),
              std::string::npos);
    d.ws->grid->h->set_size(x, was);
    expect_structures(*d.ws, c.name);
  }
}

} // namespace
} // namespace velkaro::test
