// PointerEventData: what a pointer handler learns about the pointer: where
// it is and was pressed (window pixels, y-up from the bottom-left), which
// pointer and button, and which objects it entered, pressed, drags and will
// click. One lives per pointer while it is down (per mouse button, per
// finger) and is handed to every handler of that pointer's events.
// Main thread only.
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Gs {

class GameObject;
class Graphic;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// Where a ray under the pointer met a graphic.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Vector2 screenPosition;
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  // A handler may mark the event as used; the dispatcher itself does not look.
  void Use() { used = true; }
  bool used = false;
  Ref<GameObject> selectedObject;
};

class PointerEventData : public BaseEventData {
 public:
  int pointerId = -1;         // mouse: -1 left, -2 right, -3 middle; touches: 0, 1, ...
  bool isTouch = false;       // touches (and the space bar's finger) enter on press and exit on release
  PointerButton button = PointerButton::Left;
  Vector2 position;
  Vector2 delta;              // since the previous event of this pointer
  Vector2 pressPosition;
  Vector2 scrollDelta;
  float clickTime = 0;        // unscaled time of the last press
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  Ref<GameObject> pointerEnter;     // the object the pointer is over (hover)
  Ref<GameObject> pointerPress;     // the object that got the down (or the click handler if none did)
  Ref<GameObject> rawPointerPress;  // the object hit at press, handler or not
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;      // the drag handler above the pressed object
  Ref<GameObject> pointerClick;     // the click handler remembered at press
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;  // every object the pointer is inside

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace Gs
