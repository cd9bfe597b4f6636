/*
 * Every call fetches the current event system afresh and forwards to it, so nothing is cached here
 * and a change of current engine shows at the next poll.
 */
#include "engine/input/Input.h"

namespace Gs {

bool Input::GetMouseButton(int button) {
  EventSystem* es = EventSystem::current();
  return es && es->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
  EventSystem* es = EventSystem::current();
  return es && es->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
  EventSystem* es = EventSystem::current();
  return es && es->GetMouseButtonUp(button);
}
Vector2 Input::mousePosition() {
  EventSystem* es = EventSystem::current();
  return es ? es->mousePosition() : Vector2{};
}
int Input::touchCount() {
  EventSystem* es = EventSystem::current();
  return es ? es->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
  EventSystem* es = EventSystem::current();
  // The fallback has finger 0 and phase Began, which looks like a new press, so callers should
  // bound the index by touchCount(), which is 0 in that case.
  return es ? es->GetTouch(index) : Touch{};
}
bool Input::GetKey(KeyCode key) {
  EventSystem* es = EventSystem::current();
  return es && es->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
  EventSystem* es = EventSystem::current();
  return es && es->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  EventSystem* es = EventSystem::current();
  return es && es->GetKeyUp(key);
}

}  // namespace Gs
