// The resize watch the random scripts run (stm_resize_watch_for_test.h): it
// passes a resize that changes the transition under edit alone, and it
// catches one that changes more: another element moved with the end (as
// "R" on the first part of a path that turns once shifted the second
// part), or a path cut loose from the state it started at, whose cells
// stay but whose arrival at its state is lost.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "stm/doc/transaction.h"
#include "stm/stm_modes_for_test.h"
#include "stm/stm_resize_watch_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// A begin state at (1, 1), a path right to (4, 1) and on down to a sink at
// (4, 4).
void turn(StmKit& kit)
{
  draw_by_keys(kit, {{{"beginstate", {1, 1}}, {"sinkstate", {4, 4}}}, {{{1, 1}, "illl<Enter>"}, {{4, 1}, "ajjj<Enter>"}}});
}

// The second part of the path, from (4, 1), taken out and a copy put at
// (x, 1), going on from parent (none when null).
void put_second_part_again(StmKit& kit, int32_t x, const std::shared_ptr<ModelElement>& parent)
{
  const auto second = stm_at<StmTransaction>(*kit.ws, 4, 1);
  ASSERT_NE(second, nullptr);
  const auto copy = StmTransaction::create();
  copy->dv = second->dv;
  copy->set_parent(parent);
  kit.ws->remove(second);
  kit.ws->move_to({x, 1});
  ASSERT_TRUE(kit.ws->store(copy));
}

// The failures check() reports.
std::vector<std::string> failures_of(StmResizeWatch& watch, const std::string& where)
{
  ::testing::TestPartResultArray results;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
      ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    watch.check(where);
  }
  // Each message, without gtest's "Failed" before it and the trace after.
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i) {
    std::string message = results.GetTestPartResult(i).message();
    if (message.starts_with("Failed\n"))
      message.erase(0, 7);
    messages.push_back(message.substr(0, message.find("\nGoogle Test trace")));
  }
  return messages;
}

TEST(StmResizeWatch, PassesAResizeThatChangesTheTransitionUnderEditAlone)
{
  VELKARO_REQUIRE_GTK();
  StmKit kit;
  ASSERT_NO_FATAL_FAILURE(turn(kit));
  StmResizeWatch watch(kit);
  kit.before_key = [&watch] { watch.look(); };
  kit.go(2, 1);
  for (const char* keys : {"R", "l", "l", "h", "<Enter>"}) {
    watch.note();
    kit.keys(keys);
    EXPECT_EQ(failures_of(watch, keys), std::vector<std::string>{});
  }
  kit.before_key = nullptr;
  EXPECT_EQ(kit.cells(), (std::vector<std::string>{"1,1: beginstate transaction(4,0)", "4,1: transaction(0,3)^",
                                                   "4,4: sinkstate"}));
  EXPECT_EQ(watch.resizes_seen(), 1);
  EXPECT_EQ(watch.inputs_seen(), 5);
}

TEST(StmResizeWatch, CatchesAnotherElementMovedOrAnArrivalLost)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    // What the resize does besides, while the range mode is current.
    std::function<void(StmKit&)> besides;
    std::vector<std::string> failures;
  };
  const std::string lost = "the arrival (1, 1) -> (4, 4) is lost in the resize of the StmTransaction at (1, 1) (3, 0), "
                           "in the resize";
  const Case cases[] = {
    {"the second part moved with the end",
     [](StmKit& kit) { put_second_part_again(kit, 5, stm_at<StmTransaction>(*kit.ws, 1, 1)); },
     {"the StmTransaction at (4, 1) (0, 3) does not stand as before the resize of the StmTransaction at (1, 1) (3, "
      "0), in the resize",
      "the StmTransaction at (5, 1) (0, 3) came in the resize of the StmTransaction at (1, 1) (3, 0), in the resize",
      lost}},
    {"the second part cut loose where it stands", [](StmKit& kit) { put_second_part_again(kit, 4, nullptr); }, {lost}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StmKit kit;
    ASSERT_NO_FATAL_FAILURE(turn(kit));
    StmResizeWatch watch(kit);
    kit.go(2, 1);
    watch.note();
    kit.keys("R");
    ASSERT_EQ(kit.mode_name(), "RANGE MODE");
    EXPECT_EQ(failures_of(watch, "R"), std::vector<std::string>{});
    watch.note();
    c.besides(kit);
    EXPECT_EQ(failures_of(watch, "in the resize"), c.failures);
  }
}

} // namespace
} // namespace velkaro::test
