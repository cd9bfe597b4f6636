// TweenManager: owns every running tween and sequence and advances them in
// the frame's tween step. Main thread only.
#pragma once
#include <cstddef>

namespace Gs {

class TweenManager {
 public:
  // The frame's tween step.
  void Tick(float deltaTime, float unscaledDeltaTime);
  // Kills every tween; with `complete`, each one completes first.
  void KillAll(bool complete);
  size_t activeCount() const;
};

}  // namespace Gs
