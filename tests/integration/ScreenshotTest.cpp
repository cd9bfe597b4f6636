// Pictures of the game at its key moments, for a person to look at:
// build/screenshots/{home,run,perfect,cherry,fail}.png. The test checks that
// each was written and is not a blank frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixture.h"

namespace GsTest {
namespace {

namespace fs = std::filesystem;
using State = PlayView::PlayViewCharacterState;

class ScreenshotTest : public GameFixture {};

TEST_F(ScreenshotTest, HomeRunPerfectCherryAndFail) {
  StartGame();
  Step(30);
  Shoot("home");
  StartRun();

  // A perfect: the badge is up just after the hero starts walking.
  const Gs::Vector2 at = PlayArea();
  Press(at);
  ASSERT_TRUE(StepUntil([&] { return Probe().stickLength >= PerfectLength() - 500.0f / 60; }, 600));
  Shoot("run");
  Release(at);
  ASSERT_TRUE(StepUntil([&] { return Probe().state == State::Move; }, 120));
  Step(8);
  Shoot("perfect");
  ASSERT_TRUE(StepUntil([&] { return Probe().state == State::Wait; }, 600));
  Step(2);

  // Crossings until a cherry lies in the gap, then flip for it.
  bool picked = false;
  for (int i = 0; i < 30 && !picked; ++i) {
    const auto p = Probe();
    Press(at);
    ASSERT_TRUE(StepUntil([&] { return Probe().stickLength >= PerfectLength() - 500.0f / 60; }, 600));
    Release(at);
    ASSERT_TRUE(StepUntil([&] { return Probe().state == State::Move; }, 120));
    if (p.cherryShown && p.nextPlatformX - p.nextPlatformWidth / 2 - p.cherryMaxX > 60) {
      ASSERT_TRUE(StepUntil([&] { return Probe().heroX >= p.cherryMinX - 60; }, 300));
      Tap(at);
      ASSERT_TRUE(StepUntil([&] { return Probe().cherryPending; }, 300));
      Step(3);
      Shoot("cherry");
      picked = true;
      ASSERT_TRUE(StepUntil([&] { return Probe().heroX > p.cherryMaxX + 10; }, 300));
      Tap(at);
    }
    ASSERT_TRUE(StepUntil([&] { return Probe().state == State::Wait; }, 600));
    Step(2);
  }
  EXPECT_TRUE(picked) << "no cherry in 30 crossings";

  Attempt(PerfectLength() / 3);
  WaitForFailView();
  Step(40);
  Shoot("fail");
}

}  // namespace
}  // namespace GsTest
