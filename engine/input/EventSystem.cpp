/*
 * Turns queued input into handler calls on game objects and into per-frame state that can be
 * polled. Once per input step Process clears the last frame's edges, lets the event source fill
 * the queue, and dispatches each event. Pointer events update a per-pointer record with a fresh
 * raycast, and that record carries press, drag and hover from one event to the next. The mouse
 * record, id -1, outlives its presses because it also holds the hover, while other pointers'
 * records go away on release.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventInterfaces.h"
#include "engine/input/ExecuteEvents.h"
#include "engine/input/Raycaster.h"

namespace Gs {

namespace {

// A local static is built on first use, so it is ready whatever the order of static
// initialisation.
std::vector<std::pair<const Engine*, EventSystem*>>& Registry() {
  static std::vector<std::pair<const Engine*, EventSystem*>> list;
  return list;
}

constexpr float kMultiClickSeconds = 0.3f;

// The nearest object that is `a` or an ancestor of it and also `b` or an ancestor of `b`.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  // Climbing from `a`, the first ancestor that also holds `b` is the nearest. For
  // panel/button/label and panel/icon that is the panel.
  for (Transform* t = a->transform(); t; t = t->parent()) {
    if (b->transform()->IsChildOf(t)) return t->gameObject();
  }
  return nullptr;
}

}  // namespace

// ---- set-up ----

EventSystem::EventSystem(Engine& e) : engine(e) {
  Registry().emplace_back(&engine, this);
  // The hook holds a bare `this`, so it must not outlive this object; the destructor clears it.
  engine.hooks().pollInput = [this] { Process(); };
}

EventSystem::~EventSystem() {
  std::erase_if(Registry(), [this](const auto& entry) { return entry.second == this; });
  engine.hooks().pollInput = nullptr;
}

EventSystem* EventSystem::For(const Engine* e) {
  auto& list = Registry();
  // Searched from the back, so the latest system registered for an engine wins.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->first == e) return it->second;
  }
  return nullptr;
}

EventSystem* EventSystem::current() { return For(Engine::Current()); }

double EventSystem::Now() const { return engine.time().unscaledTime; }

// ---- the input step ----

void EventSystem::Process() {
  // Per-frame state starts afresh; fingers that ended last frame are gone.
  std::fill(std::begin(buttonsDown), std::end(buttonsDown), false);
  std::fill(std::begin(buttonsUp), std::end(buttonsUp), false);
  keysDown.clear();
  keysUp.clear();
  std::erase_if(touches, [](const auto& t) {
    return t.second.phase == Touch::Phase::Ended || t.second.phase == Touch::Phase::Canceled;
  });
  // Surviving fingers count as still until a move in this step says otherwise.
  for (auto& [id, t] : touches) {
    t.phase = Touch::Phase::Stationary;
    t.deltaPosition = {};
  }

  // Runs before the queue is taken, so what the source adds is dispatched in this same step.
  if (eventSource) eventSource(inputQueue);
  if (GameObject* go = selected.Get()) {
    BaseEventData data;
    data.selectedObject = selected;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(go, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
  }
  // Handlers may queue more input (a bot reacting, say); that waits for the next frame.
  for (const InputEvent& e : inputQueue.TakeAll()) Dispatch(e);
}

void EventSystem::Dispatch(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::PointerDown:
      PointerDown(e);
      break;
    case InputEvent::Type::PointerMove:
      PointerMove(e);
      break;
    case InputEvent::Type::PointerUp:
      PointerUp(e, false);
      break;
    case InputEvent::Type::PointerCancel:
      PointerUp(e, true);
      break;
    case InputEvent::Type::CancelAll:
      CancelAllPointers();
      break;
    case InputEvent::Type::MouseMove:
      MouseMove(e.position);
      break;
    case InputEvent::Type::Scroll:
      Scroll(e);
      break;
    case InputEvent::Type::KeyDown:
      KeyDown(e);
      break;
    case InputEvent::Type::KeyUp:
      KeyUp(e);
      break;
  }
}

RaycastResult EventSystem::Raycast(Vector2 screenPosition) const { return Raycaster::Topmost(engine, screenPosition); }

void EventSystem::Track(PointerEventData& data, Vector2 position) {
  // The delta needs the old position, so it is taken before the overwrite: (100, 50) to (104, 47)
  // gives (4, -3).
  data.delta = position - data.position;
  data.position = position;
  data.pointerCurrentRaycast = Raycast(position);
  lastPointer = position;
  hasPointer = true;
}

void EventSystem::SetButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  bool held = down;
  if (button == 0) {
    // Fingers count as the primary mouse button, as phone games expect.
    bool anyTouch = std::any_of(touches.begin(), touches.end(), [](const auto& t) {
      return t.second.phase != Touch::Phase::Ended && t.second.phase != Touch::Phase::Canceled;
    });
    // For button 0 the `down` argument is not used: the state is worked out from the mouse flag
    // and the live fingers. Callers must therefore update those before calling. A second finger
    // raises no new down, and the up comes only when the last finger and the mouse button are both
    // released.
    held = mouseLeftDown || anyTouch;
  }
  if (held && !buttonsHeld[button]) buttonsDown[button] = true;
  if (!held && buttonsHeld[button]) buttonsUp[button] = true;
  buttonsHeld[button] = held;
}

// ---- pointers ----

void EventSystem::PointerDown(const InputEvent& e) {
  // A record normally means a press is under way, except for the mouse's -1, which may exist for
  // hovering alone. There the left-button flag decides.
  if (pointers.count(e.pointerId) && (e.isTouch || e.pointerId != -1 || mouseLeftDown)) {
    // A second down without an up: end the first press cleanly.
    InputEvent cancel = e;
    cancel.type = InputEvent::Type::PointerCancel;
    PointerUp(cancel, true);
  }
  PointerEventData& data = pointers[e.pointerId];
  data.pointerId = e.pointerId;
  data.isTouch = e.isTouch;
  data.button = e.button;
  if (e.isTouch) data.position = e.position;  // a new finger has not moved
  Track(data, e.position);
  data.delta = {};
  GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
  if (e.isTouch) {
    // Recorded before SetButton, which counts the live touches to decide whether button 0 is held.
    touches[e.pointerId] = {e.pointerId, e.position, {}, Touch::Phase::Began};
    SetButton(0, true);
    HandleEnterExit(data, over);
  } else {
    if (e.pointerId == -1) mouseLeftDown = true;
    SetButton(static_cast<int>(e.button), true);
    // Hover for every mouse button is kept on the -1 record, so pressing another button does not
    // enter the same objects a second time.
    HandleEnterExit(pointers[-1], over);
  }
  ProcessPress(data, over);
}

void EventSystem::PointerMove(const InputEvent& e) {
  auto it = pointers.find(e.pointerId);
  if (it == pointers.end()) return;  // a finger we never saw go down
  PointerEventData& data = it->second;
  Track(data, e.position);
  if (auto t = touches.find(e.pointerId); t != touches.end()) {
    // Several moves in one frame add up: (3, 0) then (2, 1) gives (5, 1). Process sets the sum
    // back to zero each frame.
    t->second.deltaPosition = t->second.deltaPosition + (e.position - t->second.position);
    t->second.position = e.position;
    if (data.IsPointerMoving()) t->second.phase = Touch::Phase::Moved;
  }
  HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
  ProcessDrag(data);
}

void EventSystem::MouseMove(Vector2 position) {
  PointerEventData& hover = pointers[-1];
  hover.pointerId = -1;
  hover.isTouch = false;
  Track(hover, position);
  HandleEnterExit(hover, hover.pointerCurrentRaycast.gameObject.Get());
  if (mouseLeftDown) ProcessDrag(hover);
  // Records of the other mouse buttons exist only while pressed. They follow the mouse for
  // dragging but send no enter or exit of their own.
  for (int id : {-2, -3}) {
    auto it = pointers.find(id);
    if (it == pointers.end()) continue;
    Track(it->second, position);
    ProcessDrag(it->second);
  }
}

void EventSystem::PointerUp(const InputEvent& e, bool cancelled) {
  auto it = pointers.find(e.pointerId);
  if (it == pointers.end() || (e.pointerId == -1 && !mouseLeftDown)) return;  // an up without a down
  PointerEventData& data = it->second;
  // A cancel made by CancelAllPointers carries no real position, so the last known one stays.
  if (!cancelled) Track(data, e.position);
  // With no object under a cancelled pointer, the release finds nothing to click or drop on.
  GameObject* over = cancelled ? nullptr : data.pointerCurrentRaycast.gameObject.Get();
  ProcessRelease(data, over, cancelled);
  if (data.isTouch) {
    HandleEnterExit(data, nullptr);
    if (auto t = touches.find(e.pointerId); t != touches.end()) {
      t->second.position = data.position;
      // The phase must change before SetButton, or this finger would still count as holding button
      // 0.
      t->second.phase = cancelled ? Touch::Phase::Canceled : Touch::Phase::Ended;
    }
    SetButton(0, false);
    // Erased last, because `data` refers into this record.
    pointers.erase(it);
  } else if (e.pointerId == -1) {
    mouseLeftDown = false;
    SetButton(0, false);
    if (cancelled) HandleEnterExit(data, nullptr);  // keep the hover data itself
  } else {
    SetButton(static_cast<int>(data.button), false);
    pointers.erase(it);
  }
}

void EventSystem::CancelAllPointers() {
  // The ids are gathered first, since PointerUp erases records from the container being walked.
  std::vector<int> ids;
  for (const auto& [id, data] : pointers) {
    if (id != -1 || mouseLeftDown) ids.push_back(id);
  }
  for (int id : ids) {
    InputEvent e;
    e.type = InputEvent::Type::PointerCancel;
    e.pointerId = id;
    e.isTouch = pointers[id].isTouch;
    PointerUp(e, true);
  }
  // The space finger was cancelled with the others, so the next press of Space can start a new
  // one. Its key leaves the held set without entering keysUp, so polling sees no key-up.
  spaceFingerDown = false;
  keysHeld.erase(KeyCode::Space);
}

void EventSystem::Scroll(const InputEvent& e) {
  PointerEventData& hover = pointers[-1];
  Track(hover, e.position);
  hover.scrollDelta = e.scroll;
  GameObject* over = hover.pointerCurrentRaycast.gameObject.Get();
  ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(hover); });
  // The scroll amount is valid only during the handler call.
  hover.scrollDelta = {};
}

// ---- the rules of one press ----

void EventSystem::ProcessPress(PointerEventData& data, GameObject* over) {
  data.eligibleForClick = true;
  data.delta = {};
  data.dragging = false;
  // Set before any handler runs, so a pointer-down or potential-drag handler can turn the
  // threshold off for this press.
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  // Done before the pointer-down handlers, so an object that selects itself there keeps the
  // selection.
  DeselectIfSelectionChanged(over, data);

  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  // An object that handles clicks but not pointer-down still becomes the pressed object, so its
  // clicks can be counted.
  if (!pressed) pressed = clickHandler;

  float now = static_cast<float>(Now());
  // The gap is measured from the previous press, not the first: presses on one object at 1.00,
  // 1.25 and 1.50 seconds count 1, 2 and 3.
  if (pressed && data.lastPress == pressed && now - data.clickTime < kMultiClickSeconds) {
    ++data.clickCount;
  } else {
    data.clickCount = 1;
  }
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = over;
  data.pointerClick = clickHandler;

  // Looked up apart from the press target: pressing a button inside a draggable list can press the
  // button and drag the list.
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  if (data.pointerDrag) {
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        data.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
}

void EventSystem::ProcessRelease(PointerEventData& data, GameObject* over, bool cancelled) {
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  // The click handler under the release must be the one found at the press. Sliding from a
  // button's label to its icon still clicks the button; sliding off it does not.
  if (!cancelled && data.eligibleForClick && data.pointerClick && data.pointerClick == clickHandler) {
    ExecuteEvents::Execute<IPointerClickHandler>(data.pointerClick.Get(),
                                                 [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  // The drop comes before the end of the drag, while pointerDrag still names the dragged object
  // for the receiver.
  if (!cancelled && data.pointerDrag && data.dragging) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
  }
  data.eligibleForClick = false;
  // Kept for the click count of the next press, which compares its target with this one.
  data.lastPress = data.pointerPress;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerClick = nullptr;
  if (data.pointerDrag && data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  data.dragging = false;
  data.pointerDrag = nullptr;
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  if (!data.dragging) {
    Vector2 moved = data.pressPosition - data.position;
    float threshold = pixelDragThreshold;
    // Squares are compared to spare a root. With a threshold of 10, a move of (6, 8) gives 36 + 64
    // = 100 and starts the drag.
    if (!data.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      // Set after the begin handler, so `dragging` is still false inside it. The same move then
      // goes on to send the first OnDrag.
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  if (data.pointerPress != data.pointerDrag.Get()) {
    // Dragging something else than what was pressed: the press is over, and it will not click.
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
  // With no new object, or no old one left to climb from, the recorded hover list says who gets an
  // exit.
  if (!newEnter || !data.pointerEnter) {
    std::vector<Ref<GameObject>> was;
    // Swapped out first, so a handler that changes the hover list does not disturb this loop.
    was.swap(data.hovered);
    for (const Ref<GameObject>& h : was) {
      ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    }
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter == newEnter) return;
  GameObject* common = CommonRoot(data.pointerEnter.Get(), newEnter);
  if (GameObject* old = data.pointerEnter.Get()) {
    // Exits run from the old object up to, but not including, the common ancestor. Going from
    // panel/button/label to panel/icon, the label and the button exit, the icon enters, and the
    // panel hears nothing.
    for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent()) {
      GameObject* go = t->gameObject();
      ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
      std::erase_if(data.hovered, [go](const Ref<GameObject>& h) { return h == go; });
    }
  }
  // Updated before the enter handlers run, so they already see the new object.
  data.pointerEnter = newEnter;
  for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent()) {
    GameObject* go = t->gameObject();
    ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    // Remembered so the exit can be sent later without walking the hierarchy again.
    data.hovered.emplace_back(go);
  }
}

// ---- selection ----

void EventSystem::DeselectIfSelectionChanged(GameObject* over, BaseEventData&) {
  GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
  // This only ever clears the selection; choosing the new object is left to whoever handles the
  // press. A press on something that cannot be selected clears it too.
  if (selectable != selected.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected == go) return;
  BaseEventData data;
  if (GameObject* old = selected.Get()) {
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  }
  // Changed between the two calls: OnDeselect still finds the old object selected, OnSelect the
  // new one.
  selected = go;
  data.selectedObject = go;
  if (go) ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers.find(pointerId);
  return it != pointers.end() && it->second.pointerEnter;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
  auto it = pointers.find(pointerId);
  // Points into the live record, so it must not be kept past the pointer's release.
  return it == pointers.end() ? nullptr : &it->second;
}

// ---- keys ----

void EventSystem::KeyDown(const InputEvent& e) {
  // Auto-repeat changes no key state, so a held key gives a single down.
  if (!e.repeat) {
    if (!keysHeld.count(e.key)) keysDown.insert(e.key);
    keysHeld.insert(e.key);
  }
  if (e.key == KeyCode::Space && !e.repeat && !spaceFingerDown) {
    spaceFingerDown = true;
    // Before any pointer has been seen the finger lands mid-screen, at (640, 360) on a 1280 x 720
    // screen.
    spaceFingerPosition = hasPointer ? lastPointer
                                     : Vector2{static_cast<float>(engine.screenWidth()) / 2,
                                               static_cast<float>(engine.screenHeight()) / 2};
    InputEvent down = InputEvent::Pointer(InputEvent::Type::PointerDown, kSpaceFingerId, true, PointerButton::Left, spaceFingerPosition);
    PointerDown(down);
  } else if (e.key == KeyCode::Escape && !e.repeat) {
    BaseEventData data;
    data.selectedObject = selected;
    ExecuteEvents::Execute<ICancelHandler>(selected.Get(), [&](ICancelHandler& h) { h.OnCancel(data); });
  }
}

void EventSystem::KeyUp(const InputEvent& e) {
  // A key that is no longer held, such as Space after a cancel of all pointers, reports no key-up.
  if (keysHeld.erase(e.key)) keysUp.insert(e.key);
  if (e.key == KeyCode::Space && spaceFingerDown) {
    spaceFingerDown = false;
    // Lifts where it went down, even if the mouse has moved since.
    InputEvent up = InputEvent::Pointer(InputEvent::Type::PointerUp, kSpaceFingerId, true, PointerButton::Left, spaceFingerPosition);
    PointerUp(up, false);
  }
}

// ---- polled state ----

bool EventSystem::GetMouseButton(int button) const { return button >= 0 && button < 3 && buttonsHeld[button]; }
// The range check comes first, so an unknown button reads as false instead of reaching outside the
// array.
bool EventSystem::GetMouseButtonDown(int button) const { return button >= 0 && button < 3 && buttonsDown[button]; }
bool EventSystem::GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && buttonsUp[button]; }

Touch EventSystem::GetTouch(int index) const {
  // The index is a place in the current list, not a finger id, and can shift when another touch is
  // removed. Out of range gives a default Touch.
  if (index < 0 || index >= touchCount()) return {};
  auto it = touches.begin();
  std::advance(it, index);
  return it->second;
}

}  // namespace Gs
