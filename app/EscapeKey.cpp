/*
 * Turns an Escape press into a click on the back button of the frontmost layer. Press tries the
 * SDK overlays first and the popups second; for each it takes the topmost active layer, searches
 * it for a tagged button and sends that button a click. Only the one layer in front is searched,
 * so a popup hidden behind another never reacts.
 */
#include "app/EscapeKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventInterfaces.h"
#include "engine/input/ExecuteEvents.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "game/core/GameGlobalModel.h"
#include "sdk/desktop/DesktopOverlay.h"

namespace GapstrideApp {

void EscapeKey::Update() {
  if (Gs::Input::GetKeyDown(Gs::KeyCode::Escape)) Press();
}

bool EscapeKey::Press() {
  if (Gs::GameObject* overlays = Gs::GameObject::Find(DesktopOverlay::kCanvasName)) {
    if (Gs::GameObject* layer = TopmostLayer(overlays->transform())) {
      Gs::GameObject* button = BackButtonOf(layer);
      if (button) Click(button);
      // Returns even when no button was found, so the key can't reach a popup behind the overlay.
      return button != nullptr;
    }
  }
  if (!GameGlobalModel::HasInstance()) return false;
  Gs::GameObject* popup = TopmostLayer(GameGlobalModel::Instance()->GetPopupUIRoot());
  Gs::GameObject* button = popup ? BackButtonOf(popup) : nullptr;
  if (button) Click(button);
  return button != nullptr;
}

Gs::GameObject* EscapeKey::TopmostLayer(Gs::Transform* root) {
  if (!root || !root->gameObject()->activeInHierarchy()) return nullptr;
  for (int i = root->childCount() - 1; i >= 0; --i) {
    Gs::GameObject* child = root->GetChild(i)->gameObject();
    if (child->activeInHierarchy()) return child;
  }
  return nullptr;
}

// Searches depth first, testing an object before its children, so the earliest match in child
// order wins. An inactive object rules out everything below it.
Gs::GameObject* EscapeKey::BackButtonOf(Gs::GameObject* layer) {
  if (!layer->activeInHierarchy()) return nullptr;
  if (layer->CompareTag(kButtonTag)) return layer;
  Gs::Transform* t = layer->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    if (Gs::GameObject* found = BackButtonOf(t->GetChild(i)->gameObject())) return found;
  }
  return nullptr;
}

// Calls the button's click handlers directly, with no pointer press or release before; the
// position is a plain zero because no touch took place.
void EscapeKey::Click(Gs::GameObject* button) {
  Gs::PointerEventData data;
  data.button = Gs::PointerButton::Left;
  data.position = Gs::Vector2{};
  data.pointerPress = button;
  data.eligibleForClick = true;
  Gs::ExecuteEvents::Execute<Gs::IPointerClickHandler>(button,
                                                       [&](Gs::IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace GapstrideApp
