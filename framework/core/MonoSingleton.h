// MonoSingleton<T>: the per-type singleton component every manager derives
// from. Instance()/GetInstance() find the live component or create one on a
// new object named after the type, parented under a surviving "MonoSingleton"
// holder. A destroyed instance counts as none. Main thread only.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/core/TypeName.h"

namespace VoGameFramework::Core {

template <class T>
class MonoSingleton : public Gs::Component {
 public:
  static T* GetInstance();
  static T* Instance() { return GetInstance(); }
  static bool HasInstance() { return instance.Get() != nullptr; }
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
  static inline Gs::Ref<T> instance;
};

template <class T>
T* MonoSingleton<T>::GetInstance() {
  if (T* live = instance.Get()) return live;
  if (T* found = Gs::Object::FindObjectOfType<T>()) {
    instance = found;
    return found;
  }
  Gs::GameObject* go = Gs::GameObject::Create(SimpleTypeName<T>());
  T* created = go->AddComponent<T>();
  instance = created;
  Gs::GameObject* holder = Gs::GameObject::Find("MonoSingleton");
  if (!holder) {
    holder = Gs::GameObject::Create("MonoSingleton");
    Gs::Object::DontDestroyOnLoad(holder);
  }
  go->transform()->SetParent(holder->transform());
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
  T* live = instance.Get();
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
