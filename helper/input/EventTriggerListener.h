// EventTriggerListener: how every button of the game is wired. It sits on
// the button's object, receives that object's pointer and selection events,
// hands each kind to its own callback, shrinks the button a little while it
// is held (the press animation) and plays the standard click sound before
// the click callback.
//
// Wiring a button:
//   EventTriggerListener::RigisterButtonEvent(button, [this](Gs::GameObject*) { OnPlay(); }, 1);
// One listener per object carries every kind; registering a kind again
// replaces its callback.
//
// Press animation (only with ifHaveBtAnim == 1; it acts on btObj's local
// scale): down kills btObj's transform tweens, snaps to the resting scale
// curSc and tweens to curSc - 0.05 on each axis over 0.1 s; up, and an exit
// that does not follow an up, kill them and tween back to curSc over 0.05 s;
// a cancel restores curSc at once, and so does the end of half a second
// spent in the exit state (a finger that slid off the button).
//
// It listens to down, up, click, enter, exit, cancel, select and
// update-selected only: no drag or scroll handler, so a button inside a
// scroll view lets the drag through to the list.
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"
#include "engine/math/Vector.h"

namespace Gs {
class GameObject;
}

namespace VoGameFrameworkHelper {

enum class EventTriggerType : uint8_t {
  OnNormal = 0,
  OnClick = 1,
  OnDown = 2,
  OnEnter = 3,
  OnExit = 4,
  OnUp = 5,
  OnSelect = 6,
  OnUpdateSelect = 7,
};

// Gets the object the event happened on (the listener's own object).
using eventFunc = std::function<void(Gs::GameObject*)>;

class EventTriggerListener : public Gs::Component,
                             public Gs::IPointerDownHandler,
                             public Gs::IPointerUpHandler,
                             public Gs::IPointerClickHandler,
                             public Gs::IPointerEnterHandler,
                             public Gs::IPointerExitHandler,
                             public Gs::ISelectHandler,
                             public Gs::IUpdateSelectedHandler,
                             public Gs::ICancelHandler {
 public:
  // Seconds in the exit state after which the resting scale comes back.
  static constexpr float kExitResetSeconds = 0.5f;
  static constexpr float kPressShrink = 0.05f;
  static constexpr float kPressSeconds = 0.1f;
  static constexpr float kReleaseSeconds = 0.05f;

  eventFunc onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect, onCancel;

  Gs::Ref<Gs::GameObject> btObj;  // whose scale the press animation changes
  int ifHaveBtAnim = 0;           // 1: press animation on
  bool ifPlayClickClip = true;    // the click sound before onClick
  Gs::Vector3 curSc{1, 1, 1};     // the resting local scale

  // The listener on `go`, added when there is none; none for no object.
  static EventTriggerListener* Get(Gs::GameObject* go);
  // Stores `delHandle` as the callback `type` names (OnNormal stores nothing;
  // onCancel is not reachable this way), then SetBtObj(bt, ...). No object: nothing.
  static void RigisterButtonEvent(Gs::GameObject* bt, eventFunc delHandle, int ifHaveBtAnimTmp = 1,
                                  bool ifPlayClickClip = true, Gs::Vector3 btSc = {0, 0, 0},
                                  EventTriggerType type = EventTriggerType::OnClick);

  // A zero `btSctmp` (squared length below 1e-10) means: obj's current local scale.
  void SetBtObj(Gs::GameObject* obj, int ifHaveBtAnimTmp = 0, bool ifPlayClickClipTmp = true,
                Gs::Vector3 btSctmp = {0, 0, 0});
  void SetBtClickClip(bool play) { ifPlayClickClip = play; }

  // The kind of the last pointer event that matters to the animation.
  EventTriggerType btType() const { return _btTpye; }
  float resetTime() const { return _resetTime; }

  void OnPointerClick(Gs::PointerEventData& eventData) override;
  void OnPointerDown(Gs::PointerEventData& eventData) override;
  void OnPointerEnter(Gs::PointerEventData& eventData) override;
  void OnPointerExit(Gs::PointerEventData& eventData) override;
  void OnPointerUp(Gs::PointerEventData& eventData) override;
  void OnCancel(Gs::BaseEventData& eventData) override;
  void OnSelect(Gs::BaseEventData& eventData) override;
  void OnUpdateSelected(Gs::BaseEventData& eventData) override;

 protected:
  void Update() override;

 private:
  void PressAnim();
  void ReleaseAnim();
  void RestoreScale();
  void Call(const eventFunc& fn);

  EventTriggerType _btTpye = EventTriggerType::OnNormal;
  float _resetTime = 0;
};

}  // namespace VoGameFrameworkHelper
