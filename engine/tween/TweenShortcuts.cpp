/*
 * Animates single properties of a component through getter and setter pairs. A shortcut checks its
 * target and passes lambdas that capture the raw pointer to Shortcut, or to Rotation for Euler
 * angles; these build a core for the current manager and launch it. The launch target must be the
 * captured component, because the manager's step tests the target for destruction before ticking,
 * and the lambdas test nothing themselves.
 */
#include "engine/tween/TweenShortcuts.h"

#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/tween/TweenCore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Gs {

namespace {

bool CheckTarget(const Object* target, const char* shortcut) {
  if (target) return true;
  Debug::LogError(std::string(shortcut) + ": the target is null");
  return false;
}

// Callers name T explicitly, since it cannot be deduced from a lambda passed as a std::function.
// Without a current manager the handle is empty and, unlike for a null target, nothing is logged.
template <class T>
Tween Shortcut(const Object* target, std::function<T()> getter, std::function<void(T)> setter, T endValue,
               float duration, bool snapping) {
  TweenManager* manager = Detail::CurrentTweenManager();
  if (!manager) return {};
  auto core =
      std::make_shared<Detail::ValueTweener<T>>(manager, std::move(getter), std::move(setter), endValue, duration);
  core->snapping = snapping;
  return Detail::Launch(core, target);
}

// Euler-angle tween with the rotation modes' rule for the change.
class RotationTweener final : public Detail::ValueTweener<Vector3> {
 public:
  RotationTweener(TweenManager* owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                  float seconds, RotateMode rotateMode)
      : ValueTweener(owner, std::move(get), std::move(set), end, seconds), mode(rotateMode) {}

 protected:
  // From 0 to 360, FastBeyond360 gives a change of 360 and Fast gives 0. Fast treats each axis by
  // itself, so it shortens three angles, not the combined rotation.
  Vector3 ComputeChange() const override {
    if (mode == RotateMode::FastBeyond360) return endValue - startValue;
    return {Shortest(startValue.x, endValue.x), Shortest(startValue.y, endValue.y), Shortest(startValue.z, endValue.z)};
  }
  // The end has to be where the change leads. In Fast mode that can be whole turns away from
  // endValue: 350 to 10 ends at 370.
  Vector3 EndPoint() const override { return startValue + changeValue; }

 private:
  // The start is read back in [0, 360); the end keeps its sign modulo 360.
  static float Shortest(float start, float end) {
    // Start 350, end 10: 10 - 350 = -340, which is beyond 180, so adding 360 gives 20. Start 300,
    // end -90: -390 becomes -30 and the tween ends at 270, the same angle as -90. A change of
    // exactly 180 in either direction stays as it is.
    float change = std::fmod(end, 360.0f) - start;
    if (std::fabs(change) > 180) change = change > 0 ? change - 360 : change + 360;
    return change;
  }

  RotateMode mode;
};

Tween Rotation(Transform* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
               Vector3 endValue, float duration, RotateMode mode) {
  TweenManager* manager = Detail::CurrentTweenManager();
  if (!manager) return {};
  auto core = std::make_shared<RotationTweener>(manager, std::move(getter), std::move(setter), endValue, duration, mode);
  return Detail::Launch(core, target);
}

}  // namespace

Tween DOAnchorPos(Transform* target, Vector2 endValue, float duration, bool snapping) {
  if (!CheckTarget(target, "DOAnchorPos")) return {};
  return Shortcut<Vector2>(
      target, [target] { return target->anchoredPosition; }, [target](Vector2 v) { target->anchoredPosition = v; },
      endValue, duration, snapping);
}

Tween DOAnchorPosX(Transform* target, float endValue, float duration, bool snapping) {
  if (!CheckTarget(target, "DOAnchorPosX")) return {};
  return Shortcut<float>(
      target, [target] { return target->anchoredPosition.x; }, [target](float x) { target->anchoredPosition.x = x; },
      endValue, duration, snapping);
}

