/*
 * Builds containers under a parent manager and keeps a container out of its own stack. The other
 * manager calls go straight from the header to the shared stack code.
 */
#include "mvvm/views/WindowContainer.h"

#include "engine/core/GameObject.h"
#include "mvvm/core/Log.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/views/GlobalWindowManager.h"

namespace Mvvm {

WindowContainer* WindowContainer::Create(const std::string& name) { return Create(nullptr, name); }

WindowContainer* WindowContainer::Create(IWindowManager* parent, const std::string& name) {
  if (!parent) parent = Gs::Object::FindObjectOfType<GlobalWindowManager>();
  if (!parent) throw NotFoundException("Not found the GlobalWindowManager.");
  Gs::GameObject* go = Gs::GameObject::Create(name, parent->ManagerComponent()->transform());
  Gs::Transform* rect = go->transform();
  // Anchors at the parent's opposite corners with a zero size delta make the container exactly as
  // large as its parent, and it follows when the parent resizes.
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 0.5f};
  rect->anchoredPosition = {0, 0};
  rect->sizeDelta = {0, 0};
  auto* container = go->AddComponent<WindowContainer>();
  // This only links the container to its parent; it enters the parent's stack when shown.
  container->SetWindowManager(parent);
  container->Window::Create();
  return container;
}

void WindowContainer::Add(Window* window) {
  if (window == this) {
    Log::Error("Window container \"" + name() + "\" cannot hold itself.");
    return;
  }
  windowStack.Add(window);
}

void WindowContainer::Show(Window* window) {
  // Checked here too, because the stack's Show calls its own Add and not the one above.
  if (window == this) {
    Log::Error("Window container \"" + name() + "\" cannot hold itself.");
    return;
  }
  windowStack.Show(window);
}

}  // namespace Mvvm
