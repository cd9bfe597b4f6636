/*
 * Moves tweens and sequences along their timelines. Tick spends the delay and turns a frame's time
 * into a cycle count and position; MoveTo then runs Startup once, passes cycle ends, stores the
 * new state, shows it through Apply and fires callbacks. A sequence's Apply maps its position to a
 * playhead, and RunItems drives the nested cores through GotoNested, which ends in MoveTo or
 * MoveBack. Every move takes a new moveSerial, and an older move stops as soon as a callback has
 * killed the tween or moved it again. A core that cannot run sets failed.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace Gs::Detail {

namespace {

// Lies before every item, so a callback placed at 0 still satisfies `from < item.start` on the
// first advance.
constexpr float kBeforeStart = -std::numeric_limits<float>::infinity();

// Splits a time that has reached `duration` into finished cycles and the rest.
// A rest of exactly 0 stays on the end of the cycle just finished.
void SplitCycles(float time, float duration, int& cycles, float& rest) {
  // The duration must be above 0. Time 2.5 over duration 1 gives 2 cycles and rest 0.5; time 2
  // gives 2 cycles and, after the last adjustment, rest 1, the end of the second cycle.
  double n = std::floor(static_cast<double>(time) / duration);
  double r = static_cast<double>(time) - n * duration;
  // Rounding in the division can leave the quotient one off, which these two branches correct.
  if (r < 0) {
    n -= 1;
    r += duration;
  } else if (r >= duration) {
    n += 1;
    r -= duration;
  }
  if (r <= 0 && n > 0) r = duration;
  // Capped before the cast, because converting a double too large for int is undefined.
  cycles = static_cast<int>(std::min(n, 1e9));
  rest = static_cast<float>(r);
}

}  // namespace

// ---- TweenCore ----

TweenCore::TweenCore(TweenManager* owner, bool sequence) : manager(owner), isSequence(sequence) {
  // Nested tweens have their own eases; the general default, OutQuad, would bend the whole
  // timeline on top of them.
  if (sequence) ease = Ease::Linear;
}

TweenCore::~TweenCore() = default;

float TweenCore::FullDuration() const {
  return Finite() ? duration * static_cast<float>(loops) : std::numeric_limits<float>::infinity();
}

float TweenCore::FullPosition() const {
  // At a cycle's end the finished count already includes the cycle that position describes. One
  // finished 2 s cycle with position 2 is 2 s played, not 4.
  if (position >= duration && completedLoops > 0) return duration * static_cast<float>(completedLoops);
  return duration * static_cast<float>(completedLoops) + position;
}

int TweenCore::CurrentCycle() const {
  // The same boundary rule: one finished cycle with position at the duration is still cycle 0,
  // which keeps the yoyo direction right.
  return position >= duration && completedLoops > 0 ? completedLoops - 1 : completedLoops;
}

float TweenCore::EaseAt(float t) const {
  if (useCurve) return curve.Evaluate(t * curveTimeScale);
  return EaseEvaluate(ease, t, overshoot, period);
}

bool TweenCore::AnyCallbackSet() const {
  return onStart || onUpdate || onStepComplete || onComplete || onKill;
}

bool TweenCore::Fire(TweenCallback& callback, unsigned serial) {
  if (callback) {
    // Run a moved-out copy: the callback may replace itself (or kill its
    // tween) while it runs.
    TweenCallback running = std::move(callback);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly; the test
    // after the call relies on that to spot a replacement.
    callback = nullptr;
    try {
      running();
    } catch (const std::exception& e) {
      // An exception is logged and goes no further, so a throwing callback does not make the tween
      // fail.
      Debug::LogException(e);
    } catch (...) {
      Debug::LogException(std::string("Unknown exception in a tween callback"));
    }
    if (!callback) callback = std::move(running);
  }
  return Valid(serial);
}

void TweenCore::FireKill() {
  TweenCallback callback = std::move(onKill);
  // Emptied before the call, so the same callback cannot run a second time.
  onKill = nullptr;
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogException(std::string("Unknown exception in a tween callback"));
  }
}

void TweenCore::Tick(float dt) {
  locked = true;
  if (!delayDone) {
    if (delay > 0) {
      elapsedDelay += dt;
      // Reaching the delay exactly leaves no time to play, so the tween waits for the next tick.
      // With delay 0.5 and ticks of 0.3, the second one passes 0.1 on to the timeline.
      if (elapsedDelay <= delay) return;
      dt = elapsedDelay - delay;
      elapsedDelay = delay;
    }
    delayDone = true;
  }
  if (complete) return;
  int toLoops = completedLoops;
  float to = 0;
  if (duration <= 0) {
    // With no length to divide by, a finite tween finishes all its loops in one tick and an
    // endless one counts one cycle per tick.
    toLoops = Finite() ? loops : completedLoops + 1;
  } else {
    // After an exact cycle end the next cycle starts from 0.
    to = (position >= duration ? 0.0f : position) + dt;
    if (to >= duration) {
      int cycles = 0;
      SplitCycles(to, duration, cycles, to);
      toLoops += cycles;
    }
    if (Finite() && toLoops >= loops) {
      toLoops = loops;
      to = duration;  // leftover time is dropped
    }
  }
  MoveTo(toLoops, to, UpdateMode::Update);
}

bool TweenCore::CompleteNow() {
  if (!alive || failed || !Finite()) return false;
  // Already at the end: reports success without firing OnComplete again.
  if (complete) return true;
  if (TargetDestroyed()) {
    failed = true;
    return false;
  }
  delayDone = true;
  MoveTo(loops, duration, UpdateMode::Goto);
  return !failed;
}

void TweenCore::MoveTo(int toLoops, float toPos, UpdateMode mode) {
  // Taken before any user code can run, so that a nested move from a callback makes this one
  // stale.
  const unsigned serial = ++moveSerial;
  if (!started) {
    started = true;
    locked = true;
    delayDone = true;
    if (!Startup()) {
      failed = true;
      return;
    }
    // A jump to the end does not fire OnStart.
    if (mode == UpdateMode::Update && !Fire(onStart, serial)) return;
  }
  const int previousLoops = completedLoops;
  const bool wasComplete = complete;
  int cycle = CurrentCycle();
  const int targetCycle = toPos >= duration && toLoops > 0 ? toLoops - 1 : toLoops;
  if (cycle < targetCycle) {
    // A 1 s endless tween at 0.9 that gets 1.5 s lands at 2.4: cycles 0 and 1 are applied at their
    // ends first, then cycle 2 at 0.4. Value tweens ignore the passing ends, so their setter runs
    // once.
    if (mode == UpdateMode::Update) {
      // Play out every cycle this advance passes, so sequences run their items.
      while (cycle < targetCycle) {
        if (!Apply(cycle, duration, false, mode)) {
          failed = true;
          return;
        }
        if (!Valid(serial)) return;
        ++cycle;
        BeginCycle(cycle);
      }
    } else {
      BeginCycle(targetCycle);
    }
  }
  // Stored before Apply, so setters and sequence callbacks that query the tween see the new state.
  completedLoops = toLoops;
  position = toPos;
  complete = Finite() && toLoops >= loops;
  if (complete) playing = false;
  if (!Apply(targetCycle, toPos, true, mode)) {
    failed = true;
    return;
  }
  if (!Valid(serial)) return;
  if (mode == UpdateMode::Silent) return;
  if (!Fire(onUpdate, serial)) return;
  if (mode == UpdateMode::Update) {
    // Fires once per cycle finished in this move, after OnUpdate and before OnComplete.
    for (int i = previousLoops; i < toLoops; ++i) {
      if (!Fire(onStepComplete, serial)) return;
    }
  }
  if (complete && !wasComplete) Fire(onComplete, serial);
}

void TweenCore::MoveBack(int toLoops, float toPos, UpdateMode mode) {
  const unsigned serial = ++moveSerial;
  completedLoops = toLoops;
  position = toPos;
  complete = false;
  // Moving back undoes completion, so a later forward pass can complete the tween again.
  playing = true;
  if (!Apply(CurrentCycle(), toPos, true, mode)) {
    failed = true;
    return;
  }
  if (Valid(serial) && mode != UpdateMode::Silent) Fire(onUpdate, serial);
}

void TweenCore::GotoNested(float local, bool toEnd, UpdateMode mode) {
  if (failed) return;
  if (TargetDestroyed()) {
    failed = true;
    return;
  }
  int toLoops = loops;
  float toPos = duration;
  // The end is the default. `toEnd` forces it because rounding in the parent's subtraction could
  // leave `local` just short.
  if (!toEnd && duration > 0 && local < FullDuration()) {
    SplitCycles(std::max(local, 0.0f), duration, toLoops, toPos);
    if (toLoops >= loops) {
      toLoops = loops;
      toPos = duration;
    }
  }
  if (started) {
    const float now = FullPosition();
    const float target = toPos >= duration && toLoops > 0 ? duration * static_cast<float>(toLoops)
                                                          : duration * static_cast<float>(toLoops) + toPos;
    if (target < now) {
      MoveBack(toLoops, toPos, mode);
      return;
    }
    // The loop count is compared as well because a zero-length tween is at time 0 both before and
    // after it has played; after a Rewind it must still be applied.
    if (target == now && toLoops == completedLoops) return;
  }
  MoveTo(toLoops, toPos, mode);
}

void TweenCore::Rewind() {
  // Without a start value read there is nothing to write back. `started` stays set afterwards, so
  // the next cycle reuses the same start value and does not fire OnStart again.
  if (!started || failed) return;
  ++moveSerial;
  RewindContent();
  completedLoops = 0;
  position = 0;
  complete = false;
  playing = true;
}

// ---- SequenceCore ----

SequenceCore::SequenceCore(TweenManager* owner) : TweenCore(owner, true), playhead(kBeforeStart) {}

bool SequenceCore::CanEdit() const {
  if (!alive) return false;
  if (locked) {
    Debug::LogWarning("A sequence can only get content before it starts or is nested");
    return false;
  }
  return true;
}

bool SequenceCore::CanAdd(const std::shared_ptr<TweenCore>& tween) const {
  if (!CanEdit()) return false;
  if (!tween || !tween->alive) {
    Debug::LogWarning("Only a live tween can be added to a sequence");
    return false;
  }
  // Rules out a sequence owning itself or a tween having two owners. Longer ownership rings cannot
  // form either, since a nested sequence is locked and CanEdit refuses it.
  if (tween.get() == this || tween->parent || tween->locked) {
    Debug::LogWarning("A tween that is nested or has started can't be added to a sequence");
    return false;
  }
  return true;
}

void SequenceCore::InsertTween(float at, std::shared_ptr<TweenCore> tween) {
  // The delay becomes part of the place, and is cleared below so that it is not waited out twice.
  at = std::max(at, 0.0f) + tween->delay;
  lastInsert = at;
  tween->delay = 0;
  tween->elapsedDelay = 0;
  tween->delayDone = true;
  tween->parent = this;
  tween->locked = true;
  tween->autoKill = false;
  tween->playing = true;
  if (tween->loops < 0) tween->loops = 1;  // an endless loop inside a sequence plays once
  const float end = at + tween->duration * static_cast<float>(tween->loops);
  duration = std::max(duration, end);
  // The pointer is moved into the item next, so a reference is kept for the Adopt call.
  TweenCore& adopted = *tween;
  items.push_back({at, end, std::move(tween), {}});
  manager->Adopt(adopted);
}

void SequenceCore::InsertCallback(float at, TweenCallback callback) {
  at = std::max(at, 0.0f);
  lastInsert = at;
  duration = std::max(duration, at);
  items.push_back({at, at, nullptr, std::move(callback)});
}

void SequenceCore::AppendInterval(float interval) {
  // A Join after the interval lands where the gap begins: with duration 3 and interval 1, at 3,
  // while the duration becomes 4.
  lastInsert = duration;
  duration += std::max(interval, 0.0f);
}

void SequenceCore::Shift(float by) {
  by = std::max(by, 0.0f);
  for (Item& item : items) {
    item.start += by;
    item.end += by;
  }
  duration += by;
  lastInsert += by;
}

void SequenceCore::MarkDead() {
  alive = false;
  for (Item& item : items) {
    if (item.tween) item.tween->MarkDead();
  }
}

void SequenceCore::FireKill() {
  TweenCore::FireKill();
  for (Item& item : items) {
    if (item.tween) item.tween->FireKill();
  }
}

bool SequenceCore::Startup() {
  if (TargetDestroyed()) return false;
  // An empty sequence with a callback is allowed, for example one used only for its OnComplete.
  if (items.empty() && !AnyCallbackSet()) return false;  // nothing would ever happen
  // RunItems stops at the first item beyond the playhead, so the order is required. Stable sorting
  // keeps items with equal starts in the order they were added.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
  return true;
}

bool SequenceCore::Apply(int cycle, float pos, bool, UpdateMode mode) {
  if (TargetDestroyed()) return false;
  // Odd yoyo cycles run from the end: at position 1 of a 4 s cycle the playhead is at 3.
  float local = loopType == LoopType::Yoyo && cycle % 2 == 1 ? duration - pos : pos;
  if (duration > 0 && (useCurve || ease != Ease::Linear)) {
    // Clamped because back and elastic eases leave [0, 1] and would carry the playhead off the
    // timeline.
    local = std::clamp(duration * EaseAt(local / duration), 0.0f, duration);
  }
  const unsigned serial = moveSerial;
  const bool ok = RunItems(playhead, local, mode, serial);
  // If a callback moved the sequence meanwhile, that newer move has set the playhead and this one
  // must not overwrite it.
  if (ok && Valid(serial)) playhead = local;
  return ok;
}

void SequenceCore::BeginCycle(int) {
  if (loopType == LoopType::Yoyo) return;  // the next cycle plays back from here
  RewindContent();
}

void SequenceCore::RewindContent() {
  // Latest first, so when several tweens drive the same value, the start value of the earliest is
  // written last and stays.
  for (size_t i = items.size(); i-- > 0;) {
    if (items[i].tween) items[i].tween->Rewind();
  }
  playhead = kBeforeStart;
}

bool SequenceCore::RunItems(float from, float to, UpdateMode mode, unsigned serial) {
  // Once every item is a tween that cannot run (its target is gone), the
  // sequence has nothing left to do and dies silently too.
  auto nothingLeft = [this] {
    for (const Item& item : items) {
      // A callback item counts as something left to do.
      if (!item.tween || !item.tween->failed) return false;
    }
    return true;
  };
  if (to >= from) {
    for (size_t i = 0; i < items.size(); ++i) {
      Item& item = items[i];
      if (item.start > to) break;  // sorted: nothing later is reached either
      if (!item.tween) {
        // A callback at 2 fires when the playhead goes from 1 to 2, and not again when it leaves
        // 2. Returning true marks an interruption, not a failure.
        if (mode == UpdateMode::Update && from < item.start && !Fire(item.callback, serial)) return true;
        continue;
      }
      TweenCore& nested = *item.tween;
      if (nested.failed) continue;
      // All three are needed: an item behind the playhead that is not complete still has to be
      // brought to its end.
      if (from >= item.end && nested.started && nested.complete) continue;
      nested.GotoNested(to - item.start, to >= item.end, mode);
      if (nested.failed) {
        if (nothingLeft()) return false;
        continue;
      }
      if (!Valid(serial)) return true;
    }
    return true;
  }
  // Backwards (the odd cycles of a yoyo loop): latest items first.
  for (size_t i = items.size(); i-- > 0;) {
    Item& item = items[i];
    if (item.start > from) continue;
    if (!item.tween) {
      // Mirrors the forward test. A callback at the turning point has already fired on arrival, so
      // the strict comparison with `from` skips it.
      if (mode == UpdateMode::Update && to <= item.start && item.start < from && !Fire(item.callback, serial)) {
        return true;
      }
      continue;
    }
    TweenCore& nested = *item.tween;
    // A tween that never started has nothing to undo, and one whose end is not yet passed going
    // back stays at its end value.
    if (nested.failed || !nested.started || to >= item.end) continue;
    // A playhead before the item's start is held at 0, which shows the start value.
    nested.GotoNested(std::max(to - item.start, 0.0f), false, mode);
    if (nested.failed) {
      if (nothingLeft()) return false;
      continue;
    }
    if (!Valid(serial)) return true;
  }
  return true;
}

// ---- creation ----

TweenManager* CurrentTweenManager() {
  Engine* engine = Engine::Current();
  if (!engine) {
    Debug::LogError("Tweens need a running engine");
    return nullptr;
  }
  return &engine->tweens();
}

Tween Launch(const std::shared_ptr<TweenCore>& core, const Object* target) {
  if (target) {
    core->targetKey = target;
    core->targetLife = target->lifeToken();
  }
  // The returned handle is weak, so the manager's ownership is what keeps the tween going after
  // the caller drops its pointer. The core must have been built with a non-null manager.
  core->manager->Add(core);
  return HandleAccess::MakeTween(core);
}

}  // namespace Gs::Detail
