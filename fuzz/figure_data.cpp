// Loading arbitrary text as a figure file, then posing and drawing every
// animation of what loads: no crash, no leak, no undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/figure/Skeleton.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"

// The figure is loaded before the engine exists, so text that is refused costs no scene. Each
// accepted input gets its own engine, while the atlas is shared by all runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Gs::Debug::SetConsoleEcho(false), true);
  (void)quiet;
  // Built once, on the first input. The 64 bytes are 4 x 4 pixels of 4 bytes, and all four sprites
  // cover that whole texture.
  static auto atlas = [] {
    auto a = std::make_shared<Gs::SpriteAtlas>();
    auto texture = std::make_shared<Gs::Texture2D>(4, 4, std::vector<uint8_t>(64, 255));
    for (const char* name : {"a", "b", "torso", "sleeve"}) {
      auto s = std::make_shared<Gs::Sprite>();
      s->name = name;
      s->texture = texture;
      s->textureRect = {0, 0, 4, 4};
      a->sprites[name] = s;
    }
    return a;
  }();
  // The input has no terminating zero, so its length must travel with the pointer.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto figure = Gs::FigureData::LoadFromJson("fuzz", text, atlas.get());
  if (!figure) return 0;

  Gs::Engine engine;
  auto* graphic = Gs::GameObject::Create("figure")->AddComponent<Gs::FigureGraphic>();
  graphic->figureData = figure;
  // The skin is chosen before Initialize; with several skins the last one is named.
  if (!figure->skins.empty()) graphic->initialSkinName = figure->skins.back().name;
  graphic->Initialize(true);
  Gs::UIMesh mesh;
  for (const Gs::FigureAnimation& anim : figure->animations) {
    auto entry = graphic->animationState()->SetAnimation(0, anim.name, true);
    entry->Complete += [](Gs::TrackEntry&) {};
    // The steps add up on one entry: 0, 0.1, 0.47, then 2.97 seconds, so a looping 0.4 second
    // animation passes its end.
    for (float dt : {0.0f, 0.1f, 0.37f, 2.5f}) {
      graphic->Update(dt);
      graphic->PopulateMesh(mesh);
    }
    graphic->MatchRectTransformWithBounds();
  }
  return 0;
}
