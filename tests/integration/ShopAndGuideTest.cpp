// The hero shop, the cherry shop and the classic tutorial on the real game,
// driven by the finger: buying, choosing, the jump to the cherry shop, the
// cherry switch in a run, the tutorial's gated play button and its flag.
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/classic/GuideView.h"
#include "game/core/GameGlobalModel.h"
#include "game/shop/CherryShopView.h"
#include "game/shop/HeroShopView.h"
#include "game/shop/HeroShopViewModel.h"

namespace GsTest {
namespace {

using State = PlayView::PlayViewCharacterState;

class ShopAndGuideTest : public GameFixture {
 protected:
  HeroShopView* HeroShop() const { return Gs::Object::FindObjectOfType<HeroShopView>(); }
  CherryShopView* CherryShop() const { return Gs::Object::FindObjectOfType<CherryShopView>(); }
  GuideView* Guide() const { return Gs::Object::FindObjectOfType<GuideView>(); }

  // Taps the home screen's hero-shop button and waits until the shop takes taps.
  HeroShopView* OpenHeroShop() {
    TapObject(Gs::GameObject::Find("HomeView/HeroShopBtn"));
    EXPECT_NE(HeroShop(), nullptr);
    EXPECT_TRUE(StepUntil([&] { return HeroShop() && HeroShop()->CanClose(); }, 60));
    Step(12);  // the panel's 0.3 s slide
    return HeroShop();
  }
  CherryShopView* OpenCherryShop() {
    TapObject(Gs::GameObject::Find("HomeView/CherryShopBtn"));
    EXPECT_TRUE(StepUntil([&] { return CherryShop() && CherryShop()->CanClose(); }, 60));
    Step(12);
    return CherryShop();
  }
  void TapHero(HeroShopView* shop, int hero) {
    Gs::Transform* item = shop->HeroItem(hero);
    ASSERT_NE(item, nullptr) << hero;
    TapObject(item->gameObject());
  }
  static bool ShowsPrice(Gs::Transform* item) {
    return item->Find("PriceText")->gameObject()->activeSelf() && !item->Find("HeroIcon")->gameObject()->activeSelf();
  }
  static std::string PriceOf(Gs::Transform* item) {
    return item->Find("PriceText")->gameObject()->GetComponent<Gs::Text>()->text;
  }
  static std::string PlayHeroSkin() {
    return Gs::GameObject::Find("PlayView/PlayMove/Hero")->GetComponent<Gs::FigureGraphic>()->initialSkinName;
  }
};

TEST_F(ShopAndGuideTest, AFreshInstallOwnsAndUsesHeroOneAndPricesTheRest) {
  StartGame();
  HeroShopView* shop = OpenHeroShop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("HeroPrefix_1"), 1);  // written on the first opening
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("NowUseHeroIndex"));
  EXPECT_EQ(shop->ShopItemRoot()->childCount(), 26);
  EXPECT_EQ(shop->ShopItemRoot()->sizeDelta.y, 6370);
  for (int i = 1; i <= 26; ++i) {
    const int hero = HeroShopViewModel::herosOrder[static_cast<size_t>(i - 1)];
    Gs::Transform* item = shop->HeroItem(hero);
    ASSERT_NE(item, nullptr) << hero;
    EXPECT_EQ(item->anchoredPosition, HeroShopViewModel::ItemPlace(i)) << hero;
    auto* plate = item->gameObject()->GetComponent<Gs::Image>();
    if (hero == 1) {
      EXPECT_FALSE(ShowsPrice(item));
      EXPECT_EQ(plate->sprite->name, "jiagediban-1");
      EXPECT_EQ(item->Find("HeroIcon")->gameObject()->GetComponent<Gs::Image>()->sprite->name, "juese_1");
    } else {
      EXPECT_TRUE(ShowsPrice(item)) << hero;
      EXPECT_EQ(plate->sprite->name, "jiagediban") << hero;
      EXPECT_EQ(PriceOf(item), std::to_string(HeroShopViewModel::HeroPrice(hero))) << hero;
    }
  }
  // The last row is the thirteenth.
  EXPECT_EQ(HeroShopViewModel::ItemPlace(26).y, -12 * 490);
  EXPECT_EQ(PlayHeroSkin(), "juese_1");
}

