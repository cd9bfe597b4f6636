// MainThreadDispatcher: brings work queued on any thread to the main thread.
// Any thread may queue; the dispatcher's frame call runs the whole backlog,
// in queue order, on the main thread. Work queued while a batch runs waits
// for the next frame. Pause subscribers hear the application's pause (true)
// and resume (false) in subscription order.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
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
  // Main thread only. Unsubscribe takes the first entry whose target has
  // the same type and value as `action`'s (a plain function or a stored copy).
  static void SubscribeToOnApplicationPause(PauseAction action);
  static void UnsubscribeFromOnApplicationPause(const PauseAction& action);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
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
  static inline std::vector<PauseAction> _actionsAppPause;
  int pauseHandlerId = 0;
};

}  // namespace Zandrel::Tallix::Harnel
