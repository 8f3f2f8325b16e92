// release_later(): what a keystroke lets go of is freed when the main loop
// is next idle, and never piles up where no main loop runs.

#include <memory>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "common/release_later.h"

namespace velkaro {
namespace {

void run_idle()
{
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(ReleaseLater, HeldUntilTheMainLoopIsIdleThenFreed)
{
  release_waiting();
  auto held = std::make_shared<std::vector<int>>(1000, 7);
  const std::weak_ptr<std::vector<int>> watch = held;
  release_later(std::move(held));
  release_later(nullptr);
  EXPECT_FALSE(watch.expired()) << "nothing is freed within the keystroke";
  EXPECT_EQ(get_waiting_releases(), 1U);
  run_idle();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(get_waiting_releases(), 0U);
}

TEST(ReleaseLater, WithoutAMainLoopWhatWaitsStaysBounded)
{
  release_waiting();
  std::vector<std::weak_ptr<int>> watched;
  for (int i = 0; i < 100; ++i) {
    auto held = std::make_shared<int>(i);
    watched.push_back(held);
    release_later(std::move(held));
    EXPECT_LE(get_waiting_releases(), 16U);
  }
  EXPECT_TRUE(watched.front().expired()) << "the oldest batches were freed by later ones";
  EXPECT_FALSE(watched.back().expired());
  release_waiting();
  EXPECT_TRUE(watched.back().expired());
  EXPECT_EQ(get_waiting_releases(), 0U);
}

// What a destructor lets go of while waiting ones are freed is freed too.
struct Chained {
  std::shared_ptr<int> after;
  ~Chained() { release_later(std::move(after)); }
};

TEST(ReleaseLater, WhatFreeingLetsGoOfIsFreedInTheSameRound)
{
  release_waiting();
  auto inner = std::make_shared<int>(1);
  const std::weak_ptr<int> watch = inner;
  release_later(std::make_shared<Chained>(Chained{std::move(inner)}));
  release_waiting();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(get_waiting_releases(), 0U);
  run_idle();
}

} // namespace
} // namespace velkaro
