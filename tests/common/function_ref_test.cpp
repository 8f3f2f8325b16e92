// FunctionRef: calls the callable it was made from, the very object (its
// state changes are seen by the caller), with arguments passed as the
// signature says; an empty one is false.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/function_ref.h"

namespace velkaro {
namespace {

int call_twice(FunctionRef<int(int)> fn, int x) { return fn(fn(x)); }

TEST(FunctionRef, CallsTheCallerCallableItself)
{
  int calls = 0;
  // More than two references of state: a std::function would allocate.
  int a = 1, b = 2, c = 3;
  const auto add = [&](int x) {
    ++calls;
    return x + a + b + c;
  };
  EXPECT_EQ(call_twice(add, 0), 12);
  EXPECT_EQ(calls, 2) << "the lambda itself, not a copy, is called";

  struct Counter {
    int count = 0;
    void operator()() { ++count; }
  } counter;
  const auto run = [](FunctionRef<void()> fn) {
    fn();
    fn();
  };
  run(counter);
  EXPECT_EQ(counter.count, 2);

  // Arguments go through as declared: by reference, and move-only by value.
  const auto append = [](FunctionRef<void(std::string&)> fn) {
    std::string s = "a";
    fn(s);
    return s;
  };
  EXPECT_EQ(append([](std::string& s) { s += "b"; }), "ab");
  const auto take = [](FunctionRef<int(std::unique_ptr<int>)> fn) { return fn(std::make_unique<int>(7)); };
  EXPECT_EQ(take([](std::unique_ptr<int> p) { return *p; }), 7);
  // A result convertible to the signature's is converted; a void signature
  // drops it.
  const auto ask = [](FunctionRef<bool()> fn) { return fn(); };
  EXPECT_TRUE(ask([] { return 1; }));
  int dropped = 0;
  run([&] { return ++dropped; });
  EXPECT_EQ(dropped, 2);
}

TEST(FunctionRef, EmptyIsFalse)
{
  EXPECT_FALSE(FunctionRef<void()>());
  EXPECT_FALSE(FunctionRef<void()>(nullptr));
  const auto nothing = [] {};
  EXPECT_TRUE(FunctionRef<void()>(nothing));
}

} // namespace
} // namespace velkaro
