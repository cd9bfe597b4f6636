/*
 * Keeps the window stack shared by both kinds of manager, as weak references ordered bottom to
 * top. Operations change the stack, run the window's private transitions, and most end in Refresh,
 * which settles which window is activated. Hooks run inside these transitions and may call back
 * in, so loops that run them work on copies and a window leaves the stack before its last hooks.
 */
#include "mvvm/views/WindowManagerCore.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "mvvm/views/IWindowManager.h"
#include "mvvm/views/Window.h"

namespace Mvvm {

Window* WindowManagerCore::Current() const {
  // Hidden windows stay in the stack, so the search skips them on its way down.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window* w = it->Get();
    if (w && w->Shown() && !w->Dismissed()) return w;
  }
  return nullptr;
}

int WindowManagerCore::Count() const {
  return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](const Gs::Ref<Window>& w) { return bool(w); }));
}

Window* WindowManagerCore::Get(int index) const {
  // Destroyed entries are skipped just as Count skips them: with A, a destroyed window and B,
  // Count is 2, Get(1) is B and Get(2) is null.
  for (const auto& ref : windows) {
    Window* w = ref.Get();
    if (!w) continue;
    if (index-- == 0) return w;
  }
  return nullptr;
}

bool WindowManagerCore::Contains(const Window* window) const {
  if (!window) return false;
  return std::any_of(windows.begin(), windows.end(), [window](const Gs::Ref<Window>& w) { return w.Get() == window; });
}

void WindowManagerCore::Prune() {
  std::erase_if(windows, [](const Gs::Ref<Window>& w) { return !w; });
}

void WindowManagerCore::Add(Window* window) {
  if (!window || window->Dismissed()) return;
  // Takes the window out of its previous manager's stack, so it is not in two stacks at once.
  if (window->WindowManager() != &self) window->SetWindowManager(&self);
  if (!Contains(window)) windows.emplace_back(window);
}

void WindowManagerCore::Remove(Window* window) {
  if (!Contains(window)) return;
  std::erase_if(windows, [window](const Gs::Ref<Window>& w) { return !w || w.Get() == window; });
  if (window->Activated()) window->DoPassivate();
  // When the window is moving to another manager its handle already names the new one, and must
  // not be cleared.
  if (window->WindowManager() == &self) window->SetWindowManager(nullptr);
  Refresh();
}

void WindowManagerCore::Show(Window* window) {
  if (!window || window->Dismissed()) return;
  if (!window->Created()) window->Create();
  if (window->Dismissed()) return;  // its creation hook dismissed it
  Add(window);
  // Move it to the top of the stack.
  std::erase_if(windows, [window](const Gs::Ref<Window>& w) { return !w || w.Get() == window; });
  // With A below B, both shown, Show(A) gives B, A: B passivates, A skips DoShow as it is already
  // visible, and Refresh activates A.
  windows.emplace_back(window);
  if (Gs::Transform* own = self.ManagerComponent()->transform(); window->Parent() == own) {
    window->transform()->SetAsLastSibling();  // drawn in front of its siblings
  }
  // The old top passivates before the new one shows.
  for (auto& ref : std::vector<Gs::Ref<Window>>(windows)) {
    Window* w = ref.Get();
    if (w && w != window && w->Activated()) w->DoPassivate();
  }
  if (!window->Shown()) window->DoShow();
  Refresh();
}

void WindowManagerCore::Hide(Window* window) {
  if (!Contains(window) || !window->Shown()) return;
  if (window->Activated()) window->DoPassivate();
  // The window keeps its place in the stack; only Show moves it to the top.
  window->DoHide();
  Refresh();
}

void WindowManagerCore::Dismiss(Window* window) {
  if (!Contains(window) || window->Dismissed()) return;
  if (window->Activated()) window->DoPassivate();
  if (window->Shown()) window->DoHide();
  // Removed before DoDismiss, so the dismiss hook sees a stack without this window.
  std::erase_if(windows, [window](const Gs::Ref<Window>& w) { return !w || w.Get() == window; });
  window->DoDismiss();
  Refresh();
}

void WindowManagerCore::Clear() {
  // Top first; a dismiss hook may change the stack, so take one at a time.
  for (;;) {
    Prune();
    if (windows.empty()) return;
    Window* top = windows.back().Get();
    Dismiss(top);
    if (Contains(top)) return;  // refused to leave; do not loop for ever
  }
}

void WindowManagerCore::Refresh() {
  // Cleared first, so a Forget during the hooks below can ask for another refresh.
  needsRefresh = false;
  Prune();
  Window* top = Current();
  // Iterates over a copy because a passivation hook may change the stack; a window destroyed
  // meanwhile reads as null.
  for (auto& ref : std::vector<Gs::Ref<Window>>(windows)) {
    Window* w = ref.Get();
    if (w && w != top && w->Activated()) w->DoPassivate();
  }
  if (!top) return;
  // Under an inactive manager the top window stays visible but passivated. A container calls
  // Refresh when its own activation changes, which brings its top window along.
  bool ownerActive = self.Activated();
  if (ownerActive && !top->Activated()) {
    top->DoActivate();
  } else if (!ownerActive && top->Activated()) {
    top->DoPassivate();
  }
}

void WindowManagerCore::Forget(Window* window) {
  if (!Contains(window)) return;
  std::erase_if(windows, [window](const Gs::Ref<Window>& w) { return !w || w.Get() == window; });
  // No hooks run during destruction; the manager's late update does the refresh through
  // RefreshIfNeeded.
  needsRefresh = true;
}

void WindowManagerCore::RefreshIfNeeded() {
  if (needsRefresh) Refresh();
}

}  // namespace Mvvm
