// Loom and the thread pool under several producer threads (run under
// ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "framework/core/Loom.h"
#include "framework/core/ThreadPool.h"

namespace {

using VoGameFramework::Core::Loom;
using VoGameFramework::Core::ThreadPool;

TEST(LoomConcurrentTest, ProducersOnManyThreadsGetUniqueIdsAndEveryItemRunsOnce) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 1500;
  Gs::Engine engine;
  Loom* loom = Loom::Instance();  // made on the main thread, then shared
  const std::thread::id mainThread = std::this_thread::get_id();

  std::vector<int> runs(kThreads * kPerThread, 0);  // touched on the main thread only
  std::vector<int> lateCancelRuns(kThreads * kPerThread, 0);
  std::vector<std::vector<int>> ids(kThreads);
  std::atomic<int> offMain{0};
  std::atomic<int> cancelledRan{0};
  std::atomic<int> producersDone{0};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const int item = t * kPerThread + i;
        auto action = [&, item] {
          if (std::this_thread::get_id() != mainThread) ++offMain;
          ++runs[item];
        };
        switch (i % 3) {
          case 0:
            ids[t].push_back(loom->QueueOnMainThread(action, 0));
            break;
          case 1:
            ids[t].push_back(loom->QueueOnMainThreadNextFrame(action));
            break;
          case 2:
            // A worker hands the item back to the main thread.
            loom->RunAsync([loom, action] { loom->QueueOnMainThread(action, 0.01f); });
            break;
        }
        // An item that would never fall due, cancelled at once, never runs.
        int never = loom->QueueOnMainThread([&] { ++cancelledRan; }, 1e9f);
        loom->CancelQueueOnMainThreadByID(never);
        // A next-frame item may fall due before its cancel arrives: at most once.
        int raced = loom->QueueOnMainThreadNextFrame([&, item] { ++lateCancelRuns[item]; });
        loom->CancelQueueOnMainThreadNextFrameByID(raced);
        ids[t].push_back(never);
        ids[t].push_back(raced);
      }
      ++producersDone;
    });
  }

  auto allRan = [&] {
    for (int r : runs) {
      if (r == 0) return false;
    }
    return true;
  };
  // Frames go on while the producers and the pool work; a bounded number,
  // not a clock. An empty frame is so cheap that on a loaded machine the pool
  // may not get a turn: each frame gives the other threads one.
  int frames = 0;
  while ((producersDone.load() < kThreads || !allRan()) && frames < 20'000'000) {
    engine.Step();
    std::this_thread::yield();
    ++frames;
  }
  for (std::thread& p : producers) p.join();
  engine.StepFrames(3);

  std::set<int> unique;
  size_t total = 0;
  for (const auto& list : ids) {
    unique.insert(list.begin(), list.end());
    total += list.size();
  }
  EXPECT_EQ(unique.size(), total);
  for (size_t i = 0; i < runs.size(); ++i) {
    ASSERT_EQ(runs[i], 1) << "item " << i;
    ASSERT_LE(lateCancelRuns[i], 1) << "item " << i;
  }
  EXPECT_EQ(offMain.load(), 0);
  EXPECT_EQ(cancelledRan.load(), 0);
  EXPECT_EQ(loom->DelayedCount(), 0u);
  EXPECT_EQ(loom->NextFrameCount(), 0u);
}

TEST(ThreadPoolConcurrentTest, TasksPostedFromManyThreadsAllRun) {
  ThreadPool pool(4);
  constexpr int kThreads = 6;
  constexpr int kTasks = 500;
  std::atomic<int> done{0};
  std::promise<void> all;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < kTasks; ++i) {
        pool.Post([&] {
          if (++done == kThreads * kTasks) all.set_value();
        });
      }
    });
  }
  for (std::thread& p : posters) p.join();
  all.get_future().wait();
  EXPECT_EQ(done.load(), kThreads * kTasks);
  EXPECT_LE(pool.WorkerCount(), 4u);
}

TEST(ThreadPoolConcurrentTest, BusyBackgroundWorkerDoesNotKeepTheProcessAlive) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::promise<void> started;
        ThreadPool::Shared().Post([&started] {
          started.set_value();
          std::promise<void> never;
          never.get_future().wait();  // blocks for good
        });
        started.get_future().wait();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
