/*
 * Steers one finger through the menus, a step per late update: it closes the guide and, with
 * `shop` set, goes from the fail screen or home to the hero shop to buy and choose a hero it can
 * afford. `phase` carries the trip from frame to frame, and a finger that is down finishes its tap
 * or drag before any screen is looked at. The handlers share `seen`, the time the current screen
 * has been watched, and zero it when they act, so the next step waits again.
 */
#include "game/bot/MenuBot.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/ScrollRect.h"
#include "game/classic/FailView.h"
#include "game/classic/GuideView.h"
#include "game/core/GameGlobalModel.h"
#include "game/shop/CherryShopView.h"
#include "game/shop/HeroShopView.h"
#include "game/shop/HeroShopViewModel.h"
#include "game/core/SaveDataDef.h"
#include "helper/store/UserFileData.h"

namespace {

bool Active(const Gs::GameObject* go) { return go && go->activeInHierarchy(); }

// The rect of `t` on screen, from its world corners.
Gs::Rect ScreenRect(const Gs::Transform* t) {
  // Taking the extremes of all four corners makes the result independent of their order.
  const auto c = t->GetWorldCorners();
  const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// An open guide or shop counts as busy even when no bot opened it.
bool MenuBot::Busy() {
  for (MenuBot* bot : Gs::Object::FindObjectsOfType<MenuBot>()) {
    if (bot->phase != Phase::Idle) return true;
  }
  return Gs::Object::FindObjectOfType<GuideView>() || Gs::Object::FindObjectOfType<HeroShopView>() ||
         Gs::Object::FindObjectOfType<CherryShopView>();
}

// Returns 0 when there is nothing to buy. Owned heroes and those priced 0 or less are skipped; on
// equal prices the earlier one in herosOrder wins. With 100 cherries and unowned heroes at 120, 80
// and 80, it picks the first at 80.
int MenuBot::CheapestAffordableHero() {
  if (!GameGlobalModel::HasInstance()) return 0;
  const int cherries = GameGlobalModel::Instance()->GetCherryCount();
  auto* store = VoGameFrameworkHelper::UserFileData::Instance();
  int best = 0;
  for (int hero : HeroShopViewModel::herosOrder) {
    const int price = HeroShopViewModel::HeroPrice(hero);
    if (price <= 0 || price > cherries || store->GetBoolForKey(SaveDataDef::HeroKey(hero), false)) continue;
    if (best == 0 || price < HeroShopViewModel::HeroPrice(best)) best = hero;
  }
  return best;
}

Gs::Vector2 MenuBot::ScreenCentre(const Gs::Transform* t) { return ScreenCentreOf(t); }

void MenuBot::Tap(Gs::Vector2 screenPoint) { finger.Tap(screenPoint, kTapSeconds); }

void MenuBot::FingerUp() {
  finger.Up();
  dragFramesLeft = 0;
}

void MenuBot::LateUpdate() {
  const float dt = Gs::Time::deltaTime();
  if (finger.IsDown()) {
    if (dragFramesLeft > 0) {
      // Moves, then holds still before it lifts, so the list does not glide on.
      if (dragFramesLeft > kDragHoldFrames) finger.Move(finger.At() + dragStep);
      // The count starts at kDragFrames + kDragHoldFrames, so exactly kDragFrames moves are made
      // before the hold.
      if (--dragFramesLeft == 0) FingerUp();
      return;
    }
    finger.CountDownTap(dt);
    return;
  }
  if (!GameGlobalModel::HasInstance()) return;
  if (GuideView* guide = Gs::Object::FindObjectOfType<GuideView>()) {
    HandleGuide(*guide);
    return;
  }
  if (!opts.shop) return;
  // Idle has no deadline; any other phase is abandoned once its time runs out.
  if (phase != Phase::Idle) phaseTime += dt;
  if (phaseTime > kPatienceSeconds) {
    GiveUp();
    return;
  }
  if (FailView* fail = Gs::Object::FindObjectOfType<FailView>()) {
    HandleFail(*fail);
    return;
  }
  if (phase == Phase::GoingHome) {
    // Home again: the shop button is next.
    EnterPhase(Phase::Idle);
    triedThisVisit = false;
  }
  if (HeroShopView* shop = Gs::Object::FindObjectOfType<HeroShopView>()) {
    HandleShop(*shop);
    return;
  }
  if (phase == Phase::InShop || phase == Phase::Leaving) {
    // The shop has closed (by the choice, or it gave way to the cherry shop).
    if (CherryShopView* cherries = Gs::Object::FindObjectOfType<CherryShopView>()) {
      // Returning whether or not it tapped keeps the phase until the cherry shop is gone.
      if (cherries->CanClose() && cherries->Backdrop()) Tap(ScreenCentre(cherries->Backdrop()->transform()));
      return;
    }
    EnterPhase(Phase::Idle);
    return;
  }
  // OpeningShop also gets here until the shop appears; triedThisVisit then stops a second tap on
  // the button.
  HandleHome();
}

void MenuBot::EnterPhase(Phase next) {
  phase = next;
  phaseTime = 0;
}

void MenuBot::HandleFail(FailView& fail) {
  if (phase == Phase::Idle) {
    // Claimed at first sight, before AutoPlayer has read the screen.
    if (CheapestAffordableHero() == 0) return;
    EnterPhase(Phase::GoingHome);
    seen = 0;
  }
  if (phase != Phase::GoingHome || fail.IsBusy()) return;
  seen += Gs::Time::deltaTime();
  Gs::GameObject* home = fail.HomeButton();
  if (seen < 2 * kReadSeconds || !Active(home)) return;
  seen = 0;
  Tap(ScreenCentre(home->transform()));
  ++counts.homeTaps;
}

// Going Idle also makes HandleShop ignore a shop that is still open.
void MenuBot::GiveUp() {
  if (HeroShopView* shop = Gs::Object::FindObjectOfType<HeroShopView>(); shop && shop->CloseButton()) {
    Tap(ScreenCentre(shop->CloseButton()->transform()));
  }
  EnterPhase(Phase::Idle);
}

void MenuBot::HandleGuide(GuideView& guide) {
  if (!guide.CanClose() || !Active(guide.PlayButton())) {
    // Only an unbroken stretch of the guide being closable counts towards the wait.
    seen = 0;
    return;
  }
  seen += Gs::Time::deltaTime();
  if (seen < kReadSeconds) return;
  seen = 0;
  Tap(ScreenCentre(guide.PlayButton()->transform()));
  ++counts.guideCloses;
}

void MenuBot::HandleHome() {
  const bool atHome = GameGlobalModel::Instance()->GetNowMainWindowState() == GameGlobalModel::WindowState::MainHome;
  Gs::GameObject* home = Gs::GameObject::Find("HomeView");
  Gs::Transform* button = home && atHome ? home->transform()->Find("HeroShopBtn") : nullptr;
  if (!button || !Active(button->gameObject())) {
    seen = 0;
    triedThisVisit = false;
    return;
  }
  if (triedThisVisit) return;
  seen += Gs::Time::deltaTime();
  if (seen < kReadSeconds) return;
  seen = 0;
  // Set before the price check, so the store is searched once per stay at home, even when nothing
  // is affordable.
  triedThisVisit = true;
  target = CheapestAffordableHero();
  if (target == 0) return;
  EnterPhase(Phase::OpeningShop);
  bought = false;
  Tap(ScreenCentre(button));
  ++counts.shopVisits;
}

void MenuBot::HandleShop(HeroShopView& shop) {
  if (phase == Phase::Idle) return;  // a shop the player opened: not the bot's
  if (phase == Phase::OpeningShop) {
    // Set directly, not through EnterPhase, so phaseTime runs on and one patience limit covers
    // opening, shopping and leaving.
    phase = Phase::InShop;
    seen = 0;
  }
  if (phase == Phase::Leaving || shop.IsClosing()) return;
  seen += Gs::Time::deltaTime();
  if (seen < kReadSeconds || !shop.CanClose()) return;
  Gs::Transform* item = shop.HeroItem(target);
  Gs::Transform* view = shop.Viewport();
  if (!item || !view) {
    GiveUp();
    return;
  }
  if (auto* scroll = view->gameObject()->GetComponent<Gs::ScrollRect>()) {
    if (scroll->velocity().magnitude() > 5) return;  // still gliding after a drag
  }
  const Gs::Rect window = ScreenRect(view);
  const Gs::Rect rect = ScreenRect(item);
  if (rect.yMin() < window.yMin() || rect.yMax() > window.yMax()) {
    // Drag the list so the item's centre comes to the window's centre (y up: a drag upwards shows lower items).
    const float dy = window.center().y - rect.center().y;
    // The limit keeps both ends of the drag inside the window, at most 0.3 of its height from the
    // centre. With the window's centre at 400, height 500 and the item at -200, dy is 600, cut to
    // 300: the finger goes from 250 to 550, and a later drag covers the rest.
    const float limited = std::clamp(dy, -window.height * 0.6f, window.height * 0.6f);
    if (!finger.Down(window.center() - Gs::Vector2{0, limited / 2})) return;
    dragStep = {0, limited / kDragFrames};
    dragFramesLeft = kDragFrames + kDragHoldFrames;
    seen = 0;
    ++counts.drags;
    return;
  }
  Tap(rect.center());
  seen = 0;
  // The first tap on the item counts as the purchase, the second, after another read delay, as the
  // choice. `bought` is cleared when a visit starts from home.
  if (!bought) {
    bought = true;
    ++counts.heroesBought;
  } else {
    phase = Phase::Leaving;
    ++counts.heroesChosen;
  }
}
