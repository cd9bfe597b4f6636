// ExecuteEvents: finds handlers of one interface on game objects and calls
// them. A handler counts only on an active, enabled component. Handlers are
// gathered before any is called, so a handler may add, remove or destroy
// components safely. Main thread only.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Gs::ExecuteEvents {

template <class Handler>
std::vector<Ref<Component>> HandlersOn(GameObject* go) {
  std::vector<Ref<Component>> out;
  if (!go || !go->IsAlive()) return out;
  for (const auto& c : go->components()) {
    if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) out.emplace_back(c.get());
  }
  return out;
}

template <class Handler>
bool CanHandle(GameObject* go) {
  if (!go || !go->IsAlive()) return false;
  for (const auto& c : go->components()) {
    if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return true;
  }
  return false;
}

// Calls `call(handler)` on every handler on `go`; true when there was one.
template <class Handler, class Call>
bool Execute(GameObject* go, Call call) {
  auto handlers = HandlersOn<Handler>(go);
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    call(*dynamic_cast<Handler*>(c));
  }
  return !handlers.empty();
}

// The first object from `go` upwards with a handler, or none.
template <class Handler>
GameObject* GetEventHandler(GameObject* go) {
  for (Transform* t = go && go->IsAlive() ? go->transform() : nullptr; t; t = t->parent()) {
    if (CanHandle<Handler>(t->gameObject())) return t->gameObject();
  }
  return nullptr;
}

// Executes on the first object from `go` upwards that has a handler; returns it.
template <class Handler, class Call>
GameObject* ExecuteHierarchy(GameObject* go, Call call) {
  GameObject* target = GetEventHandler<Handler>(go);
  if (target) Execute<Handler>(target, call);
  return target;
}

}  // namespace Gs::ExecuteEvents
