// Input: the static face over the current engine's event system, for code
// that polls instead of handling events. Button 0 is the primary button;
// fingers (and the space bar's finger) count as button 0. Positions are
// window pixels, y-up. Without an event system everything reads as idle.
// Main thread only.
#pragma once
#include "engine/input/EventSystem.h"

namespace Gs {

class Input {
 public:
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
};

}  // namespace Gs
