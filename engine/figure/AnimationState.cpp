#include "engine/figure/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/figure/Skeleton.h"
#include "engine/log/Log.h"

namespace Gs {

// ---- TrackEntry ----

TrackEntry::TrackEntry(std::shared_ptr<const FigureData> data, const FigureAnimation& animation, int trackIndex,
                       bool looping)
    : loop(looping), owner(std::move(data)), anim(&animation), track(trackIndex) {}

void TrackEntry::SetTrackTime(float seconds) {
  time = seconds;
  if (started) lastApplied = seconds;
}

float TrackEntry::AnimationTime() const {
  float d = anim->duration;
  if (time <= 0) return 0;
  if (loop && d > 0) return static_cast<float>(std::fmod(static_cast<double>(time), static_cast<double>(d)));
  return std::min(time, d);
}

// ---- AnimationState ----

AnimationState::AnimationState(std::shared_ptr<const FigureData> figureData) : data(std::move(figureData)) {}

bool AnimationState::CheckTrack(int trackIndex, const char* what) const {
  if (trackIndex >= 0 && trackIndex < kMaxTracks) return true;
  Debug::LogError(std::string(what) + ": track " + std::to_string(trackIndex) + " is not between 0 and " +
                  std::to_string(kMaxTracks - 1));
  return false;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, const std::string& animationName, bool loop) {
  const FigureAnimation* anim = data->FindAnimation(animationName);
  if (!anim) {
    Debug::LogError("Figure \"" + data->name + "\" has no animation \"" + animationName + "\"");
    return nullptr;
  }
  return SetAnimation(trackIndex, *anim, loop);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, const FigureAnimation& animation, bool loop) {
  if (!CheckTrack(trackIndex, "SetAnimation")) return nullptr;
  const auto& all = data->animations;
  if (all.empty() || &animation < all.data() || &animation >= all.data() + all.size()) {
    Debug::LogError("SetAnimation: animation \"" + animation.name + "\" is not one of figure \"" + data->name + "\"");
    return nullptr;
  }
  auto keepAlive = weak_from_this().lock();  // a handler may drop the last owner
  size_t t = static_cast<size_t>(trackIndex);
  if (tracks.size() <= t) tracks.resize(t + 1);
  if (tracks[t]) EndEntry(tracks[t]);
  auto entry = std::make_shared<TrackEntry>(data, animation, trackIndex, loop);
  tracks[t] = entry;
  Drain();
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks.size()) return nullptr;
  return tracks[static_cast<size_t>(trackIndex)];
}

void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks.size()) return;
  auto keepAlive = weak_from_this().lock();  // a handler may drop the last owner
  auto& slot = tracks[static_cast<size_t>(trackIndex)];
  if (!slot) return;
  auto entry = std::move(slot);
  slot.reset();
  EndEntry(entry);
  Drain();
}

void AnimationState::ClearTracks() {
  auto keepAlive = weak_from_this().lock();  // a handler may drop the last owner
  std::vector<std::shared_ptr<TrackEntry>> old;
  old.swap(tracks);
  for (auto& entry : old) {
    if (entry) EndEntry(entry);
  }
  Drain();
}

void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& entry) {
  toReset.push_back(entry);
  queue.push_back({Kind::End, entry, nullptr});
}

void AnimationState::Update(float deltaTime) {
  float scaled = deltaTime * timeScale;
  for (auto& entry : tracks) {
    if (entry) entry->time += scaled * entry->timeScale;
  }
}

bool AnimationState::Apply(Skeleton& skeleton) {
  if (&skeleton.data() != data.get()) {
    Debug::LogError("AnimationState of figure \"" + data->name + "\" applied to a skeleton of figure \"" +
                    skeleton.data().name + "\"");
    return false;
  }
  auto keepAlive = weak_from_this().lock();  // a handler may drop the last owner
  for (auto& ended : toReset) ended->anim->ResetToSetup(skeleton);
  toReset.clear();
  bool applied = false;
  // Handlers may change the tracks while they run, but they run after this loop.
  for (const auto& entry : tracks) {
    if (!entry) continue;
    applied = true;
    if (!entry->started) {
      entry->started = true;
      queue.push_back({Kind::Start, entry, nullptr});
    }
    entry->anim->Apply(skeleton, entry->AnimationTime());
    double now = entry->time;
    if (now > entry->lastApplied) QueuePassed(entry, entry->lastApplied, now);
    entry->lastApplied = entry->time;
  }
  Drain();
  return applied;
}

// Raises the events and completions the playhead passed in (from, to].
void AnimationState::QueuePassed(const std::shared_ptr<TrackEntry>& entry, double from, double to) {
  const FigureAnimation& anim = *entry->anim;
  double duration = anim.duration;
  if (!entry->loop || duration <= 0) {
    for (const FigureEvent& ev : anim.events) {
      if (ev.time > from && ev.time <= to && ev.time <= duration) queue.push_back({Kind::Event, entry, &ev});
    }
    // A looping entry of no length completes on every apply that moves it.
    if (entry->loop || (to >= duration && from < duration)) queue.push_back({Kind::Complete, entry, nullptr});
    return;
  }
  // Cycle c covers track times [c * duration, (c + 1) * duration]; its events
  // come before the Complete that ends it, and an event at the very end of a
  // cycle belongs to that cycle.
  double firstCycle = from < 0 ? 0 : std::floor(from / duration);
  double lastCycle = std::floor(to / duration);
  if (!std::isfinite(lastCycle)) return;  // a playhead beyond counting raises nothing
  firstCycle = std::max(firstCycle, lastCycle - kMaxCyclesPerApply);
  // Counted in integers: at huge cycle numbers adding 1 to a double changes nothing.
  int cycles = static_cast<int>(lastCycle - firstCycle) + 1;
  for (int i = 0; i < cycles; ++i) {
    double base = (firstCycle + i) * duration;
    for (const FigureEvent& ev : anim.events) {
      double at = base + ev.time;
      if (at > from && at <= to) queue.push_back({Kind::Event, entry, &ev});
    }
    double end = base + duration;
    if (end > from && end <= to) queue.push_back({Kind::Complete, entry, nullptr});
  }
}

void AnimationState::Drain() {
  if (draining) return;  // the outer drain delivers what was added
  draining = true;
  struct Reset {
    AnimationState* s;
    ~Reset() {
      s->queue.clear();
      s->draining = false;
    }
  } reset{this};
  for (size_t i = 0; i < queue.size(); ++i) {
    Queued q = queue[i];  // handlers may add to the queue
    TrackEntry& e = *q.entry;
    switch (q.kind) {
      case Kind::Start:
        e.Start.Invoke(e);
        Start.Invoke(e);
        break;
      case Kind::End:
        e.End.Invoke(e);
        End.Invoke(e);
        // Handlers often capture their own entry; dropping them breaks the cycle.
        e.Start.Clear();
        e.End.Clear();
        e.Complete.Clear();
        e.Event.Clear();
        break;
      case Kind::Complete:
        e.Complete.Invoke(e);
        Complete.Invoke(e);
        break;
      case Kind::Event:
        e.Event.Invoke(e, *q.event);
        Event.Invoke(e, *q.event);
        break;
    }
  }
}

}  // namespace Gs
