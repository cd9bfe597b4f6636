// The ring sector image's mesh at its default 5000 segments: built anew each
// time (what isRefresh costs per frame), and reused while nothing changed
// (the normal case), beside the engine's own ring mesh graphic of the same
// segment count, built and copied out (the peer).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/MeshGraphic.h"
#include "game/ui/ImageRingCircle.h"

namespace {

ImageRingCircle* MakeRing() {
  Gs::GameObject* go = Gs::GameObject::Create("stickShadow");
  go->transform()->sizeDelta = {600, 600};
  auto* ring = go->AddComponent<ImageRingCircle>();
  ring->SetMaxAngle(90);
  return ring;
}

void BM_RingSectorRebuilt(benchmark::State& state) {
  Gs::Engine engine;
  ImageRingCircle* ring = MakeRing();
  ring->segements = static_cast<int>(state.range(0));
  Gs::UIMesh mesh;
  for (auto _ : state) {
    ring->SetVerticesDirty();
    ring->PopulateMesh(mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
}
BENCHMARK(BM_RingSectorRebuilt)->Arg(5000)->Arg(500);

void BM_RingSectorKept(benchmark::State& state) {
  Gs::Engine engine;
  ImageRingCircle* ring = MakeRing();
  ring->segements = static_cast<int>(state.range(0));
  Gs::UIMesh mesh;
  for (auto _ : state) {
    ring->PopulateMesh(mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["builds"] = ring->meshBuildCount();
}
BENCHMARK(BM_RingSectorKept)->Arg(5000)->Arg(500);

void BM_PeerMeshGraphicRing(benchmark::State& state) {
  Gs::Engine engine;
  auto* graphic = Gs::GameObject::Create("ring")->AddComponent<Gs::MeshGraphic>();
  int segments = static_cast<int>(state.range(0));
  Gs::UIMesh mesh;
  for (auto _ : state) {
    graphic->SetRingSector(90, 300, 0, 90, segments);
    graphic->PopulateMesh(mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
}
BENCHMARK(BM_PeerMeshGraphicRing)->Arg(5000)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
