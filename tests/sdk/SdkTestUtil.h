// Small helpers shared by the SDK tests: time in frames of the fixed 1/60 s
// clock, and a tap on a UI node through the engine's input queue.
#pragma once
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"

namespace SdkTest {

inline void StepSeconds(Gs::Engine& engine, double seconds) {
  engine.StepFrames(static_cast<int>(std::lround(seconds * 60)));
}

// The centre of `node` in window pixels (y-up), where a finger would press it.
inline Gs::Vector2 CentreOf(const Gs::Transform* node) { return node->TransformPoint(node->rect().center()); }

// A press and release at `where`, dispatched over the next two frames.
inline void TapAt(Gs::Engine& engine, Gs::EventSystem& events, Gs::Vector2 where) {
  events.queue().TouchDown(0, where);
  engine.Step();
  events.queue().TouchUp(0, where);
  engine.Step();
}

inline void Tap(Gs::Engine& engine, Gs::EventSystem& events, const Gs::Transform* node) {
  TapAt(engine, events, CentreOf(node));
}

}  // namespace SdkTest
