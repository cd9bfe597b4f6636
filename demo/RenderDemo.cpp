// The engine demo: builds a small scene of every kind of UI drawing (sprites,
// a rotated stick, text in three scripts, meshes and fills, the game's ring
// sector image, a skeletal hero walking beside the same hero kicking,
// particles, buttons, a scroll view, a faded group), steps it headless with a
// fixed clock and writes PNG screenshots, so the drawing can be checked on a
// machine without a display.
//
//   render_demo [output.png]        full 1125 x 2436 picture (and a half-size one beside it)
//   render_demo --window            the same scene in a window, until it is closed
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteAtlasBuilder.h"
#include "engine/render/TextureLoader.h"
#include "engine/sdl/PausingClock.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ui/Extension.h"
#include "game/ui/ImageRingCircle.h"

namespace {

using namespace Gs;

// ---- a test atlas drawn in code ----

struct Canvas2D {
  int w, h;
  std::vector<uint8_t> px;
  Canvas2D(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height * 4), 0) {}
  void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
  }
};

Canvas2D Disc(int size, uint8_t r, uint8_t g, uint8_t b, bool soft) {
  Canvas2D c(size, size);
  float rad = static_cast<float>(size) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = static_cast<float>(x) + 0.5f - rad, dy = static_cast<float>(y) + 0.5f - rad;
      float d = std::sqrt(dx * dx + dy * dy) / rad;
      float a = soft ? std::max(0.0f, 1 - d) : (d <= 1 ? 1.0f : 0.0f);
      c.Set(x, y, r, g, b, static_cast<uint8_t>(a * 255));
    }
  }
  return c;
}

// A platform: a dark block with the red centre mark on top.
Canvas2D Platform(int w, int h) {
  Canvas2D c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) c.Set(x, y, 20, 20, 24, 255);
  }
  for (int y = 0; y < 10; ++y) {
    for (int x = w / 2 - 8; x < w / 2 + 8; ++x) c.Set(x, y, 220, 30, 40, 255);
  }
  return c;
}

// A rounded panel with a light border, for 9-slicing.
Canvas2D Panel(int size, int border) {
  Canvas2D c(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int ex = std::min(x, size - 1 - x), ey = std::min(y, size - 1 - y);
      bool corner = ex < border && ey < border;
      float dx = static_cast<float>(border - ex), dy = static_cast<float>(border - ey);
      if (corner && dx * dx + dy * dy > static_cast<float>(border * border)) continue;
      bool edge = ex < 6 || ey < 6 || (corner && dx * dx + dy * dy > static_cast<float>((border - 6) * (border - 6)));
      if (edge) {
        c.Set(x, y, 255, 255, 255, 255);
      } else {
        c.Set(x, y, 250, 170, 40, 255);
      }
    }
  }
  return c;
}

// An arrow pointing up with a flag on its right: shows any mirror plainly.
Canvas2D Flag(int w, int h) {
  Canvas2D c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = w / 2 - 6; x < w / 2 + 6; ++x) c.Set(x, y, 40, 40, 40, 255);
  }
  for (int y = 0; y < h / 3; ++y) {
    int half = y / 2;
    for (int x = w / 2 - half; x <= w / 2 + half; ++x) c.Set(x, y, 40, 40, 40, 255);
  }
  for (int y = h / 3; y < h / 3 + h / 5; ++y) {
    for (int x = w / 2 + 6; x < w - 4; ++x) c.Set(x, y, 30, 140, 230, 255);
  }
  return c;
}

std::shared_ptr<SpriteAtlas> BuildAtlas() {
  SpriteAtlasBuilder builder("demo", 1024);
  auto add = [&](const char* name, const Canvas2D& c, Vector4 border = {}) {
    builder.Add(name, c.w, c.h, c.px, {0.5f, 0.5f}, border);
  };
  add("disc", Disc(128, 255, 255, 255, false));
  add("spark", Disc(32, 255, 240, 160, true));
  add("platform", Platform(120, 400));
  add("panel", Panel(96, 32), {32, 32, 32, 32});
  add("flag", Flag(120, 200));
  return builder.Build();
}

// ---- a hero figure built in code ----

Canvas2D Block(int w, int h, uint8_t r, uint8_t g, uint8_t b, int corner) {
  Canvas2D c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int ex = std::min(x, w - 1 - x), ey = std::min(y, h - 1 - y);
      if (ex < corner && ey < corner) {
        float dx = static_cast<float>(corner - ex), dy = static_cast<float>(corner - ey);
        if (dx * dx + dy * dy > static_cast<float>(corner * corner)) continue;
      }
      c.Set(x, y, r, g, b, 255);
    }
  }
  return c;
}

