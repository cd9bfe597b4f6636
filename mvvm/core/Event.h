// Event<Args...>: a list of handlers invoked in the order they were added,
// and Connection, the handle that removes one of them again.
//
// Rules, so that a handler can change the list while it is being invoked:
// - a handler removed during an invocation is not called later in it;
// - a handler added during an invocation is first called by the next one;
// - the event may be destroyed by one of its own handlers; the handlers
//   after that one are then not called.
// A Connection outlives its event safely: disconnecting then does nothing.
// ScopedConnection disconnects when it goes out of scope.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Mvvm {

namespace Detail {
struct SlotBase {
  bool alive = true;
};
struct EventStateBase {
  virtual ~EventStateBase() = default;
  // Drops removed handlers; only called when no invocation is running.
  virtual void Compact() = 0;
  int invoking = 0;
  bool dirty = false;
};
}  // namespace Detail

class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<Detail::EventStateBase> s, std::weak_ptr<Detail::SlotBase> h)
      : state(std::move(s)), slot(std::move(h)) {}

  // Removes the handler; harmless when already removed or the event is gone.
  void Disconnect() {
    if (auto h = slot.lock()) {
      h->alive = false;
      if (auto s = state.lock()) {
        s->dirty = true;
        if (s->invoking == 0) s->Compact();
      }
    }
    slot.reset();
    state.reset();
  }
  bool Connected() const {
    auto h = slot.lock();
    return h && h->alive && !state.expired();
  }

 private:
  std::weak_ptr<Detail::EventStateBase> state;
  std::weak_ptr<Detail::SlotBase> slot;
};

// Owns a Connection and disconnects it on destruction or reassignment.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : connection(std::move(c)) {}
  ScopedConnection(ScopedConnection&& o) noexcept : connection(std::exchange(o.connection, {})) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      connection.Disconnect();
      connection = std::exchange(o.connection, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { connection.Disconnect(); }

  void Disconnect() { connection.Disconnect(); }
  bool Connected() const { return connection.Connected(); }

 private:
  Connection connection;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state(std::make_shared<State>()) {}
  ~Event() {
    for (auto& slot : state->slots) slot->alive = false;  // a running invocation stops here
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a handler at the end of the list; an empty handler is ignored.
  Connection Add(Handler handler) {
    if (!handler) return {};
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(handler);
    state->slots.push_back(slot);
    return Connection(state, slot);
  }
  static void Remove(Connection& connection) { connection.Disconnect(); }

  // Calls every live handler in order. An exception from a handler leaves
  // the event consistent and propagates to the caller.
  void Invoke(Args... args) const {
    std::shared_ptr<State> s = state;  // the event may die inside a handler; its list stays readable
    Guard guard{*s};
    size_t count = s->slots.size();  // handlers added from here on wait for the next call
    for (size_t i = 0; i < count; ++i) {
      std::shared_ptr<Slot> slot = s->slots[i];
      if (slot->alive) slot->fn(args...);
    }
  }

  // Removes every handler.
  void Clear() {
    for (auto& slot : state->slots) slot->alive = false;
    state->dirty = true;
    if (state->invoking == 0) state->Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& slot : state->slots) n += slot->alive ? 1 : 0;
    return n;
  }

 private:
  struct Slot : Detail::SlotBase {
    Handler fn;
  };
  struct State : Detail::EventStateBase {
    std::vector<std::shared_ptr<Slot>> slots;
    void Compact() override {
      std::vector<std::shared_ptr<Slot>> kept;
      kept.reserve(slots.size());
      for (auto& slot : slots) {
        if (slot->alive) kept.push_back(slot);
      }
      // The removed handlers die with `old`, after the list is whole again:
      // a dying handler's captures may disconnect further handlers.
      std::vector<std::shared_ptr<Slot>> old = std::exchange(slots, std::move(kept));
      dirty = false;
    }
  };
  struct Guard {
    State& s;
    explicit Guard(State& st) : s(st) { ++s.invoking; }
    ~Guard() {
      if (--s.invoking == 0 && s.dirty) s.Compact();
    }
  };
  std::shared_ptr<State> state;
};

}  // namespace Mvvm
