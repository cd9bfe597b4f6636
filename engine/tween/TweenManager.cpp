/*
 * Advances tweens and applies kills so that callbacks may start, kill or nest tweens while a list
 * is being walked. A depth counter, raised by a step, batch or flush, freezes `active`: new tweens
 * wait in `incoming`, and a kill only marks the core dead and queues it. Back at depth zero, Flush
 * fires the queued kill callbacks, drops dead and adopted cores from both lists, then appends
 * `incoming` to `active`. Each BeginBatch therefore needs its EndBatch, or kills and new tweens
 * stay pending.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Object.h"
#include "engine/tween/TweenCore.h"

namespace Gs {

namespace {

// Deltas this small are no step at all.
constexpr float kMinDelta = 1e-6f;

bool IsLiveTopLevel(const Detail::TweenCore& t) { return t.alive && !t.parent; }

}  // namespace

TweenManager::TweenManager() {
  killQueue.reserve(16);
  graveyard.reserve(16);
}

TweenManager::~TweenManager() {
  // Cores are freed without callbacks (the engine kills everything before);
  // take them out first so nothing freed here sees half-cleared lists.
  std::vector<std::shared_ptr<Detail::TweenCore>> all;
  all.swap(active);
  std::vector<std::shared_ptr<Detail::TweenCore>> late;
  late.swap(incoming);
  killQueue.clear();
  graveyard.clear();
}

void TweenManager::Add(std::shared_ptr<Detail::TweenCore> tween) {
  if (depth > 0) {
    incoming.push_back(std::move(tween));
  } else {
    active.push_back(std::move(tween));
  }
}

void TweenManager::KillTween(Detail::TweenCore& tween) {
  if (!tween.alive) return;
  // Marking comes first: walks skip the tween from here on, and a second kill returns above, so
  // the queue holds it only once.
  tween.MarkDead();
  killQueue.push_back(&tween);
  needsCompact = true;
  if (depth == 0) Flush();
}

void TweenManager::Adopt(Detail::TweenCore&) {
  // No kill callback is queued. The caller must have set the parent already, because the drop
  // keeps live tweens without one.
  needsCompact = true;
  if (depth == 0) Flush();
}

void TweenManager::EndBatch() {
  if (--depth == 0) Flush();
}

void TweenManager::Flush() {
  if (flushing) return;
  flushing = true;
  ++depth;  // what OnKill callbacks kill or create is handled by this flush
  // Stable compaction that keeps creation order: with entries 1 and 3 of five dead, 2 moves to
  // slot 1, 4 to slot 2, and the size becomes 3. Dropped cores go to the graveyard, because
  // freeing them here could run code that finds the list half moved.
  auto drop = [this](std::vector<std::shared_ptr<Detail::TweenCore>>& list) {
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (IsLiveTopLevel(*list[i])) {
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
      } else {
        graveyard.push_back(std::move(list[i]));
      }
    }
    list.resize(kept);
  };
  // One round can cause another. FireKill may append to the queue, hence the loop by index, and
  // `needsCompact` is cleared before the drop so that a kill made while the graveyard empties sets
  // it again.
  while (!killQueue.empty() || needsCompact) {
    // The queue keeps raw pointers; the lists own the cores until the drop below.
    for (size_t i = 0; i < killQueue.size(); ++i) killQueue[i]->FireKill();
    killQueue.clear();
    if (needsCompact) {
      needsCompact = false;
      drop(active);
      drop(incoming);
      // Freeing a core frees its callbacks' captures, which may kill more.
      graveyard.clear();
    }
  }
  --depth;
  if (depth == 0 && !incoming.empty()) {
    for (auto& tween : incoming) active.push_back(std::move(tween));
    incoming.clear();
  }
  flushing = false;
}

void TweenManager::Tick(float deltaTime, float unscaledDeltaTime) {
  BeginBatch();
  // Tweens created during the step go to `incoming`, so this count is stable.
  const size_t count = active.size();
  for (size_t i = 0; i < count; ++i) {
    Detail::TweenCore& t = *active[i];
    if (!IsLiveTopLevel(t)) continue;
    // Tested before `playing`, so a paused tween whose target is gone dies too.
    if (t.TargetDestroyed()) {
      KillTween(t);
      continue;
    }
    if (!t.playing || t.complete) continue;
    const float dt = t.independentUpdate ? unscaledDeltaTime : deltaTime;
    if (dt < kMinDelta) continue;
    t.Tick(dt);
    // The tick may have led to a kill; the core still exists, as nothing is dropped before the
    // batch ends.
    if (!t.alive) continue;
    if (t.failed || (t.complete && t.autoKill)) KillTween(t);
  }
  EndBatch();
}

template <class Fn>
int TweenManager::ForEachMatching(const void* target, Fn fn) {
  if (!target) return 0;
  BeginBatch();
  int count = 0;
  // Only tweens that existed before the call: callbacks may start new ones on the same target.
  const size_t activeCount = active.size();
  const size_t incomingCount = incoming.size();
  // One index spans both lists: with 3 active and 2 incoming, i = 4 reads incoming[1]. A callback
  // may make `incoming` reallocate, so `t` refers to the core and not to its slot.
  for (size_t i = 0; i < activeCount + incomingCount; ++i) {
    Detail::TweenCore& t = i < activeCount ? *active[i] : *incoming[i - activeCount];
    if (IsLiveTopLevel(t) && t.targetKey == target && fn(t)) ++count;
  }
  EndBatch();
  return count;
}

int TweenManager::Kill(const Object* target, bool complete) {
  return ForEachMatching(target, [this, complete](Detail::TweenCore& t) {
    if (complete) t.CompleteNow();
    KillTween(t);
    return true;
  });
}

int TweenManager::KillById(const std::string& id, bool complete) {
  BeginBatch();
  int count = 0;
  const size_t activeCount = active.size();
  const size_t incomingCount = incoming.size();
  for (size_t i = 0; i < activeCount + incomingCount; ++i) {
    Detail::TweenCore& t = i < activeCount ? *active[i] : *incoming[i - activeCount];
    if (!IsLiveTopLevel(t) || t.id != id) continue;
    if (complete) t.CompleteNow();
    KillTween(t);
    ++count;
  }
  EndBatch();
  return count;
}

// Tweens started by callbacks during the call lie beyond the counts taken here and survive it.
int TweenManager::KillAll(bool complete) {
  BeginBatch();
  int count = 0;
  const size_t activeCount = active.size();
  const size_t incomingCount = incoming.size();
  for (size_t i = 0; i < activeCount + incomingCount; ++i) {
    Detail::TweenCore& t = i < activeCount ? *active[i] : *incoming[i - activeCount];
    if (!IsLiveTopLevel(t)) continue;
    if (complete) t.CompleteNow();
    KillTween(t);
    ++count;
  }
  EndBatch();
  return count;
}

int TweenManager::Complete(const Object* target) {
  return ForEachMatching(target, [this](Detail::TweenCore& t) {
    const bool done = t.CompleteNow();
    if (t.failed || (t.complete && t.autoKill)) KillTween(t);
    return done;
  });
}

int TweenManager::Pause(const Object* target) {
  return ForEachMatching(target, [](Detail::TweenCore& t) {
    const bool was = t.playing;
    t.playing = false;
    return was;
  });
}

int TweenManager::Play(const Object* target) {
  return ForEachMatching(target, [](Detail::TweenCore& t) {
    if (t.playing || t.complete) return false;
    t.playing = true;
    return true;
  });
}

bool TweenManager::IsTweening(const Object* target, bool alsoCheckIfIsPlaying) const {
  if (!target) return false;
  const void* key = target;
  // `incoming` is searched too, so a tween started earlier in the same step is found.
  for (const auto* list : {&active, &incoming}) {
    for (const auto& t : *list) {
      if (IsLiveTopLevel(*t) && t->targetKey == key && (!alsoCheckIfIsPlaying || (t->playing && !t->complete))) {
        return true;
      }
    }
  }
  return false;
}

size_t TweenManager::activeCount() const {
  size_t count = 0;
  for (const auto* list : {&active, &incoming}) {
    for (const auto& t : *list) {
      if (IsLiveTopLevel(*t)) ++count;
    }
  }
  return count;
}

}  // namespace Gs
