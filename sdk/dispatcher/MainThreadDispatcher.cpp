#include "sdk/dispatcher/MainThreadDispatcher.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace Zandrel::Tallix::Harnel {

void MainThreadDispatcher::Initialize() {
  if (_instance) return;
  Gs::GameObject* go = Gs::GameObject::Create("MainThreadDispatcher");
  _instance = go->AddComponent<MainThreadDispatcher>();
  Gs::Object::DontDestroyOnLoad(go);
}

void MainThreadDispatcher::RunOnMainThread(Action action) {
  if (!action) return;
  std::lock_guard<std::mutex> lock(_backlogLock);
  _backlog.push_back(std::move(action));
  _queued.store(true, std::memory_order_release);
}

void MainThreadDispatcher::UnsubscribeFromOnApplicationPause(const PauseAction& action) {
  if (!action) return;
  for (auto it = _actionsAppPause.begin(); it != _actionsAppPause.end(); ++it) {
    if (it->sameAs(it->action, action)) {
      _actionsAppPause.erase(it);
      return;
    }
  }
}

void MainThreadDispatcher::Awake() {
  if (_instance && _instance.Get() != this) {
    Gs::Object::Destroy(gameObject());
    return;
  }
  _instance = this;
  pauseHandlerId = Gs::Application::AddPauseHandler([this](bool paused) { OnApplicationPause(paused); });
}

void MainThreadDispatcher::Update() {
  if (!_queued.load(std::memory_order_acquire)) return;
  {
    std::lock_guard<std::mutex> lock(_backlogLock);
    std::swap(_backlog, _actions);
    _queued.store(false, std::memory_order_release);
  }
  // An exception leaves this frame's processing (the engine logs it); the
  // actions after the one that threw are not lost but go back to the front
  // of the backlog for the next frame.
  size_t next = 0;
  try {
    while (next < _actions.size()) {
      Action action = std::move(_actions[next++]);
      action();
    }
  } catch (...) {
    std::vector<Action> rest;
    if (next < _actions.size()) {  // an action may have destroyed the dispatcher, which empties the batch
      rest.assign(std::make_move_iterator(_actions.begin() + static_cast<std::ptrdiff_t>(next)),
                  std::make_move_iterator(_actions.end()));
    }
    _actions.clear();
    if (!rest.empty()) {
      std::lock_guard<std::mutex> lock(_backlogLock);
      _backlog.insert(_backlog.begin(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
      _queued.store(true, std::memory_order_release);
    }
    throw;
  }
  _actions.clear();
}

void MainThreadDispatcher::OnDestroy() {
  if (pauseHandlerId) Gs::Application::RemoveHandler(pauseHandlerId);
  if (_instance.Get() != this) return;
  _instance.Reset();
  // The dispatcher goes only with its engine. Work still waiting belongs to
  // that engine's objects; run by a later engine's dispatcher it would reach
  // objects that are gone, so it goes too.
  std::lock_guard<std::mutex> lock(_backlogLock);
  _backlog.clear();
  _actions.clear();
  _queued.store(false, std::memory_order_release);
}

void MainThreadDispatcher::OnApplicationPause(bool paused) {
  // A copy, so a subscriber may unsubscribe while being called.
  const std::vector<PauseEntry> subscribers = _actionsAppPause;
  for (const PauseEntry& entry : subscribers) entry.action(paused);
}

}  // namespace Zandrel::Tallix::Harnel