// Every part on one page, as a figure needs.
std::shared_ptr<SpriteAtlas> BuildFigureAtlas() {
  SpriteAtlasBuilder builder("hero", 256);
  auto add = [&](const char* name, const Canvas2D& c) { builder.Add(name, c.w, c.h, c.px); };
  add("torso", Block(38, 80, 36, 36, 48, 10));
  add("limb", Block(60, 12, 36, 36, 48, 5));
  add("head", Disc(46, 36, 36, 48, false));
  add("band", Block(50, 10, 225, 40, 50, 3));
  add("eye", Disc(10, 255, 255, 255, false));
  return builder.Build();
}

// Feet at the origin, facing right: legs and arm are bones whose x axis runs
// along the limb; "walk" swings the legs through a full stride, "kick" lifts
// the front leg and leans back.
const char* kHeroJson = R"({
  "name": "demo_hero",
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 62},
    {"name": "body", "parent": "hip"},
    {"name": "head", "parent": "body", "y": 102},
    {"name": "arm", "parent": "body", "x": 4, "y": 66, "rotation": -100},
    {"name": "leg_l", "parent": "hip", "x": -6, "rotation": -90},
    {"name": "leg_r", "parent": "hip", "x": 6, "rotation": -90}
  ],
  "slots": [
    {"name": "leg_l", "bone": "leg_l", "attachment": "leg"},
    {"name": "leg_r", "bone": "leg_r", "attachment": "leg"},
    {"name": "torso", "bone": "body", "attachment": "torso"},
    {"name": "arm", "bone": "arm", "attachment": "arm"},
    {"name": "head", "bone": "head", "attachment": "head"},
    {"name": "band", "bone": "head", "attachment": "band"},
    {"name": "eye", "bone": "head", "attachment": "eye"}
  ],
  "skins": [{"name": "default", "attachments": {
    "leg_l": {"leg": {"region": "limb", "x": 31, "width": 62, "height": 12}},
    "leg_r": {"leg": {"region": "limb", "x": 31, "width": 62, "height": 12}},
    "torso": {"torso": {"y": 42}},
    "arm": {"arm": {"region": "limb", "x": 26, "width": 52, "height": 10}},
    "head": {"head": {}},
    "band": {"band": {"y": 8}},
    "eye": {"eye": {"x": 11, "y": -2}}
  }}],
  "animations": {
    "walk": {"bones": {
      "leg_l": {"rotate": [{"time": 0, "angle": 30}, {"time": 0.3, "angle": -30}, {"time": 0.6, "angle": 30}]},
      "leg_r": {"rotate": [{"time": 0, "angle": -30}, {"time": 0.3, "angle": 30}, {"time": 0.6, "angle": -30}]},
      "arm": {"rotate": [{"time": 0, "angle": 25}, {"time": 0.3, "angle": -25}, {"time": 0.6, "angle": 25}]},
      "hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.15, "x": 0, "y": 5},
                            {"time": 0.3, "x": 0, "y": 0}, {"time": 0.45, "x": 0, "y": 5}, {"time": 0.6, "x": 0, "y": 0}]}
    }},
    "kick": {"bones": {
      "leg_r": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.25, "angle": 100}, {"time": 0.5, "angle": 0}]},
      "leg_l": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.25, "angle": -12}, {"time": 0.5, "angle": 0}]},
      "body": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.25, "angle": 14}, {"time": 0.5, "angle": 0}]},
      "arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.25, "angle": 70}, {"time": 0.5, "angle": 0}]}
    }}
  }
})";

// ---- the scene ----

GameObject* Node(const char* name, Transform* parent, Vector2 pos, Vector2 size, Vector2 anchor = {0.5f, 0.5f}) {
  GameObject* go = GameObject::Create(name, parent);
  Transform* t = go->transform();
  t->anchorMin = t->anchorMax = anchor;
  t->anchoredPosition = pos;
  t->sizeDelta = size;
  return go;
}

Image* AddImage(GameObject* go, std::shared_ptr<Sprite> sprite, Color color = Color::white()) {
  auto* img = go->AddComponent<Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  return img;
}

Text* AddText(GameObject* go, const std::string& s, int size, Color color,
              TextAnchor align = TextAnchor::MiddleCenter) {
  auto* t = go->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  return t;
}