Tween DOAnchorPosY(Transform* target, float endValue, float duration, bool snapping) {
  if (!CheckTarget(target, "DOAnchorPosY")) return {};
  return Shortcut<float>(
      target, [target] { return target->anchoredPosition.y; }, [target](float y) { target->anchoredPosition.y = y; },
      endValue, duration, snapping);
}

Tween DOSizeDelta(Transform* target, Vector2 endValue, float duration, bool snapping) {
  if (!CheckTarget(target, "DOSizeDelta")) return {};
  return Shortcut<Vector2>(
      target, [target] { return target->sizeDelta; }, [target](Vector2 v) { target->sizeDelta = v; }, endValue,
      duration, snapping);
}

Tween DOScale(Transform* target, float endValue, float duration) {
  // The null check is left to the Vector3 overload, which logs under the same name.
  return DOScale(target, Vector3(endValue, endValue, endValue), duration);
}

// Snapping is fixed to false here, as for alpha and colour: rounding to whole numbers would turn a
// scale from 0 to 1 into a jump.
Tween DOScale(Transform* target, Vector3 endValue, float duration) {
  if (!CheckTarget(target, "DOScale")) return {};
  return Shortcut<Vector3>(
      target, [target] { return target->localScale; }, [target](Vector3 v) { target->localScale = v; }, endValue,
      duration, false);
}

Tween DOLocalMove(Transform* target, Vector3 endValue, float duration, bool snapping) {
  if (!CheckTarget(target, "DOLocalMove")) return {};
  return Shortcut<Vector3>(
      target, [target] { return target->localPosition(); }, [target](Vector3 v) { target->SetLocalPosition(v); },
      endValue, duration, snapping);
}

// Getter and setter must use the same space; mixing this pair with the local one would make the
// object jump on the first write.
Tween DOMove(Transform* target, Vector3 endValue, float duration, bool snapping) {
  if (!CheckTarget(target, "DOMove")) return {};
  return Shortcut<Vector3>(
      target, [target] { return target->position(); }, [target](Vector3 v) { target->SetPosition(v); }, endValue,
      duration, snapping);
}

Tween DOLocalRotate(Transform* target, Vector3 endValue, float duration, RotateMode mode) {
  if (!CheckTarget(target, "DOLocalRotate")) return {};
  return Rotation(
      target, [target] { return target->localEulerAngles(); },
      [target](Vector3 e) { target->SetLocalEulerAngles(e); }, endValue, duration, mode);
}

// The angles are interpolated first and turned into a quaternion only on writing, so a
// FastBeyond360 tween from 0 to 720 really passes through two turns, although 370 and 10 give the
// same orientation.
Tween DORotate(Transform* target, Vector3 endValue, float duration, RotateMode mode) {
  if (!CheckTarget(target, "DORotate")) return {};
  return Rotation(
      target, [target] { return target->eulerAngles(); },
      [target](Vector3 e) { target->SetRotation(Quaternion::Euler(e)); }, endValue, duration, mode);
}

Tween DOFade(CanvasGroup* target, float endValue, float duration) {
  if (!CheckTarget(target, "DOFade")) return {};
  return Shortcut<float>(
      target, [target] { return target->alpha; }, [target](float a) { target->alpha = a; }, endValue, duration,
      false);
}

Tween DOFade(Graphic* target, float endValue, float duration) {
  if (!CheckTarget(target, "DOFade")) return {};
  return Shortcut<float>(
      target, [target] { return target->color.a; }, [target](float a) { target->color.a = a; }, endValue, duration,
      false);
}

// All four channels are written, so a DOFade running on the same graphic competes for alpha; the
// one created later ticks later, and its value stays.
Tween DOColor(Graphic* target, Color endValue, float duration) {
  if (!CheckTarget(target, "DOColor")) return {};
  return Shortcut<Color>(
      target, [target] { return target->color; }, [target](Color c) { target->color = c; }, endValue, duration,
      false);
}

}  // namespace Gs
