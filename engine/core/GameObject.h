// GameObject: a named node of a scene that owns its components. Every game
// object has a Transform (a rect transform) as its first component, which
// holds the hierarchy.
//
// Activation follows the engine's rule: an object is active in the hierarchy
// when it and all its ancestors are active. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Gs {

class Scene;

class GameObject final : public Object {
 public:
  // Creates an active object at the root of the active scene, or under `parent`
  // (before any component exists, so an inactive parent means no hook runs yet).
  static GameObject* Create(const std::string& name = "New Game Object", Transform* parent = nullptr);

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transformPtr; }
  Scene* scene() const { return ownerScene; }
  bool CompareTag(const std::string& t) const { return tag == t; }

  bool activeSelf() const { return activeSelfFlag; }
  bool activeInHierarchy() const { return activeInHierarchyFlag; }
  void SetActive(bool value);

  // Adds a component; on an active object its Awake and OnEnable run before this returns.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }

  // By name among active objects, or by path ("A/B/C", "/Root/B" from a root).
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  explicit GameObject(std::string n);
  ~GameObject() override;

 private:
  friend class Engine;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component);
  // Re-derives activeInHierarchy below a changed ancestor and runs the hooks.
  void RefreshActive(bool parentActive);

  std::vector<std::unique_ptr<Component>> componentList;
  Transform* transformPtr = nullptr;
  Scene* ownerScene = nullptr;
  bool activeSelfFlag = true;
  bool activeInHierarchyFlag = true;
  bool destroying = false;
  size_t objectSlot = 0;  // index in the engine's object list
};

// ---- template definitions ----

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : componentList) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : componentList) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchyFlag) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transformPtr->childCount(); ++i) {
    if (T* t = transformPtr->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchyFlag) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (int i = 0; i < transformPtr->childCount(); ++i) {
    for (T* t : transformPtr->GetChild(i)->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transformPtr; t; t = t->parent()) {
    if (T* found = t->gameObject()->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner->GetComponentInParent<T>();
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  for (GameObject* go : Engine::Current()->AllGameObjects()) {
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* go : Engine::Current()->AllGameObjects()) {
    if (!includeInactive && !go->activeInHierarchy()) continue;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace Gs
