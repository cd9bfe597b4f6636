// Routines: work that waits across frames, as enumerators (step, current
// value, reset) so that wrappers can sit between a routine and the engine.
//
// A routine yields what it waits for:
//   co_yield nullptr;                       // the next frame
//   co_yield WaitForSeconds{0.3f};          // scaled seconds
//   co_yield WaitForSecondsRealtime{1};     // unscaled seconds
//   co_yield OtherRoutine();                // run the child to its end first
//   co_yield coroutineHandle;               // a routine started separately
//   co_yield std::make_shared<MyWait>();    // an instruction of its own
// Main thread only.
#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include "engine/core/CoroutineCompat.h"

namespace Gs {

class IEnumerator;
namespace Detail {
struct RoutineState;
}

struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForSecondsRealtime {
  float seconds = 0;
};

// A wait of its own kind: the routine resumes in the first frame in which
// keepWaiting() answers false.
class YieldInstruction {
 public:
  virtual ~YieldInstruction() = default;
  virtual bool keepWaiting() = 0;
};

// A handle to a started routine.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<Detail::RoutineState> s) : state(std::move(s)) {}
  bool IsValid() const { return state != nullptr; }
  // True while the routine has neither finished nor been stopped.
  bool IsRunning() const;
  const std::shared_ptr<Detail::RoutineState>& State() const { return state; }
  bool operator==(const Coroutine&) const = default;

 private:
  std::shared_ptr<Detail::RoutineState> state;
};

using YieldValue = std::variant<std::monostate, WaitForSeconds, WaitForSecondsRealtime, std::shared_ptr<IEnumerator>,
                                std::shared_ptr<YieldInstruction>, Coroutine>;

class IEnumerator {
 public:
  virtual ~IEnumerator() = default;
  // Advances to the next wait; false when the routine has finished.
  virtual bool MoveNext() = 0;
  virtual YieldValue Current() const = 0;
  virtual void Reset() = 0;
};

class NotSupportedException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The coroutine type routines are written in.
class Routine final : public IEnumerator {
 public:
  struct promise_type {
    YieldValue current;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    coro::suspend_always yield_value(std::nullptr_t) {
      current = std::monostate{};
      return {};
    }
    coro::suspend_always yield_value(WaitForSeconds w) {
      current = w;
      return {};
    }
    coro::suspend_always yield_value(WaitForSecondsRealtime w) {
      current = w;
      return {};
    }
    coro::suspend_always yield_value(Routine&& child) {
      current = std::shared_ptr<IEnumerator>(std::make_shared<Routine>(std::move(child)));
      return {};
    }
    coro::suspend_always yield_value(Coroutine c) {
      current = std::move(c);
      return {};
    }
    coro::suspend_always yield_value(YieldValue v) {
      current = std::move(v);
      return {};
    }
    template <class T>
      requires std::is_base_of_v<IEnumerator, T>
    coro::suspend_always yield_value(std::shared_ptr<T> e) {
      current = std::shared_ptr<IEnumerator>(std::move(e));
      return {};
    }
    template <class T>
      requires std::is_base_of_v<YieldInstruction, T>
    coro::suspend_always yield_value(std::shared_ptr<T> w) {
      current = std::shared_ptr<YieldInstruction>(std::move(w));
      return {};
    }
  };

  Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine() override;

  bool MoveNext() override;
  YieldValue Current() const override;
  // A coroutine cannot rewind; use ResettableRoutine where a reset is needed.
  void Reset() override;
  bool Done() const { return !handle || handle.done(); }

 private:
  explicit Routine(coro::coroutine_handle<promise_type> h) : handle(h) {}
  coro::coroutine_handle<promise_type> handle;
};

// A routine made by a factory, so that Reset starts it over.
class ResettableRoutine final : public IEnumerator {
 public:
  explicit ResettableRoutine(std::function<Routine()> factory) : make(std::move(factory)) {}
  bool MoveNext() override;
  YieldValue Current() const override;
  void Reset() override { routine.reset(); }

 private:
  std::function<Routine()> make;
  std::optional<Routine> routine;
};

}  // namespace Gs
