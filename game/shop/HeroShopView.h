// HeroShopView: the popup in which the player buys heroes with cherries and
// chooses the hero to play with. The home screen opens it from the template
// "HeroShopView"; each hero is an instance of the template "ShopItem" under
// the scrolling content, named by its ownership key ("HeroPrefix_7").
//
// Items: an owned hero shows its picture on the plate "jiagediban-1" and a
// tap chooses it; a hero not owned shows its price on the plate "jiagediban"
// and a tap buys it, or, with too few cherries, closes this shop at once and
// opens the cherry shop instead. Buying does not choose: a second tap does.
// Each item's button has exactly one listener, replaced when it changes.
//
// Choosing stores "NowUseHeroIndex" at once, then the mask fades in over
// 0.5 s (blocking input), "ChangeSkin" is broadcast with the panel and the
// backdrop hidden, the mask fades out over 0.5 s and the view is destroyed.
// The backdrop (and the close button) close the shop, but only 0.3 s after
// it opened. On a screen shorter than the layout the panel shrinks by the
// height ratio; it slides in from below over 0.3 s ("movein").
//
// Template nodes: see content/templates/README.md. Lives from its opening to
// its closing. Main thread only.
#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/template/TemplateView.h"
#include "game/shop/ShopPanel.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class CanvasGroup;
class GameObject;
class SpriteAtlas;
class Text;
class Transform;
class UITemplate;
}  // namespace Gs

class HeroShopViewModel;

class HeroShopView : public Mvvm::UIView, public Gs::TemplateView {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  void DeclareReferences(Gs::TemplateReferences& refs) override;

  // Builds the 26 items (nothing, with an error logged, without the main atlas).
  void CreateAllHero();
  void ShowOneHeroItem(const std::shared_ptr<Gs::SpriteAtlas>& mainAtlas, int heroIndex, bool unlockState,
                       Gs::Transform* itemRect);
  void BuyOneHero(int price, int heroIndex);
  void ChangeToHero(int heroIndex);
  // Screen adaptation and the entry animation.
  void ScaleAndSlideIn();
  // The backdrop's tap: closes the shop once canClose.
  void CloseView();

  // ---- read-only, for the bot and tests ----
  bool CanClose() const { return gate.canClose; }
  bool IsClosing() const { return closing; }
  Gs::Transform* ShopItemRoot() const { return shopItemRoot.Get(); }
  // The item of hero `heroIndex`, or none.
  Gs::Transform* HeroItem(int heroIndex) const;
  Gs::GameObject* Backdrop() const { return emptyBtn.Get(); }
  Gs::GameObject* CloseButton() const { return closeBtn.Get(); }
  Gs::Transform* Viewport() const { return viewport.Get(); }
  const std::shared_ptr<HeroShopViewModel>& ViewModel() const { return viewModel; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SetMaskBlocking(bool blocking);
  void OnItemTapped(int heroIndex);
  void ShowCherryCount();

  Gs::Ref<Gs::GameObject> emptyBtn;
  Gs::Ref<Gs::GameObject> closeBtn;
  Gs::Ref<Gs::Transform> shopItemRoot;
  Gs::Ref<Gs::Transform> viewport;
  Gs::Ref<Gs::Text> titleText;
  Gs::Ref<Gs::Text> cherryCountText;
  Gs::Ref<Gs::CanvasGroup> maskCanvasGroup;
  Gs::Ref<Gs::CanvasGroup> needHideCanvasGroup;
  std::shared_ptr<Gs::UITemplate> shopItemTemplate;
  std::shared_ptr<HeroShopViewModel> viewModel;
  ShopPanel::CloseGate gate;
  bool closing = false;
};
