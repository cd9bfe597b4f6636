// RoutineRunner: steps every running routine once per frame, in start order,
// in the frame's routine step (after the updates, before the late updates).
//
// A routine resumes at the earliest in the frame after the one in which it
// yielded. A nested routine runs inside its parent's slot; when it ends, the
// parent continues in that same frame. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace Gs {

class Component;

namespace Detail {
struct RoutineState {
  enum class Wait { NextFrame, Seconds, Realtime, Instruction, Routine };
  Ref<Component> owner;
  Component* ownerKey = nullptr;  // identity for StopAll, valid only while owner lives
  std::vector<std::shared_ptr<IEnumerator>> stack;
  Wait wait = Wait::NextFrame;
  double until = 0;
  std::shared_ptr<YieldInstruction> instruction;
  std::shared_ptr<RoutineState> awaited;
  int64_t yieldFrame = 0;
  bool done = false;
  bool stopped = false;
};
}  // namespace Detail

class RoutineRunner {
 public:
  Coroutine Start(Component* owner, std::shared_ptr<IEnumerator> routine);
  void Stop(const Coroutine& routine);
  void StopAll(Component* owner);
  void StopAllEverywhere();
  // The frame's routine step.
  void Tick();
  size_t runningCount() const;

 private:
  // Steps the routine until it waits (true) or finishes (false).
  bool Advance(Detail::RoutineState& state);
  bool Ready(const Detail::RoutineState& state) const;
  std::vector<std::shared_ptr<Detail::RoutineState>> running;
};

}  // namespace Gs
