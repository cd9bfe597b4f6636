// Tween and Sequence: handles to the tweens the engine's tween manager runs.
//
// A handle is weak. The manager owns every tween; once a tween has died
// (completed and auto-killed, or killed) its handles read as inactive and
// every call on them does nothing, so a caller may keep a handle as long as
// it likes. Handles are cheap to copy; keep them by value.
//
// Setters return the handle, so calls chain with `.` or `->`:
//   DOAnchorPosX(rect, 100, 1)->SetEase(Ease::Linear)->SetLoops(-1)->OnComplete(done);
// A handle's constness is the handle's, not the tween's: every call is const.
//
// Settings that shape the timeline (loops, delay) are locked once the tween
// has had its first tick or has been put into a sequence; the ease and the
// callbacks can change at any time. Tweens inside a sequence belong to it:
// Kill, Complete, Pause and Play on them do nothing.
// Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/tween/Ease.h"

namespace Gs {

class AnimationCurve;
class Object;
class Sequence;

namespace Detail {
class TweenCore;
struct HandleAccess;
}  // namespace Detail

enum class LoopType {
  Restart,      // each cycle jumps back to the start
  Yoyo,         // every other cycle plays backwards
  Incremental,  // each cycle continues from the previous end
};

using TweenCallback = std::function<void()>;

template <class Self>
class TweenHandle {
 public:
  const Self* operator->() const { return static_cast<const Self*>(this); }
  // True while the handle refers to a live tween.
  explicit operator bool() const { return IsActive(); }
  // Two handles are equal when they refer to the same tween (dead or alive).
  template <class Other>
  bool operator==(const TweenHandle<Other>& other) const {
    return !core.owner_before(other.core) && !other.core.owner_before(core);
  }

  // ---- settings ----
  const Self& SetEase(Ease ease) const;
  // `overshoot` is the back eases' overshoot and the elastic eases' amplitude.
  const Self& SetEase(Ease ease, float overshoot) const;
  const Self& SetEase(Ease ease, float amplitude, float period) const;
  // Eases by curve.Evaluate(t * time of the last key), unclamped (the curve is copied).
  const Self& SetEase(const AnimationCurve& curve) const;
  // -1 loops for ever; 0 means 1. Ignored after the first tick.
  const Self& SetLoops(int loops, LoopType loopType = LoopType::Restart) const;
  // Ignored after the first tick; inside a sequence the delay moves the tween's place.
  const Self& SetDelay(float seconds) const;
  const Self& SetId(std::string id) const;
  // The object that kill-by-target matches; once it is destroyed the tween dies
  // silently at its next tick (OnKill fires, OnComplete does not).
  const Self& SetTarget(const Object* target) const;
  const Self& SetAutoKill(bool autoKill = true) const;
  // True: advance by unscaled time, unaffected by the time scale.
  const Self& SetUpdate(bool isIndependentUpdate) const;
  // The end value counts from the start value read at the first tick (value tweens only).
  const Self& SetRelative(bool relative = true) const;

  // ---- callbacks (each replaces the previous one) ----
  const Self& OnStart(TweenCallback callback) const;         // at the first tick, before the first value
  const Self& OnUpdate(TweenCallback callback) const;        // after every advance
  const Self& OnStepComplete(TweenCallback callback) const;  // at the end of every cycle
  const Self& OnComplete(TweenCallback callback) const;      // at the end of the last cycle
  const Self& OnKill(TweenCallback callback) const;          // when the tween dies, however it dies

  // ---- control ----
  const Self& Pause() const;
  const Self& Play() const;
  // false: freeze where it is; true: complete first (unless it loops for ever).
  // During the tween step the tween stops at once and dies at the end of the step.
  void Kill(bool complete = false) const;
  // Jumps to the end and fires OnComplete; does nothing to an endless loop.
  void Complete() const;

  // ---- state ----
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  // Seconds played, over all loops or within the current one.
  float Elapsed(bool includeLoops = true) const;
  // Seconds of one cycle, or of all loops (infinite for -1).
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  int Loops() const;
  std::string Id() const;

 protected:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<Detail::TweenCore> c) : core(std::move(c)) {}
  std::weak_ptr<Detail::TweenCore> core;

 private:
  template <class Other>
  friend class TweenHandle;
  friend struct Detail::HandleAccess;
};

// A single tween, or a sequence seen as a tween (to nest it or keep it generically).
class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;
  Tween(const Sequence& sequence);  // NOLINT: a sequence is a tween

 private:
  friend struct Detail::HandleAccess;
  explicit Tween(std::weak_ptr<Detail::TweenCore> c) : TweenHandle(std::move(c)) {}
};

// A timeline of tweens, intervals and callbacks. It keeps a running duration D
// and a last insertion time L:
//   Append(t)            at D + t's delay; L = that place
//   Join(t)              at L + t's delay; L = that place
//   Insert(p, t)         at p + t's delay; L = that place
//   AppendInterval(x)    L = D, then D += x
//   AppendCallback(cb)   at D; L = D
//   InsertCallback(p,cb) at p; L = p
// and D grows to the end of whatever is placed (position + duration x loops).
// Content can only be added before the sequence's first tick. Nested tweens
// keep their own ease, are never auto-killed, and endless loops inside a
// sequence count as one cycle. The sequence's own ease defaults to Linear.
class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;

  const Sequence& Append(const Tween& tween) const;
  const Sequence& Join(const Tween& tween) const;
  const Sequence& Insert(float atPosition, const Tween& tween) const;
  // Places the tween at 0 and moves everything else later by its delay plus length.
  const Sequence& Prepend(const Tween& tween) const;
  const Sequence& AppendInterval(float interval) const;
  // Moves everything later by `interval`.
  const Sequence& PrependInterval(float interval) const;
  const Sequence& AppendCallback(TweenCallback callback) const;
  const Sequence& InsertCallback(float atPosition, TweenCallback callback) const;
  const Sequence& PrependCallback(TweenCallback callback) const;

 private:
  friend struct Detail::HandleAccess;
  friend class Tween;
  explicit Sequence(std::weak_ptr<Detail::TweenCore> c) : TweenHandle(std::move(c)) {}
};

}  // namespace Gs
