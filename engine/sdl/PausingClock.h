// PausingClock: the real clock, stopped while the application is paused
// (window hidden or minimized), so that time does not jump when the window
// comes back. Main thread only.
#pragma once
#include <chrono>

#include "engine/time/Clock.h"

namespace Gs {

class PausingClock final : public Clock {
 public:
  PausingClock();
  ~PausingClock() override;
  PausingClock(const PausingClock&) = delete;
  PausingClock& operator=(const PausingClock&) = delete;

  double Now() const override;
  bool IsReal() const override { return true; }
  void Pause();
  void Resume();

 private:
  double Raw() const;
  std::chrono::steady_clock::time_point start;
  double pausedTotal = 0;
  double pausedAt = 0;
  bool paused = false;
  int subscription = 0;
};

}  // namespace Gs
