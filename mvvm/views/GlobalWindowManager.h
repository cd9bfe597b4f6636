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
  GlobalWindowManager() : core(*this) {}

  Gs::Component* ManagerComponent() override { return this; }
  bool Activated() const override;
  Window* Current() const override { return core.Current(); }
  int Count() const override { return core.Count(); }
  Window* Get(int index) const override { return core.Get(index); }
  bool Contains(const Window* window) const override { return core.Contains(window); }
  void Add(Window* window) override { core.Add(window); }
  void Remove(Window* window) override { core.Remove(window); }
  void Show(Window* window) override { core.Show(window); }
  void Hide(Window* window) override { core.Hide(window); }
  void Dismiss(Window* window) override { core.Dismiss(window); }
  void Clear() override { core.Clear(); }
  void Forget(Window* window) override { core.Forget(window); }

 protected:
  void LateUpdate() override { core.RefreshIfNeeded(); }

 private:
  WindowManagerCore core;
};

}  // namespace Mvvm
