// MonoSingleton<T>: the per-type singleton component every manager derives
// from. Instance()/GetInstance() find the live component or create one on a
// new object named after the type, parented under a surviving "MonoSingleton"
// holder. A destroyed instance counts as none, and so does one whose
// destruction has been asked for (its own, its object's or an ancestor's)
// but not yet carried out at the end of the frame: the next access in that
// frame makes a new instance, which runs Init. Main thread only.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/TypeName.h"

namespace VoGameFramework::Core {

// The object every singleton's object lives under, kept across scene loads;
// made when there is none, or only one that is being destroyed.
inline Gs::GameObject* MonoSingletonHolder() {
  Gs::GameObject* holder = Gs::GameObject::Find("MonoSingleton");
  if (holder && !holder->IsDestroyRequested()) return holder;
  if (holder) {
    for (Gs::GameObject* go : Gs::Engine::Current()->AllGameObjects()) {
      if (go->name == "MonoSingleton" && !go->IsDestroyRequested() && !go->transform()->parent()) return go;
    }
  }
  holder = Gs::GameObject::Create("MonoSingleton");
  Gs::Object::DontDestroyOnLoad(holder);
  return holder;
}

template <class T>
class MonoSingleton : public Gs::Component {
 public:
  static T* GetInstance();
  static T* Instance() { return GetInstance(); }
  static bool HasInstance() { return Live() != nullptr; }
  static void DestroyInstance();
  static void ClearDestroy() { DestroyInstance(); }

  virtual void DestroySelf();

 protected:
  // The creation hook; subclasses that override it call it first.
  void Awake() override;
  // The destruction hook; subclasses that override it call it last.
  void OnDestroy() override;
  // Each manager's set-up; runs once inside the creation hook.
  virtual void Init() {}

 private:
  // The instance, unless it is destroyed or about to be.
  static T* Live();
  static bool Dying(const T* component);

  static inline Gs::Ref<T> instance;
};

template <class T>
bool MonoSingleton<T>::Dying(const T* component) {
  if (component->IsDestroyRequested()) return true;
  for (const Gs::Transform* t = component->transform(); t; t = t->parent()) {
    if (t->gameObject()->IsDestroyRequested()) return true;
  }
  return false;
}

template <class T>
T* MonoSingleton<T>::Live() {
  T* live = instance.Get();
  return live && !Dying(live) ? live : nullptr;
}

template <class T>
T* MonoSingleton<T>::GetInstance() {
  if (T* live = Live()) return live;
  instance.Reset();
  for (T* found : Gs::Object::FindObjectsOfType<T>()) {
    if (Dying(found)) continue;
    instance = found;
    return found;
  }
  Gs::GameObject* go = Gs::GameObject::Create(SimpleTypeName<T>());
  T* created = go->AddComponent<T>();
  instance = created;
  go->transform()->SetParent(MonoSingletonHolder()->transform());
  return created;
}

template <class T>
void MonoSingleton<T>::DestroyInstance() {
  if (T* live = instance.Get()) Gs::Object::Destroy(live->gameObject());
  instance.Reset();
}

template <class T>
void MonoSingleton<T>::DestroySelf() {
  instance.Reset();
  Gs::Object::Destroy(gameObject());
}

template <class T>
void MonoSingleton<T>::Awake() {
  T* live = Live();
  if (live && live->gameObject() != gameObject()) {
    Gs::Object::Destroy(gameObject());
  } else if (!live) {
    instance = static_cast<T*>(this);
  }
  Gs::Object::DontDestroyOnLoad(gameObject());
  Init();
}

template <class T>
void MonoSingleton<T>::OnDestroy() {
  T* live = instance.Get();
  if (live && live->gameObject() == gameObject()) instance.Reset();
}

}  // namespace VoGameFramework::Core
