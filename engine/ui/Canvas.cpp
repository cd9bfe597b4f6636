/*
 * Turns a window size into the scale and transform of a root canvas, and keeps a canvas registered
 * with the engine from Awake until OnDestroy. ApplyScreen leaves a canvas nested under another one
 * untouched.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace Gs {

float Canvas::ScaleFor(Vector2 reference, float match, int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  // Blending logarithms makes the mix multiplicative: ratios of 2 and 8 with match 0.5 give 4, not
  // 5.
  float lw = std::log2(static_cast<float>(width) / reference.x);
  float lh = std::log2(static_cast<float>(height) / reference.y);
  return std::exp2(lw + (lh - lw) * match);
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::ApplyScreen(int width, int height) {
  if (!isRootCanvas()) return;
  scale = ScaleFor(referenceResolution, matchWidthOrHeight, width, height);
  Transform* t = transform();
  t->anchorMin = t->anchorMax = {0, 0};
  t->pivot = {0.5f, 0.5f};
  // Dividing by the scale cancels localScale, so the canvas covers the window: 1000 pixels at
  // scale 2 are 500 units.
  t->sizeDelta = {static_cast<float>(width) / scale, static_cast<float>(height) / scale};
  t->localRotation = Quaternion::identity();
  t->localScale = {scale, scale, 1};
  t->SetLocalPosition({static_cast<float>(width) / 2, static_cast<float>(height) / 2, 0});
}

void Canvas::Awake() { Engine::Current()->AddCanvas(this); }
void Canvas::OnDestroy() { Engine::Current()->RemoveCanvas(this); }

}  // namespace Gs
