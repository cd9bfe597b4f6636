// BgView: paints the current theme at the back of the main UI root: the
// full background image and up to two decorations from the atlas
// "GameBgAtlas". Theme 1 shows both decorations, themes 3 and 8 only the
// first, the others none. It redraws on every "AfterRefreshBg" and scales
// the decorations by the canvas height over 2436, so they keep their share
// of a shorter or taller screen. Until its atlas is loaded (before its first
// frame) the images stay as the template gives them.
//
// It also decides which themes' pages stay in memory (ThemePages): the one
// on show, and the next one while the fail screen is up.
//
// Template nodes: "BgImg", "BgDecoration1", "BgDecoration2", each an Image.
// Lives for the whole process. Main thread only.
#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/template/TemplateView.h"
#include "game/core/ListenerSet.h"
#include "game/shell/ThemePages.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class Image;
class SpriteAtlas;
}  // namespace Gs

class BgView : public Mvvm::UIView, public Gs::TemplateView {
 public:
  Gs::Ref<Gs::Image> bgImg;
  Gs::Ref<Gs::Image> bgDecoration1;
  Gs::Ref<Gs::Image> bgDecoration2;
  std::shared_ptr<Gs::SpriteAtlas> bgSpriteAtlas;

  void DeclareReferences(Gs::TemplateReferences& refs) override;

  // The background of the current theme and its decorations; nothing before the atlas is loaded.
  void RefreshAllBg();
  // Decorations scaled by the canvas height over 2436.
  void ScreenAdaption();

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  ListenerSet listeners;
  ThemePages themePages;
};
