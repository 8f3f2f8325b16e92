#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/sort_runs.h"

namespace velkaro {
namespace {

// A key and where it stood: equal keys must keep their order.
using Item = std::pair<int, size_t>;

std::vector<Item> items(const std::vector<int>& keys)
{
  std::vector<Item> v;
  for (size_t i = 0; i < keys.size(); ++i)
    v.emplace_back(keys[i], i);
  return v;
}

bool by_key(const Item& a, const Item& b) { return a.first < b.first; }

// runs ascending runs of length each, their keys drawn from 0..span.
std::vector<int> runs_of(size_t runs, size_t length, int span, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> key(0, span);
  std::vector<int> keys;
  for (size_t r = 0; r < runs; ++r) {
    std::vector<int> run(length);
    for (int& k : run)
      k = key(gen);
    std::sort(run.begin(), run.end());
    keys.insert(keys.end(), run.begin(), run.end());
  }
  return keys;
}

TEST(SortRuns, SortsStablyAsStableSortDoes)
{
  struct Case {
    std::string name;
    std::vector<int> keys;
  };
  const Case cases[] = {
    {"empty", {}},
    {"one", {7}},
    {"sorted with repeats", {1, 1, 2, 2, 2, 5}},
    {"descending", {5, 4, 3, 2, 1}},
    {"two runs", {2, 4, 6, 8, 1, 3, 5, 7}},
    {"two runs sharing keys", {1, 3, 3, 5, 1, 3, 5, 5}},
    {"three runs", runs_of(3, 50, 20, 1)},
    {"as many runs as are merged", runs_of(MAX_MERGED_RUNS, 40, 30, 2)},
    {"one run more", runs_of(MAX_MERGED_RUNS + 1, 40, 30, 3)},
    {"shuffled", runs_of(1, 500, 1000, 4)},
  };
  for (const Case& c : cases) {
    std::vector<Item> expected = items(c.keys);
    if (c.name == "shuffled")
      std::shuffle(expected.begin(), expected.end(), std::mt19937(5));
    std::vector<Item> got = expected;
    std::stable_sort(expected.begin(), expected.end(), by_key);
    sort_runs(got.begin(), got.end(), by_key);
    EXPECT_EQ(got, expected) << c.name;
  }
}

// Comparisons made sorting runs ascending runs of length keys each.
size_t comparisons(size_t runs, size_t length)
{
  std::vector<int> keys = runs_of(runs, length, 1 << 20, 6);
  size_t count = 0;
  sort_runs(keys.begin(), keys.end(), [&count](int a, int b) {
    ++count;
    return a < b;
  });
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  return count;
}

// A list of a few runs costs a few comparisons per element, however long:
// a sort of every element would cost a logarithm of the length per element.
TEST(SortRuns, AFewRunsCostComparisonsLinearInTheirLength)
{
  for (const size_t runs : {size_t{1}, size_t{2}, size_t{3}, MAX_MERGED_RUNS}) {
    const size_t small = comparisons(runs, 1000);
    const size_t large = comparisons(runs, 16000);
    // Finding the runs and each merge round compare about once per element.
    size_t rounds = 0;
    for (size_t r = runs; r > 1; r = (r + 1) / 2)
      ++rounds;
    EXPECT_LE(large, (rounds + 1) * runs * 16000) << runs << " runs";
    EXPECT_LE(large, 17 * small) << runs << " runs";
  }
}

} // namespace
} // namespace velkaro
