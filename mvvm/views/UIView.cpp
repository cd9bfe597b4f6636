/*
 * Maps a view's visibility, alpha and interactable flag onto its game object and canvas group. The
 * getters add no canvas group and answer a default without one, while the setters go through
 * CanvasGroup(), which adds it. Settings and converters are looked up through the application
 * context on each call, so no copy here can go stale.
 */
#include "mvvm/views/UIView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "mvvm/contexts/ApplicationContext.h"

namespace Mvvm {

namespace {
// Views never create the context themselves: their hooks may run while the
// engine tears down. Without a context the settings are the defaults.
bool UseBlocksRaycasts() {
  ApplicationContext* context = ApplicationContext::Find();
  return context && context->Settings().useBlocksRaycastsInsteadOfInteractable;
}
}  // namespace

Gs::Transform* UIView::Parent() const { return transform()->parent(); }

Gs::CanvasGroup* UIView::CanvasGroup() {
  if (auto* group = GetComponent<Gs::CanvasGroup>()) return group;
  return gameObject()->AddComponent<Gs::CanvasGroup>();
}

// This is the object's own flag, so it can be true while an inactive parent keeps the view off
// screen.
bool UIView::Visibility() const { return gameObject()->activeSelf(); }

void UIView::SetVisibility(bool visible) { gameObject()->SetActive(visible); }

float UIView::Alpha() const {
  auto* group = GetComponent<Gs::CanvasGroup>();
  return group ? group->alpha : 1.0f;
}

void UIView::SetAlpha(float alpha) { CanvasGroup()->alpha = alpha; }

bool UIView::Interactable() const {
  auto* group = GetComponent<Gs::CanvasGroup>();
  if (!group) return true;
  // Must pick the same flag as SetInteractable, or a value just set would not be read back.
  return UseBlocksRaycasts() ? group->blocksRaycasts : group->interactable;
}

void UIView::SetInteractable(bool interactable) {
  Gs::CanvasGroup* group = CanvasGroup();
  if (UseBlocksRaycasts()) {
    group->blocksRaycasts = interactable;
  } else {
    group->interactable = interactable;
  }
}

std::shared_ptr<const ConverterRegistry> UIView::Converters() {
  ApplicationContext* context = ApplicationContext::Find();
  if (!context) return nullptr;
  // Null as well when no service is registered under exactly ConverterRegistry.
  return context->GetContainer()->Resolve<ConverterRegistry>();
}

}  // namespace Mvvm
