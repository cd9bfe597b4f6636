// WindowContainer: a window that is also a window manager, on a game object
// of its own under its parent manager's transform, stretched over it. Its
// windows are activated only while the container itself is activated;
// dismissing it dismisses them too, right after its own Dismissed.
// Main thread only.
//   WindowContainer* main = WindowContainer::Create("Main");
//   main->Show();
#pragma once
#include <string>

#include "mvvm/views/IWindowManager.h"
#include "mvvm/views/Window.h"
#include "mvvm/views/WindowManagerCore.h"

namespace Mvvm {

class WindowContainer : public Window, public IWindowManager {
 public:
  WindowContainer() : windowStack(*this) {}

  // A created (not yet shown) container named `name` under the scene's
  // GlobalWindowManager; throws NotFoundException("Not found the
  // GlobalWindowManager.") when the scene has none.
  static WindowContainer* Create(const std::string& name);
  // The same under `parent` (the scene's global manager when null).
  static WindowContainer* Create(IWindowManager* parent, const std::string& name);
  using Window::Create;

  Gs::Component* ManagerComponent() override { return this; }
  bool Activated() const override { return Window::Activated(); }
  Window* Current() const override { return windowStack.Current(); }
  int Count() const override { return windowStack.Count(); }
  Window* Get(int index) const override { return windowStack.Get(index); }
  bool Contains(const Window* window) const override { return windowStack.Contains(window); }
  void Add(Window* window) override;
  void Remove(Window* window) override { windowStack.Remove(window); }
  void Show(Window* window) override;
  void Hide(Window* window) override { windowStack.Hide(window); }
  void Dismiss(Window* window) override { windowStack.Dismiss(window); }
  void Clear() override { windowStack.Clear(); }
  void Forget(Window* window) override { windowStack.Forget(window); }
  // The container's own window operations.
  using Window::Dismiss;
  using Window::Hide;
  using Window::Show;

 protected:
  void OnActivatedChanged() override { windowStack.Refresh(); }
  void OnDismiss() override { windowStack.Clear(); }
  void LateUpdate() override { windowStack.RefreshIfNeeded(); }

 private:
  WindowManagerCore windowStack;
};

}  // namespace Mvvm
