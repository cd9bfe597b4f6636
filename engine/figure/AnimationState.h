// AnimationState: plays animations on tracks over a skeleton. Each track
// holds one TrackEntry; SetAnimation replaces it at once (no cross-fade).
// Higher tracks are applied over lower ones.
//
// Time: Update(delta) advances every entry by delta x state timeScale x
// entry timeScale; Apply(skeleton) poses the skeleton at each entry's time
// and raises what the playhead passed since the entry's last apply:
// - an event at time t fires once in every pass over t (a loop passes it
//   every cycle); an event at 0 fires at the entry's first apply;
// - Complete fires at the end of the animation, and for a looping entry at
//   the end of every cycle (several in one apply if a frame spans several);
// - Start fires at the entry's first apply; End when it is replaced or cleared.
// Applying twice without an Update between (an update with zero time) poses
// without raising anything again.
//
// Properties keyed by an entry that was replaced or cleared return to the
// setup pose at the next apply, unless the new animation keys them too.
//
// Callbacks run after the pose is applied, in the order raised: the entry's
// handlers, then the state's. A handler may set or clear animations and
// update the figure again; what that raises is delivered after the current
// handler returns. An entry drops its handlers once End has been delivered.
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/figure/CallbackList.h"
#include "engine/figure/FigureData.h"

namespace Gs {

class Skeleton;

class TrackEntry {
 public:
  TrackEntry(std::shared_ptr<const FigureData> data, const FigureAnimation& anim, int track, bool looping);

  const FigureAnimation& animation() const { return *anim; }
  int trackIndex() const { return track; }
  bool loop = false;
  float timeScale = 1;

  // Seconds since the entry started, scaled by both time scales.
  float trackTime() const { return time; }
  // Moves the playhead; after the first apply, what lies between is not raised.
  void SetTrackTime(float seconds);
  // The time within the animation: wrapped for a loop, held at the end otherwise.
  float AnimationTime() const;
  // A non-looping entry that has reached its end (it keeps showing the last pose).
  bool IsComplete() const { return !loop && time >= anim->duration; }

  CallbackList<TrackEntry&> Start;
  CallbackList<TrackEntry&> End;
  CallbackList<TrackEntry&> Complete;
  CallbackList<TrackEntry&, const FigureEvent&> Event;

 private:
  friend class AnimationState;
  std::shared_ptr<const FigureData> owner;  // keeps `anim` alive
  const FigureAnimation* anim;
  int track;
  float time = 0;
  float lastApplied = -1;  // the time of the previous apply; -1 before the first
  bool started = false;
};

class AnimationState : public std::enable_shared_from_this<AnimationState> {
 public:
  explicit AnimationState(std::shared_ptr<const FigureData> figureData);
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  float timeScale = 1;

  // Plays an animation on a track from its start; none (and an error line)
  // when the figure has no such animation or the track number is bad.
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, const std::string& animationName, bool loop);
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, const FigureAnimation& animation, bool loop);
  std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
  void ClearTrack(int trackIndex);
  void ClearTracks();

  void Update(float deltaTime);
  // Poses `skeleton` (local values; call Skeleton::UpdateWorldTransform after).
  // Returns whether any track was applied.
  bool Apply(Skeleton& skeleton);

  // Raised for every entry, after the entry's own handlers.
  CallbackList<TrackEntry&> Start;
  CallbackList<TrackEntry&> End;
  CallbackList<TrackEntry&> Complete;
  CallbackList<TrackEntry&, const FigureEvent&> Event;

  static constexpr int kMaxTracks = 64;
  // Cycle ends of one looping entry raised in a single apply; beyond that the
  // earliest are skipped, so a huge jump in time cannot stall the frame.
  static constexpr int kMaxCyclesPerApply = 64;

 private:
  enum class Kind { Start, End, Complete, Event };
  struct Queued {
    Kind kind;
    std::shared_ptr<TrackEntry> entry;
    const FigureEvent* event;
  };
  bool CheckTrack(int trackIndex, const char* what) const;
  void EndEntry(const std::shared_ptr<TrackEntry>& entry);
  void QueuePassed(const std::shared_ptr<TrackEntry>& entry, double from, double to);
  void Drain();

  std::shared_ptr<const FigureData> data;
  std::vector<std::shared_ptr<TrackEntry>> tracks;
  std::vector<std::shared_ptr<TrackEntry>> toReset;  // ended entries whose keyed properties go back to setup
  std::vector<Queued> queue;
  bool draining = false;
};

}  // namespace Gs
