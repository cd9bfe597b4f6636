/*
 * Drives a coroutine handle through the enumerator interface: MoveNext resumes it, and Current
 * reads what its promise stored at the last yield.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineRunner.h"

namespace Gs {

bool Coroutine::IsRunning() const { return state && !state->done && !state->stopped; }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle) handle.destroy();
    handle = o.handle;
    o.handle = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

bool Routine::MoveNext() {
  if (!handle || handle.done()) return false;
  handle.resume();
  if (handle.promise().error) {
    std::exception_ptr e = handle.promise().error;
    // Cleared so that the error is thrown once; the coroutine has ended by then, and later calls
    // return false.
    handle.promise().error = nullptr;
    std::rethrow_exception(e);
  }
  return !handle.done();
}

YieldValue Routine::Current() const { return handle ? handle.promise().current : YieldValue{}; }

void Routine::Reset() { throw NotSupportedException("Specified method is not supported."); }

bool ResettableRoutine::MoveNext() {
  // The factory runs at the first step, and again at the first one after Reset.
  if (!routine) routine.emplace(make());
  return routine->MoveNext();
}

YieldValue ResettableRoutine::Current() const { return routine ? routine->Current() : YieldValue{}; }

}  // namespace Gs
