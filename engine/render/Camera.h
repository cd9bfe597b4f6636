// Camera: where on the window the whole picture lands. `rect` is the
// normalized viewport (x, y from the bottom-left, width, height); moving its
// x/y shifts everything drawn, which is how a camera shake works. The screen
// is cleared with backgroundColor before drawing.
// The first active, enabled camera tagged "MainCamera" (or failing one, the
// first active, enabled camera) is the main camera. Main thread only.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Affine2D.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace Gs {

class Camera : public Component {
 public:
  Rect rect{0, 0, 1, 1};
  Color backgroundColor = Color::FromBytes(49, 77, 121);

  static Camera* main();
  // Maps window pixels (y-up) of the full picture into the viewport.
  Affine2D ViewportMatrix(int screenWidth, int screenHeight) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Gs
