// Canvas: the root of a UI tree drawn over the screen. A root canvas scales
// its reference resolution to the window by height ("scale with screen
// size", match = 1): s = H / referenceHeight, so the canvas is always
// referenceHeight units tall and W / s units wide.
//
// Engine space is y-up pixels from the bottom-left of the window; the root
// canvas sits centred with scale s, so canvas units times s are pixels.
// Main thread only.
#pragma once
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/math/Vector.h"

namespace Gs {

class Canvas : public Component {
 public:
  Vector2 referenceResolution{kReferenceScreenWidth, kReferenceScreenHeight};
  float matchWidthOrHeight = 1;  // 0 = width, 1 = height, blended in log space
  int sortingOrder = 0;

  float scaleFactor() const { return scale; }
  // Places and scales a root canvas for a window of this many pixels.
  void ApplyScreen(int width, int height);
  bool isRootCanvas() const;

  static float ScaleFor(Vector2 reference, float match, int width, int height);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  float scale = 1;
};

}  // namespace Gs
