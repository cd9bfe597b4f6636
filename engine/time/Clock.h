// Clocks that drive the frame loop: the real clock when playing, a fixed-step
// clock in tests, bots and headless runs (each frame advances exactly `step`).
#pragma once
#include <chrono>

namespace Gs {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the clock was created.
  virtual double Now() const = 0;
  // Called by the loop once per frame, before Now() is read for that frame.
  virtual void OnFrame() {}
  // True when the loop should pace frames in real time.
  virtual bool IsReal() const { return false; }
};

class RealClock final : public Clock {
 public:
  RealClock() : start(std::chrono::steady_clock::now()) {}
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  bool IsReal() const override { return true; }

 private:
  std::chrono::steady_clock::time_point start;
};

class FixedStepClock final : public Clock {
 public:
  explicit FixedStepClock(double step_ = 1.0 / 60.0) : step(step_) {}
  double Now() const override { return now; }
  void OnFrame() override {
    if (started) now += step;
    started = true;
  }
  double Step() const { return step; }
  void SetStep(double s) { step = s; }

 private:
  double step;
  double now = 0;
  bool started = false;
};

}  // namespace Gs
