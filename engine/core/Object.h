// Object: the base of everything that lives in a scene (game objects and
// components), and Ref<T>, the weak handle every cross-object reference uses.
//
// A destroyed object counts as none: once the engine has destroyed an object
// (at the end of the frame for Destroy, at once for DestroyImmediate) every
// Ref to it reads as empty. Until then the object stays fully usable.
// Main thread only.
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace Gs {

class Engine;

namespace Detail {
struct LifeToken {
  bool alive = true;
};
}  // namespace Detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  int GetInstanceID() const { return instanceId; }
  // True until the engine has destroyed the object.
  bool IsAlive() const { return life->alive; }
  // True once Destroy has been asked for, even before it has happened.
  bool IsDestroyRequested() const { return destroyRequested; }
  const std::shared_ptr<Detail::LifeToken>& lifeToken() const { return life; }

  // Deferred to the end of the current frame (or the next one, outside a frame).
  static void Destroy(Object* obj);
  // Deferred until `delaySeconds` of scaled time have passed.
  static void Destroy(Object* obj, float delaySeconds);
  static void DestroyImmediate(Object* obj);
  // Moves the object's root into the scene that survives scene loads.
  static void DontDestroyOnLoad(Object* obj);
  // The first component of type T on an active object of the loaded scenes
  // (or on any object with includeInactive), searched depth-first by sibling order.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

 protected:
  Object();

 private:
  friend class Engine;
  std::shared_ptr<Detail::LifeToken> life;
  int instanceId;
  bool destroyRequested = false;
};

// A weak handle to an Object (or subclass) that reads as none once the target
// is destroyed. Comparing two Refs compares their live targets.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr(p), life(p ? p->lifeToken() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}

  T* Get() const { return life && life->alive ? ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  void Reset() {
    ptr = nullptr;
    life.reset();
  }

 private:
  T* ptr = nullptr;
  std::shared_ptr<Detail::LifeToken> life;
};

}  // namespace Gs
