// Pictures of the cut mode at its key moments, for a person to look at:
// build/screenshots/cut_{before_swing,mid_swing,double_flip,tutorial}.png.
// The test checks that each was written and is not a blank frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "CutFixture.h"

namespace GsTest {
namespace {

namespace fs = std::filesystem;

class CutScreenshotTest : public CutFixture {};

TEST_F(CutScreenshotTest, TutorialBeforeTheSwingMidSwingAndTheDoubleFlip) {
  StartGame();
  OpenCutMode();
  ASSERT_TRUE(StepUntil([&] { return Guide() != nullptr; }, 10));
  // The blade is grown and the swing has just begun.
  Step(74);
  Shoot("cut_tutorial");
  ASSERT_TRUE(StepUntil([&] { return Guide()->CanClose(); }, 900));
  TapObject(Guide()->PlayButton());
  WaitForGrow();

  // Clear stages until one carries two melons, then shoot it.
  for (int stage = 0; stage < 40 && Occupied() < 2; ++stage) {
    SwingAndSettle([&] { return ClearingLength(); });
    ASSERT_EQ(CutProbe().state, CutState::Grow);
  }
  ASSERT_EQ(Occupied(), 2) << "no two-melon stage in 40";
  // The stick grows by itself; let it reach a good length first.
  ASSERT_TRUE(StepUntil([&] { return CutProbe().stickLength >= ClearingLength() * 0.8f; }, 600));
  Shoot("cut_before_swing");
  SwingWith([&] { return ClearingLength(); });
  Step(4);
  Shoot("cut_mid_swing");
  // Into the leap: halfway along, the hero is upside down in its turns.
  ASSERT_TRUE(StepUntil([&] { return CutProbe().heroPosition.x > CutProbe().nextPlatformX * 0.4f; }, 200));
  Shoot("cut_double_flip");
}

}  // namespace
}  // namespace GsTest
