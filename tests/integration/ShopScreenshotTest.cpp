// Pictures of the shops and the classic tutorial, for a person to look at:
// build/screenshots/{hero_shop_top,hero_shop_bottom,cherry_shop_on,
// cherry_shop_off,guide_cherry,guide_perfect,guide_grow}.png. The
// hero list is dragged to its end with the finger. The test checks that each
// picture was written and is not a blank frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/ScrollRect.h"
#include "game/classic/GuideView.h"
#include "game/shop/CherryShopView.h"
#include "game/shop/HeroShopView.h"

namespace GsTest {
namespace {

namespace fs = std::filesystem;

class ShopScreenshotTest : public GameFixture {
 protected:
  // A finger drag of `dy` screen pixels (y up) from `from`, over 12 frames.
  void Drag(Gs::Vector2 from, float dy) {
    auto& queue = app->events().queue();
    queue.TouchDown(0, from);
    engine->Step();
    for (int i = 1; i <= 12; ++i) {
      queue.TouchMove(0, from + Gs::Vector2{0, dy * static_cast<float>(i) / 12});
      engine->Step();
    }
    queue.TouchUp(0, from + Gs::Vector2{0, dy});
    engine->Step();
  }
};

TEST_F(ShopScreenshotTest, HeroShopTopAndBottomCherryShopBothWaysAndThreeTutorialStages) {
  StartGame([] {
    Gs::PlayerPrefs::SetInt("CherryCount", 820);
    for (int hero : {2, 3, 13, 19, 25}) Gs::PlayerPrefs::SetInt("HeroPrefix_" + std::to_string(hero), 1);
  });
  TapObject(Gs::GameObject::Find("HomeView/HeroShopBtn"));
  Step(30);
  HeroShopView* shop = Gs::Object::FindObjectOfType<HeroShopView>();
  ASSERT_NE(shop, nullptr);
  Shoot("hero_shop_top");

  auto* scroll = shop->Viewport()->gameObject()->GetComponent<Gs::ScrollRect>();
  const Gs::Vector2 middle = ScreenCentre(shop->Viewport());
  const float lift = static_cast<float>(engine->screenHeight()) * 0.5f;
  for (int i = 0; i < 12 && scroll->normalizedPosition().y > 0.001f; ++i) {
    Drag(middle - Gs::Vector2{0, lift / 2}, lift);
    Step(60);  // the glide ends
  }
  EXPECT_LT(scroll->normalizedPosition().y, 0.001f) << "the list did not reach its end";
  Shoot("hero_shop_bottom");
  Tap({10, static_cast<float>(engine->screenHeight()) - 10});
  Step(2);
  ASSERT_EQ(Gs::Object::FindObjectOfType<HeroShopView>(), nullptr);

  TapObject(Gs::GameObject::Find("HomeView/CherryShopBtn"));
  Step(30);
  CherryShopView* cherries = Gs::Object::FindObjectOfType<CherryShopView>();
  ASSERT_NE(cherries, nullptr);
  Shoot("cherry_shop_on");
  TapObject(cherries->SwitchButton());
  Step(10);
  Shoot("cherry_shop_off");
  TapObject(cherries->SwitchButton());
  Tap({10, static_cast<float>(engine->screenHeight()) - 10});
  Step(2);

  TapObject(Gs::GameObject::Find("HomeView/GuideBtn"));
  Step(15);
  TapObject(Gs::GameObject::Find("HomeView/SubGuideView/Menu/RealStickGuideBtn"));
  GuideView* guide = Gs::Object::FindObjectOfType<GuideView>();
  ASSERT_NE(guide, nullptr);
  // Stage 1, hanging under the bridge at the cherry; stage 2, the perfect;
  // stage 3, the stick growing under the tap hint.
  ASSERT_TRUE(StepUntil([&] { return guide->HeroUpsideDown(); }, 300));
  Step(9);
  Shoot("guide_cherry");
  ASSERT_TRUE(StepUntil([&] { return guide->PerfectBadge()->activeSelf(); }, 400));
  Step(20);
  Shoot("guide_perfect");
  ASSERT_TRUE(StepUntil([&] { return guide->StagesBegun() == 3; }, 400));
  Step(12);
  EXPECT_TRUE(guide->TapHint()->activeSelf());
  Shoot("guide_grow");
}

}  // namespace
}  // namespace GsTest
