/*
 * Counts frames against real time and shows the rate on an overlay canvas it creates itself. Awake
 * builds the canvas and label, Start sets the time base, Update recomputes the rate, and
 * LateUpdate writes it to the label. The overlay is a separate root object, so the enable, disable
 * and destroy handlers pass this component's state on to it.
 */
#include "helper/input/FrameRate.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace VoGameFrameworkHelper {

namespace {
// Above every canvas the game makes.
constexpr int kOverlaySortingOrder = 32767;
}  // namespace

std::string FrameRate::Label() const {
  char number[32];
  // Up to seven significant digits without trailing zeros: 60 prints as "60" and 62.5 as "62.5".
  std::snprintf(number, sizeof number, "%.7g", static_cast<double>(m_FPS));
  return std::string("FPS: ") + number;
}

void FrameRate::Awake() {
  Gs::Engine::Current()->SetTargetFrameRate(kTargetFrameRate);
  style.fontSize = kFontSize;

  // The counter draws in screen pixels, so it gets a root canvas of its own.
  Gs::GameObject* root = Gs::GameObject::Create("FrameRateOverlay");
  // The overlay must live as long as this component; left in an ordinary scene, it would go with
  // that scene while the counter stayed.
  if (gameObject()->scene() == Gs::Engine::Current()->persistentScene()) Gs::Object::DontDestroyOnLoad(root);
  Gs::Canvas* canvas = root->AddComponent<Gs::Canvas>();
  canvas->sortingOrder = kOverlaySortingOrder;
  Gs::GameObject* labelGo = Gs::GameObject::Create("FPS", root->transform());
  Gs::Transform* t = labelGo->transform();
  t->anchorMin = t->anchorMax = {0, 1};
  t->pivot = {0, 1};
  // Anchor and pivot are the top-left corner and y points up, so the offset down is negative.
  t->anchoredPosition = {kLabelX, -kLabelY};
  t->sizeDelta = {kLabelWidth, kLabelHeight};
  Gs::Text* text = labelGo->AddComponent<Gs::Text>();
  // Keeps the label from taking pointer hits meant for what lies under it.
  text->raycastTarget = false;
  text->horizontalOverflow = Gs::HorizontalWrapMode::Overflow;
  text->verticalOverflow = Gs::VerticalWrapMode::Overflow;
  text->alignment = Gs::TextAnchor::UpperLeft;
  overlay = root;
  overlayCanvas = canvas;
  label = text;
}

// Without this, the first interval would include all the time since startup.
void FrameRate::Start() { m_LastUpdateShowTime = Gs::Time::realtimeSinceStartup(); }

void FrameRate::Update() {
  ++m_FrameUpdate;
  float now = Gs::Time::realtimeSinceStartup();
  float passed = now - m_LastUpdateShowTime;
  // At 60 frames per second one frame takes about 0.0167 s, under the 0.02 s limit, so the second
  // triggers the update: 2 / 0.0333 is about 60. The check against zero guards the division if the
  // interval is set to 0.
  if (passed >= m_UpdateShowDeltaTime && passed > 0) {
    m_FPS = static_cast<float>(m_FrameUpdate) / passed;
    m_FrameUpdate = 0;
    m_LastUpdateShowTime = now;
  }
}

void FrameRate::LateUpdate() { Draw(); }

void FrameRate::Draw() {
  Gs::Canvas* canvas = overlayCanvas.Get();
  Gs::Text* text = label.Get();
  if (!canvas || !text) return;
  Gs::Engine* engine = Gs::Engine::Current();
  // One canvas unit per pixel, whatever the window's size.
  Gs::Vector2 screen{static_cast<float>(engine->screenWidth()), static_cast<float>(engine->screenHeight())};
  if (canvas->referenceResolution.x != screen.x || canvas->referenceResolution.y != screen.y) {
    canvas->referenceResolution = screen;
    canvas->ApplyScreen(engine->screenWidth(), engine->screenHeight());
  }
  text->fontSize = style.fontSize > 0 ? style.fontSize : text->fontSize;
  text->color = style.textColor;
  text->text = Label();
}

void FrameRate::OnEnable() {
  if (Gs::GameObject* root = overlay.Get()) root->SetActive(true);
}

void FrameRate::OnDisable() {
  if (Gs::GameObject* root = overlay.Get()) root->SetActive(false);
}

void FrameRate::OnDestroy() {
  if (Gs::GameObject* root = overlay.Get()) Gs::Object::Destroy(root);
}

}  // namespace VoGameFrameworkHelper
