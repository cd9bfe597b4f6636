// Headless frame cost: update and draw of a scene with 300 sprites, a mesh
// ring of 5000 segments, 2 particle bursts and text in three scripts, at the
// reference 1125 x 2436 and at half that; beside a bare SDL2 program drawing
// the same 300 sprites from the same atlas page with the same software
// renderer (the limit for the sprite part).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/random/Random.h"
#include "engine/render/SpriteAtlasBuilder.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"

namespace {

using namespace Gs;

constexpr int kSprites = 300;

// Draws four 64 x 64 RGBA discs, the same on every call, so the engine and the bare program sample
// identical pixels. The bare program takes the page of "s0" for all four, which holds only while
// they share one page.
std::shared_ptr<SpriteAtlas> MakeAtlas() {
  SpriteAtlasBuilder builder("bench", 1024);
  for (int k = 0; k < 4; ++k) {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Rows follow each other with 4 bytes per pixel: x = 2, y = 1 starts at byte (64 + 2) * 4
        // = 264.
        uint8_t* p = &px[static_cast<size_t>((y * 64 + x) * 4)];
        int dx = x - 32, dy = y - 32;
        p[0] = static_cast<uint8_t>(60 * k);
        p[1] = static_cast<uint8_t>(x * 4);
        p[2] = static_cast<uint8_t>(y * 4);
        // A hard-edged disc around (32, 32): at y = 32, x = 0 gives 1024 and is transparent, x = 1
        // gives 961 and is opaque. The clear corners make blending part of the work.
        p[3] = dx * dx + dy * dy < 32 * 32 ? 255 : 0;
      }
    }
    builder.Add("s" + std::to_string(k), 64, 64, std::move(px));
  }
  return builder.Build();
}

// Sprite rectangles (in canvas units, y-up) shared by both programs.
struct Placed {
  float x, y, size;
  int sprite;
};
// The fixed seed gives every caller the same rectangles. Centres keep 60 units from the edges of
// the 1125 x 2436 canvas and sizes stop at 120, so half a sprite still fits inside.
std::vector<Placed> Layout() {
  RandomSource rng(99);
  std::vector<Placed> out;
  for (int i = 0; i < kSprites; ++i) {
    // Braces evaluate from left to right, which fixes the order of the random draws; as arguments
    // of an ordinary call they could come in another order.
    out.push_back({rng.Range(60.0f, 1065.0f), rng.Range(60.0f, 2376.0f), rng.Range(40.0f, 120.0f), i % 4});
  }
  return out;
}

// The app is built on a reference to the engine, so the engine is declared first: members are
// destroyed in reverse, and the app goes before it.
struct Scene {
  Engine engine;
  std::unique_ptr<SdlApp> app;

  Scene(int w, int h) {
    engine.random().InitState(5);
    SdlAppOptions options;
    options.headless = true;
    options.width = w;
    options.height = h;
    app = std::make_unique<SdlApp>(engine, options);
    auto atlas = MakeAtlas();
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    Transform* root = canvasGo->transform();
    for (const Placed& p : Layout()) {
      GameObject* go = GameObject::Create("Sprite", root);
      Transform* t = go->transform();
      // Both anchors sit at the parent's (0, 0) corner, so Layout's y-up positions can be used
      // unchanged.
      t->anchorMin = t->anchorMax = {0, 0};
      t->anchoredPosition = {p.x, p.y};
      t->sizeDelta = {p.size, p.size};
      go->AddComponent<Image>()->sprite = atlas->GetSprite("s" + std::to_string(p.sprite));
    }
    GameObject* ring = GameObject::Create("Ring", root);
    // 359 degrees over 5000 segments is about 0.07 degrees each, under half a canvas unit along
    // the outer edge.
    ring->AddComponent<MeshGraphic>()->SetRingSector(300, 340, 0, 359, 5000, Color::FromBytes(230, 60, 90));
    for (int i = 0; i < 2; ++i) {
      GameObject* go = GameObject::Create("Burst", root);
      go->transform()->anchoredPosition = {i == 0 ? -200.0f : 200.0f, 400};
      auto* ps = go->AddComponent<ParticleSystem>();
      ps->sprite = atlas->GetSprite("s1");
      ps->looping = true;
      ps->bursts = {{0, 150}};
      ps->startLifetimeMin = ps->startLifetimeMax = 1;
      ps->startSpeedMin = 200;
      ps->startSpeedMax = 600;
      ps->gravity = 500;
    }
    const char* texts[] = {"简体中文：你好，世界！分数 123", "Français : déjà vu, œuvre", "English: score 123"};
    for (int i = 0; i < 3; ++i) {
      GameObject* go = GameObject::Create("Text", root);
      // The lines sit at 900, 780 and 660; a height of 110 leaves 10 units between them.
      go->transform()->anchoredPosition = {0, 900.0f - static_cast<float>(i) * 120};
      go->transform()->sizeDelta = {1000, 110};
      auto* text = go->AddComponent<Text>();
      text->text = texts[i];
      text->fontSize = 60;
    }
    engine.StepFrames(30);  // bursts in flight, text rasterized, textures uploaded
    app->RenderFrame();
  }
};

