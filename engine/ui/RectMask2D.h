// RectMask2D: clips every graphic below it to its own rect, for drawing and
// for the pointer alike. Nested masks intersect. An axis-aligned mask clips
// exactly; a rotated one clips to the screen box around its rect.
// Main thread only.
#pragma once
#include "engine/core/Component.h"

namespace Gs {

class RectMask2D : public Component {};

}  // namespace Gs
