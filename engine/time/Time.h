// Time: the frame clock of the current engine, in the engine's terms.
// "time" is the scaled start time of the frame; deltas are clamped to
// maximumDeltaTime before scaling. Main thread only.
#pragma once
#include <cstdint>

namespace Gs {

struct TimeState {
  double time = 0;             // scaled time at the start of this frame
  double unscaledTime = 0;     // unscaled time at the start of this frame
  double realtimeSinceStartup = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  int64_t frameCount = 0;      // frames begun so far; the first frame is 0
  int targetFrameRate = -1;    // -1: the platform's rate
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static double timeAsDouble();
  static float realtimeSinceStartup();
  static int frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
};

}  // namespace Gs
