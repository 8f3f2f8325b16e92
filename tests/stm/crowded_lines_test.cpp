// A row or column opened or deleted across a crowded cell of transitions:
// a begin state and as many transitions leaving it as the cell may hold,
// all crossing the line. Every one of them is stretched or shortened, and
// four times the transitions cost about four times the work, on both axes.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "model/document_for_test.h"
#include "model/element_cells.h"
#include "stm/doc/transaction.h"
#include "stm/stm_modes_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// A begin state at (1, 1) and count - 1 transitions leaving it, 3 cells
// long, right (h) or down (v).
std::string fan(int count, bool down)
{
  std::string text = R"(<workspace><element_cells><cell h="1" v="1"><beginstate/>)";
  const std::string transition = down ? R"(<transaction height="3"/>)" : R"(<transaction width="3"/>)";
  for (int i = 1; i < count; ++i)
    text += transition;
  return text + "</cell></element_cells></workspace>";
}

// Fault: each transition was stretched on its own, and each stretch looked
// through the whole crowded cell (its stack, to pick a parent, and its
// chain): a time in the square of the transitions, 53 s for the fullest
// cell a document may hold.
TEST(StmCrowdedLines, ALineAcrossACrowdedCellOfTransitionsCostsWhatTheCellHolds)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* keys;
    bool down;
    // The length of every transition afterwards.
    int32_t length;
  };
  const Case cases[] = {
    {"<space>o", false, 4}, {"<space>O", false, 4}, {"<space>dd", false, 2},
    {"o", true, 4},         {"O", true, 4},         {"dd", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The work of the keys at (2, 1) or (1, 2), and of their undo.
    const auto work = [&c](int count) {
      StmKit kit;
      std::string error;
      EXPECT_TRUE(load_text(*kit.ws, fan(count, c.down), &error)) << error;
      const std::string before = document_of(*kit.ws);
      kit.go(c.down ? 1 : 2, c.down ? 2 : 1);
      const uint64_t start = work_so_far(*kit.ws);
      kit.keys(c.keys);
      EXPECT_EQ(kit.undo_steps(), 1u);
      int stretched = 0;
      kit.ws->elm_at({1, 1})->foreach([&](const std::shared_ptr<ModelElement>& e) {
        stretched += dynamic_cast<const StmTransaction*>(e.get()) && (c.down ? e->dv : e->dh) == c.length;
      });
      EXPECT_EQ(stretched, count - 1);
      kit.keys("u");
      EXPECT_EQ(document_of(*kit.ws), before);
      return work_so_far(*kit.ws) - start;
    };
    const uint64_t smaller = work(ModelElementCells::MAX_IN_CELL / 4);
    const uint64_t larger = work(ModelElementCells::MAX_IN_CELL);
    EXPECT_GT(smaller, 0u);
    EXPECT_LT(larger, 6 * smaller) << "work " << smaller << ", then " << larger;
  }
}

} // namespace
} // namespace velkaro::test
