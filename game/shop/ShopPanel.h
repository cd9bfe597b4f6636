// ShopPanel: what the two shop popups share: the panel that shrinks on a
// screen shorter than the layout and slides in from below, and the rule
// that the backdrop closes the popup only 0.3 s after it opened.
// Main thread only.
#pragma once

namespace Gs {
class Transform;
}

namespace ShopPanel {

inline constexpr float aimTime = 0.3f;       // seconds before the backdrop works
inline constexpr float kEntrySeconds = 0.3f;

// On a screen shorter than the layout the panel gets the height ratio as its
// scale; then it is placed a screen's height below and slides up to (0, 0)
// over 0.3 s, eased by the curve "movein".
void ScaleAndSlideIn(Gs::Transform* panel);

// Time since the popup opened, until its backdrop may close it.
struct CloseGate {
  float nowTime = 0;
  bool canClose = false;
  void Advance(float deltaTime) {
    if (canClose) return;
    nowTime += deltaTime;
    if (nowTime >= aimTime) canClose = true;
  }
};

}  // namespace ShopPanel
