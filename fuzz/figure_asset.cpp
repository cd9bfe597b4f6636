// A figure asset bound to its atlas the way a template binds them: arbitrary
// text as the figure file, built against an atlas that has some of the
// regions it may name and without one, then put on a figure graphic, given
// each skin and animation in turn and drawn. Building twice against one
// atlas must give the same data (the asset shares it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/FigureAsset.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::shared_ptr<const Gs::SpriteAtlas> atlas = [] {
    Gs::Debug::SetConsoleEcho(false);
    auto a = std::make_shared<Gs::SpriteAtlas>();
    auto texture = std::make_shared<Gs::Texture2D>(8, 8, std::vector<uint8_t>(256, 255));
    for (const char* name : {"head", "body", "arm", "stick", "a"}) {
      auto s = std::make_shared<Gs::Sprite>();
      s->name = name;
      s->texture = texture;
      s->textureRect = {0, 0, 8, 8};
      a->sprites[name] = s;
    }
    return a;
  }();
  Gs::FigureAsset asset("FuzzFigure", std::string(reinterpret_cast<const char*>(data), size));
  auto figure = asset.Build(atlas);
  if (asset.Build(atlas) != figure) std::abort();
  (void)asset.Build(nullptr);
  if (!figure) return 0;

  Gs::Engine engine;
  auto* graphic = Gs::GameObject::Create("figure")->AddComponent<Gs::FigureGraphic>();
  graphic->figureData = figure;
  graphic->Initialize(true);
  Gs::UIMesh mesh;
  for (const auto& skin : figure->skins) {
    graphic->initialSkinName = skin.name;
    graphic->Initialize(true);
    graphic->PopulateMesh(mesh);
  }
  for (const Gs::FigureAnimation& anim : figure->animations) {
    graphic->animationState()->SetAnimation(0, anim.name, false);
    for (float dt : {0.0f, 0.2f, 3.0f}) {
      graphic->Update(dt);
      graphic->PopulateMesh(mesh);
    }
  }
  asset.MarkUnloaded();
  return 0;
}
