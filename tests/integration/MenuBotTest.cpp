// The bot's hands between runs on the real game: it waits for the classic
// tutorial's play button to work before it taps it, and, shopping, drags
// the hero list to a hero far down it, buys and chooses that hero.
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/MenuBot.h"
#include "game/classic/GuideView.h"
#include "game/core/GameGlobalModel.h"
#include "game/shop/HeroShopView.h"

namespace GsTest {
namespace {

class MenuBotTest : public GameFixture {};

TEST_F(MenuBotTest, TheBotClosesTheTutorialOnlyOnceItsPlayButtonWorks) {
  firstStart = true;
  StartGame();
  Gs::GameObject* go = Gs::GameObject::Create("Bot");
  auto* player = go->AddComponent<AutoPlayer>();
  auto* hands = go->AddComponent<MenuBot>();
  ASSERT_TRUE(StepUntil([] { return Gs::Object::FindObjectOfType<GuideView>() != nullptr; }, 300));
  Gs::Ref<GuideView> guide(Gs::Object::FindObjectOfType<GuideView>());
  bool tappedEarly = false;
  ASSERT_TRUE(StepUntil([&] {
    if (!guide) return true;
    tappedEarly = tappedEarly || (hands->stats().guideCloses > 0 && !guide->CanClose());
    return false;
  }, 900));
  EXPECT_FALSE(tappedEarly);
  EXPECT_EQ(hands->stats().guideCloses, 1);
  EXPECT_EQ(player->stats().sticks, 0);  // nothing pressed on the run under the tutorial
  ASSERT_TRUE(StepUntil([&] { return player->stats().sticks >= 2; }, 900)) << "the run did not go on";
}

TEST_F(MenuBotTest, ShoppingDragsTheListToTheCheapestAffordableHeroThenBuysAndChoosesIt) {
  // Positions 1 to 12 owned: the cheapest left is hero 9 (800), on the seventh row.
  StartGame([] {
    for (int hero : {2, 3, 4, 5, 13, 6, 19, 7, 8, 20, 14}) Gs::PlayerPrefs::SetInt("HeroPrefix_" + std::to_string(hero), 1);
    Gs::PlayerPrefs::SetInt("CherryCount", 850);
  });
  EXPECT_EQ(MenuBot::CheapestAffordableHero(), 9);
  Gs::GameObject* go = Gs::GameObject::Create("Bot");
  auto* hands = go->AddComponent<MenuBot>(MenuBotOptions{true});
  ASSERT_TRUE(StepUntil([&] { return hands->stats().heroesChosen == 1 && !MenuBot::Busy(); }, 1200))
      << "visits " << hands->stats().shopVisits << ", drags " << hands->stats().drags << ", bought "
      << hands->stats().heroesBought << ", chosen " << hands->stats().heroesChosen;
  EXPECT_GE(hands->stats().drags, 1);
  EXPECT_EQ(hands->stats().heroesBought, 1);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("HeroPrefix_9"), 1);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("NowUseHeroIndex"), 9);
  EXPECT_EQ(Model()->GetCherryCount(), 50);
  EXPECT_EQ(Gs::Object::FindObjectOfType<HeroShopView>(), nullptr);
  // Nothing it can afford now: it stays out of the shop.
  EXPECT_EQ(MenuBot::CheapestAffordableHero(), 0);
}

}  // namespace
}  // namespace GsTest
