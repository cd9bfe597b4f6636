// Items per second queued on Loom from 8 threads and drained on the main
// thread by stepping frames, beside the plainest hand-off (one mutex, one
// vector, swapped out and run by the main thread) as the peer.
#include "framework/core/Loom.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace {

constexpr int kThreads = 8;
constexpr int kPerThread = 25'000;

void BM_Loom_QueueFrom8ThreadsDrainOnMain(benchmark::State& state) {
  Gs::Engine engine;
  auto* loom = VoGameFramework::Core::Loom::Instance();
  const bool nextFrame = state.range(0) != 0;
  for (auto _ : state) {
    int mainCount = 0;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
      producers.emplace_back([&] {
        for (int i = 0; i < kPerThread; ++i) {
          if (nextFrame) {
            loom->QueueOnMainThreadNextFrame([&mainCount] { ++mainCount; });
          } else {
            loom->QueueOnMainThread([&mainCount] { ++mainCount; }, 0);
          }
        }
      });
    }
    while (mainCount < kThreads * kPerThread) engine.Step();
    for (auto& p : producers) p.join();
    benchmark::DoNotOptimize(mainCount);
  }
  state.SetItemsProcessed(state.iterations() * kThreads * kPerThread);
}

// The peer: the least a locked hand-off to the main thread can cost.
void BM_PlainLockedVector_QueueFrom8ThreadsDrainOnMain(benchmark::State& state) {
  std::mutex lock;
  std::vector<std::function<void()>> queue;
  std::vector<std::function<void()>> due;
  for (auto _ : state) {
    int mainCount = 0;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
      producers.emplace_back([&] {
        for (int i = 0; i < kPerThread; ++i) {
          std::lock_guard guard(lock);
          queue.emplace_back([&mainCount] { ++mainCount; });
        }
      });
    }
    while (mainCount < kThreads * kPerThread) {
      {
        std::lock_guard guard(lock);
        due.swap(queue);
      }
      for (auto& f : due) f();
      due.clear();
    }
    for (auto& p : producers) p.join();
    benchmark::DoNotOptimize(mainCount);
  }
  state.SetItemsProcessed(state.iterations() * kThreads * kPerThread);
}

BENCHMARK(BM_Loom_QueueFrom8ThreadsDrainOnMain)
    ->ArgName("nextFrame")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainLockedVector_QueueFrom8ThreadsDrainOnMain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Gs::Debug::SetConsoleEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
