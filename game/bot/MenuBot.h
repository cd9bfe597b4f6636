// MenuBot: the autoplay bot's hands for the screens between runs: it closes
// the classic tutorial the way a player would (it waits until the play
// button works, reads for a moment and taps it), and, when shopping is on,
// on the home screen between runs it buys the cheapest hero it can afford
// and plays with it: a fail screen after which such a hero exists goes home
// (instead of restarting), then it taps the hero-shop button, drags the
// list until that hero's item is inside the list's window, taps the item
// (a purchase), taps it again (the choice) and lets the shop close itself.
//
// Like AutoPlayer it only puts pointer events into the engine's input
// queue, with a finger of its own, and decides in its late update. While it
// has something to do, or a tutorial or shop is open, Busy() is true and
// AutoPlayer leaves the screen to it. Something that does not come (a shop
// that never opens, an item it cannot reach) ends its attempt after a
// patience of a few seconds, and it tries again on the next visit home.
// Main thread only.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/bot/BotFinger.h"

class FailView;
class GuideView;
class HeroShopView;

struct MenuBotOptions {
  bool shop = false;  // buy the cheapest affordable hero between runs
};

struct MenuBotStats {
  int guideCloses = 0;   // taps that closed a tutorial
  int shopVisits = 0;    // taps on the hero-shop button
  int heroesBought = 0;
  int heroesChosen = 0;
  int homeTaps = 0;      // fail screens left for home, to shop
  int drags = 0;         // drags of the hero list
};

class MenuBot : public Gs::Component {
 public:
  MenuBot() : MenuBot(MenuBotOptions{}) {}
  explicit MenuBot(MenuBotOptions options) : opts(options) {}

  static constexpr int kFingerId = 8;
  static constexpr float kTapSeconds = 0.05f;
  static constexpr float kReadSeconds = 0.5f;    // looks at a screen before it acts
  static constexpr float kPatienceSeconds = 8.0f;
  static constexpr int kDragFrames = 12;      // a drag's move
  static constexpr int kDragHoldFrames = 8;  // and the still finger before it lifts

  // True while a MenuBot has the screen: a tutorial or shop is open, or it is shopping.
  static bool Busy();
  // The hero the bot would buy now (the cheapest not owned that the
  // player's cherries pay for, the earlier in the list on a tie), or 0.
  static int CheapestAffordableHero();

  const MenuBotStats& stats() const { return counts; }

 protected:
  void LateUpdate() override;

 private:
  enum class Phase { Idle, GoingHome, OpeningShop, InShop, Leaving };
  void HandleGuide(GuideView& guide);
  void HandleFail(FailView& fail);
  void EnterPhase(Phase next);
  void HandleHome();
  void HandleShop(HeroShopView& shop);
  void GiveUp();
  void Tap(Gs::Vector2 screenPoint);
  void FingerUp();
  static Gs::Vector2 ScreenCentre(const Gs::Transform* t);

  MenuBotOptions opts;
  MenuBotStats counts;
  BotFinger finger{kFingerId};
  int dragFramesLeft = 0;
  Gs::Vector2 dragStep;
  float seen = 0;  // seconds the current screen has been looked at
  Phase phase = Phase::Idle;
  int target = 0;            // the hero being bought
  bool triedThisVisit = false;
  bool bought = false;
  float phaseTime = 0;
};
