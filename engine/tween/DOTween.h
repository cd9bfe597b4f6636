// DOTween: the tweening library's entry points on the current engine: generic
// value tweens, sequences, and control by target or id. Shortcut tweens of
// engine components are in TweenShortcuts.h.
//
// Defaults: tweens ease OutQuad, sequences Linear; overshoot 1.70158; loop
// type Restart; auto-play and auto-kill on; safe mode on (a tween whose
// target was destroyed dies silently). A tween reads its start value at its
// first tick, not at creation, so changes made before that tick count.
// Main thread only.
#pragma once
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace Gs {

class Object;

class DOTween {
 public:
  // Tweens whatever the getter reads and the setter writes to `endValue` over
  // `duration` seconds. Without SetTarget there is no safe-mode check, so the
  // functions must stay valid for the tween's life.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                  float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                  float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);

  // A new, empty sequence. One still empty, without callbacks, at its first tick is dropped.
  static Gs::Sequence Sequence();

  // Kills the top-level tweens whose target is exactly `target`; returns how many.
  static int Kill(const Object* target, bool complete = false);
  static int KillById(const std::string& id, bool complete = false);
  static int KillAll(bool complete = false);
  // Completes, pauses or plays the top-level tweens of `target`; returns how many changed.
  static int Complete(const Object* target);
  static int Pause(const Object* target);
  static int Play(const Object* target);
  static bool IsTweening(const Object* target, bool alsoCheckIfIsPlaying = false);
  // Live top-level tweens and sequences.
  static int TotalActiveTweens();
};

}  // namespace Gs
