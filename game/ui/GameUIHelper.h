// GameUIHelper: the UI operations every screen shares: getting a UI template
// out of the content, placing a view under a root, destroying a view, the
// one-shot sound, and tweens of anchored position, size and alpha.
//
// Every tween uses the tweening library's default ease unless the caller
// sets one, and has the animated component as its target (the rect for
// position and size, the group or the graphic for fades), so a kill by that
// target stops it. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace Gs {
class CanvasGroup;
class Graphic;
class Transform;
class UITemplate;
}  // namespace Gs

namespace Mvvm {
class UIView;
}

class GameUIHelper {
 public:
  GameUIHelper() = delete;

  // The content package of the UI templates, and the template files' suffix
  // (used only for the source-tree path of development mode).
  static constexpr const char* kTemplateFile = "uitemplate";
  static constexpr const char* kTemplateBundle = "uitemplate";
  static constexpr const char* kTemplateSuffix = ".json";

  // The template `uiName` from "uitemplate"/"uitemplate", loaded anew (not
  // cached); callers instantiate it. None when the content has no such template.
  static std::shared_ptr<Gs::UITemplate> CreateOneUITemplate(const std::string& uiName);
  // Interactable, parented under `parent` (keeping its world pose, then)
  // at anchored position (0, 0), visible.
  static void SetBaseUIConfig(Mvvm::UIView* view, Gs::Transform* parent);
  // Destroys the view's object if it still exists.
  static void DestroyUIView(const Gs::Ref<Mvvm::UIView>& view);
  // Does nothing (a hook for debugging a view).
  template <class T>
  static void DebugLog(const T& /*obj*/) {}
  // A cached, non-looping sound of "music"/"clip".
  static void PlayOneTimeEffectCilp(const std::string& clipName, const std::string& suffix);

  static Gs::Tween DOAnchorPos(Gs::Transform* target, Gs::Vector2 endValue, float duration, bool snapping = false);
  // Only x moves; y stays as it is (another tween may move it meanwhile).
  static Gs::Tween DOAnchorPosX(Gs::Transform* target, float endValue, float duration, bool snapping = false);
  static Gs::Tween DOAnchorPosY(Gs::Transform* target, float endValue, float duration, bool snapping = false);
  static Gs::Tween DOSizeDelta(Gs::Transform* target, Gs::Vector2 endValue, float duration, bool snapping = false);
  // The group's alpha.
  static Gs::Tween DOFade(Gs::CanvasGroup* canvasGroup, float endValue, float duration);
  // The graphic colour's alpha; its colour channels are kept.
  static Gs::Tween DOFade(Gs::Graphic* graphic, float endValue, float duration);
};
