/*
 * Keeps one process-wide list of enabled cameras, which OnEnable and OnDisable edit and main()
 * searches, and turns a camera's normalized rect into a pixel transform.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace Gs {

namespace {
// Active, enabled cameras in the order they were enabled, with their engine.
std::vector<std::pair<const Engine*, Camera*>>& EnabledCameras() {
  static std::vector<std::pair<const Engine*, Camera*>> list;
  return list;
}
}  // namespace

void Camera::OnEnable() { EnabledCameras().emplace_back(Engine::Current(), this); }
void Camera::OnDisable() {
  std::erase_if(EnabledCameras(), [this](const auto& e) { return e.second == this; });
}

Camera* Camera::main() {
  const Engine* engine = Engine::Current();
  Camera* first = nullptr;
  for (const auto& [owner, c] : EnabledCameras()) {
    // Cameras of all engines share the list, so entries enabled under another engine are passed
    // over.
    if (owner != engine) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Affine2D Camera::ViewportMatrix(int screenWidth, int screenHeight) const {
  float w = static_cast<float>(screenWidth);
  float h = static_cast<float>(screenHeight);
  // In an 800-pixel-wide window, rect.x = 0.5 and rect.width = 0.5 map x = 0 to 400 and x = 800 to
  // 800.
  return Affine2D{rect.width, 0, 0, rect.height, rect.x * w, rect.y * h};
}

}  // namespace Gs
