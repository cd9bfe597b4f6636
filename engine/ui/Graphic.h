// Graphic: the base of everything drawn in a UI tree (images, texts, meshes).
// Its colour tints the drawing; raycastTarget makes it catch the pointer,
// whatever its alpha. Main thread only.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Gs {

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
};

}  // namespace Gs
