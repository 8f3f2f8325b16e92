// parallel_for(): every piece once, on the workers asked for at most, the
// calling thread among them.

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/parallel_for.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

TEST(ParallelFor, EveryPieceOnceOnTheWorkersAskedFor)
{
  for (const size_t workers : {size_t{1}, size_t{2}, size_t{8}}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    const size_t count = 1000;
    std::vector<std::atomic<int>> done(count);
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::set<size_t> numbers;
    bool worker_0_here = true;
    const std::thread::id caller = std::this_thread::get_id();
    parallel_for(count, workers, [&](size_t worker, size_t i) {
      done[i].fetch_add(1);
      const std::lock_guard<std::mutex> hold(lock);
      threads.insert(std::this_thread::get_id());
      numbers.insert(worker);
      if (worker == 0 && std::this_thread::get_id() != caller)
        worker_0_here = false;
    });
    for (size_t i = 0; i < count; ++i)
      ASSERT_EQ(done[i].load(), 1) << "piece " << i;
    EXPECT_LE(threads.size(), workers);
    EXPECT_LT(*numbers.rbegin(), workers);
    EXPECT_TRUE(worker_0_here) << "worker 0 is the calling thread";
    if (workers == 1) {
      EXPECT_EQ(threads, std::set<std::thread::id>{caller});
    }
  }
  // Nothing to do: no call.
  parallel_for(0, 4, [](size_t, size_t) { ADD_FAILURE() << "called"; });
}

TEST(ParallelFor, WorkersOnlyWhereEachGetsItsShare)
{
  EXPECT_EQ(parallel_workers(0, 24), 1u);
  EXPECT_EQ(parallel_workers(47, 24), 1u);
  const size_t processors = usable_processors();
  EXPECT_EQ(parallel_workers(48, 24), std::min<size_t>(2, processors));
  EXPECT_EQ(parallel_workers(100000, 24), processors);
}

// A program confined to one core (taskset, a container's share) starts no
// helper however much work there is: a helper would only take turns with
// the calling thread on that core, at the cost of its stack, its allocator
// cache and its own search state as large as the route graph.
TEST(ParallelFor, NoHelperBeyondTheProcessorsTheThreadMayUse)
{
  const test::OneProcessor one;
  EXPECT_EQ(usable_processors(), 1u);
  EXPECT_EQ(parallel_workers(100000, 24), 1u);
  std::mutex lock;
  std::set<std::thread::id> threads;
  parallel_for(1000, parallel_workers(1000, 1), [&](size_t, size_t) {
    const std::lock_guard<std::mutex> hold(lock);
    threads.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

} // namespace
} // namespace velkaro
