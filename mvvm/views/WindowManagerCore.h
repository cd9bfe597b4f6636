// WindowManagerCore: the stack logic shared by GlobalWindowManager and
// WindowContainer (see IWindowManager for the rules). Internal to the views
// module. Main thread only.
#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace Mvvm {

class IWindowManager;
class Window;

class WindowManagerCore {
 public:
  explicit WindowManagerCore(IWindowManager& owner) : self(owner) {}

  Window* Current() const;
  int Count() const;
  Window* Get(int index) const;
  bool Contains(const Window* window) const;

  void Add(Window* window);
  void Remove(Window* window);
  void Show(Window* window);
  void Hide(Window* window);
  void Dismiss(Window* window);
  void Clear();

  // Activation follows the topmost shown window (and the owner's activation).
  void Refresh();
  // A window being destroyed leaves the stack without transitions; the
  // activation is brought up to date by the owner's next RefreshIfNeeded.
  void Forget(Window* window);
  void RefreshIfNeeded();

 private:
  void Prune();
  IWindowManager& self;
  std::vector<Gs::Ref<Window>> windows;  // bottom to top
  bool needsRefresh = false;
};

}  // namespace Mvvm
