/*
 * Plays a timed scene and reports whether it ran to its end. Show stores the callback and builds
 * the scene; from then on Update advances the played time and Animate derives the whole picture
 * from that one value. Both endings, the time running out and the close button, meet in Finish,
 * which lets just the first of them report. Sprites missing from the atlas are replaced by simple
 * shapes, so the scene does not depend on them.
 */
#include "sdk/desktop/RewardedVideoOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/Text.h"
#include "sdk/desktop/DesktopOverlay.h"

namespace {

using DesktopOverlay::AddDisc;
using DesktopOverlay::AddImage;
using DesktopOverlay::AddNode;

constexpr int kCherryCount = 14;
constexpr float kFallMargin = 160;  // cherries start and end this far outside the screen
constexpr float kPulsePeriod = 0.8f;
constexpr float kWavePeriod = 1.25f;

const Gs::Color kBackdrop = Gs::Color::FromBytes(16, 18, 40, 250);
const Gs::Color kGlow = Gs::Color::FromBytes(44, 48, 104);
const Gs::Color kGold = Gs::Color::FromBytes(255, 206, 84);
const Gs::Color kCherryRed = Gs::Color::FromBytes(220, 40, 60);

// The part above the next lower whole number, from 0 up to but not including 1: 2.25 gives 0.25,
// and -0.25 gives 0.75.
float Fract(float v) { return v - std::floor(v); }

// A cherry: the atlas's big cherry, or two red discs on a stalk.
Gs::Transform* AddCherry(Gs::Transform* parent, int index, float size) {
  const std::string name = "Cherry" + std::to_string(index);
  if (DesktopOverlay::MainSprite("icon_cherry_big")) {
    return AddImage(parent, name, {0, 0}, {size, size}, "icon_cherry_big", Gs::Color::white(), kCherryRed)->transform();
  }
  Gs::Transform* node = AddNode(parent, name, {0, 0}, {size, size});
  AddImage(node, "Stalk", {size * 0.08f, size * 0.2f}, {size * 0.06f, size * 0.5f}, "", Gs::Color::white(),
           Gs::Color::FromBytes(70, 150, 60));
  AddDisc(node, "Left", {-size * 0.18f, -size * 0.15f}, 0, size * 0.22f, kCherryRed);
  AddDisc(node, "Right", {size * 0.2f, -size * 0.2f}, 0, size * 0.22f, kCherryRed);
  return node;
}

// With both anchors on one point the element keeps its own size and its position counts from that
// point of the parent, such as {0, 1} for the top left.
void AnchorAt(Gs::Transform* t, Gs::Vector2 anchor) { t->anchorMin = t->anchorMax = anchor; }

}  // namespace

RewardedVideoOverlay* RewardedVideoOverlay::Show(std::function<void(bool)> finished) {
  Gs::Transform* layer = DesktopOverlay::CreateLayer(kLayerName, kBackdrop);
  auto* overlay = layer->gameObject()->AddComponent<RewardedVideoOverlay>();
  overlay->onFinished = std::move(finished);
  overlay->Build();
  return overlay;
}

int RewardedVideoOverlay::secondsLeft() const {
  // Rounding up keeps 5 on show for the first second: 0.1 played leaves 4.9, shown as 5, and 4.2
  // played shows 1. The clamp stops the count at 1 when nothing is left.
  const int left = static_cast<int>(std::ceil(kDuration - played));
  return std::clamp(left, 1, static_cast<int>(kDuration));
}

