// The main-thread dispatcher: batches run on the next frame in queue order,
// work queued by a batch waits a frame, an action that throws, pause
// subscribers, and the hand-off from many producer threads.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "sdk/dispatcher/MainThreadDispatcher.h"
#include "sdk/publisher/QuarrowSDK.h"
#include "tests/framework/LogCapture.h"

namespace {

using Zandrel::Tallix::Harnel::MainThreadDispatcher;

// Global because plain functions and handlers without captures have no other place to write to. It
// outlives a test, so SetUp() empties it.
std::vector<std::string> gHeard;

void PauseA(bool paused) { gHeard.push_back(std::string("A:") + (paused ? "1" : "0")); }
void PauseB(bool paused) { gHeard.push_back(std::string("B:") + (paused ? "1" : "0")); }

// A subscriber object comparing by its id, as a publisher module's handler would.
struct Tagged {
  int id;
  void operator()(bool paused) const { gHeard.push_back("T" + std::to_string(id) + ":" + (paused ? "1" : "0")); }
  // Compares id, the only member, so Tagged{1} built anew equals the one subscribed earlier.
  bool operator==(const Tagged&) const = default;
};

// A handler object without state or ==: every object of it is the same handler.
struct Stateless {
  void operator()(bool paused) const { gHeard.push_back(std::string("S:") + (paused ? "1" : "0")); }
};

class MainThreadDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gHeard.clear();
    // The engine is a member and so already exists here; the dispatcher is initialized afresh for
    // each one.
    MainThreadDispatcher::Initialize();
  }
  void TearDown() override { Gs::Application::SetPaused(false); }

  void Queue(const std::string& name) {
    // The name is copied into the action, which runs on a later frame, after Queue() has returned.
    MainThreadDispatcher::RunOnMainThread([this, name] { ran.push_back(name); });
  }

  Gs::Engine engine;
  std::vector<std::string> ran;
};

TEST_F(MainThreadDispatcherTest, QueuedActionsRunOnTheNextFrameInQueueOrderEvenTheSameTwice) {
  // One callable queued twice with another action between: entries are neither merged nor moved
  // together.
  auto twice = [this] { ran.push_back("twice"); };
  Queue("first");
  MainThreadDispatcher::RunOnMainThread(twice);
  Queue("middle");
  MainThreadDispatcher::RunOnMainThread(twice);
  EXPECT_TRUE(ran.empty()) << "nothing runs inside RunOnMainThread";
  engine.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "twice", "middle", "twice"}));
  engine.StepFrames(3);
  EXPECT_EQ(ran.size(), 4u) << "a batch runs once";
}

TEST_F(MainThreadDispatcherTest, WorkQueuedByARunningActionWaitsForTheNextFrame) {
  MainThreadDispatcher::RunOnMainThread([this] {
    ran.push_back("outer");
    // Queued while the batch is running. Were it added to that same batch, an action that queues
    // itself again would never let the frame end.
    Queue("inner");
  });
  engine.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer"}));
  engine.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(MainThreadDispatcherTest, AThrowingActionEndsTheFrameAndTheRestRunNextFrameOnce) {
  GapstrideTest::LogCapture log;
  Queue("before");
  // The first frame runs "before", logs the exception and stops there, with "after" still waiting.
  MainThreadDispatcher::RunOnMainThread([] { throw std::runtime_error("publisher callback failed"); });
  Queue("after");
  engine.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"before"}));
  ASSERT_EQ(log.Messages(Gs::LogType::Exception).size(), 1u);
  EXPECT_NE(log.Messages(Gs::LogType::Exception)[0].find("publisher callback failed"), std::string::npos);
  // Joins behind the leftover, so the next frame runs "after" and then "later".
  Queue("later");
  engine.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"before", "after", "later"})) << "nothing lost, nothing run twice";
  engine.StepFrames(2);
  EXPECT_EQ(ran.size(), 3u);
  // Still one: the action that threw counts as done and is not tried again.
  EXPECT_EQ(log.Messages(Gs::LogType::Exception).size(), 1u);
}

