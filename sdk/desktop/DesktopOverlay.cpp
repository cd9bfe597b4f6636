/*
 * Builds overlay screens out of engine UI objects. CreateLayer hangs a layer on the shared canvas
 * that Canvas finds or makes, and the Add functions place parts under it, each starting from
 * AddNode. Font, MainSprite and LocalText are asked anew for each part and test that content is
 * loaded before using it, so a screen's look is settled when it is built and does not change if
 * content arrives later.
 */
#include "sdk/desktop/DesktopOverlay.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "framework/bundle/AssetBundleMgr.h"
#include "helper/asset/AssetManager.h"
#include "helper/language/SimpleLanguageManager.h"

namespace DesktopOverlay {

namespace {

using VoGameFramework::AssetHelper::AssetBundleMgr;
using VoGameFrameworkHelper::AssetManager;
using VoGameFrameworkHelper::SimpleLanguageManager;

constexpr int kDiscSegments = 64;

Gs::Ref<Gs::Canvas> overlayCanvas;

// Whether fileName/bundleName.ab has been loaded, asked without the bundle
// layer's error lines (and without creating its manager), since a screen
// drawn before the content is there is no error.
bool BundleLoaded(const std::string& fileName, const std::string& bundleName) {
  if (!AssetBundleMgr::HasInstance()) return false;
  // For "uitemplate" twice this gives "uitemplate/uitemplate.ab"; one group with a loaded copy is
  // enough.
  const std::string abName = fileName + "/" + bundleName + ".ab";
  for (const auto& [group, manager] : AssetBundleMgr::Instance()->Groups()) {
    auto loader = manager->GetSingleABLoaderFromMultiABMgr(abName);
    if (loader && loader->IsLoaded()) return true;
  }
  return false;
}

// Anchors on the parent's corners with a zero sizeDelta make the rectangle equal to the parent's
// and keep it so when the parent is resized.
void Stretch(Gs::Transform* t) {
  t->anchorMin = {0, 0};
  t->anchorMax = {1, 1};
  t->pivot = {0.5f, 0.5f};
  t->anchoredPosition = {0, 0};
  t->sizeDelta = {0, 0};
}

bool HasBorder(const Gs::Sprite& sprite) {
  return sprite.border.x > 0 || sprite.border.y > 0 || sprite.border.z > 0 || sprite.border.w > 0;
}

}  // namespace

Gs::Transform* Canvas() {
  // Another engine's canvas (a test may keep one engine while it runs another) does not count.
  Gs::Canvas* live = overlayCanvas.Get();
  if (live && live->gameObject()->scene() == Gs::Engine::Current()->persistentScene()) return live->transform();
  Gs::GameObject* go = Gs::GameObject::Create(kCanvasName);
  Gs::Canvas* canvas = go->AddComponent<Gs::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  // Goes with the test above, which accepts the cached canvas only in the current engine's
  // persistent scene; without this call the canvas would not be kept across scene loads.
  Gs::Object::DontDestroyOnLoad(go);
  overlayCanvas = canvas;
  return go->transform();
}

Gs::Transform* CreateLayer(const std::string& name, Gs::Color backdrop) {
  Gs::GameObject* go = Gs::GameObject::Create(name, Canvas());
  Stretch(go->transform());
  auto* image = go->AddComponent<Gs::Image>();
  image->color = backdrop;
  image->raycastTarget = true;
  return go->transform();
}

std::shared_ptr<Gs::Font> Font() {
  if (BundleLoaded("uitemplate", "uitemplate")) {
    // A loaded bundle may still yield no font; that case too ends at the built-in one.
    if (auto font = AssetManager::Instance()->LoadObject<Gs::Font>("uitemplate", "uitemplate", "GameFont", true, ".ttf")) {
      return font;
    }
  }
  return Gs::Font::Builtin();
}

std::shared_ptr<Gs::Sprite> MainSprite(const std::string& name) {
  // The empty name is sorted out first, so asking for a flat colour never touches the atlas.
  if (name.empty() || !BundleLoaded("spriteatlas", "spriteatlas")) return nullptr;
  auto atlas = AssetManager::Instance()->LoadObject<Gs::SpriteAtlas>("spriteatlas", "spriteatlas", "GameMainAtlas", true,
                                                                      ".spriteatlas");
  return atlas ? atlas->GetSprite(name) : nullptr;
}

std::string LocalText(const std::string& key, const std::string& fallback) {
  // With neither the manager nor the csv bundle there, the manager is left alone and the fallback
  // is used. An empty answer for a key counts as no text.
  if (!SimpleLanguageManager::HasInstance() && !BundleLoaded("csv", "csv")) return fallback;
  std::string text = SimpleLanguageManager::Instance()->GetLanguageString(key);
  return text.empty() ? fallback : text;
}

Gs::Transform* AddNode(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, Gs::Vector2 size) {
  Gs::Transform* t = Gs::GameObject::Create(name, parent)->transform();
  // With both anchors on the parent's centre, sizeDelta is the part's real size and
  // anchoredPosition its offset from that centre.
  t->anchorMin = t->anchorMax = {0.5f, 0.5f};
  t->pivot = {0.5f, 0.5f};
  t->anchoredPosition = position;
  t->sizeDelta = size;
  return t;
}

Gs::Image* AddImage(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, Gs::Vector2 size,
                    const std::string& spriteName, Gs::Color tint, Gs::Color flat) {
  Gs::Transform* t = AddNode(parent, name, position, size);
  auto* image = t->gameObject()->AddComponent<Gs::Image>();
  // Pictures let pointers through unless the caller turns this on, as AddButton does; otherwise
  // decoration could take a tap meant for something beneath it.
  image->raycastTarget = false;
  if (std::shared_ptr<Gs::Sprite> sprite = MainSprite(spriteName)) {
    image->sprite = sprite;
    image->color = tint;
    // Slicing keeps the border at its own size while the middle stretches; a sprite without a
    // border is left at the image's default type.
    if (HasBorder(*sprite)) image->type = Gs::Image::Type::Sliced;
  } else {
    image->color = flat;
  }
  return image;
}

Gs::Text* AddText(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, Gs::Vector2 size,
                  const std::string& text, int fontSize, Gs::Color color, Gs::TextAnchor alignment) {
  Gs::Transform* t = AddNode(parent, name, position, size);
  auto* label = t->gameObject()->AddComponent<Gs::Text>();
  // The label must not catch the pointer, so that a tap on a button's text reaches the button.
  label->raycastTarget = false;
  label->font = Font();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = alignment;
  return label;
}

Gs::Button* AddButton(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, Gs::Vector2 size,
                      const std::string& spriteName, Gs::Color tint, Gs::Color flat, const std::string& label,
                      int fontSize, Gs::Color labelColor, std::function<void()> onClick) {
  Gs::Image* image = AddImage(parent, name, position, size, spriteName, tint, flat);
  image->raycastTarget = true;
  auto* button = image->gameObject()->AddComponent<Gs::Button>();
  if (!label.empty()) AddText(image->transform(), "Label", {0, 0}, size, label, fontSize, labelColor);
  // An empty function is not registered, since a click would then call it and throw.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

Gs::Button* AddCloseButton(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, float size,
                           std::function<void()> onClick) {
  // Looked up first because AddButton without the sprite would draw a plain white square; the disc
  // below stands in instead.
  if (MainSprite("btn_close")) {
    Gs::Button* button = AddButton(parent, name, position, {size, size}, "btn_close", Gs::Color::white(),
                                   Gs::Color::white(), "", 0, Gs::Color::white(), std::move(onClick));
    button->gameObject()->tag = kCloseButtonTag;
    return button;
  }
  // A size of 120 gives a radius of 60, a node 120 across and an "X" at font size 60.
  Gs::Transform* t = AddDisc(parent, name, position, 0, size / 2, Gs::Color::FromBytes(90, 90, 100));
  // AddDisc turns pointer catching off, so the button needs it back on to be clicked.
  t->GetComponent<Gs::MeshGraphic>()->raycastTarget = true;
  auto* button = t->gameObject()->AddComponent<Gs::Button>();
  t->gameObject()->tag = kCloseButtonTag;
  AddText(t, "Label", {0, 0}, {size, size}, "X", static_cast<int>(size * 0.5f), Gs::Color::white());
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

Gs::Transform* AddDisc(Gs::Transform* parent, const std::string& name, Gs::Vector2 position, float inner, float outer,
                       Gs::Color color) {
  Gs::Transform* t = AddNode(parent, name, position, {outer * 2, outer * 2});
  auto* mesh = t->gameObject()->AddComponent<Gs::MeshGraphic>();
  mesh->raycastTarget = false;
  mesh->color = color;
  if (inner > 0) {
    mesh->SetRingSector(inner, outer, 0, 360, kDiscSegments);
    return t;
  }
  // A fan around the centre: a ring sector with no hole would hand the
  // renderer one triangle of zero area per segment.
  Gs::UIMesh& fan = mesh->mesh;
  // Vertex 0 is the centre, so rim point i is vertex i + 1.
  fan.vertices.push_back({{0, 0}, Gs::Color::white(), {0.5f, 0.5f}});
  // The loop includes kDiscSegments, which repeats the first rim point and closes the circle: 65
  // rim points and 64 triangles.
  for (int i = 0; i <= kDiscSegments; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kDiscSegments;
    const Gs::Vector2 d{std::cos(a), std::sin(a)};
    // Texture coordinates map the disc onto the unit square with v running downwards: the top
    // point, d = (0, 1), gets (0.5, 0).
    fan.vertices.push_back({d * outer, Gs::Color::white(), {0.5f + d.x / 2, 0.5f - d.y / 2}});
    // The first rim point has no neighbour yet. At i = 1 the triangle is 0, 1, 2; at i = 64 it is
    // 0, 64, 65.
    if (i > 0) fan.indices.insert(fan.indices.end(), {0, i, i + 1});
  }
  return t;
}

}  // namespace DesktopOverlay
