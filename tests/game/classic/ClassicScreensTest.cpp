// Pictures of the classic screens drawn headless on the built content, for
// a person to look at (build/test_tmp/classic/screenshots/): a run with
// its stick growing, a perfect landing, a cherry picked up under the bridge,
// the fail screen with its video offer, and the reward. Each also checks
// that the part it shows is where it should be on the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/sdl/SdlApp.h"
#include "game/classic/PlayViewModel.h"
#include "tests/game/classic/ClassicWorld.h"

namespace ClassicTest {
namespace {

using State = PlayView::PlayViewCharacterState;

class ReadyVideo : public IQuarrowBackend {
 public:
  bool IsRewardedVideoAvailable() override { return true; }
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> rewardedFinished) override {
    rewardedFinished(true);
  }
  void OpenPrivacyMenu(std::function<void()> onClose, std::function<void()>) override { onClose(); }
  void ConfirmSavegameDeletion() override {}
};

struct Rgb {
  int r, g, b;
};

// The pixel under the centre of a node, from the picture just written.
Rgb PixelAt(ClassicWorld& w, const Gs::Transform* node) {
  const std::vector<uint8_t> px = w.app->ReadPixels();
  const Gs::Vector2 p = ClassicWorld::ScreenPoint(node);
  const int x = static_cast<int>(p.x);
  const int y = w.app->height() - 1 - static_cast<int>(p.y);  // the picture's rows run top down
  const uint8_t* c = &px[static_cast<size_t>((y * w.app->width() + x) * 4)];
  return {c[0], c[1], c[2]};
}

TEST(ClassicScreens, ARunWithItsStickGrowing) {
  ClassicWorld w({.draw = true});
  w.ShowTheme(1);
  w.StartRun();
  w.Down();
  w.Step(24);
  ASSERT_TRUE(w.Screenshot("run_growing.png"));
  // The platforms are near black against the bamboo.
  const Rgb platform = PixelAt(w, w.CurrentPlatform());
  EXPECT_LT(platform.r + platform.g + platform.b, 120);
  w.Up();
}

TEST(ClassicScreens, APerfectLanding) {
  ClassicWorld w({.step = 1.0 / 60, .draw = true});
  w.ShowTheme(4);
  w.StartRun();
  w.Hold(20);
  w.PlaceNext(w.CurrentRight() + w.Probe().stickLength, 146);
  ASSERT_TRUE(w.StepUntil([&] { return w.State() == State::Move; }));
  w.Seconds(0.25);
  ASSERT_TRUE(w.Node("PerfectText")->gameObject()->activeSelf());
  ASSERT_TRUE(w.Screenshot("perfect.png"));
  // The word is drawn in warm yellow.
  const Rgb word = PixelAt(w, w.Node("PerfectText"));
  EXPECT_GT(word.r, 180);
  EXPECT_GT(word.g, 120);
  EXPECT_LT(word.b, 140);
}

TEST(ClassicScreens, ACherryPickedUpUnderTheBridge) {
  ClassicWorld w({.step = 1.0 / 60, .draw = true, .cherryCount = 7});
  w.ShowTheme(8);
  w.StartRun();
  w.play->ViewModel()->SetNowCompleteLevel(6);
  w.PlaceNext(700, 146);
  w.play->CreateCherry(700, 146, 0);
  w.Seconds(0.3);
  w.Hold(31);
  ASSERT_TRUE(w.StepUntil([&] { return w.State() == State::Move; }));
  w.TapPlayArea();
  ASSERT_TRUE(w.StepUntil([&] { return w.Probe().cherryPending; }));
  w.Step(6);
  ASSERT_TRUE(w.Screenshot("cherry_pickup.png"));
  EXPECT_TRUE(w.Probe().heroUpsideDown);
}

TEST(ClassicScreens, TheFailScreenAndItsReward) {
  ClassicWorld w({.draw = true});
  QuarrowSDK::SetBackend(std::make_shared<ReadyVideo>());
  w.ShowTheme(5);
  w.StartRun();
  w.Hold(4);
  w.PlaceNext(900, 146);
  ASSERT_TRUE(w.StepUntil([&] { return w.Fail() != nullptr; }, 600));
  w.Seconds(0.5);
  ASSERT_TRUE(w.Screenshot("fail_screen.png"));
  FailView* fail = w.Fail();
  // The restart button is the big green one; the video pill is orange.
  const Rgb restart = PixelAt(w, fail->RestartButton()->transform());
  EXPECT_GT(restart.g, restart.r + 40);
  const Rgb video = PixelAt(w, fail->WatchVideoButton()->transform());
  EXPECT_GT(video.r, video.b + 80);

  w.Tap(fail->WatchVideoButton());
  ASSERT_TRUE(w.StepUntil([&] { return fail->RewardShown() && !fail->IsBusy(); }));
  ASSERT_TRUE(w.Screenshot("fail_reward.png"));
  EXPECT_TRUE(fail->RewardBadge()->activeInHierarchy());
}

}  // namespace
}  // namespace ClassicTest