TEST(MainThreadDispatcherLifetime, WorkLeftWhenTheEngineEndsDoesNotRunInTheNextOne) {
  std::vector<std::string> ran;
  {
    Gs::Engine old;
    MainThreadDispatcher::Initialize();
    // Never stepped, so the action is still queued when its engine goes. The vector lives outside
    // the block and would show it if it ran later.
    MainThreadDispatcher::RunOnMainThread([&ran] { ran.push_back("stale"); });
  }
  Gs::Engine next;
  // Initialized again for the new engine, which must start with an empty queue.
  MainThreadDispatcher::Initialize();
  MainThreadDispatcher::RunOnMainThread([&ran] { ran.push_back("fresh"); });
  next.StepFrames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"fresh"}));
}

TEST_F(MainThreadDispatcherTest, PauseSubscribersHearPauseAndResumeInOrderAndLeaveByEqualCallable) {
  auto plainLambda = [](bool paused) { gHeard.push_back(std::string("L:") + (paused ? "1" : "0")); };
  MainThreadDispatcher::SubscribeToOnApplicationPause(&PauseA);
  MainThreadDispatcher::SubscribeToOnApplicationPause(plainLambda);
  MainThreadDispatcher::SubscribeToOnApplicationPause(Tagged{1});
  MainThreadDispatcher::SubscribeToOnApplicationPause(&PauseB);
  MainThreadDispatcher::SubscribeToOnApplicationPause(Tagged{2});
  // A second entry for the same function. Duplicates are kept and called in their own place, so
  // one pause reaches PauseA twice.
  MainThreadDispatcher::SubscribeToOnApplicationPause(&PauseA);
  MainThreadDispatcher::SubscribeToOnApplicationPause(Stateless{});

  Gs::Application::SetPaused(true);
  EXPECT_EQ(gHeard, (std::vector<std::string>{"A:1", "L:1", "T1:1", "B:1", "T2:1", "A:1", "S:1"}));

  // Each takes out only the first equal entry; a different Tagged id or a
  // capturing lambda matches nothing.
  MainThreadDispatcher::UnsubscribeFromOnApplicationPause(&PauseA);
  // A lambda without captures has no == either, but like Stateless it has nothing to tell two
  // objects apart, so it is found and removed.
  MainThreadDispatcher::UnsubscribeFromOnApplicationPause(plainLambda);
  MainThreadDispatcher::UnsubscribeFromOnApplicationPause(Tagged{2});
  MainThreadDispatcher::UnsubscribeFromOnApplicationPause(Tagged{3});
  MainThreadDispatcher::UnsubscribeFromOnApplicationPause(Stateless{});
  int unrelated = 0;
  // This one holds a reference and cannot be compared, so removing it must leave the list alone
  // and not take out some other entry.
  MainThreadDispatcher::UnsubscribeFromOnApplicationPause([&unrelated](bool) { ++unrelated; });
  gHeard.clear();
  Gs::Application::SetPaused(false);
  // The second PauseA entry is left, in its old place after B, which shows that the first one was
  // removed.
  EXPECT_EQ(gHeard, (std::vector<std::string>{"T1:0", "B:0", "A:0"}));

  for (auto fn : {&PauseA, &PauseB}) MainThreadDispatcher::UnsubscribeFromOnApplicationPause(fn);
  MainThreadDispatcher::UnsubscribeFromOnApplicationPause(Tagged{1});
  gHeard.clear();
  // The application was resumed above, so this is a real change that any remaining subscriber
  // would hear.
  Gs::Application::SetPaused(true);
  EXPECT_TRUE(gHeard.empty());
}

// ---- many producers ----