TEST_F(ShopAndGuideTest, ExactlyThePriceBuysAndLeavesNothingAndASecondTapChooses) {
  StartGame([] { Gs::PlayerPrefs::SetInt("CherryCount", 75); });
  HeroShopView* shop = OpenHeroShop();
  ASSERT_NE(shop, nullptr);
  TapHero(shop, 3);  // 75 cherries
  EXPECT_EQ(Model()->GetCherryCount(), 0);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("CherryCount", -1), 0);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("HeroPrefix_3"), 1);
  EXPECT_FALSE(ShowsPrice(shop->HeroItem(3)));
  EXPECT_EQ(shop->HeroItem(3)->Find("HeroIcon")->gameObject()->GetComponent<Gs::Image>()->sprite->name, "juese_3");
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("NowUseHeroIndex"));  // buying does not choose

  // The second tap of a double tap chooses the hero; nothing more is spent.
  TapHero(shop, 3);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("NowUseHeroIndex"), 3);
  EXPECT_EQ(Model()->GetCherryCount(), 0);
  // Fades for 1 s; the skin changes under the mask, then the shop is gone.
  ASSERT_TRUE(StepUntil([&] { return HeroShop() == nullptr; }, 90));
  EXPECT_EQ(PlayHeroSkin(), "juese_3");
  EXPECT_EQ(Model()->GetCherryCount(), 0);
}

TEST_F(ShopAndGuideTest, OneCherryShortOpensTheCherryShopAndSpendsNothing) {
  StartGame([] { Gs::PlayerPrefs::SetInt("CherryCount", 74); });
  HeroShopView* shop = OpenHeroShop();
  ASSERT_NE(shop, nullptr);
  TapHero(shop, 3);
  EXPECT_EQ(HeroShop(), nullptr);
  ASSERT_NE(CherryShop(), nullptr);
  EXPECT_EQ(Model()->GetCherryCount(), 74);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("CherryCount"), 74);
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("HeroPrefix_3"));
  Step(2);
  EXPECT_EQ(Model()->GetPopupUIRoot()->childCount(), 1);
}

TEST_F(ShopAndGuideTest, ChoosingTheHeroInUseStillStoresBroadcastsAndCloses) {
  StartGame([] {
    Gs::PlayerPrefs::SetInt("HeroPrefix_2", 1);
    Gs::PlayerPrefs::SetInt("NowUseHeroIndex", 2);
  });
  EXPECT_EQ(PlayHeroSkin(), "juese_2");
  // Another look on the play view's hero, so that the broadcast shows.
  Gs::GameObject::Find("PlayView/PlayMove/Hero")->GetComponent<Gs::FigureGraphic>()->initialSkinName = "juese_9";
  HeroShopView* shop = OpenHeroShop();
  ASSERT_NE(shop, nullptr);
  TapHero(shop, 2);
  EXPECT_TRUE(shop->IsClosing());
  ASSERT_TRUE(StepUntil([&] { return HeroShop() == nullptr; }, 90));
  EXPECT_EQ(PlayHeroSkin(), "juese_2");
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("NowUseHeroIndex"), 2);
}

TEST_F(ShopAndGuideTest, TheChosenHeroRunsTheNextClassicRun) {
  StartGame([] { Gs::PlayerPrefs::SetInt("CherryCount", 30); });
  HeroShopView* shop = OpenHeroShop();
  TapHero(shop, 2);
  TapHero(shop, 2);
  ASSERT_TRUE(StepUntil([&] { return HeroShop() == nullptr; }, 90));
  StartRun();
  EXPECT_EQ(PlayHeroSkin(), "juese_2");
  Attempt(PerfectLength());
  EXPECT_EQ(Probe().state, State::Wait);
  EXPECT_EQ(PlayHeroSkin(), "juese_2");
}

TEST_F(ShopAndGuideTest, BackdropTapsInTheFirstThreeTenthsOfASecondAreIgnored) {
  StartGame();
  for (const char* button : {"HomeView/HeroShopBtn", "HomeView/CherryShopBtn"}) {
    SCOPED_TRACE(button);
    TapObject(Gs::GameObject::Find(button));
    Gs::Transform* popups = Model()->GetPopupUIRoot();
    ASSERT_EQ(popups->childCount(), 1);
    // Near the top-left corner: the backdrop, away from the panel.
    const Gs::Vector2 corner{10, static_cast<float>(engine->screenHeight()) - 10};
    Tap(corner);  // about 0.05 s after opening
    Step(5);
    Tap(corner);  // about 0.15 s
    EXPECT_EQ(popups->childCount(), 1);
    Step(12);
    Tap(corner);  // past 0.3 s
    Step(1);
    EXPECT_EQ(popups->childCount(), 0);
  }
}

