#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"

namespace Gs {

namespace {
// Active, enabled cameras in the order they were enabled.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

void Camera::OnEnable() { EnabledCameras().push_back(this); }
void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

Camera* Camera::main() {
  auto& list = EnabledCameras();
  for (Camera* c : list) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return list.empty() ? nullptr : list.front();
}

Affine2D Camera::ViewportMatrix(int screenWidth, int screenHeight) const {
  float w = static_cast<float>(screenWidth);
  float h = static_cast<float>(screenHeight);
  return Affine2D{rect.width, 0, 0, rect.height, rect.x * w, rect.y * h};
}

}  // namespace Gs