TEST(MainThreadDispatcherConcurrent, EveryProducerThreadsWorkRunsOnceOnTheMainThreadInItsOrder) {
  Gs::Engine engine;
  MainThreadDispatcher::Initialize();
  constexpr int kThreads = 6;
  constexpr int kEach = 2000;
  const std::thread::id mainThread = std::this_thread::get_id();
  // Touched only on the main thread, by the actions themselves.
  std::vector<std::vector<int>> seen(kThreads);
  int offMain = 0;
  // Holds the producers back until all are started, so they queue against each other and not one
  // after another.
  std::atomic<bool> go{false};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    // Takes t by value, because the loop moves on while the thread is still reading it.
    producers.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) {
        // Again t and i by value: the action runs on a later frame, when the producer's loop has
        // gone on.
        MainThreadDispatcher::RunOnMainThread([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMain;
          seen[static_cast<size_t>(t)].push_back(i);
        });
      }
    });
  }
  go = true;
  // Reads the lists between frames, on the same thread as the actions that fill them, so no lock
  // is needed.
  auto total = [&] {
    size_t n = 0;
    for (const auto& s : seen) n += s.size();
    return n;
  };
  // Frames run while the producers are still queueing.
  for (int frame = 0; frame < 200000 && total() < size_t{kThreads} * kEach; ++frame) {
    engine.Step();
    std::this_thread::yield();
  }
  for (auto& p : producers) p.join();
  // Everything is queued once the producers are joined, so this frame runs whatever the loop left.
  engine.Step();
  EXPECT_EQ(offMain, 0);
  for (int t = 0; t < kThreads; ++t) {
    const auto& s = seen[static_cast<size_t>(t)];
    // The size comes first: with exactly 2000 entries, each equal to its index, nothing is lost,
    // doubled or out of order. How the threads' work mixes is left open.
    ASSERT_EQ(s.size(), size_t{kEach}) << "thread " << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(s[static_cast<size_t>(i)], i) << "thread " << t;
  }
}

// A publisher backend that finishes on its own threads, several times over.
class ThreadedBackend : public IQuarrowBackend {
 public:
  bool IsRewardedVideoAvailable() override { return true; }
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> done) override {
    // Four workers race with different answers: true from 0 and 2, false from 1 and 3. Only one
    // may reach the caller.
    for (int i = 0; i < 4; ++i) workers.emplace_back([done, i] { done(i % 2 == 0); });
  }
  // Each of three workers reports a deletion and then a closing, so both callbacks are offered
  // three times.
  void OpenPrivacyMenu(std::function<void()> closed, std::function<void()> deletion) override {
    for (int i = 0; i < 3; ++i) {
      workers.emplace_back([closed, deletion] {
        deletion();
        closed();
      });
    }
  }
  void ConfirmSavegameDeletion() override {}
  // Has to run before the backend goes, since destroying a thread that was not joined ends the
  // program. Clearing the list makes a second call harmless.
  void Join() {
    for (auto& w : workers) w.join();
    workers.clear();
  }
  std::vector<std::thread> workers;
};

TEST(QuarrowSdkConcurrent, CallbacksFinishedOnOtherThreadsArriveOnceOnTheMainThread) {
  Gs::Engine engine;
  auto backend = std::make_shared<ThreadedBackend>();
  QuarrowSDK::SetBackend(backend);
  const std::thread::id mainThread = std::this_thread::get_id();
  int videoCalls = 0, closeCalls = 0, deleteCalls = 0, offMain = 0;
  auto onMain = [&] { offMain += std::this_thread::get_id() != mainThread; };
  // The answer is ignored, because which worker comes first is up to chance.
  QuarrowSDK::Advertisement::ShowRewardedVideo("end", [&](bool) {
    onMain();
    ++videoCalls;
  });
  QuarrowSDK::Privacy::OpenPrivacyMenu(
      [&] {
        onMain();
        ++closeCalls;
      },
      [&] {
        onMain();
        ++deleteCalls;
      });
  for (int frame = 0; frame < 50; ++frame) engine.Step();  // while the workers finish
  backend->Join();
  // The workers may outlast the fifty frames above. After the join no more callbacks can come, and
  // these frames deliver those still queued.
  engine.StepFrames(2);
  QuarrowSDK::SetBackend(nullptr);
  EXPECT_EQ(videoCalls, 1);
  EXPECT_EQ(closeCalls, 1);
  EXPECT_EQ(deleteCalls, 1);
  EXPECT_EQ(offMain, 0);
}

}  // namespace
