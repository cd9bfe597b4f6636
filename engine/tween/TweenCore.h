// TweenCore: the engine-side state of one tween or sequence, and the value
// tweens and sequences built on it. Internal to the tweening library: game
// code uses the handles of Tween.h, DOTween.h and TweenShortcuts.h.
//
// Ownership: the tween manager owns top-level tweens, a sequence owns the
// tweens nested in it, handles only watch (weak). A core is freed when its
// owner drops it, never while one of its callbacks runs.
//
// Time model. One cycle lasts `duration`; `completedLoops` counts finished
// cycles and `position` is the place in the current one. A position equal to
// the duration with completedLoops > 0 means "at the end of the cycle just
// finished": that is how an exact cycle boundary shows the end value, and the
// next advance starts the next cycle from 0.
// Main thread only.
#pragma once
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace Gs {

class TweenManager;

namespace Detail {

enum class UpdateMode {
  Update,  // a frame's advance: every callback fires
  Goto,    // a jump to the end (Complete): OnUpdate and OnComplete only, sequence callbacks skipped
  Silent,  // a rewind: nothing fires
};

class TweenCore {
 public:
  TweenCore(TweenManager* owner, bool sequence);
  virtual ~TweenCore();
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // ---- settings ----
  TweenManager* manager;
  TweenCore* parent = nullptr;  // the sequence this tween is nested in
  const bool isSequence;
  float duration = 0;
  float delay = 0;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float overshoot = DefaultEaseOvershoot;
  float period = 0;
  bool useCurve = false;
  AnimationCurve curve;
  float curveTimeScale = 0;  // the time of the curve's last key
  bool autoKill = true;
  bool independentUpdate = false;
  bool relative = false;
  const void* targetKey = nullptr;  // identity for kill-by-target
  std::shared_ptr<LifeToken> targetLife;
  std::string id;
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;

  // ---- state ----
  bool alive = true;
  bool playing = true;
  bool started = false;   // start values read
  bool complete = false;
  bool failed = false;    // cannot run: destroyed target, empty sequence, throwing getter or setter
  bool locked = false;    // loops and delay frozen (first tick, or nested)
  bool delayDone = false;
  float elapsedDelay = 0;
  int completedLoops = 0;
  float position = 0;
  unsigned moveSerial = 0;  // bumped by every move, so a move interrupted by a callback stops

  bool TargetDestroyed() const { return targetLife && !targetLife->alive; }
  bool Finite() const { return loops >= 0; }
  float FullDuration() const;
  float FullPosition() const;
  int CurrentCycle() const;
  float EaseAt(float t) const;
  bool AnyCallbackSet() const;

  // A top-level frame advance by dt (> 0): the delay first, then the timeline.
  void Tick(float dt);
  // Jumps to the end of the last cycle (Goto mode). False for an endless loop
  // or when the tween cannot run.
  bool CompleteNow();
  // A parent's playhead moved: go to `local` seconds from this tween's start
  // (over all its loops); `toEnd` forces the exact end.
  void GotoNested(float local, bool toEnd, UpdateMode mode);
  // Back to the start without callbacks (the parent began a new cycle).
  void Rewind();
  // Stops this tween (and what it owns) for good; OnKill comes later.
  virtual void MarkDead() { alive = false; }
  // Runs OnKill (and those of nested tweens).
  virtual void FireKill();
  // Runs a callback, logging what it throws. Returns whether the current move
  // may go on (the tween is alive and no callback moved it meanwhile).
  bool Fire(TweenCallback& callback, unsigned serial);

 protected:
  // Reads start values at the first advance. False: the tween cannot run.
  virtual bool Startup() = 0;
  // Shows the state at `pos` of cycle `cycle`. `final` is false for cycle ends
  // that a long frame passes on its way. False: the tween cannot run.
  virtual bool Apply(int cycle, float pos, bool final, UpdateMode mode) = 0;
  // A new cycle begins.
  virtual void BeginCycle(int cycle) { (void)cycle; }
  // Writes the start state silently.
  virtual void RewindContent() = 0;
  bool Valid(unsigned serial) const { return alive && moveSerial == serial; }
  void MoveTo(int toLoops, float toPos, UpdateMode mode);
  void MoveBack(int toLoops, float toPos, UpdateMode mode);
};

// ---- value arithmetic of the tweened types ----

namespace TweenMath {
inline float Sub(float a, float b) { return a - b; }
inline Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
inline Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float Add(float a, float b) { return a + b; }
inline Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
// start + change * share
inline float Offset(float s, float c, float k) { return s + c * k; }
inline Vector2 Offset(Vector2 s, Vector2 c, float k) { return s + c * k; }
inline Vector3 Offset(Vector3 s, Vector3 c, float k) { return s + c * k; }
inline Color Offset(Color s, Color c, float k) { return {s.r + c.r * k, s.g + c.g * k, s.b + c.b * k, s.a + c.a * k}; }
// Rounds half to even, like the engine's rounding.
inline float Snap(float v) { return std::nearbyint(v); }
inline Vector2 Snap(Vector2 v) { return {Snap(v.x), Snap(v.y)}; }
inline Vector3 Snap(Vector3 v) { return {Snap(v.x), Snap(v.y), Snap(v.z)}; }
inline Color Snap(Color v) { return {Snap(v.r), Snap(v.g), Snap(v.b), Snap(v.a)}; }
}  // namespace TweenMath

// A tween of one value through a getter and a setter.
template <class T>
class ValueTweener : public TweenCore {
 public:
  ValueTweener(TweenManager* owner, std::function<T()> get, std::function<void(T)> set, T end, float seconds)
      : TweenCore(owner, false), getter(std::move(get)), setter(std::move(set)), endValue(end) {
    duration = seconds > 0 ? seconds : 0;
  }

  std::function<T()> getter;
  std::function<void(T)> setter;
  T startValue{};
  T endValue{};
  T changeValue{};
  bool snapping = false;

 protected:
  bool Startup() override {
    if (TargetDestroyed() || !getter || !setter) return false;
    try {
      startValue = getter();
    } catch (const std::exception& e) {
      Debug::LogException(e);
      return false;
    }
    if (relative) endValue = TweenMath::Add(startValue, endValue);
    changeValue = ComputeChange();
    return true;
  }

  // The change from the start value; rotations override it for the shortest path.
  virtual T ComputeChange() const { return TweenMath::Sub(endValue, startValue); }
  // The value written at the very end of a Restart cycle.
  virtual T EndPoint() const { return endValue; }

  bool Apply(int cycle, float pos, bool final, UpdateMode) override {
    if (!final) return true;
    if (TargetDestroyed()) return false;
    float t = duration > 0 ? pos / duration : 1.0f;
    if (loopType == LoopType::Yoyo && cycle % 2 == 1) t = 1 - t;
    const float share = EaseAt(t);
    T value;
    if (loopType == LoopType::Incremental) {
      value = TweenMath::Offset(startValue, changeValue, share + static_cast<float>(cycle));
    } else if (share == 1.0f) {
      value = EndPoint();  // exact, whatever the rounding of start + change
    } else {
      value = TweenMath::Offset(startValue, changeValue, share);
    }
    if (snapping) value = TweenMath::Snap(value);
    try {
      setter(value);
    } catch (const std::exception& e) {
      Debug::LogException(e);
      return false;
    }
    return true;
  }

  void RewindContent() override {
    if (!Apply(0, 0, true, UpdateMode::Silent)) failed = true;
  }
};

// A timeline of nested tweens and callbacks.
class SequenceCore final : public TweenCore {
 public:
  struct Item {
    float start = 0;
    float end = 0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    TweenCallback callback;
  };

  explicit SequenceCore(TweenManager* owner);

  // Whether content may still be added; logs why not.
  bool CanEdit() const;
  // Whether `tween` may be added now; logs why not.
  bool CanAdd(const std::shared_ptr<TweenCore>& tween) const;
  void InsertTween(float at, std::shared_ptr<TweenCore> tween);
  void InsertCallback(float at, TweenCallback callback);
  void AppendInterval(float interval);
  // Moves everything later by `by` seconds.
  void Shift(float by);

  void MarkDead() override;
  void FireKill() override;

  std::vector<Item> items;
  float lastInsert = 0;  // L of the placement rules
  float playhead;        // where the last advance left the timeline

 protected:
  bool Startup() override;
  bool Apply(int cycle, float pos, bool final, UpdateMode mode) override;
  void BeginCycle(int cycle) override;
  void RewindContent() override;

 private:
  // Moves every item from `from` to `to`. False when the sequence cannot run.
  bool RunItems(float from, float to, UpdateMode mode, unsigned serial);
};

// Builds handles and reads them; the one door between handles and cores.
struct HandleAccess {
  template <class H>
  static std::shared_ptr<TweenCore> Lock(const TweenHandle<H>& handle) {
    return handle.core.lock();
  }
  static Tween MakeTween(const std::shared_ptr<TweenCore>& core) { return Tween(core); }
  static Sequence MakeSequence(const std::shared_ptr<TweenCore>& core) { return Sequence(core); }
};

// The current engine's tween manager; logs an error and returns null without one.
TweenManager* CurrentTweenManager();
// Registers a new tween with its target (which may be null) and returns its handle.
Tween Launch(const std::shared_ptr<TweenCore>& core, const Object* target);

}  // namespace Detail
}  // namespace Gs