void BM_EngineFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    scene.engine.Step();
    // Drawn after the step, so each frame shows the state just computed.
    scene.app->RenderFrame();
  }
  // kIsRate divides the count by the elapsed time, here CPU time because UseRealTime is not set:
  // 30 iterations in 0.5 s report 60.
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineUpdateOnly(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // The scene is the one BM_EngineFrame uses, so the difference between the two at the same size
  // is roughly the cost of drawing.
  for (auto _ : state) scene.engine.Step();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The limit: plain SDL2, same sprites from the same atlas page, same renderer.
void BM_BareSdlSprites(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // SDL reads this hint when a texture is created, so it must come before SDL_CreateTexture; "1"
  // asks for linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  auto atlas = MakeAtlas();
  const Texture2D& page = *atlas->GetSprite("s0")->texture;
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, page.width, page.height);
  SDL_UpdateTexture(tex, nullptr, page.pixels.data(), page.width * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // The scale follows the height alone and offsetX centres the width: 562 x 1218 gives s = 0.5 and
  // an offset of (562 - 562.5) / 2 = -0.25.
  float s = static_cast<float>(h) / 2436.0f;
  float offsetX = (static_cast<float>(w) - 1125.0f * s) / 2;
  std::vector<std::pair<SDL_Rect, SDL_FRect>> draws;
  for (const Placed& p : Layout()) {
    const Sprite& sp = *atlas->GetSprite("s" + std::to_string(p.sprite));
    // textureRect counts y from the bottom and SDL from the top: on a page 1024 high, a rectangle
    // at y = 0 and 64 tall starts at row 960.
    SDL_Rect src{static_cast<int>(sp.textureRect.x),
                 page.height - static_cast<int>(sp.textureRect.y + sp.textureRect.height),
                 static_cast<int>(sp.textureRect.width), static_cast<int>(sp.textureRect.height)};
    // Turns a y-up centre into a y-down top left corner. At full size, centre (100, 200) and size
    // 80 give left 60 and top 2436 - 240 = 2196.
    SDL_FRect dst{offsetX + (p.x - p.size / 2) * s, static_cast<float>(h) - (p.y + p.size / 2) * s, p.size * s,
                  p.size * s};
    // Worked out ahead, so the loop times SDL calls and not this arithmetic.
    draws.push_back({src, dst});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& [src, dst] : draws) SDL_RenderCopyF(r, tex, &src, &dst);
    // SDL may only queue the copies; the flush makes the pixels be drawn inside the timed
    // iteration.
    SDL_RenderFlush(r);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The texture belongs to the renderer and the renderer draws into the surface, so they are
  // released in that order.
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

// The engine drawing only the 300 sprites, for a like-for-like comparison with the limit.
void BM_EngineSpritesOnly(benchmark::State& state) {
  Engine engine;
  SdlAppOptions options;
  options.headless = true;
  options.width = static_cast<int>(state.range(0));
  options.height = static_cast<int>(state.range(1));
  SdlApp app(engine, options);
  auto atlas = MakeAtlas();
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  for (const Placed& p : Layout()) {
    GameObject* go = GameObject::Create("Sprite", canvasGo->transform());
    Transform* t = go->transform();
    t->anchorMin = t->anchorMax = {0, 0};
    t->anchoredPosition = {p.x, p.y};
    t->sizeDelta = {p.size, p.size};
    go->AddComponent<Image>()->sprite = atlas->GetSprite("s" + std::to_string(p.sprite));
  }
  // One untimed step and draw take the first-use work out of the loop; without bursts or text, the
  // 30 frames of Scene are not needed.
  engine.Step();
  app.RenderFrame();
  for (auto _ : state) {
    engine.Step();
    app.RenderFrame();
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// Args are width then height, read back as range(0) and range(1); 562 is half of 1125 rounded
// down.
BENCHMARK(BM_EngineFrame)->Args({1125, 2436})->Args({562, 1218})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineUpdateOnly)->Args({1125, 2436})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSpritesOnly)->Args({1125, 2436})->Args({562, 1218})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlSprites)->Args({1125, 2436})->Args({562, 1218})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
