/*
 * Paints the theme by looking sprites up by name in one atlas, with the theme index picking the
 * names. Start loads the atlas, draws once and then scales the decorations; later redraws come
 * from the listener added in Awake. LateUpdate runs apart from the drawing and hands the theme
 * index to the page keeper. The images are held by weak references, so one that is gone is skipped
 * while the rest are still drawn.
 */
#include "game/shell/BgView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/core/AssetBundleDef.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "game/shell/ShellUI.h"
#include "helper/asset/AssetManager.h"


namespace {

std::string BgSprite(int n) { return "Bg_" + std::to_string(n); }
std::string DecorationSprite(int n, int slot) { return "Bg_" + std::to_string(n) + "_" + std::to_string(slot); }

void ShowDecoration(Gs::Image* image, const std::shared_ptr<Gs::SpriteAtlas>& atlas, const std::string& sprite) {
  if (!image) return;
  image->sprite = atlas->GetSprite(sprite);
  // Has to follow the sprite assignment: the size is taken from the sprite now set, and the last
  // theme's may have been larger or smaller.
  image->SetNativeSize();
  image->gameObject()->SetActive(true);
}

void HideDecoration(Gs::Image* image) {
  if (image) image->gameObject()->SetActive(false);
}

}  // namespace

void BgView::DeclareReferences(Gs::TemplateReferences& refs) {
  refs.Bind("BgImg", bgImg);
  refs.Bind("BgDecoration1", bgDecoration1);
  refs.Bind("BgDecoration2", bgDecoration2);
}

void BgView::Awake() { listeners.Add(MsgDef::AfterRefreshBg, this, &BgView::RefreshAllBg); }

void BgView::OnDestroy() {
  listeners.RemoveAll();
}

void BgView::Start() {
  bgSpriteAtlas = VoGameFrameworkHelper::AssetManager::Instance()->LoadObject<Gs::SpriteAtlas>(
      AssetBundleDef::SpriteAtlasAssetFileName, AssetBundleDef::SpriteAtlasAssetBundleName, ThemePages::kBgAtlas, false,
      ".spriteatlas");
  themePages.SetAtlases(bgSpriteAtlas, VoGameFrameworkHelper::AssetManager::Instance()->LoadObject<Gs::SpriteAtlas>(
                                           AssetBundleDef::SpriteAtlasAssetFileName,
                                           AssetBundleDef::SpriteAtlasAssetBundleName, ThemePages::kFgAtlas, false,
                                           ".spriteatlas"));
  RefreshAllBg();
  ScreenAdaption();
}

void BgView::LateUpdate() {
  const GameGlobalModel* model = GameGlobalModel::Instance();
  // PeekRandomBg is asked only while bgChangeAhead is set; otherwise 0 goes in place of a next
  // theme.
  themePages.Update(model->GetBgIndex(), model->bgChangeAhead ? model->PeekRandomBg() : 0);
}

void BgView::RefreshAllBg() {
  // The listener is on from Awake but the atlas comes in Start, so a refresh message between the
  // two ends here.
  if (!bgSpriteAtlas) return;
  const int n = GameGlobalModel::Instance()->GetBgIndex();
  if (Gs::Image* bg = bgImg.Get()) bg->sprite = bgSpriteAtlas->GetSprite(BgSprite(n));
  if (n == 1) {
    ShowDecoration(bgDecoration1.Get(), bgSpriteAtlas, DecorationSprite(1, 1));
    ShowDecoration(bgDecoration2.Get(), bgSpriteAtlas, DecorationSprite(1, 2));
  } else if (n == 3 || n == 8) {
    ShowDecoration(bgDecoration1.Get(), bgSpriteAtlas, DecorationSprite(n, 1));
    // Hidden explicitly, since theme 1 may have left the second decoration active.
    HideDecoration(bgDecoration2.Get());
  } else {
    HideDecoration(bgDecoration1.Get());
    HideDecoration(bgDecoration2.Get());
  }
}

void BgView::ScreenAdaption() {
  const float r = ShellUI::CanvasHeightRatio();
  for (Gs::Image* image : {bgDecoration1.Get(), bgDecoration2.Get()}) {
    // Assigned, not multiplied, so a repeated call gives the same result: a canvas 1218 high gives
    // 1218 / 2436 = 0.5 on x and y.
    if (image) image->transform()->localScale = {r, r, 0};
  }
}