TEST_F(ShopAndGuideTest, TheCherrySwitchTogglesStoresAndStopsCherriesFromTheNextStage) {
  StartGame();
  CherryShopView* shop = OpenCherryShop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->SwitchLabel()->text, "Turn cherries off");  // names what it will do
  TapObject(shop->SwitchButton());
  EXPECT_FALSE(Model()->GetCanCreateCherry());
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("CanCreateCherry", -1), 0);
  EXPECT_EQ(shop->SwitchLabel()->text, "Turn cherries on");
  TapObject(shop->SwitchButton());
  EXPECT_TRUE(Model()->GetCanCreateCherry());
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("CanCreateCherry", -1), 1);
  EXPECT_EQ(shop->SwitchLabel()->text, "Turn cherries off");
  Tap({10, static_cast<float>(engine->screenHeight()) - 10});  // the backdrop, away from the panel
  Step(1);
  ASSERT_EQ(CherryShop(), nullptr);

  // In a run, cherries stop once the switch is off: no stage placed after it carries one.
  StartRun();
  Model()->SetCanCreateCherry(false);
  for (int i = 0; i < 8; ++i) {
    Attempt(PerfectLength());
    ASSERT_EQ(Probe().state, State::Wait);
    EXPECT_FALSE(Probe().cherryShown) << "stage " << i;
  }
}

TEST_F(ShopAndGuideTest, TheTutorialOpensOnTheFirstRunOnlyAndItsPlayButtonWaitsForThePerfect) {
  firstStart = true;
  StartGame([] { Gs::PlayerPrefs::SetInt("CherryCount", 5); });
  TapObject(Gs::GameObject::Find("HomeView/PlayBtn"));
  GuideView* guide = Guide();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("AlreadyShowGuide"), 1);  // stored as soon as it exists
  Step(2);
  EXPECT_EQ(guide->PlayButtonImage()->material->GetFloat(Gs::Material::kGreyRate), 1);

  // Taps on the play button do nothing until the second stage's stick lies
  // on the red mark; the first tap after that closes the tutorial.
  Gs::Ref<GuideView> ref(guide);
  const Gs::Vector2 button = ScreenCentre(guide->PlayButton()->transform());
  int stageAtPerfect = 0;
  float rateAtPerfect = -1;
  bool badgeAtPerfect = false;
  auto capture = [&] {
    if (rateAtPerfect >= 0 || !ref->CanClose()) return;
    stageAtPerfect = ref->StagesBegun();
    rateAtPerfect = ref->PlayButtonImage()->material->GetFloat(Gs::Material::kGreyRate);
    badgeAtPerfect = ref->PerfectBadge()->activeSelf();
  };
  bool closed = false;
  bool hungInStageOne = false, markInStageOne = false;
  for (int frame = 0; frame < 900 && !closed; ++frame) {
    capture();
    if (ref->StagesBegun() == 1 && ref->NowStandPlatformIndex() == 0) {
      hungInStageOne = hungInStageOne || ref->HeroUpsideDown();
      Gs::Transform* red = ref->Platform(ref->NowStandPlatformIndex() + 1)->Find("RedArea");
      markInStageOne = markInStageOne || red->gameObject()->activeSelf();
    }
    if (frame % 20 != 0) {
      Step();
      continue;
    }
    Press(button);
    capture();
    const bool couldClose = ref->CanClose();
    Release(button);
    closed = ref.Get() == nullptr;
    ASSERT_TRUE(!closed || couldClose) << "closed before the perfect, frame " << frame;
  }
  ASSERT_TRUE(closed);
  EXPECT_TRUE(hungInStageOne);  // the first stage eats the cherry lying in the gap
  EXPECT_FALSE(markInStageOne);
  EXPECT_EQ(stageAtPerfect, 2);
  EXPECT_EQ(rateAtPerfect, 0);
  EXPECT_TRUE(badgeAtPerfect);
  // The demonstration's cherry (eaten in the first stage) never reached the player's count.
  EXPECT_EQ(Model()->GetCherryCount(), 5);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("CherryCount"), 5);
  EXPECT_EQ(Guide(), nullptr);
  // The run under it goes on.
  ASSERT_TRUE(StepUntil([&] { return Probe().inPlayState && Probe().state == State::Wait; }));
  Step(15);
  Attempt(PerfectLength());
  EXPECT_EQ(Probe().state, State::Wait);

  // The next start goes straight into the run.
  session.reset();
  app.reset();
  engine.reset();
  firstStart = true;
  StartGame();
  StartRun();
  EXPECT_EQ(Guide(), nullptr);
}

TEST_F(ShopAndGuideTest, TheTutorialMenuOpensTheTutorialAndStoresItsFlag) {
  StartGame([] { Gs::PlayerPrefs::DeleteKey("AlreadyShowGuide"); });
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("AlreadyShowGuide"));
  TapObject(Gs::GameObject::Find("HomeView/GuideBtn"));
  Step(15);
  TapObject(Gs::GameObject::Find("HomeView/SubGuideView/Menu/RealStickGuideBtn"));
  ASSERT_NE(Guide(), nullptr);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("AlreadyShowGuide"), 1);
}

}  // namespace
}  // namespace GsTest
