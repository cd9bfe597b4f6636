// EventSystem: turns the input queue into UI events, in the frame's input
// step. One event system serves one engine; constructing it plugs it into
// the engine's input hook, and EventSystem::current() is the one of the
// current engine.
//
// Rules (per pointer):
// - Down goes to the first object from the hit upwards with a down handler;
//   the pressed object is that one or, failing one, the first click handler.
//   The click handler above the hit is remembered.
// - Up goes to the pressed object, wherever the pointer is by then.
// - Click fires on release only when the click handler above the release
//   point is the remembered one and the press is still eligible. A drag that
//   starts (a drag handler above the hit, and the pointer 10 px or more from
//   the press) on an object other than the pressed one sends it its up and
//   ends eligibility.
// - Enter/exit: the mouse sends exit up the old chain and enter up the new
//   one (to their common ancestor) as it hovers; a touch enters on press,
//   follows while held, and exits on release.
// - The selected object gets its update-selected event once per frame,
//   before that frame's input.
// - The space bar is a finger: held down, it presses at the last pointer
//   position (the window centre before any) until released.
// Main thread only.
#pragma once
#include <functional>
#include <map>
#include <set>

#include "engine/input/InputQueue.h"
#include "engine/input/PointerEventData.h"

namespace Gs {

class Engine;
class GameObject;

// One finger as the Input face reports it.
struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended, Canceled };
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  Phase phase = Phase::Began;
};

class EventSystem {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system of the current engine, or none.
  static EventSystem* current();
  static EventSystem* For(const Engine* engine);

  InputQueue& queue() { return inputQueue; }
  // Called at the start of each input step to fill the queue (the platform's event pump).
  void SetEventSource(std::function<void(InputQueue&)> source) { eventSource = std::move(source); }
  // The input step: pulls from the source, then dispatches every queued event.
  void Process();

  float pixelDragThreshold = 10;
  // Finger id of the space bar's press.
  static constexpr int kSpaceFingerId = 99;

  RaycastResult Raycast(Vector2 screenPosition) const;
  GameObject* currentSelectedGameObject() const { return selected.Get(); }
  void SetSelectedGameObject(GameObject* go);
  // Whether the pointer (the mouse by default) is over a UI object.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // Ends every press without a click (the window lost focus, say).
  void CancelAllPointers();
  // The press data of a pointer that is down (or the mouse's hover data), or none.
  const PointerEventData* PointerData(int pointerId) const;

  // ---- polled state, for the Input face ----
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector2 mousePosition() const { return lastPointer; }
  int touchCount() const { return static_cast<int>(touches.size()); }
  Touch GetTouch(int index) const;
  bool GetKey(KeyCode key) const { return keysHeld.count(key) != 0; }
  bool GetKeyDown(KeyCode key) const { return keysDown.count(key) != 0; }
  bool GetKeyUp(KeyCode key) const { return keysUp.count(key) != 0; }

 private:
  void Dispatch(const InputEvent& e);
  void PointerDown(const InputEvent& e);
  void PointerMove(const InputEvent& e);
  void PointerUp(const InputEvent& e, bool cancelled);
  void MouseMove(Vector2 position);
  void Scroll(const InputEvent& e);
  void KeyDown(const InputEvent& e);
  void KeyUp(const InputEvent& e);

  void ProcessPress(PointerEventData& data, GameObject* over);
  void ProcessRelease(PointerEventData& data, GameObject* over, bool cancelled);
  void ProcessDrag(PointerEventData& data);
  void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* over, BaseEventData& data);
  void Track(PointerEventData& data, Vector2 position);
  void SetButton(int button, bool down);
  double Now() const;

  Engine& engine;
  InputQueue inputQueue;
  std::function<void(InputQueue&)> eventSource;
  std::map<int, PointerEventData> pointers;  // pressed pointers, plus the mouse's hover data at -1
  bool mouseLeftDown = false;
  Ref<GameObject> selected;
  Vector2 lastPointer;
  bool hasPointer = false;
  bool spaceFingerDown = false;
  Vector2 spaceFingerPosition;

  bool buttonsHeld[3] = {false, false, false};
  bool buttonsDown[3] = {false, false, false};
  bool buttonsUp[3] = {false, false, false};
  std::map<int, Touch> touches;
  std::set<KeyCode> keysHeld, keysDown, keysUp;
};

}  // namespace Gs
