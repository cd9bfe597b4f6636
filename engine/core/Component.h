// Component: the one base class of everything attached to a game object.
//
// Hooks run in the engine's order: Awake (once, at creation of an active
// object or at its first activation), OnEnable (each time it becomes active
// and enabled), Start (once, before its first Update, while enabled), Update,
// LateUpdate, OnDisable (each time it stops being active and enabled, and
// before destruction) and OnDestroy (once, if Awake ran). An exception that
// escapes a hook is logged as an exception and the frame goes on.
//
// Routines started on a component belong to it: they stop for good when its
// object is deactivated or destroyed, but not when it is merely disabled.
// Main thread only.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace Gs {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner; }
  Transform* transform() const;
  const std::string& name() const;
  bool CompareTag(const std::string& tag) const;

  bool enabled() const { return enabledFlag; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Runs the routine up to its first wait at once; returns a handle that
  // other routines can wait on. Fails with an error log on an inactive object.
  Coroutine StartCoroutine(Routine routine);
  Coroutine StartCoroutine(std::shared_ptr<IEnumerator> routine);
  void StopCoroutine(const Coroutine& routine);
  void StopAllCoroutines();

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner = nullptr;
  bool enabledFlag = true;
  bool awoken = false;
  bool started = false;
  bool enableHookOn = false;  // OnEnable ran and OnDisable has not since
  bool destroyed = false;
  size_t updateSlot = 0;  // index in the engine's update list
};

}  // namespace Gs
