// MainThreadDispatcher: brings work queued on any thread to the main thread.
// Any thread may queue; the dispatcher's frame call runs the whole backlog,
// in queue order, on the main thread. Work queued while a batch runs waits
// for the next frame. Pause subscribers hear the application's pause (true)
// and resume (false) in subscription order.
#pragma once
#include <atomic>
#include <concepts>
#include <functional>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Zandrel::Tallix::Harnel {

class MainThreadDispatcher : public Gs::Component {
 public:
  using Action = std::function<void()>;
  using PauseAction = std::function<void(bool)>;

  // Creates the dispatcher's scene-persistent object unless one exists.
  // Main thread only.
  static void Initialize();
  static bool Exists() { return _instance.Get() != nullptr; }
  // Any thread.
  static void RunOnMainThread(Action action);
  // Main thread only. Unsubscribe takes out the first entry holding the
  // same callable: a plain function, an object of a type with == that
  // compares equal, or another copy of a capture-less lambda. Something
  // subscribed as an already wrapped PauseAction matches only as a plain
  // function, and a lambda that captures state never matches (keep a plain
  // function or a comparable object to unsubscribe later).
  template <class F>
    requires std::invocable<F&, bool>
  static void SubscribeToOnApplicationPause(F action);
  static void UnsubscribeFromOnApplicationPause(const PauseAction& action);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct PauseEntry {
    PauseAction action;
    bool (*sameAs)(const PauseAction& stored, const PauseAction& other);
  };
  template <class F>
  static bool SameCallable(const PauseAction& stored, const PauseAction& other);

  void OnApplicationPause(bool paused);

  static inline Gs::Ref<MainThreadDispatcher> _instance;
  static inline std::atomic<bool> _queued{false};
  static inline std::mutex _backlogLock;
  static inline std::vector<Action> _backlog = [] {
    std::vector<Action> v;
    v.reserve(8);
    return v;
  }();
  static inline std::vector<Action> _actions = [] {
    std::vector<Action> v;
    v.reserve(8);
    return v;
  }();
  static inline std::vector<PauseEntry> _actionsAppPause = [] {
    std::vector<PauseEntry> v;
    v.reserve(1);
    return v;
  }();
  int pauseHandlerId = 0;
};

template <class F>
  requires std::invocable<F&, bool>
void MainThreadDispatcher::SubscribeToOnApplicationPause(F action) {
  PauseAction wrapped(std::move(action));
  if (!wrapped) return;
  _actionsAppPause.push_back({std::move(wrapped), &SameCallable<F>});
}

template <class F>
bool MainThreadDispatcher::SameCallable(const PauseAction& stored, const PauseAction& other) {
  using Fn = void (*)(bool);
  if constexpr (std::is_same_v<F, PauseAction>) {
    const Fn* mine = stored.target<Fn>();
    const Fn* theirs = other.target<Fn>();
    return mine && theirs && *mine == *theirs;
  } else {
    const F* mine = stored.target<F>();
    const F* theirs = other.target<F>();
    if (!mine || !theirs) return false;
    if constexpr (std::equality_comparable<F>) {
      return *mine == *theirs;
    } else {
      return std::is_empty_v<F>;  // no state: every object of the type is the same callable
    }
  }
}

}  // namespace Zandrel::Tallix::Harnel
