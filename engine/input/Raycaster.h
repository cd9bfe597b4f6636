// Raycaster: which UI graphic is under a screen point. A graphic is a
// candidate when it is active and enabled, has raycastTarget on, lies on a
// drawn canvas, contains the point in its transformed rect (rotations and
// mirrors included), is inside every mask above it and passes its own
// location test, and no canvas group above it blocks raycasts. Colour alpha
// does not matter. Only the topmost candidate (the one drawn last) counts.
// Main thread only.
#pragma once
#include <vector>

#include "engine/input/PointerEventData.h"

namespace Gs {

class Engine;

class Raycaster {
 public:
  // The topmost candidate under `screenPosition` (window pixels, y-up), or an invalid result.
  static RaycastResult Topmost(const Engine& engine, Vector2 screenPosition);
  // Every candidate, topmost first.
  static std::vector<RaycastResult> All(const Engine& engine, Vector2 screenPosition);
};

}  // namespace Gs
