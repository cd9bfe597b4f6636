// TweenManager: owns every running tween and sequence and advances them in
// the frame's tween step. Game code reaches it through DOTween and the
// shortcut functions; the engine ticks it and kills everything at shutdown.
//
// The step's rules:
// - Tweens advance in creation order. One created during the step (say in an
//   OnComplete) waits for the next step; one created before it gets its first
//   advance in it, with the full frame delta.
// - A tween whose delta (scaled, or unscaled for SetUpdate(true)) is about 0
//   is skipped for that step.
// - Safe mode: a tween whose target object was destroyed dies silently at its
//   next step (OnKill fires, OnComplete does not).
// - A kill during the step stops the tween at once; it leaves the list and
//   its OnKill fires at the end of the step. Outside the step a kill is
//   immediate. Completed tweens with auto-kill die the same way.
// Storage is two flat vectors of owning pointers; a step allocates nothing.
// Main thread only.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Gs {

class Object;

namespace Detail {
class TweenCore;
}

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The frame's tween step.
  void Tick(float deltaTime, float unscaledDeltaTime);
  // Kills every tween; with `complete`, each one completes first. Returns how many died.
  int KillAll(bool complete);
  // Kills the top-level tweens whose target is exactly `target` (nested tweens
  // are never hit). Returns how many died.
  int Kill(const Object* target, bool complete);
  int KillById(const std::string& id, bool complete);
  // Completes the matching top-level tweens; returns how many completed.
  int Complete(const Object* target);
  int Pause(const Object* target);
  int Play(const Object* target);
  // Whether a live top-level tween has this target (and, if asked, is playing).
  bool IsTweening(const Object* target, bool alsoCheckIfIsPlaying = false) const;
  // Live top-level tweens and sequences.
  size_t activeCount() const;

  // ---- internals used by tweens, sequences and handles ----
  void Add(std::shared_ptr<Detail::TweenCore> tween);
  // Marks the tween dead; it leaves the list (and OnKill fires) at the end of
  // the current step or batch, or at once outside them.
  void KillTween(Detail::TweenCore& tween);
  // A sequence took the tween in; the manager lets go of it.
  void Adopt(Detail::TweenCore& tween);
  // Kills and completions inside a batch are applied when the outermost batch ends.
  void BeginBatch() { ++depth; }
  void EndBatch();

 private:
  template <class Fn>
  int ForEachMatching(const void* target, Fn fn);
  void Flush();

  std::vector<std::shared_ptr<Detail::TweenCore>> active;    // creation order
  std::vector<std::shared_ptr<Detail::TweenCore>> incoming;  // created during a step or batch
  std::vector<Detail::TweenCore*> killQueue;                  // dead, OnKill still to run
  std::vector<std::shared_ptr<Detail::TweenCore>> graveyard;  // dropped at the end of a flush
  int depth = 0;
  bool flushing = false;
  bool needsCompact = false;
};

}  // namespace Gs
