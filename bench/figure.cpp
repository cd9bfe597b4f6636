// Cost of one figure per frame: advancing and posing (Update) and building
// its mesh (PopulateMesh), for a hero-sized figure (24 bones, 16 slots,
// 26 skins, every bone keyed). Printed beside the budget: a figure should
// take under 1% of a 60 fps frame (167 us) for both together.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kBones = 24;
constexpr int kSlots = 16;
constexpr int kSkins = 26;
// One hundredth of a frame in microseconds: 1e6 / 60 is 16666.7, and a hundredth of that 166.7.
constexpr double kBudgetMicros = 1e6 / 60 / 100;

std::string HeroJson() {
  std::string j = R"({"name": "bench", "bones": [{"name": "b0"})";
  // b0 is the root, written above without a parent. Parent (i - 1) / 2 makes a binary tree in
  // which a parent is listed before its children; b23 hangs from b11, b5, b2 and b0.
  for (int i = 1; i < kBones; ++i) {
    j += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
         R"(", "x": 10, "y": 5, "rotation": 15})";
  }
  j += R"(], "slots": [)";
  for (int i = 0; i < kSlots; ++i) {
    // Slots sit on the last kSlots bones: s0 on b8, s15 on b23. kSlots must not exceed kBones, or
    // the first names would turn negative.
    j += (i ? ", " : "") + std::string(R"({"name": "s)") + std::to_string(i) + R"(", "bone": "b)" +
         std::to_string(i + kBones - kSlots) + R"(", "attachment": "part"})";
  }
  j += R"(], "skins": [)";
  // Numbered from 1, so the names run from juese_1 to juese_26 and include the one Hero selects.
  // Each skin fills each slot, 26 x 16 = 416 attachments for the loader to parse.
  for (int k = 1; k <= kSkins; ++k) {
    j += (k > 1 ? ", " : "") + std::string(R"({"name": "juese_)") + std::to_string(k) + R"(", "attachments": {)";
    for (int i = 0; i < kSlots; ++i) {
      // "part" has to match the slots' attachment name, and "r" the sprite key in Hero's atlas.
      j += (i ? ", " : "") + std::string(R"("s)") + std::to_string(i) +
           R"(": {"part": {"region": "r", "width": 20, "height": 30}})";
    }
    j += "}}";
  }
  j += R"(], "events": {"step": {}}, "animations": {"walk": {"bones": {)";
  for (int i = 0; i < kBones; ++i) {
    j += (i ? ", " : "") + std::string(R"("b)") + std::to_string(i) +
         R"(": {"rotate": [{"time": 0}, {"time": 0.3, "angle": 20, "curve": [0.25, 0, 0.75, 1]}, {"time": 0.6}],
               "translate": [{"time": 0}, {"time": 0.6, "x": 3, "y": 2}]})";
  }
  j += R"(}, "events": [{"time": 0.3, "name": "step"}]}}})";
  return j;
}

struct Hero {
  // Declared first, so the engine exists before the constructor creates the game object and is
  // destroyed after the other members.
  Gs::Engine engine;
  std::shared_ptr<Gs::SpriteAtlas> atlas = std::make_shared<Gs::SpriteAtlas>();
  Gs::FigureGraphic* figure = nullptr;
  Hero() {
    auto texture = std::make_shared<Gs::Texture2D>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    auto sprite = std::make_shared<Gs::Sprite>();
    sprite->texture = texture;
    sprite->textureRect = {0, 0, 20, 30};
    atlas->sprites["r"] = sprite;
    figure = Gs::GameObject::Create("hero")->AddComponent<Gs::FigureGraphic>();
    // Data and skin are set before Initialize; the animation is chosen after it, through the
    // figure's animation state.
    figure->figureData = Gs::FigureData::LoadFromJson("bench", HeroJson(), atlas.get());
    figure->initialSkinName = "juese_7";
    figure->Initialize(true);
    figure->animationState()->SetAnimation(0, "walk", true);
  }
};

void BM_FigureUpdate(benchmark::State& state) {
  Hero hero;
  // Calls the figure directly rather than stepping the engine, so no other engine work is timed.
  // At 1/60 s a call, the 0.6 s walk is covered in 36 iterations.
  for (auto _ : state) hero.figure->Update(1.0f / 60);
  state.counters["budget_us"] = kBudgetMicros;
}
BENCHMARK(BM_FigureUpdate)->Unit(benchmark::kMicrosecond);

// Times Update and PopulateMesh together, which is the sum the budget applies to; the mesh's share
// is the difference from BM_FigureUpdate.
void BM_FigurePopulateMesh(benchmark::State& state) {
  Hero hero;
  Gs::UIMesh mesh;
  for (auto _ : state) {
    hero.figure->Update(1.0f / 60);
    hero.figure->PopulateMesh(mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["budget_us"] = kBudgetMicros;
}
BENCHMARK(BM_FigurePopulateMesh)->Unit(benchmark::kMicrosecond);

void BM_FigureLoad(benchmark::State& state) {
  Hero hero;
  std::string json = HeroJson();
  // The JSON text is built once outside the loop, while dropping the returned figure data falls
  // inside the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(Gs::FigureData::LoadFromJson("bench", json, hero.atlas.get()));
  state.counters["json_kB"] = static_cast<double>(json.size()) / 1024;
}
BENCHMARK(BM_FigureLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
