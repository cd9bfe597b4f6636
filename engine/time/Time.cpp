/*
 * Gives static access to the time state of the current engine and keeps none of its own, so an
 * engine must be current for every call. Most values hold still between the loop's updates, but
 * realtimeSinceStartup asks the clock itself and, with a RealClock, moves on within a frame.
 */
#include "engine/time/Time.h"

#include "engine/core/Engine.h"

namespace Gs {

namespace {
TimeState& T() { return Engine::Current()->time(); }
}  // namespace

float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
// Keeps the precision time() loses: near 100000 seconds, neighbouring floats are about 0.008 s
// apart.
double Time::timeAsDouble() { return T().time; }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current()->clock().Now()); }
// Before the first frame the count reads 0, like the first frame itself.
int Time::frameCount() { return T().frameCount < 0 ? 0 : static_cast<int>(T().frameCount); }
float Time::timeScale() { return T().timeScale; }
// A negative scale is stored as 0, so -0.5 stops scaled time instead of reversing it.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { T().maximumDeltaTime = seconds; }

}  // namespace Gs
