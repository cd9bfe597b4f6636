/*
 * Turns an object's pointer and selection events into stored callbacks, and shrinks the button
 * while it is pressed. RigisterButtonEvent finds or adds the listener, stores one callback and
 * sets the animation's target and resting scale. The pointer handlers then record the last down,
 * up or exit in _btTpye, which decides whether an exit starts a release and whether Update counts
 * toward restoring the scale. Every animation step works from curSc, so a wrong resting scale
 * shows in all of them.
 */
#include "helper/input/EventTriggerListener.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenShortcuts.h"
#include "helper/audio/AudioHelper.h"

namespace VoGameFrameworkHelper {

namespace {
// Closer to zero than 0.00001: "no resting scale given".
constexpr float kZeroScaleSqr = 1e-10f;
}  // namespace

// ---- registration ----

EventTriggerListener* EventTriggerListener::Get(Gs::GameObject* go) {
  if (!go || !go->IsAlive()) return nullptr;
  if (auto* listener = go->GetComponent<EventTriggerListener>()) return listener;
  return go->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::RigisterButtonEvent(Gs::GameObject* bt, eventFunc delHandle, int ifHaveBtAnimTmp,
                                               bool ifPlayClickClip, Gs::Vector3 btSc, EventTriggerType type) {
  if (!bt || !bt->IsAlive()) return;
  EventTriggerListener* listener = Get(bt);
  switch (type) {
    case EventTriggerType::OnClick:
      listener->onClick = std::move(delHandle);
      break;
    case EventTriggerType::OnDown:
      listener->onDown = std::move(delHandle);
      break;
    case EventTriggerType::OnEnter:
      listener->onEnter = std::move(delHandle);
      break;
    case EventTriggerType::OnExit:
      listener->onExit = std::move(delHandle);
      break;
    case EventTriggerType::OnUp:
      listener->onUp = std::move(delHandle);
      break;
    case EventTriggerType::OnSelect:
      listener->onSelect = std::move(delHandle);
      break;
    case EventTriggerType::OnUpdateSelect:
      listener->onUpdateSelect = std::move(delHandle);
      break;
    case EventTriggerType::OnNormal:
      break;
  }
  // Runs for every kind, so the last registration sets the animation, sound and resting scale for
  // the whole listener, not just for its own callback.
  listener->SetBtObj(bt, ifHaveBtAnimTmp, ifPlayClickClip, btSc);
}

void EventTriggerListener::SetBtObj(Gs::GameObject* obj, int ifHaveBtAnimTmp, bool ifPlayClickClipTmp,
                                    Gs::Vector3 btSctmp) {
  btObj = obj;
  ifHaveBtAnim = ifHaveBtAnimTmp;
  ifPlayClickClip = ifPlayClickClipTmp;
  float sqr = btSctmp.x * btSctmp.x + btSctmp.y * btSctmp.y + btSctmp.z * btSctmp.z;
  if (sqr < kZeroScaleSqr && obj) {
    // Takes the scale as it is at this moment; registering while the button is shrunk would make
    // the shrunk size the resting one.
    curSc = obj->transform()->localScale;
  } else {
    curSc = btSctmp;
  }
}

// ---- events ----

void EventTriggerListener::Call(const eventFunc& fn) {
  // A copy: the callback may register a new one of its own kind while it runs.
  eventFunc call = fn;
  if (call) call(gameObject());
}

void EventTriggerListener::OnPointerClick(Gs::PointerEventData&) {
  // Without a click callback there is no click sound either.
  if (!onClick) return;
  if (ifPlayClickClip) AudioHelper::Instance()->NormalBtClickClip();
  Call(onClick);
}

void EventTriggerListener::OnPointerDown(Gs::PointerEventData&) {
  _btTpye = EventTriggerType::OnDown;
  PressAnim();
  Call(onDown);
}

void EventTriggerListener::OnPointerEnter(Gs::PointerEventData&) { Call(onEnter); }

void EventTriggerListener::OnPointerExit(Gs::PointerEventData&) {
  // After an up the button is already on its way back; a touch exits on every release.
  if (_btTpye != EventTriggerType::OnUp) ReleaseAnim();
  // Entering this state is what lets Update count. OnPointerEnter leaves it alone, so the count
  // goes on if the pointer comes back without pressing.
  _btTpye = EventTriggerType::OnExit;
  Call(onExit);
}

void EventTriggerListener::OnPointerUp(Gs::PointerEventData&) {
  // The callback runs before the state changes and the release starts, so it still sees the
  // earlier btType, and a resting scale it sets is the one the release returns to.
  Call(onUp);
  _btTpye = EventTriggerType::OnUp;
  ReleaseAnim();
}

void EventTriggerListener::OnCancel(Gs::BaseEventData&) {
  RestoreScale();
  Call(onCancel);
}

void EventTriggerListener::OnSelect(Gs::BaseEventData&) { Call(onSelect); }

void EventTriggerListener::OnUpdateSelected(Gs::BaseEventData&) { Call(onUpdateSelect); }

void EventTriggerListener::Update() {
  if (_btTpye != EventTriggerType::OnExit || ifHaveBtAnim == 0) return;
  _resetTime += Gs::Time::deltaTime();
  if (_resetTime > kExitResetSeconds) {
    _resetTime = 0;
    _btTpye = EventTriggerType::OnNormal;
    RestoreScale();
  }
}

// ---- the press animation ----

void EventTriggerListener::PressAnim() {
  if (ifHaveBtAnim == 0) return;
  Gs::GameObject* obj = btObj.Get();
  if (!obj) return;
  Gs::Transform* t = obj->transform();
  // A tween left running would keep writing the same scale as the new one.
  Gs::DOTween::Kill(t, false);
  t->localScale = curSc;
  Gs::Vector3 shrink{kPressShrink, kPressShrink, kPressShrink};
  // The shrink is a fixed amount, not a share: a resting scale of 1 goes to 0.95, and 2 goes to
  // 1.95.
  Gs::DOScale(t, curSc - shrink, kPressSeconds);
  // Drops time counted from an earlier exit, so the next one gets its full half second.
  _resetTime = 0;
}

void EventTriggerListener::ReleaseAnim() {
  if (ifHaveBtAnim == 0) return;
  Gs::GameObject* obj = btObj.Get();
  if (!obj) return;
  Gs::Transform* t = obj->transform();
  Gs::DOTween::Kill(t, false);
  Gs::Ref<Gs::Transform> target = t;
  Gs::Vector3 rest = curSc;
  // The completion captures the transform reference and the scale instead of this, so it does not
  // depend on the listener still existing, and it does nothing once the transform is gone.
  Gs::DOScale(t, rest, kReleaseSeconds)->OnComplete([target, rest] {
    if (Gs::Transform* tr = target.Get()) tr->localScale = rest;
  });
}

void EventTriggerListener::RestoreScale() {
  if (ifHaveBtAnim == 0) return;
  if (Gs::GameObject* obj = btObj.Get()) obj->transform()->localScale = curSc;
}

}  // namespace VoGameFrameworkHelper
