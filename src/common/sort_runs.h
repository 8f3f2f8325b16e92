#pragma once
// sort_runs(): a stable sort for lists that are mostly made of a few
// ascending runs. The lists an edit of a block builds (the lines it marked,
// the cells whose chains it changed) are appended cell after cell, once for
// what it removed and once for what it stored, so they are two or three
// runs already in order: merged, they are sorted in time linear in their
// length rather than its logarithm times over. A list of more runs than
// MAX_MERGED_RUNS is given to std::stable_sort.

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>

namespace velkaro {

inline constexpr std::size_t MAX_MERGED_RUNS = 8;

// Sorts [first, last) by comp, keeping equal elements in their order.
template <class It, class Comp = std::less<>>
void sort_runs(It first, It last, Comp comp = {})
{
  // bounds[i] .. bounds[i + 1] is run i.
  std::array<It, MAX_MERGED_RUNS + 1> bounds;
  std::size_t runs = 0;
  bounds[0] = first;
  for (It run = first; run != last;) {
    if (runs == MAX_MERGED_RUNS) {
      std::stable_sort(first, last, comp);
      return;
    }
    run = std::is_sorted_until(run, last, comp);
    bounds[++runs] = run;
  }
  // Neighbouring runs merged pairwise, halving their number each round.
  while (runs > 1) {
    std::size_t kept = 0;
    std::size_t i = 0;
    for (; i + 1 < runs; i += 2) {
      std::inplace_merge(bounds[i], bounds[i + 1], bounds[i + 2], comp);
      bounds[++kept] = bounds[i + 2];
    }
    if (i < runs)
      bounds[++kept] = bounds[i + 1];
    runs = kept;
  }
}

} // namespace velkaro
