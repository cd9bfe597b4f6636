/*
 * Thin static helpers that screens call to load templates, place and destroy views, play a sound
 * and start tweens. They hold no state; the work is done by the asset manager, the audio helper
 * and the tween functions in Gs.
 */
#include "game/ui/GameUIHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/template/UITemplate.h"
#include "engine/tween/TweenShortcuts.h"
#include "helper/asset/AssetManager.h"
#include "helper/audio/AudioHelper.h"
#include "mvvm/views/UIView.h"

using VoGameFrameworkHelper::AssetManager;
using VoGameFrameworkHelper::AudioHelper;

std::shared_ptr<Gs::UITemplate> GameUIHelper::CreateOneUITemplate(const std::string& uiName) {
  return AssetManager::Instance()->LoadObject<Gs::UITemplate>(kTemplateFile, kTemplateBundle, uiName, false,
                                                              kTemplateSuffix, false);
}

void GameUIHelper::SetBaseUIConfig(Mvvm::UIView* view, Gs::Transform* parent) {
  // A missing or dead view is ignored without an error, so callers need not check first.
  if (!view || !view->IsAlive()) return;
  view->SetInteractable(true);
  Gs::Transform* rect = view->RectTransform();
  rect->SetParent(parent);
  // Must follow SetParent, which keeps the world pose and so would leave the view away from the
  // parent's anchor.
  rect->anchoredPosition = {0, 0};
  // Shown last, once the view is already in its place.
  view->SetVisibility(true);
}

void GameUIHelper::DestroyUIView(const Gs::Ref<Mvvm::UIView>& view) {
  // Get yields null once the view is gone. The whole game object is destroyed, not just the view
  // component.
  if (Mvvm::UIView* live = view.Get()) Gs::Object::Destroy(live->gameObject());
}

void GameUIHelper::PlayOneTimeEffectCilp(const std::string& clipName, const std::string& suffix) {
  AudioHelper::Instance()->PlayEffect("music", "clip", clipName, suffix, true, false);
}

Gs::Tween GameUIHelper::DOAnchorPos(Gs::Transform* target, Gs::Vector2 endValue, float duration, bool snapping) {
  // The Gs:: qualifier is needed here and in the tweens below: an unqualified name would find this
  // member itself and recurse without end.
  return Gs::DOAnchorPos(target, endValue, duration, snapping);
}

Gs::Tween GameUIHelper::DOAnchorPosX(Gs::Transform* target, float endValue, float duration, bool snapping) {
  return Gs::DOAnchorPosX(target, endValue, duration, snapping);
}

Gs::Tween GameUIHelper::DOAnchorPosY(Gs::Transform* target, float endValue, float duration, bool snapping) {
  return Gs::DOAnchorPosY(target, endValue, duration, snapping);
}

Gs::Tween GameUIHelper::DOSizeDelta(Gs::Transform* target, Gs::Vector2 endValue, float duration, bool snapping) {
  return Gs::DOSizeDelta(target, endValue, duration, snapping);
}

// The overload is chosen by the pointer's static type, so a bare nullptr would be ambiguous
// between the two fades.
Gs::Tween GameUIHelper::DOFade(Gs::CanvasGroup* canvasGroup, float endValue, float duration) {
  return Gs::DOFade(canvasGroup, endValue, duration);
}

Gs::Tween GameUIHelper::DOFade(Gs::Graphic* graphic, float endValue, float duration) {
  return Gs::DOFade(graphic, endValue, duration);
}
