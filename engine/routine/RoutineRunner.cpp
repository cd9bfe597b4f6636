/*
 * Runs routines from wait to wait. Start puts a routine on the stack of a new state and runs it at
 * once to its first wait; from then on Tick asks Ready whether the wait is over and lets Advance
 * run to the next one. The stack holds nested routines, the innermost on top. Ending and stopping
 * set flags in the state, which Coroutine handles share, and Tick erases flagged states at its
 * end.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace Gs {

namespace {
// Merges several lambdas into one visitor, so that std::visit picks the branch by the type held.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

Coroutine RoutineRunner::Start(Component* owner, std::shared_ptr<IEnumerator> routine) {
  if (!routine) return {};
  auto state = std::make_shared<Detail::RoutineState>();
  state->owner = owner;
  state->ownerKey = owner;
  state->stack.push_back(std::move(routine));
  // Listed before its first step, so a StopAll called from inside that step reaches it too.
  running.push_back(state);
  if (!Advance(*state)) state->done = true;
  return Coroutine(state);
}

void RoutineRunner::Stop(const Coroutine& routine) {
  if (routine.State()) routine.State()->stopped = true;
}

void RoutineRunner::StopAll(Component* owner) {
  for (auto& s : running) {
    if (s->ownerKey == owner) s->stopped = true;
  }
}

void RoutineRunner::StopAllEverywhere() {
  for (auto& s : running) s->stopped = true;
  running.clear();
}

size_t RoutineRunner::runningCount() const {
  return static_cast<size_t>(std::count_if(running.begin(), running.end(),
                                           [](const auto& s) { return !s->done && !s->stopped; }));
}

bool RoutineRunner::Ready(const Detail::RoutineState& s) const {
  const TimeState& t = Engine::Current()->time();
  // Even a wait of zero seconds gives up the rest of the frame: a yield in frame 10 is not looked
  // at before frame 11.
  if (t.frameCount <= s.yieldFrame) return false;
  switch (s.wait) {
    case Detail::RoutineState::Wait::NextFrame: return true;
    // A scaled wait never ends while time stands still.
    case Detail::RoutineState::Wait::Seconds: return t.timeScale > 0 && t.time >= s.until;
    case Detail::RoutineState::Wait::Realtime: return t.unscaledTime >= s.until;
    case Detail::RoutineState::Wait::Instruction: return !s.instruction->keepWaiting();
    // A stopped routine releases those waiting for it just as a finished one does.
    case Detail::RoutineState::Wait::Routine: return s.awaited->done || s.awaited->stopped;
  }
  return true;
}

bool RoutineRunner::Advance(Detail::RoutineState& s) {
  const TimeState& t = Engine::Current()->time();
  s.instruction.reset();
  s.awaited.reset();
  while (!s.stack.empty()) {
    std::shared_ptr<IEnumerator> top = s.stack.back();
    bool more = false;
    try {
      more = top->MoveNext();
    } catch (const std::exception& e) {
      Debug::LogException(e);
      // An error in a nested routine ends its parents as well: it is logged here and not thrown
      // into them.
      s.stack.clear();
      return false;
    }
    // The step may have stopped its own routine; what it yielded is then ignored, and no parent
    // goes on.
    if (s.stopped) return false;
    if (!more) {
      s.stack.pop_back();
      continue;  // the parent goes on in this same frame
    }
    bool nested = false;
    std::visit(Overloaded{
                   [&](std::monostate) { s.wait = Detail::RoutineState::Wait::NextFrame; },
                   [&](WaitForSeconds w) {
                     s.wait = Detail::RoutineState::Wait::Seconds;
                     // Counted from the time of the frame that yields: at time 2.0 a wait of 0.5
                     // gives 2.5, and the routine resumes in the first later frame whose time has
                     // reached that.
                     s.until = t.time + w.seconds;
                   },
                   [&](WaitForSecondsRealtime w) {
                     s.wait = Detail::RoutineState::Wait::Realtime;
                     s.until = t.unscaledTime + w.seconds;
                   },
                   [&](const std::shared_ptr<IEnumerator>& child) {
                     if (child) {
                       s.stack.push_back(child);
                       nested = true;
                     } else {
                       s.wait = Detail::RoutineState::Wait::NextFrame;
                     }
                   },
                   [&](const std::shared_ptr<YieldInstruction>& w) {
                     if (w) {
                       s.wait = Detail::RoutineState::Wait::Instruction;
                       s.instruction = w;
                     } else {
                       s.wait = Detail::RoutineState::Wait::NextFrame;
                     }
                   },
                   [&](const Coroutine& c) {
                     if (c.State()) {
                       s.wait = Detail::RoutineState::Wait::Routine;
                       s.awaited = c.State();
                     } else {
                       s.wait = Detail::RoutineState::Wait::NextFrame;
                     }
                   },
               },
               top->Current());
    if (nested) continue;  // a nested routine starts at once
    s.yieldFrame = t.frameCount;
    return true;
  }
  return false;
}

void RoutineRunner::Tick() {
  size_t count = running.size();  // routines started during this step wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    // A copy of the pointer, because a Start made during Advance may reallocate the list.
    std::shared_ptr<Detail::RoutineState> s = running[i];
    if (s->done || s->stopped) continue;
    Component* owner = s->owner.Get();
    // Checked before the wait, and final: a routine whose owner is inactive at this point does not
    // resume when the owner becomes active again.
    if (!owner || !owner->gameObject()->activeInHierarchy()) {
      s->stopped = true;
      continue;
    }
    if (!Ready(*s)) continue;
    if (!Advance(*s)) s->done = true;
  }
  // The rest keep their order, so stepping stays in start order.
  std::erase_if(running, [](const auto& s) { return s->done || s->stopped; });
}

}  // namespace Gs
