// Escape in the whole game, as a player presses it: nothing on the home
// screen, it closes an SDK overlay (the privacy menu, the rating notice)
// and leaves what is beneath it, it closes either shop as its close button
// would, and on the fail screen it goes home.
#include <gtest/gtest.h>

#include <functional>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "game/classic/FailView.h"
#include "game/core/GameGlobalModel.h"
#include "game/shop/CherryShopView.h"
#include "game/shop/HeroShopView.h"
#include "sdk/desktop/DesktopOverlay.h"

namespace GsTest {
namespace {

class EscapeKeyTest : public GameFixture {
 protected:
  void PressEscape() {
    app->events().queue().KeyDown(Gs::KeyCode::Escape);
    app->events().queue().KeyUp(Gs::KeyCode::Escape);
    Step(2);
  }
  // The SDK overlay layers up now, by name.
  static std::vector<std::string> Overlays() {
    std::vector<std::string> names;
    Gs::GameObject* canvas = Gs::GameObject::Find(DesktopOverlay::kCanvasName);
    if (!canvas) return names;
    for (int i = 0; i < canvas->transform()->childCount(); ++i) {
      Gs::GameObject* layer = canvas->transform()->GetChild(i)->gameObject();
      if (layer->activeInHierarchy()) names.push_back(layer->name);
    }
    return names;
  }
  bool AtHome() const {
    return Model()->GetNowMainWindowState() == GameGlobalModel::WindowState::MainHome && !Fail() && !Probe().inPlayState;
  }
};

TEST_F(EscapeKeyTest, OnTheHomeScreenItDoesNothing) {
  StartGame();
  const int popups = Model()->GetPopupUIRoot()->childCount();
  PressEscape();
  EXPECT_TRUE(AtHome());
  EXPECT_EQ(Model()->GetPopupUIRoot()->childCount(), popups);
  EXPECT_TRUE(Overlays().empty());
}

TEST_F(EscapeKeyTest, ItClosesThePrivacyMenuAndStaysHome) {
  StartGame();
  TapObject(Gs::GameObject::Find("HomeView/PrivacyBtn"));
  ASSERT_EQ(Overlays(), std::vector<std::string>{"QuarrowPrivacyMenu"});
  PressEscape();
  EXPECT_TRUE(Overlays().empty());
  EXPECT_TRUE(AtHome());
}

TEST_F(EscapeKeyTest, ItClosesEitherShopAsItsCloseButtonWould) {
  StartGame();
  struct Shop {
    const char* button;
    std::function<bool()> open;
  };
  const Shop shops[] = {
      {"HomeView/HeroShopBtn", [] { return Gs::Object::FindObjectOfType<HeroShopView>() != nullptr; }},
      {"HomeView/CherryShopBtn", [] { return Gs::Object::FindObjectOfType<CherryShopView>() != nullptr; }},
  };
  for (const Shop& shop : shops) {
    SCOPED_TRACE(shop.button);
    TapObject(Gs::GameObject::Find(shop.button));
    ASSERT_TRUE(shop.open());
    Step(40);  // past the panel's slide and the backdrop's guard time
    PressEscape();
    EXPECT_TRUE(StepUntil([&] { return !shop.open(); }, 120)) << "Escape left the shop open";
    EXPECT_TRUE(AtHome());
  }
}

TEST_F(EscapeKeyTest, OnTheFailScreenItClosesTheRatingNoticeFirstThenGoesHome) {
  StartGame();
  StartRun();
  Attempt(20);
  WaitForFailView();
  Step(40);  // the fail screen's opening
  TapObject(Fail()->RateButton());
  ASSERT_EQ(Overlays(), std::vector<std::string>{"QuarrowNotice"}) << "no store address: rating says so";
  PressEscape();
  EXPECT_TRUE(Overlays().empty());
  ASSERT_NE(Fail(), nullptr) << "the fail screen beneath the notice stays";
  PressEscape();
  ASSERT_TRUE(StepUntil([&] { return AtHome(); }, 300)) << "Escape on the fail screen did not go home";
}

}  // namespace
}  // namespace GsTest
