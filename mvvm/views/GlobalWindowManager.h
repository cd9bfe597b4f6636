// GlobalWindowManager: the scene's root window manager, a component placed
// in the scene (start-up finds it there). Window containers are created
// under its transform. It is activated while its object is active.
// Main thread only.
#pragma once
#include "engine/core/Component.h"
#include "mvvm/views/IWindowManager.h"
#include "mvvm/views/WindowManagerCore.h"

namespace Mvvm {

class GlobalWindowManager : public Gs::Component, public IWindowManager {
 public:
  GlobalWindowManager() : windowStack(*this) {}

  Gs::Component* ManagerComponent() override { return this; }
  bool Activated() const override;
  Window* Current() const override { return windowStack.Current(); }
  int Count() const override { return windowStack.Count(); }
  Window* Get(int index) const override { return windowStack.Get(index); }
  bool Contains(const Window* window) const override { return windowStack.Contains(window); }
  void Add(Window* window) override { windowStack.Add(window); }
  void Remove(Window* window) override { windowStack.Remove(window); }
  void Show(Window* window) override { windowStack.Show(window); }
  void Hide(Window* window) override { windowStack.Hide(window); }
  void Dismiss(Window* window) override { windowStack.Dismiss(window); }
  void Clear() override { windowStack.Clear(); }
  void Forget(Window* window) override { windowStack.Forget(window); }

 protected:
  void LateUpdate() override { windowStack.RefreshIfNeeded(); }

 private:
  WindowManagerCore windowStack;
};

}  // namespace Mvvm
