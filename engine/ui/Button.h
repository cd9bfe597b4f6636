// Selectable and Button: UI controls that tint their target graphic by
// state and, for a button, run onClick on a click.
//
// States: disabled when not interactable (itself or through a canvas group
// with interactable = false above it); pressed while the primary pointer is
// down on it and inside; highlighted while a pointer is inside; normal
// otherwise. Default tints in grey levels of 255: normal 255, highlighted
// 245, pressed 200, disabled 200 at alpha 128, each faded in over 0.1 s of
// unscaled time.
//
// A button acts on click only (never on down), for the primary button, and
// only while active and interactable; a non-interactable button still
// catches the tap and then does nothing. Main thread only.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/EventInterfaces.h"
#include "engine/math/Color.h"

namespace Gs {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::FromBytes(255, 255, 255, 255);
  Color highlightedColor = Color::FromBytes(245, 245, 245, 255);
  Color pressedColor = Color::FromBytes(200, 200, 200, 255);
  Color selectedColor = Color::FromBytes(245, 245, 245, 255);
  Color disabledColor = Color::FromBytes(200, 200, 200, 128);
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic tinted by state; the object's own graphic when none is set.
  Ref<Graphic> targetGraphic;

  // Interactable itself and not switched off by a canvas group above it.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const { return state; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  SelectionState Evaluate() const;
  void ApplyState(bool instant);

  SelectionState state = SelectionState::Normal;
  bool isPointerInside = false;
  bool isPointerDown = false;
  bool hasSelection = false;
};

// The listeners of a click, called in the order they were added.
class ButtonClickedEvent {
 public:
  // Returns an id for RemoveListener.
  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners.clear(); }
  int listenerCount() const { return static_cast<int>(listeners.size()); }
  // Listeners added or removed while it runs take effect from the next call.
  void Invoke();

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners;
  int nextId = 1;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  ButtonClickedEvent onClick;
  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace Gs
