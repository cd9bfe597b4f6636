// Background work without threads (the browser form, run here on the
// desktop): work waits in the queue until a frame's slice or a Wait runs it,
// in posting order; a blocking wait runs only what it needs.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Background.h"
#include "tests/support/ThreadlessScope.h"

namespace Gs {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

bool Ready(const std::future<int>& f) { return f.wait_for(seconds(0)) == std::future_status::ready; }

TEST(BackgroundTest, ThreadlessWorkRunsInPostingOrderASliceAtATime) {
  ThreadlessScope threadless;
  std::vector<int> order;
  std::vector<std::future<int>> futures;
  for (int i = 0; i < 3; ++i) {
    futures.push_back(Background::Async([i, &order] {
      order.push_back(i);
      return i * 10;
    }));
  }
  EXPECT_TRUE(order.empty());  // nothing runs at the call
  EXPECT_FALSE(Ready(futures[0]));
  EXPECT_EQ(Background::QueuedCount(), 3u);
  // An empty budget still runs one task, so work always moves on.
  EXPECT_EQ(Background::RunQueued(steady_clock::duration::zero()), 1u);
  EXPECT_TRUE(Ready(futures[0]));
  EXPECT_FALSE(Ready(futures[1]));
  EXPECT_EQ(Background::RunQueued(seconds(10)), 2u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(futures[2].get(), 20);
  EXPECT_EQ(Background::RunQueued(seconds(10)), 0u);
}

TEST(BackgroundTest, TaskPostedDuringASliceWaitsForTheNext) {
  ThreadlessScope threadless;
  int ran = 0;
  // Each task posts the next: one slice must not run the chain to its end.
  std::function<void()> chain = [&] {
    if (++ran < 5) Background::Enqueue(chain);
  };
  Background::Enqueue(chain);
  EXPECT_EQ(Background::RunQueued(seconds(10)), 1u);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Background::QueuedCount(), 1u);
}

TEST(BackgroundTest, WaitRunsTheQueueUpToItsOwnTaskOnly) {
  ThreadlessScope threadless;
  std::vector<std::string> ran;
  auto first = Background::Async([&] { ran.push_back("first"); return 1; });
  auto second = Background::Async([&] { ran.push_back("second"); return 2; });
  auto third = Background::Async([&] { ran.push_back("third"); return 3; });
  Background::Wait(second);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(second.get(), 2);
  EXPECT_TRUE(Ready(first));
  EXPECT_FALSE(Ready(third));
  // A future already done, or none at all, returns at once.
  Background::Wait(first);
  Background::Wait(std::future<int>());
  EXPECT_EQ(Background::QueuedCount(), 1u);
}

TEST(BackgroundTest, WaitUntilGivesUpWhenNothingQueuedCanMakeItTrue) {
  ThreadlessScope threadless;
  int ran = 0;
  Background::Enqueue([&] { ++ran; });
  Background::WaitUntil([] { return false; });  // must return, not hang
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Background::QueuedCount(), 0u);
}

TEST(BackgroundTest, EachFrameRunsQueuedWork) {
  ThreadlessScope threadless;
  Engine engine;
  auto result = Background::Async([] { return 7; });
  engine.Step();
  ASSERT_TRUE(Ready(result));
  EXPECT_EQ(result.get(), 7);
}

TEST(BackgroundTest, WithThreadsWorkRunsWithoutAFrame) {
  if (!Background::HasThreads()) GTEST_SKIP() << "this build has no threads";
  EXPECT_EQ(Background::QueuedCount(), 0u);
  auto result = Background::Async([] { return 5; });
  EXPECT_EQ(result.get(), 5);  // no frame, no Wait: a thread ran it
  EXPECT_EQ(Background::QueuedCount(), 0u);
}

}  // namespace
}  // namespace Gs
