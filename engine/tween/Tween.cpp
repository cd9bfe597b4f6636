/*
 * Turns calls on weak handles into reads and writes on the core behind them. Settings, callbacks
 * and state getters go through LiveCore and so reach nested tweens too, while SetAutoKill and the
 * control calls go through ControllableCore, which turns away a core that has a parent. Kill and
 * Complete wrap their work in a manager batch. The Sequence methods lock both handles, ask CanAdd
 * or CanEdit, and only then let the SequenceCore place the item. On a dead handle the setters
 * change nothing and the getters return false, zero or an empty string.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

namespace Gs {

using Detail::HandleAccess;
using Detail::TweenCore;

namespace {

// The live core of a handle, or null.
template <class H>
std::shared_ptr<TweenCore> LiveCore(const H& handle) {
  auto core = HandleAccess::Lock(handle);
  // A dead core can still be locked while somebody holds a strong pointer to it, so the alive flag
  // is tested as well as the pointer.
  return core && core->alive ? core : nullptr;
}

// A live top-level core: only those can be controlled on their own.
template <class H>
std::shared_ptr<TweenCore> ControllableCore(const H& handle) {
  auto core = LiveCore(handle);
  // A nested tween takes its time from its parent's playhead, so it must not be stopped or killed
  // apart from it.
  return core && !core->parent ? core : nullptr;
}

}  // namespace

// ---- settings ----

template <class Self>
const Self& TweenHandle<Self>::SetEase(Ease ease) const {
  if (auto c = LiveCore(*this)) {
    c->ease = ease;
    // EaseAt prefers a curve while this flag is set, so a named ease has to clear it. Overshoot
    // and period keep the values of earlier calls.
    c->useCurve = false;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetEase(Ease ease, float overshoot) const {
  if (auto c = LiveCore(*this)) {
    c->ease = ease;
    c->overshoot = overshoot;
    c->useCurve = false;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetEase(Ease ease, float amplitude, float period) const {
  if (auto c = LiveCore(*this)) {
    c->ease = ease;
    c->overshoot = amplitude;
    c->period = period;
    c->useCurve = false;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetEase(const AnimationCurve& curve) const {
  if (auto c = LiveCore(*this)) {
    c->curve = curve;
    // The ease runs over the curve's own time span: with a last key at 2 s, half-way through the
    // cycle evaluates the curve at 0.5 * 2 = 1. An empty curve gets scale 0, which also avoids
    // indexing key -1.
    c->curveTimeScale = curve.length() > 0 ? curve[curve.length() - 1].time : 0.0f;
    c->useCurve = true;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetLoops(int loops, LoopType loopType) const {
  if (auto c = LiveCore(*this); c && !c->locked) {
    // Any negative count becomes -1 and 0 becomes 1. The lock matters because a parent sequence
    // works out the item's end from the loop count when it inserts the tween.
    c->loops = loops < 0 ? -1 : std::max(loops, 1);
    c->loopType = loopType;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetDelay(float seconds) const {
  if (auto c = LiveCore(*this); c && !c->locked) c->delay = std::max(seconds, 0.0f);
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetId(std::string id) const {
  if (auto c = LiveCore(*this)) c->id = std::move(id);
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetTarget(const Object* target) const {
  if (auto c = LiveCore(*this)) {
    c->targetKey = target;
    // The shared token outlives the object, so TargetDestroyed can ask whether the target is gone
    // without touching it. A null target clears both fields and unties the tween.
    c->targetLife = target ? target->lifeToken() : nullptr;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetAutoKill(bool autoKill) const {
  // InsertTween turns auto-kill off for nested tweens, which the sequence must keep in order to
  // replay them; ControllableCore stops this call from turning it back on.
  if (auto c = ControllableCore(*this)) c->autoKill = autoKill;
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetUpdate(bool isIndependentUpdate) const {
  if (auto c = LiveCore(*this)) c->independentUpdate = isIndependentUpdate;
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::SetRelative(bool relative) const {
  // The flag is read once, in Startup, so the test is on started and not on locked: a nested tween
  // that has not begun can still be made relative.
  if (auto c = LiveCore(*this); c && !c->started) c->relative = relative;
  return static_cast<const Self&>(*this);
}

// ---- callbacks ----

template <class Self>
const Self& TweenHandle<Self>::OnStart(TweenCallback callback) const {
  if (auto c = LiveCore(*this)) c->onStart = std::move(callback);
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::OnUpdate(TweenCallback callback) const {
  if (auto c = LiveCore(*this)) c->onUpdate = std::move(callback);
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::OnStepComplete(TweenCallback callback) const {
  if (auto c = LiveCore(*this)) c->onStepComplete = std::move(callback);
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::OnComplete(TweenCallback callback) const {
  if (auto c = LiveCore(*this)) c->onComplete = std::move(callback);
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::OnKill(TweenCallback callback) const {
  if (auto c = LiveCore(*this)) c->onKill = std::move(callback);
  return static_cast<const Self&>(*this);
}

// ---- control ----

template <class Self>
const Self& TweenHandle<Self>::Pause() const {
  if (auto c = ControllableCore(*this)) c->playing = false;
  return static_cast<const Self&>(*this);
}

template <class Self>
const Self& TweenHandle<Self>::Play() const {
  // A complete tween is left stopped, since Tick has no time left to play on it.
  if (auto c = ControllableCore(*this); c && !c->complete) c->playing = true;
  return static_cast<const Self&>(*this);
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) const {
  auto c = ControllableCore(*this);
  if (!c) return;
  TweenManager& manager = *c->manager;
  // CompleteNow runs user callbacks, so the batch is opened before it and closed after the kill.
  // The local shared pointer keeps the core in memory throughout.
  manager.BeginBatch();
  // The result is ignored on purpose: an endless loop refuses to complete and is then killed where
  // it stands.
  if (complete) c->CompleteNow();
  manager.KillTween(*c);
  manager.EndBatch();
}

template <class Self>
void TweenHandle<Self>::Complete() const {
  auto c = ControllableCore(*this);
  if (!c) return;
  TweenManager& manager = *c->manager;
  manager.BeginBatch();
  c->CompleteNow();
  // A failed tween dies whatever its auto-kill setting. A completed one with auto-kill off stays
  // alive and can still be queried, and an endless loop is neither, so it runs on.
  if (c->failed || (c->complete && c->autoKill)) manager.KillTween(*c);
  manager.EndBatch();
}

// ---- state ----

template <class Self>
bool TweenHandle<Self>::IsActive() const {
  return LiveCore(*this) != nullptr;
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
  auto c = LiveCore(*this);
  // A tween still waiting out its delay counts as playing.
  return c && c->playing && !c->complete;
}

template <class Self>
bool TweenHandle<Self>::IsComplete() const {
  auto c = LiveCore(*this);
  return c && c->complete;
}

template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
  auto c = LiveCore(*this);
  if (!c) return 0;
  // Right at a cycle's end the position equals the duration, so the per-cycle value reads as the
  // full length there and not as 0.
  return includeLoops ? c->FullPosition() : c->position;
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
  auto c = LiveCore(*this);
  if (!c) return 0;
  return includeLoops ? c->FullDuration() : c->duration;
}

template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
  auto c = LiveCore(*this);
  return c ? c->completedLoops : 0;
}

template <class Self>
int TweenHandle<Self>::Loops() const {
  auto c = LiveCore(*this);
  return c ? c->loops : 0;
}

template <class Self>
std::string TweenHandle<Self>::Id() const {
  auto c = LiveCore(*this);
  return c ? c->id : std::string();
}

// The member bodies live in this file, so other files can link only against the handle types
// instantiated here; a new one needs its own line.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// ---- Tween ----

Tween::Tween(const Sequence& sequence) : TweenHandle(sequence.core) {}

// ---- Sequence ----

namespace {

Detail::SequenceCore* SequenceOf(const std::shared_ptr<TweenCore>& core) {
  // The raw pointer is valid only while the caller keeps its own locked shared pointer.
  return core && core->alive && core->isSequence ? static_cast<Detail::SequenceCore*>(core.get()) : nullptr;
}

}  // namespace

const Sequence& Sequence::Append(const Tween& tween) const {
  auto self = HandleAccess::Lock(*this);
  auto other = HandleAccess::Lock(tween);
  // With a running duration of 2, a 1 s tween delayed by 0.5 is placed at 2.5 and the duration
  // grows to 3.5.
  if (auto* s = SequenceOf(self); s && s->CanAdd(other)) s->InsertTween(s->duration, std::move(other));
  return *this;
}

const Sequence& Sequence::Join(const Tween& tween) const {
  auto self = HandleAccess::Lock(*this);
  auto other = HandleAccess::Lock(tween);
  if (auto* s = SequenceOf(self); s && s->CanAdd(other)) s->InsertTween(s->lastInsert, std::move(other));
  return *this;
}

const Sequence& Sequence::Insert(float atPosition, const Tween& tween) const {
  auto self = HandleAccess::Lock(*this);
  auto other = HandleAccess::Lock(tween);
  if (auto* s = SequenceOf(self); s && s->CanAdd(other)) s->InsertTween(atPosition, std::move(other));
  return *this;
}

const Sequence& Sequence::Prepend(const Tween& tween) const {
  auto self = HandleAccess::Lock(*this);
  auto other = HandleAccess::Lock(tween);
  if (auto* s = SequenceOf(self); s && s->CanAdd(other)) {
    // Length and delay must be read before InsertTween clears the delay and before the pointer is
    // moved away. An endless loop counts as one cycle, matching what InsertTween will make of it.
    const int loops = other->loops < 0 ? 1 : other->loops;
    s->Shift(other->delay + other->duration * static_cast<float>(loops));
    // Shifting comes first so that the new tween is not moved as well. A delay of 0.5 with two 1 s
    // loops shifts the rest by 2.5, and the tween then fills 0.5 to 2.5.
    s->InsertTween(0, std::move(other));
  }
  return *this;
}

const Sequence& Sequence::AppendInterval(float interval) const {
  auto self = HandleAccess::Lock(*this);
  if (auto* s = SequenceOf(self); s && s->CanEdit()) s->AppendInterval(interval);
  return *this;
}

const Sequence& Sequence::PrependInterval(float interval) const {
  auto self = HandleAccess::Lock(*this);
  // Shift moves the last insertion time too, so a later Join still lines up with the same item.
  if (auto* s = SequenceOf(self); s && s->CanEdit()) s->Shift(interval);
  return *this;
}

const Sequence& Sequence::AppendCallback(TweenCallback callback) const {
  auto self = HandleAccess::Lock(*this);
  if (auto* s = SequenceOf(self); s && s->CanEdit()) s->InsertCallback(s->duration, std::move(callback));
  return *this;
}

const Sequence& Sequence::InsertCallback(float atPosition, TweenCallback callback) const {
  auto self = HandleAccess::Lock(*this);
  if (auto* s = SequenceOf(self); s && s->CanEdit()) s->InsertCallback(atPosition, std::move(callback));
  return *this;
}

const Sequence& Sequence::PrependCallback(TweenCallback callback) const {
  // A callback has no length, so nothing needs to be shifted to make room for it.
  return InsertCallback(0, std::move(callback));
}

}  // namespace Gs
