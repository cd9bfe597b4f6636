// Per-frame cost of the engine core: a scene of 500 objects with 200 running
// tweens and 50 routines, stepped on the fixed clock (update only, no drawing).
// The limit beside it: the same number of bare virtual calls per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

namespace {

struct Spinner : Gs::Component {
  float angle = 0;
  void Update() override { angle += Gs::Time::deltaTime(); }
};

Gs::Routine Pulse(Gs::Transform* t) {
  for (;;) {
    t->localScale = {1.1f, 1.1f, 1};
    co_yield Gs::WaitForSeconds{0.1f};
    t->localScale = {1, 1, 1};
    co_yield nullptr;
  }
}

void BuildScene(int objects, int tweens, int routines) {
  std::vector<Gs::Transform*> all;
  Gs::Transform* root = Gs::GameObject::Create("Root")->transform();
  for (int i = 0; i < objects; ++i) {
    Gs::Transform* parent = i % 10 == 0 ? root : all.back();
    Gs::GameObject* go = Gs::GameObject::Create("N" + std::to_string(i), parent);
    go->AddComponent<Spinner>();
    all.push_back(go->transform());
  }
  for (int i = 0; i < tweens; ++i) {
    Gs::DOAnchorPos(all[static_cast<size_t>(i)], {100.0f + static_cast<float>(i), 50}, 1.0f + static_cast<float>(i % 7) * 0.1f)
        ->SetLoops(-1, Gs::LoopType::Yoyo);
  }
  for (int i = 0; i < routines; ++i) {
    Gs::Component* host = all[static_cast<size_t>(objects - 1 - i)]->gameObject()->GetComponent<Spinner>();
    host->StartCoroutine(Pulse(host->transform()));
  }
}

void BM_EngineFrame(benchmark::State& state) {
  Gs::Engine engine;
  BuildScene(500, 200, 50);
  engine.StepFrames(10);
  for (auto _ : state) engine.Step();
  state.counters["tweens"] = static_cast<double>(engine.tweens().activeCount());
  state.counters["routines"] = static_cast<double>(engine.routines().runningCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The floor: one virtual call per component, nothing else.
struct Bare {
  virtual ~Bare() = default;
  virtual void Tick(float dt) = 0;
};
struct BareSpinner final : Bare {
  float angle = 0;
  void Tick(float dt) override { angle += dt; }
};

void BM_BareVirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<Bare>> items;
  for (int i = 0; i < 1000; ++i) items.push_back(std::make_unique<BareSpinner>());
  for (auto _ : state) {
    for (auto& b : items) b->Tick(1.0f / 60);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareVirtualCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