void RewardedVideoOverlay::Build() {
  Gs::Transform* layer = transform();

  // The scene: a glow, cherries falling behind a pulsing ring, a wave
  // leaving the ring, and the reward badge in the middle.
  const float glow[][2] = {{600, 0.25f}, {480, 0.35f}, {380, 0.5f}};  // radius, alpha: a soft edge
  // The discs overlap, so the middle is the densest: with ordinary alpha blending it covers 1 -
  // 0.75 * 0.65 * 0.5, about 0.76, while the outer rim has just 0.25.
  for (const auto& [radius, alpha] : glow) {
    Gs::Color c = kGlow;
    c.a = alpha;
    AddDisc(layer, "Glow", {0, 80}, 0, radius, c);
  }
  // Stretched over the full layer, and added before the ring and badge so that the cherries are
  // drawn behind them.
  Gs::Transform* sky = AddNode(layer, "Cherries", {0, 0}, {0, 0});
  sky->anchorMin = {0, 0};
  sky->anchorMax = {1, 1};
  for (int i = 0; i < kCherryCount; ++i) {
    const float f = static_cast<float>(i);
    // The values come from the index, not from a random source, so each showing looks the same.
    // Stepping x by 0.618034 scatters neighbours across the width: 0.11, 0.728, 0.346 for the
    // first three. Sizes start at 110, speeds at 240, and odd cherries spin the other way. The
    // phase is a share of the whole fall, which Animate multiplies by the span.
    Falling c;
    c.node = AddCherry(sky, i, 110 + 60 * Fract(f * 0.437f));
    c.x = Fract(0.11f + f * 0.618034f);
    c.speed = 240 + 180 * Fract(f * 0.371f);
    c.phase = Fract(f * 0.293f);
    c.spin = (i % 2 == 0 ? 1.0f : -1.0f) * (20 + 40 * Fract(f * 0.53f));
    cherries.push_back(c);
  }
  if (DesktopOverlay::MainSprite("appear_ring")) {
    wave = AddImage(layer, "Wave", {0, 80}, {640, 640}, "appear_ring", Gs::Color::white(), kGold)->transform();
    ring = AddImage(layer, "Ring", {0, 80}, {640, 640}, "appear_ring", Gs::Color::white(), kGold)->transform();
  } else {
    wave = AddDisc(layer, "Wave", {0, 80}, 290, 320, kGold);
    ring = AddDisc(layer, "Ring", {0, 80}, 280, 320, kGold);
  }
  // Kept apart from the transform because Animate also fades the wave's colour.
  waveGraphic = wave->GetComponent<Gs::Graphic>();
  if (DesktopOverlay::MainSprite("badge_reward")) {
    badge = AddImage(layer, "Badge", {0, 80}, {460, 460}, "badge_reward", Gs::Color::white(), kCherryRed)->transform();
  } else {
    badge = AddNode(layer, "Badge", {0, 80}, {460, 460});
    AddCherry(badge.Get(), 0, 300);
  }

  // The countdown, top left, and the close button, top right.
  Gs::Transform* clock = AddDisc(layer, "Countdown", {150, -230}, 0, 95, Gs::Color::FromBytes(6, 8, 20, 225));
  AnchorAt(clock, {0, 1});
  AddDisc(clock, "Rim", {0, 0}, 86, 95, kGold);
  countdown = DesktopOverlay::AddText(clock, "Seconds", {0, 0}, {190, 190}, "5", 110, Gs::Color::white());
  Gs::Button* close = DesktopOverlay::AddCloseButton(layer, "Close", {-150, -230}, 140, [this] { CloseEarly(); });
  AnchorAt(close->transform(), {1, 1});

  // The bar along the bottom fills as the video plays.
  Gs::Transform* track = AddImage(layer, "Track", {0, 170}, {-200, 26}, "", Gs::Color::white(),
                                  Gs::Color::FromBytes(255, 255, 255, 60))
                             ->transform();
  // Anchored to both lower corners, the track takes the layer's width plus its own -200, which
  // leaves 100 free on each side.
  track->anchorMin = {0, 0};
  track->anchorMax = {1, 0};
  Gs::Transform* fill = AddImage(track, "Fill", {0, 0}, {0, 0}, "", Gs::Color::white(), kGold)->transform();
  // The fill has no size of its own; its width is the distance between its anchors, and Animate
  // moves the right one.
  fill->anchorMin = {0, 0};
  fill->anchorMax = {0, 1};
  progress = fill;

  // Puts everything in its place for time zero, so the scene is right before the first Update.
  Animate();
}

void RewardedVideoOverlay::Animate() {
  const float t = played;
  const Gs::Vector2 size = transform()->rect().size();
  const float span = size.y + 2 * kFallMargin;
  for (const Falling& c : cherries) {
    Gs::Transform* node = c.node.Get();
    if (!node) continue;
    // The fall wraps around, so a cherry leaving at the bottom re-enters at the top. With a height
    // of 1920 the span is 2240; phase 0.5 and speed 300 after 4 seconds give 1120 + 1200 = 2320,
    // which wraps to 80. That puts the cherry at 960 + 160 - 80 = 1040, still above the upper edge
    // at 960.
    const float fallen = std::fmod(c.phase * span + c.speed * t, span);
    node->anchoredPosition = {(c.x - 0.5f) * size.x, size.y / 2 + kFallMargin - fallen};
    node->SetLocalEulerAngles({0, 0, c.spin * t});
  }
  const float twoPi = 2 * std::numbers::pi_v<float>;
  if (Gs::Transform* r = ring.Get()) {
    const float s = 1 + 0.06f * std::sin(twoPi * t / kPulsePeriod);
    r->localScale = {s, s, 1};
  }
  if (Gs::Transform* b = badge.Get()) {
    const float s = 1 + 0.04f * std::sin(twoPi * t / kPulsePeriod + 1.2f);
    b->localScale = {s, s, 1};
  }
  if (Gs::Transform* w = wave.Get()) {
    // Each wave grows from 0.9 to 1.6 while fading out, so the jump back to the start is hidden.
    // At 2 seconds the phase is 0.6, the scale 1.32 and the alpha 0.32.
    const float phase = Fract(t / kWavePeriod);
    const float s = 0.9f + 0.7f * phase;
    w->localScale = {s, s, 1};
    if (Gs::Graphic* g = waveGraphic.Get()) g->color.a = 0.8f * (1 - phase);
  }
  if (Gs::Text* text = countdown.Get()) text->text = std::to_string(secondsLeft());
  if (Gs::Transform* fill = progress.Get()) fill->anchorMax = {std::clamp(t / kDuration, 0.0f, 1.0f), 1};
}

void RewardedVideoOverlay::Update() {
  if (done) return;
  // A paused application shows nothing, so nothing of the video passes.
  if (!Gs::Application::isPaused()) played += Gs::Time::unscaledDeltaTime();
  if (played >= kDuration) {
    // A long frame can overshoot; the cap keeps elapsed() within kDuration, and the last picture
    // has a full bar.
    played = kDuration;
    Animate();
    Finish(true);
    return;
  }
  Animate();
}

void RewardedVideoOverlay::Finish(bool earned) {
  // Whichever ending comes first decides the result; a close press after the full run cannot turn
  // true into false.
  if (done) return;
  done = true;
  // Hidden at once, so it neither draws nor catches a tap before it is gone.
  gameObject()->SetActive(false);
  Gs::Object::Destroy(gameObject());
  // Called last, from a local copy, so the callback finds the overlay hidden and closed() true,
  // and may start another one.
  std::function<void(bool)> report = std::move(onFinished);
  if (report) report(earned);
}