void BuildScene(const std::shared_ptr<SpriteAtlas>& atlas) {
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color::FromBytes(170, 215, 235);

  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  Transform* root = canvasGo->transform();

  // Title in the three languages, wrapped inside a box.
  GameObject* title = Node("Title", root, {0, -60}, {1000, 420}, {0.5f, 1});
  title->transform()->pivot = {0.5f, 1};
  AddText(title,
          "简体中文：你好，世界！这是一个很长的句子，用来测试自动换行。\n"
          "Français : « Déjà vu », garçon, œuvre, où ça ?\n"
          "English: The quick brown fox jumps over the lazy dog.",
          52, Color::FromBytes(20, 30, 60), TextAnchor::UpperCenter);

  // Three platforms with their red marks, and sprites of every colour and alpha.
  for (int i = 0; i < 3; ++i) {
    GameObject* p = Node("Platform", root, {120.0f + static_cast<float>(i) * 430, 0}, {0, 0}, {0, 0});
    p->transform()->pivot = {0.5f, 0};
    Image* img = AddImage(p, atlas->GetSprite("platform"));
    img->SetNativeSize();
    p->transform()->sizeDelta.x = 120.0f + static_cast<float>(i) * 60;
  }
  for (int i = 0; i < 8; ++i) {
    GameObject* d = Node("Disc", root, {-420.0f + static_cast<float>(i) * 120, 520}, {100, 100});
    float hue = static_cast<float>(i) / 8;
    AddImage(d, atlas->GetSprite("disc"),
             Color(0.5f + 0.5f * std::cos(6.283f * hue), 0.5f + 0.5f * std::cos(6.283f * (hue - 0.33f)),
                   0.5f + 0.5f * std::cos(6.283f * (hue - 0.66f)), 0.3f + 0.1f * static_cast<float>(i)));
  }

  // The stick: a thin bar standing on the first platform's edge, turned 30 degrees clockwise.
  GameObject* stick = Node("Stick", root, {180, 400}, {12, 520}, {0, 0});
  stick->transform()->pivot = {0.5f, 0};
  stick->transform()->SetLocalEulerAngles({0, 0, -30});
  AddImage(stick, nullptr, Color::FromBytes(40, 25, 10));

  // A flag, and the same flag upside down through the (0,180,180) rotation.
  GameObject* flag = Node("Flag", root, {-380, 160}, {120, 200});
  AddImage(flag, atlas->GetSprite("flag"));
  GameObject* mirrored = Node("FlagMirrored", root, {-220, 160}, {120, 200});
  mirrored->transform()->SetLocalEulerAngles({0, 180, 180});
  AddImage(mirrored, atlas->GetSprite("flag"));
  GameObject* mirrorLabel = Node("MirrorText", root, {-300, -10}, {340, 70});
  mirrorLabel->transform()->SetLocalEulerAngles({0, 180, 180});
  AddText(mirrorLabel, "Mirror 镜像", 44, Color::black());

  // A ring sector mesh, a radial fill and a particle burst.
  GameObject* ring = Node("Ring", root, {260, 200}, {0, 0});
  auto* mesh = ring->AddComponent<MeshGraphic>();
  mesh->SetRingSector(120, 170, 90, -250, 160, Color::FromBytes(230, 60, 90));
  GameObject* fill = Node("RadialFill", root, {260, 200}, {180, 180});
  Image* radial = AddImage(fill, atlas->GetSprite("disc"), Color::FromBytes(60, 160, 90));
  radial->type = Image::Type::Filled;
  radial->fillMethod = Image::FillMethod::Radial360;
  radial->fillOrigin = 2;
  radial->fillAmount = 0.65f;

  GameObject* sparks = Node("Sparks", root, {0, 600}, {10, 10});
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->sprite = atlas->GetSprite("spark");
  ps->bursts = {{0, 80}};
  ps->startSpeedMin = 250;
  ps->startSpeedMax = 650;
  ps->startSizeMin = 24;
  ps->startSizeMax = 48;
  ps->startLifetimeMin = 1.2f;
  ps->startLifetimeMax = 2.0f;
  ps->gravity = 600;
  GameObject* sparks2 = Node("Sparks2", sparks->transform(), {300, -100}, {10, 10});
  auto* ps2 = sparks2->AddComponent<ParticleSystem>();
  ps2->bursts = {{0, 40}};
  ps2->startColor = Color::FromBytes(255, 80, 200);
  ps2->startSizeMin = ps2->startSizeMax = 14;
  ps2->gravity = 300;

  // Buttons: a 9-sliced one with a label, and the same greyed out by its material.
  for (int i = 0; i < 2; ++i) {
    GameObject* b =
        Node(i == 0 ? "PlayButton" : "GreyButton", root, {-250.0f + static_cast<float>(i) * 500, -300}, {420, 150});
    Image* img = AddImage(b, atlas->GetSprite("panel"));
    img->type = Image::Type::Sliced;
    b->AddComponent<Button>();
    GameObject* label = Node("Label", b->transform(), {0, 0}, {400, 140});
    AddText(label, i == 0 ? "开始 Jouer Play" : "灰色 Gris Grey", 46, Color::white());
    if (i == 1) {
      auto mat = std::make_shared<Material>("grey");
      mat->SetFloat(Material::kGreyRate, 1);
      img->material = mat;
      label->GetComponent<Text>()->material = mat;
    }
  }

  // A scroll view: a masked viewport with a list scrolled part way.
  GameObject* view = Node("ScrollView", root, {0, -650}, {800, 360});
  AddImage(view, nullptr, Color(1, 1, 1, 0.5f));
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = Node("Content", view->transform(), {0, 0}, {800, 1200}, {0.5f, 1});
  content->transform()->pivot = {0.5f, 1};
  content->transform()->anchoredPosition = {0, 150};
  scroll->content = content->transform();
  scroll->horizontal = false;
  for (int i = 0; i < 10; ++i) {
    GameObject* row =
        Node("Row", content->transform(), {0, -60.0f - static_cast<float>(i) * 120}, {760, 100}, {0.5f, 1});
    AddImage(row, nullptr, i % 2 ? Color::FromBytes(90, 120, 200) : Color::FromBytes(120, 200, 150));
    GameObject* label = Node("Label", row->transform(), {0, 0}, {740, 90});
    AddText(label, "Row " + std::to_string(i) + " · Ligne · 第" + std::to_string(i) + "行", 40, Color::black(),
            TextAnchor::MiddleLeft);
  }

  // The same hero twice, side by side: one walking, one kicking (the render
  // comes 0.3 s in: mid-stride, and the kick near its top).
  static std::shared_ptr<SpriteAtlas> heroAtlas = BuildFigureAtlas();
  static std::shared_ptr<const FigureData> heroData = FigureData::LoadFromJson("demo_hero", kHeroJson, heroAtlas.get());
  const char* animations[2] = {"walk", "kick"};
  for (int i = 0; i < 2; ++i) {
    float x = -40.0f + static_cast<float>(i) * 210;
    GameObject* hero = Node(animations[i], root, {x, -215}, {0, 0});
    auto* figure = hero->AddComponent<FigureGraphic>();
    figure->figureData = heroData;
    figure->Initialize(true);
    Extension::ExtPlay(figure, animations[i], true);
    GameObject* label = Node("Label", root, {x, -8}, {120, 36});
    AddText(label, animations[i], 30, Color::FromBytes(20, 30, 60));
  }

  // A ring sector image: a 150 degree band fading in along its sweep.
  GameObject* sector = Node("RingSector", root, {390, -200}, {240, 240});
  auto* ringSector = sector->AddComponent<ImageRingCircle>();
  ringSector->segements = 150;
  ringSector->SetMaxAngle(150);
  ringSector->innerRadiusScale = 1;
  ringSector->outerRadiusScale = 0.35f;
  ringSector->alphaMax = 255;
  ringSector->color = Color::FromBytes(250, 120, 30);

  // A half-transparent group over a panel.
  GameObject* faded = Node("Faded", root, {0, -950}, {600, 120});
  faded->AddComponent<CanvasGroup>()->alpha = 0.4f;
  Image* fadedImg = AddImage(faded, atlas->GetSprite("panel"), Color::FromBytes(80, 80, 255));
  fadedImg->type = Image::Type::Sliced;
  GameObject* fadedLabel = Node("Label", faded->transform(), {0, 0}, {580, 110});
  AddText(fadedLabel, "alpha 0.4", 44, Color::black());
}

}  // namespace

