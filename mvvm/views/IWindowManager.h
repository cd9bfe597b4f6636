// IWindowManager: keeps a stack of windows, shows, hides and dismisses them,
// and keeps the topmost shown window activated. Two kinds exist: the scene's
// GlobalWindowManager and WindowContainer (itself a window, under a manager).
//
// The stack, bottom to top, is the order windows were last shown in. Only
// the topmost shown window is activated, and only while its manager is
// activated (the global manager always is; a container is while it is the
// activated window of its own manager). Transitions, in order:
//   Show(w):    the old top passivates; w becomes visible; w activates.
//   Hide(w):    w passivates; w hides; the new top activates.
//   Dismiss(w): w passivates; w hides; w is dismissed (its object destroyed
//               at the end of the frame); the new top activates.
// A window destroyed without Dismiss leaves the stack at once; the window
// below it activates in its manager's next late update.
// Main thread only.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Mvvm {

class Window;

class IWindowManager {
 public:
  virtual ~IWindowManager() = default;

  // The component that is this manager (its transform holds its windows).
  virtual Gs::Component* ManagerComponent() = 0;
  virtual bool Activated() const = 0;
  // The topmost shown window, or null.
  virtual Window* Current() const = 0;
  virtual int Count() const = 0;
  // Bottom (0) to top.
  virtual Window* Get(int index) const = 0;
  virtual bool Contains(const Window* window) const = 0;

  // Puts `window` in the stack (not shown) and makes this its manager.
  virtual void Add(Window* window) = 0;
  // Takes `window` out of the stack (passivating it); it keeps its other state.
  virtual void Remove(Window* window) = 0;
  virtual void Show(Window* window) = 0;
  virtual void Hide(Window* window) = 0;
  virtual void Dismiss(Window* window) = 0;
  // Dismisses every window, top first.
  virtual void Clear() = 0;
  // Called by a window being destroyed: it leaves the stack without transitions.
  virtual void Forget(Window* window) = 0;

  // The topmost window of type T, shown or not.
  template <class T>
  T* Find() const {
    for (int i = Count() - 1; i >= 0; --i) {
      if (auto* t = dynamic_cast<T*>(Get(i))) return t;
    }
    return nullptr;
  }
};

// A weak handle to a window manager: reads as null once its component is destroyed.
class WindowManagerRef {
 public:
  WindowManagerRef() = default;
  WindowManagerRef(IWindowManager* manager) : component(manager ? manager->ManagerComponent() : nullptr) {}
  IWindowManager* Get() const { return dynamic_cast<IWindowManager*>(component.Get()); }

 private:
  Gs::Ref<Gs::Component> component;
};

}  // namespace Mvvm
