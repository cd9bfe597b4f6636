/*
 * Steps an engine by a fixed 0.25 s per frame, so the drain in which a queued action must run can
 * be worked out exactly. Tests queue named actions on the loom, step some frames and compare the
 * recorded names with the expected order. Delayed items and next-frame items wait in two separate
 * queues that draw their ids from one counter. The last tests hand work to another thread, and
 * then make the same call with threads switched off.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/time/Clock.h"
#include "framework/core/Loom.h"
#include "tests/framework/LogCapture.h"
#include "tests/support/ThreadlessScope.h"

namespace {

using VoGameFramework::Core::Loom;

// The engine is a member, so it is already built when the constructor body asks for the loom. A
// new engine per test also lets the id test expect numbering from 1.
class LoomTest : public ::testing::Test {
 protected:
  // Quarter-second frames keep the delay arithmetic exact.
  LoomTest() : engine(std::make_unique<Gs::FixedStepClock>(0.25)) { loom = Loom::Instance(); }

  // The action holds a copy of the name but points back at the fixture, so it must run while the
  // fixture is alive.
  std::function<void()> Record(std::string name) {
    return [this, name] { ran.push_back(name); };
  }
  // Steps until the loom has drained `drains` more times.
  void Drain(int drains = 1) { engine.StepFrames(drains); }

  GapstrideTest::LogCapture log;
  Gs::Engine engine;
  Loom* loom = nullptr;
  std::vector<std::string> ran;
};

TEST_F(LoomTest, DelayedItemsRunOnceTheirFrameTimeHasPassed) {
  struct Case {
    float dt;
    int drain;  // the drain it runs in
  };
  // An item runs in the first drain whose elapsed time reaches its delay, equality included. 0.3
  // is past one frame (0.25) but within two (0.5), so drain 2; 0.6 needs 0.75, so drain 3; 1.0 is
  // exactly four frames. Zero and negative delays are due at once.
  const Case cases[] = {{0, 1}, {-1, 1}, {0.25f, 1}, {0.3f, 2}, {0.6f, 3}, {1.0f, 4}};
  std::vector<int> ranAt(std::size(cases), 0);
  int drain = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The action reads the shared loop counter when it runs, not when it is queued. A 0 left in
    // ranAt would mean it never ran, and a second run would overwrite the slot with a later drain.
    loom->QueueOnMainThread([&, i] { ranAt[i] = drain; }, cases[i].dt);
  }
  for (drain = 1; drain <= 5; ++drain) Drain();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].dt);
    EXPECT_EQ(ranAt[i], cases[i].drain);
  }
  EXPECT_EQ(loom->DelayedCount(), 0u);
}

TEST_F(LoomTest, DelayedItemsKeepQueueOrderAndRunBeforeNextFrameItemsNewestFirst) {
  loom->QueueOnMainThreadNextFrame(Record("n1"));
  loom->QueueOnMainThreadNextFrame(Record("n2"));
  Drain();  // next-frame items queued before a drain wait for the one after it
  EXPECT_TRUE(ran.empty());
  loom->QueueOnMainThread(Record("a"), 0);
  loom->QueueOnMainThread(Record("b"), 0);
  Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "n2", "n1"}));
}

// The first run comes from the delayed queue, and the item it adds in mid-drain still waits for
// the next one. Drain 1 gives 1 run and five more give 6; if new items joined the current drain,
// the action would keep feeding itself.
TEST_F(LoomTest, NextFrameItemQueuedByAnActionRunsInTheFollowingDrain) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    loom->QueueOnMainThreadNextFrame(again);
  };
  loom->QueueOnMainThread(again, 0);
  Drain();
  EXPECT_EQ(runs, 1);
  Drain(5);
  EXPECT_EQ(runs, 6);  // once per drain
}

TEST_F(LoomTest, CancelRemovesOnlyFromItsOwnQueueAndOnlyWhileQueued) {
  int delayed = loom->QueueOnMainThread(Record("delayed"), 0);
  int next = loom->QueueOnMainThreadNextFrame(Record("next"));
  int keptDelayed = loom->QueueOnMainThread(Record("kept delayed"), 0);
  int keptNext = loom->QueueOnMainThreadNextFrame(Record("kept next"));
  loom->CancelQueueOnMainThreadByID(delayed);
  loom->CancelQueueOnMainThreadNextFrameByID(next);
  loom->CancelQueueOnMainThreadByID(keptNext);  // the other queue's id: no effect
  loom->CancelQueueOnMainThreadNextFrameByID(keptDelayed);
  loom->CancelQueueOnMainThreadByID(9999);  // not queued: dropped
  // Two drains, because the next-frame items are not due in the first.
  Drain(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"kept delayed", "kept next"}));
  // The cancel of a finished item must not linger and hit a later one; new ids keep rising, so the
  // old number is not handed out again.
  loom->CancelQueueOnMainThreadByID(keptDelayed);  // already ran: changes nothing
  int later = loom->QueueOnMainThread(Record("later"), 0);
  Drain();
  EXPECT_EQ(ran.back(), "later");
  EXPECT_GT(later, keptNext);
}

TEST_F(LoomTest, IdsStartAtOneAndAreSharedByBothQueues) {
  EXPECT_EQ(loom->QueueOnMainThread([] {}, 5), 1);
  EXPECT_EQ(loom->QueueOnMainThreadNextFrame([] {}), 2);
  EXPECT_EQ(loom->QueueOnMainThread([] {}, 5), 3);
}

// The error is logged and does not escape the engine step. The failed drain is not counted, so the
// two drains after it bring the counter to 2, not 3.
TEST_F(LoomTest, ActionErrorDropsTheRestOfItsDrainAndTheFrameCount) {
  loom->QueueOnMainThread([] { throw std::runtime_error("action failed"); }, 0);
  loom->QueueOnMainThread(Record("after"), 0);
  Drain();
  EXPECT_TRUE(log.Has("action failed"));
  EXPECT_EQ(loom->FrameCounter(), 0);
  Drain(2);
  EXPECT_TRUE(ran.empty());  // it was already out of its queue
  EXPECT_EQ(loom->FrameCounter(), 2);
}

TEST_F(LoomTest, ScaledTimeDrivesDelays) {
  Gs::Time::SetTimeScale(0);
  loom->QueueOnMainThread(Record("held"), 0.1f);
  // Four frames would be a full second unscaled, far beyond the 0.1 s delay, yet scaled time
  // stands still. One frame at scale 1 then adds 0.25 s and releases the item.
  Drain(4);
  EXPECT_TRUE(ran.empty());
  Gs::Time::SetTimeScale(1);
  Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"held"}));
}

TEST_F(LoomTest, RunAsyncRunsOnAnotherThread) {
  std::promise<std::thread::id> where;
  loom->RunAsync([&] { where.set_value(std::this_thread::get_id()); });
  // Blocks until the worker has reported its id. No frame is stepped here, so the work cannot
  // depend on the main loop.
  EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
}

// Without threads (a browser page), async work runs in a later frame, on the
// main thread, and a result queued back to the main thread arrives after it.
TEST_F(LoomTest, RunAsyncWithoutThreadsRunsInTheNextFrame) {
  Gs::ThreadlessScope threadless;
  std::thread::id where;
  loom->RunAsync([&] {
    where = std::this_thread::get_id();
    ran.push_back("async");
    loom->QueueOnMainThread(Record("back"), 0);
  });
  // The call itself must not run the work inline, even with no thread to give it to.
  EXPECT_TRUE(ran.empty());
  Drain(2);
  EXPECT_EQ(where, std::this_thread::get_id());
  EXPECT_EQ(ran, (std::vector<std::string>{"async", "back"}));
}

}  // namespace
