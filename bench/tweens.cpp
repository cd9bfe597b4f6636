// Cost of the frame's tween step with many running tweens, beside the floor
// of writing the same values by hand, and the heap allocations a step makes
// (the goal is none). Limit: a step with 200 tweens must stay well under
// 50 microseconds (0.3% of a 60 fps frame).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Graphic.h"

// Counting replacement of the global allocator. GCC cannot see that the
// replaced new and delete match, hence the pragma.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// 200 endless tweens of the kinds a screen runs: moves, scales, fades, and
// some sequences of moves.
void StartScreenfulOfTweens(int count) {
  for (int i = 0; i < count; ++i) {
    Gs::GameObject* go = Gs::GameObject::Create("item");
    Gs::Transform* rect = go->transform();
    switch (i % 4) {
      case 0:
        Gs::DOAnchorPos(rect, {100, 50}, 1 + 0.01f * static_cast<float>(i))->SetLoops(-1, Gs::LoopType::Yoyo);
        break;
      case 1:
        Gs::DOScale(rect, 1.2f, 0.5f)->SetLoops(-1)->SetEase(Gs::Ease::OutBack);
        break;
      case 2:
        Gs::DOFade(go->AddComponent<Gs::Graphic>(), 0, 2)->SetLoops(-1, Gs::LoopType::Yoyo);
        break;
      default:
        Gs::DOTween::Sequence()
            ->Append(Gs::DOAnchorPosX(rect, 100, 0.5f))
            ->Append(Gs::DOAnchorPosY(rect, 100, 0.5f))
            ->AppendInterval(0.25f)
            ->SetLoops(-1);
        break;
    }
  }
}

void BM_TweenStep(benchmark::State& state) {
  Gs::Engine engine(std::make_unique<Gs::FixedStepClock>(kFrame));
  const int count = static_cast<int>(state.range(0));
  StartScreenfulOfTweens(count);
  Gs::TweenManager& tweens = engine.tweens();
  tweens.Tick(kFrame, kFrame);  // start values read, sequences sorted
  const long before = allocations.load();
  long steps = 0;
  for (auto _ : state) {
    tweens.Tick(kFrame, kFrame);
    ++steps;
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocations.load() - before) / static_cast<double>(steps);
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["limit_us"] = 50;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor: the same kind of writes done by hand, no library.
void BM_HandWrittenEquivalent(benchmark::State& state) {
  Gs::Engine engine(std::make_unique<Gs::FixedStepClock>(kFrame));
  const int count = static_cast<int>(state.range(0));
  std::vector<Gs::Transform*> rects;
  for (int i = 0; i < count; ++i) rects.push_back(Gs::GameObject::Create("item")->transform());
  float elapsed = 0;
  for (auto _ : state) {
    elapsed += kFrame;
    for (Gs::Transform* rect : rects) {
      const float t = elapsed - static_cast<float>(static_cast<int>(elapsed));
      rect->anchoredPosition = Gs::Vector2(100, 50) * Gs::EaseEvaluate(Gs::Ease::OutQuad, t);
    }
    benchmark::ClobberMemory();
  }
  state.counters["limit_us"] = 50;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HandWrittenEquivalent)->Arg(200)->Unit(benchmark::kMicrosecond);

// Creating a tween and running it to its end (allocation happens here, not per step).
void BM_CreateAndComplete(benchmark::State& state) {
  Gs::Engine engine(std::make_unique<Gs::FixedStepClock>(kFrame));
  Gs::Transform* rect = Gs::GameObject::Create("item")->transform();
  for (auto _ : state) {
    Gs::DOAnchorPos(rect, {10, 10}, 1)->OnComplete([] {}).Complete();
  }
}
BENCHMARK(BM_CreateAndComplete)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
