/*
 * Turns pointer events and interactability into a visual state, and clicks into listener calls.
 * The pointer handlers only set flags and then call Update, which also runs on its own, derives
 * the state afresh through Evaluate and starts a tint fade when it differs from the stored one.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Gs {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (Transform* t = transform(); t; t = t->parent()) {
    bool stop = false;
    // All groups on one object are checked before the walk stops, so `ignoreParentGroups` shields
    // from groups further up but not from a blocking neighbour on the same object.
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return true;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // Old pointer flags are dropped, since the matching up or exit event may not arrive while
  // disabled.
  isPointerDown = isPointerInside = hasSelection = false;
  state = Evaluate();
  ApplyState(true);
}

void Selectable::OnDisable() {
  isPointerDown = isPointerInside = hasSelection = false;
  state = SelectionState::Normal;
  ApplyState(true);
}

void Selectable::Update() {
  // A canvas group or `interactable` may change at any time; follow it.
  SelectionState now = Evaluate();
  // Fading only on a change matters: otherwise every call would start the fade again.
  if (now != state) {
    state = now;
    ApplyState(false);
  }
}

Selectable::SelectionState Selectable::Evaluate() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // Dragging out while pressed gives Normal, and coming back with the button still held gives
  // Pressed again.
  if (isPointerDown && isPointerInside) return SelectionState::Pressed;
  if (isPointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyState(bool instant) {
  Graphic* g = targetGraphic.Get();
  if (transition != Transition::ColorTint || !g) return;
  Color tint = colors.normalColor;
  switch (state) {
    case SelectionState::Normal:
      tint = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      tint = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = colors.pressedColor;
      break;
    case SelectionState::Selected:
      tint = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      tint = colors.disabledColor;
      break;
  }
  Color scaled{tint.r * colors.colorMultiplier, tint.g * colors.colorMultiplier, tint.b * colors.colorMultiplier,
               tint.a * colors.colorMultiplier};
  g->CrossFadeColor(scaled, instant ? 0 : colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (IsInteractable()) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  }
  // Set even when not interactable, so a control that is enabled during the press shows as
  // pressed.
  isPointerDown = true;
  Update();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  isPointerDown = false;
  Update();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside = true;
  Update();
}

void Selectable::OnPointerExit(PointerEventData&) {
  isPointerInside = false;
  Update();
}

void Selectable::OnSelect(BaseEventData&) { hasSelection = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection = false; }

// ---- ButtonClickedEvent ----

int ButtonClickedEvent::AddListener(std::function<void()> listener) {
  // Ids are not reused, even after RemoveAllListeners, so an old id cannot remove a newer
  // listener.
  int id = nextId++;
  listeners.emplace_back(id, std::move(listener));
  return id;
}

void ButtonClickedEvent::RemoveListener(int id) {
  std::erase_if(listeners, [id](const auto& l) { return l.first == id; });
}

void ButtonClickedEvent::Invoke() {
  // The loop runs over a copy, because a listener that changes the list would invalidate its
  // iterators. A listener removed during the run is still called this once.
  auto snapshot = listeners;
  for (auto& [id, fn] : snapshot) {
    if (fn) fn();
  }
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace Gs
