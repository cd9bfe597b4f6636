/*
 * Builds the hero list when the view starts, then handles taps on it until the view is destroyed.
 * An item's button leads to OnItemTapped, which asks the view model whether the hero is owned and
 * goes on to ChangeToHero or BuyOneHero. The view model decides and stores; the view redraws the
 * count and the one item that changed. The flag `closing` is shared by the ways out (close taps,
 * choosing, too few cherries): the first to set it wins and later taps are ignored. Listeners and
 * tween callbacks reach the view through a Gs::Ref, since they may run after it is gone.
 */
#include "game/shop/HeroShopView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/template/UITemplate.h"
#include "engine/time/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/messenger/Messenger.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "game/core/SaveDataDef.h"
#include "game/shell/ShellUI.h"
#include "game/shop/HeroShopViewModel.h"
#include "game/shop/ShopPanel.h"
#include "game/ui/Extension.h"
#include "game/ui/GameUIHelper.h"
#include "helper/input/EventTriggerListener.h"
#include "helper/language/SimpleLanguageManager.h"

using VoGameFramework::Core::Messenger;
using VoGameFrameworkHelper::EventTriggerListener;
using VoGameFrameworkHelper::EventTriggerType;
using VoGameFrameworkHelper::SimpleLanguageManager;

namespace {

constexpr const char* kItemTemplate = "ShopItem";
constexpr const char* kLockedPlate = "jiagediban";
constexpr const char* kOwnedPlate = "jiagediban-1";
constexpr const char* kCherryShop = "CherryShopView";

// A missing parent or child is passed over, so an item without that node still gets the rest of
// its look.
void SetActive(Gs::Transform* parent, const char* child, bool active) {
  if (!parent) return;
  if (Gs::Transform* t = parent->Find(child)) t->gameObject()->SetActive(active);
}

// Null covers a missing parent as well as a missing child, so callers test one pointer instead of
// each step.
template <class T>
T* ChildComponent(Gs::Transform* parent, const char* child) {
  Gs::Transform* t = parent ? parent->Find(child) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

void HeroShopView::DeclareReferences(Gs::TemplateReferences& refs) {
  refs.Bind("EmptyBtn", emptyBtn);
  refs.Bind("NeedHide", needHideCanvasGroup);
  refs.Bind("NeedHide/TitleText", titleText);
  refs.Bind("NeedHide/CherryBadge/CherryCountText", cherryCountText);
  refs.Bind("NeedHide/CloseBtn", closeBtn);
  refs.Bind("NeedHide/Scroll", viewport);
  refs.Bind("NeedHide/Scroll/Content", shopItemRoot);
  refs.Bind("Mask", maskCanvasGroup);
}

// ---- life cycle ----

void HeroShopView::Awake() {
  Mvvm::UIView::Awake();
  viewModel = std::make_shared<HeroShopViewModel>();
  SetDataContext(viewModel);
  shopItemTemplate = GameUIHelper::CreateOneUITemplate(kItemTemplate);
  Gs::Ref<HeroShopView> self(this);
  auto close = [self](Gs::GameObject*) {
    if (HeroShopView* v = self.Get()) v->CloseView();
  };
  EventTriggerListener::RigisterButtonEvent(emptyBtn.Get(), close, 0, true, {0, 0, 0}, EventTriggerType::OnClick);
  EventTriggerListener::RigisterButtonEvent(closeBtn.Get(), close, 1, true, {0, 0, 0}, EventTriggerType::OnClick);
}

// Relies on Awake having made the view model and the item template, both of which CreateAllHero
// uses.
void HeroShopView::Start() {
  if (Gs::Text* title = titleText.Get()) title->text = SimpleLanguageManager::Instance()->GetLanguageString("heros");
  ShowCherryCount();
  CreateAllHero();
  ScaleAndSlideIn();
}

// CloseView depends on this: if the gate's time did not advance, the gate would stay shut and
// close taps would do nothing.
void HeroShopView::Update() { gate.Advance(Gs::Time::deltaTime()); }

// ---- the list ----

void HeroShopView::CreateAllHero() {
  const std::shared_ptr<Gs::SpriteAtlas>& atlas = GameGlobalModel::Instance()->GetMainSpriteAtlas();
  if (!atlas) {
    Gs::Debug::LogError("Try RefreshAllHero, but mainSpriteAtlas is null");
    return;
  }
  Gs::Transform* root = shopItemRoot.Get();
  if (!root || !shopItemTemplate) {
    Gs::Debug::LogError("HeroShopView: no item template \"ShopItem\" or no item root; the list stays empty.");
    return;
  }
  // Must come before the loop: IsOwned answers from the map filled here, and with an empty map it
  // would report hero 1 as not owned too.
  viewModel->RefreshAllHeroState();
  float lowestY = 0;
  // `i` is a place in the list, not a hero number: place 6 holds hero 13. ItemPlace takes the
  // place; the name, the ownership and the item's look take the hero number.
  for (int i = 1; i <= HeroShopViewModel::kHeroCount; ++i) {
    const int hero = HeroShopViewModel::herosOrder[static_cast<size_t>(i - 1)];
    Gs::GameObject* item = shopItemTemplate->Instantiate(root);
    if (!item) continue;  // the template layer has logged why
    // HeroItem finds the item again by this name, so both must use the same key.
    item->name = SaveDataDef::HeroKey(hero);
    const Gs::Vector2 place = HeroShopViewModel::ItemPlace(i);
    item->transform()->anchoredPosition = place;
    // Places run downwards, so the last item made has the lowest y. Place 26 is in row 12 at y =
    // -5880, and ContentHeight adds one row of 490 to reach 6370. With no item made this stays 0
    // and the content is one row high.
    lowestY = place.y;
    ShowOneHeroItem(atlas, hero, viewModel->IsOwned(hero), item->transform());
  }
  root->sizeDelta.y = HeroShopViewModel::ContentHeight(lowestY);
}

// Serves both the first build and the redraw after a purchase, so it sets the nodes of both looks
// explicitly instead of assuming which one was shown before.
void HeroShopView::ShowOneHeroItem(const std::shared_ptr<Gs::SpriteAtlas>& mainAtlas, int heroIndex, bool unlockState,
                                   Gs::Transform* itemRect) {
  if (!itemRect) return;
  Gs::GameObject* item = itemRect->gameObject();
  auto* plate = item->GetComponent<Gs::Image>();
  SetActive(itemRect, "CherryIcon", !unlockState);
  SetActive(itemRect, "PriceText", !unlockState);
  SetActive(itemRect, "HeroIcon", unlockState);
  if (plate && mainAtlas) plate->sprite = mainAtlas->GetSprite(unlockState ? kOwnedPlate : kLockedPlate);
  if (!unlockState) {
    const int price = HeroShopViewModel::HeroPrice(heroIndex);
    if (auto* text = ChildComponent<Gs::Text>(itemRect, "PriceText")) {
      text->text = price == HeroShopViewModel::kNotForSale ? "N/A" : Extension::ExtIntToString(price);
    }
  } else if (auto* icon = ChildComponent<Gs::Image>(itemRect, "HeroIcon")) {
    std::shared_ptr<Gs::Sprite> sprite = mainAtlas ? mainAtlas->GetSprite("juese_" + std::to_string(heroIndex)) : nullptr;
    if (sprite) {
      icon->sprite = sprite;
      icon->SetNativeSize();
    } else {
      Gs::Debug::LogError("Try show hero " + std::to_string(heroIndex) + ", but sprite null");
    }
  }
  if (auto* button = item->GetComponent<Gs::Button>()) {
    // The same item comes through here again after a purchase. Without this, the old listener
    // would stay and one tap would call OnItemTapped twice.
    button->onClick.RemoveAllListeners();
    Gs::Ref<HeroShopView> self(this);
    // Captures the hero number but not the ownership, which is looked up when the tap comes.
    button->onClick.AddListener([self, heroIndex] {
      if (HeroShopView* v = self.Get()) v->OnItemTapped(heroIndex);
    });
  }
}

Gs::Transform* HeroShopView::HeroItem(int heroIndex) const {
  Gs::Transform* root = shopItemRoot.Get();
  return root ? root->Find(SaveDataDef::HeroKey(heroIndex)) : nullptr;
}

// Because ownership is read at the tap, the same listener buys on one tap and chooses on the next.
void HeroShopView::OnItemTapped(int heroIndex) {
  if (closing) return;
  if (viewModel->IsOwned(heroIndex)) {
    ChangeToHero(heroIndex);
  } else {
    BuyOneHero(HeroShopViewModel::HeroPrice(heroIndex), heroIndex);
  }
}

// ---- buying and choosing ----

void HeroShopView::BuyOneHero(int price, int heroIndex) {
  // The view model has already checked and stored everything when it returns; the cases only turn
  // its answer into what the player sees.
  switch (viewModel->BuyOneHero(price, heroIndex)) {
    case HeroShopViewModel::BuyResult::NotForSale:
      return;
    case HeroShopViewModel::BuyResult::NotEnough:
      // Gone at once for the player; the object itself goes at the end of
      // the frame, after the tap that is being handled has finished with it.
      closing = true;
      gameObject()->SetActive(false);
      Gs::Object::Destroy(gameObject());
      ShellUI::OpenPopup(kCherryShop);
      return;
    // Shares the redraw with Bought, because the item may still show a price although the store
    // already has the hero as owned.
    case HeroShopViewModel::BuyResult::AlreadyOwned:
    case HeroShopViewModel::BuyResult::Bought:
      ShowCherryCount();
      ShowOneHeroItem(GameGlobalModel::Instance()->GetMainSpriteAtlas(), heroIndex, true, HeroItem(heroIndex));
      return;
  }
}

void HeroShopView::ChangeToHero(int heroIndex) {
  if (closing) return;
  closing = true;
  // Stored before the fade begins, so the choice holds even if the view is destroyed midway and
  // the callbacks below find no view.
  HeroShopViewModel::ChooseHero(heroIndex);
  SetMaskBlocking(true);
  Gs::Ref<HeroShopView> self(this);
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  Gs::CanvasGroup* mask = maskCanvasGroup.Get();
  if (mask) {
    seq.Append(GameUIHelper::DOFade(mask, 1, kFadeSeconds));
  } else {
    // Without a mask, a pause of the same length keeps the timing: the skin changes at 0.5 s and
    // the view goes at 1 s either way.
    seq.AppendInterval(kFadeSeconds);
  }
  // Runs when the mask has reached alpha 1, so the skin change and the hiding of the panel happen
  // behind it. The panel must be hidden before the mask fades out, or the shop would show again.
  seq.AppendCallback([self] {
    HeroShopView* v = self.Get();
    if (!v) return;
    Messenger::Broadcast(MsgDef::ChangeSkin);
    if (Gs::CanvasGroup* panel = v->needHideCanvasGroup.Get()) panel->alpha = 0;
    if (Gs::GameObject* backdrop = v->emptyBtn.Get()) {
      if (auto* group = backdrop->GetComponent<Gs::CanvasGroup>()) group->alpha = 0;
    }
  });
  if (mask) {
    seq.Append(GameUIHelper::DOFade(mask, 0, kFadeSeconds));
  } else {
    seq.AppendInterval(kFadeSeconds);
  }
  // Destroying comes last because the mask belongs to this view and has to live through its own
  // fade-out.
  seq.AppendCallback([self] {
    HeroShopView* v = self.Get();
    if (!v) return;
    v->SetMaskBlocking(false);
    GameUIHelper::DestroyUIView(Gs::Ref<Mvvm::UIView>(v));
  });
}

// Copies the count at the moment of the call; it does not follow later changes, so it has to be
// called again after a purchase.
void HeroShopView::ShowCherryCount() {
  if (Gs::Text* text = cherryCountText.Get()) {
    text->text = Extension::ExtIntToString(GameGlobalModel::Instance()->GetCherryCount());
  }
}

// Blocking is set on the image, apart from the group's alpha, so taps are held back from the start
// of the fade, before the mask is opaque.
void HeroShopView::SetMaskBlocking(bool blocking) {
  Gs::CanvasGroup* group = maskCanvasGroup.Get();
  if (!group) return;
  if (auto* image = group->gameObject()->GetComponent<Gs::Image>()) image->raycastTarget = blocking;
}

// ---- layout, entry, closing ----

void HeroShopView::ScaleAndSlideIn() {
  if (Gs::CanvasGroup* panel = needHideCanvasGroup.Get()) ShopPanel::ScaleAndSlideIn(panel->transform());
}

void HeroShopView::CloseView() {
  // `closing` keeps a second tap from destroying the view twice, and a close tap from cutting off
  // the fades of ChangeToHero.
  if (!gate.canClose || closing) return;
  closing = true;
  GameUIHelper::DestroyUIView(Gs::Ref<Mvvm::UIView>(this));
}
