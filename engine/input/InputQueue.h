// InputQueue: platform-neutral input events waiting for the next frame's
// dispatch. The SDL backend fills it from SDL events; tests and bots fill it
// directly, so a synthetic tap goes through exactly the path a real one
// does. Positions are window pixels, y-up from the bottom-left.
// Main thread only.
#pragma once
#include <vector>

#include "engine/input/PointerEventData.h"
#include "engine/math/Vector.h"

namespace Gs {

// Key codes with the engine's values (ASCII for printable keys, letters lower case).
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha9 = 57,
  A = 97,
  Z = 122,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
};

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, PointerCancel, CancelAll, MouseMove, Scroll, KeyDown, KeyUp };
  Type type = Type::PointerMove;
  int pointerId = 0;       // touches: 0, 1, ...; mouse buttons use the mouse ids
  bool isTouch = true;
  PointerButton button = PointerButton::Left;
  Vector2 position;
  Vector2 scroll;
  KeyCode key = KeyCode::None;
  bool repeat = false;     // a key held down repeating

  static InputEvent Pointer(Type type, int pointerId, bool isTouch, PointerButton button, Vector2 position) {
    InputEvent e;
    e.type = type;
    e.pointerId = pointerId;
    e.isTouch = isTouch;
    e.button = button;
    e.position = position;
    return e;
  }
  static InputEvent Key(Type type, KeyCode key, bool repeat = false) {
    InputEvent e;
    e.type = type;
    e.key = key;
    e.repeat = repeat;
    return e;
  }
};

class InputQueue {
 public:
  // ---- fingers (touch) ----
  void TouchDown(int fingerId, Vector2 position) { Push(InputEvent::Pointer(InputEvent::Type::PointerDown, fingerId, true, PointerButton::Left, position)); }
  void TouchMove(int fingerId, Vector2 position) { Push(InputEvent::Pointer(InputEvent::Type::PointerMove, fingerId, true, PointerButton::Left, position)); }
  void TouchUp(int fingerId, Vector2 position) { Push(InputEvent::Pointer(InputEvent::Type::PointerUp, fingerId, true, PointerButton::Left, position)); }
  // The press ends without a click (the system took the touch away).
  void TouchCancel(int fingerId) { Push(InputEvent::Pointer(InputEvent::Type::PointerCancel, fingerId, true, PointerButton::Left, {})); }

  // Every press ends without a click (the window lost focus mid-press).
  void CancelAll() { Push(InputEvent::Pointer(InputEvent::Type::CancelAll, 0, true, PointerButton::Left, {})); }

  // ---- mouse ----
  void MouseMove(Vector2 position) { Push(InputEvent::Pointer(InputEvent::Type::MouseMove, -1, false, PointerButton::Left, position)); }
  void MouseDown(Vector2 position, PointerButton b = PointerButton::Left) { Push(InputEvent::Pointer(InputEvent::Type::PointerDown, MouseId(b), false, b, position)); }
  void MouseUp(Vector2 position, PointerButton b = PointerButton::Left) { Push(InputEvent::Pointer(InputEvent::Type::PointerUp, MouseId(b), false, b, position)); }
  void Scroll(Vector2 position, Vector2 amount) {
    InputEvent e = InputEvent::Pointer(InputEvent::Type::Scroll, -1, false, PointerButton::Left, position);
    e.scroll = amount;
    Push(e);
  }

  // ---- keys ----
  void KeyDown(KeyCode key, bool repeat = false) { Push(InputEvent::Key(InputEvent::Type::KeyDown, key, repeat)); }
  void KeyUp(KeyCode key) { Push(InputEvent::Key(InputEvent::Type::KeyUp, key)); }

  void Push(const InputEvent& e) { events.push_back(e); }
  bool empty() const { return events.empty(); }
  // Hands over every waiting event, oldest first.
  std::vector<InputEvent> TakeAll() {
    std::vector<InputEvent> out;
    out.swap(events);
    return out;
  }

  static int MouseId(PointerButton b) { return -1 - static_cast<int>(b); }

 private:
  std::vector<InputEvent> events;
};

}  // namespace Gs