int main(int argc, char** argv) {
  bool windowed = argc > 1 && std::strcmp(argv[1], "--window") == 0;
  std::string out = argc > 1 && !windowed ? argv[1] : "render_demo.png";

  if (windowed) {
    Engine engine(std::make_unique<PausingClock>());
    engine.SetTargetFrameRate(60);
    SdlApp app(engine);
    if (!app.ok()) return 1;
    BuildScene(BuildAtlas());
    app.Run();
    return 0;
  }

  Engine engine;
  engine.random().InitState(1234);
  SdlAppOptions options;
  options.headless = true;
  SdlApp app(engine, options);
  if (!app.ok()) return 1;
  BuildScene(BuildAtlas());
  engine.StepFrames(18);  // the sparks are in the air
  if (!app.Screenshot(out)) return 1;
  std::printf("wrote %s (%dx%d, renderer %s)\n", out.c_str(), app.width(), app.height(), app.rendererName().c_str());

  // The same scene at half the size: the canvas scales by height.
  Engine small;
  small.random().InitState(1234);
  SdlAppOptions half = options;
  half.width = 1125 / 2;
  half.height = 2436 / 2;
  SdlApp smallApp(small, half);
  BuildScene(BuildAtlas());
  small.StepFrames(18);
  std::string halfOut = out.substr(0, out.rfind('.')) + "_half.png";
  if (!smallApp.Screenshot(halfOut)) return 1;
  std::printf("wrote %s (%dx%d)\n", halfOut.c_str(), smallApp.width(), smallApp.height());
  return 0;
}
