// Pictures of the game at its key moments, for a person to look at:
// build/screenshots/{home,run,perfect,cherry,fail}.png. The test checks that
// each was written and is not a blank frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "GameFixture.h"

namespace GsTest {
namespace {

namespace fs = std::filesystem;
using State = PlayView::PlayViewCharacterState;

class ScreenshotTest : public GameFixture {
 protected:
  void Shoot(const char* name) {
    const fs::path dir = fs::path(GAPSTRIDE_BUILD_DIR) / "screenshots";
    fs::create_directories(dir);
    const fs::path file = dir / (std::string(name) + ".png");
    fs::remove(file);
    ASSERT_TRUE(app->Screenshot(file.string())) << name;
    EXPECT_GT(fs::file_size(file), 10000u) << name;
    // A deliberate picture has many colours; a blank or single-colour frame does not.
    const auto pixels = app->ReadPixels();
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < pixels.size() && colours.size() < 64; i += 4 * 97) {
      colours.insert(static_cast<uint32_t>(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]));
    }
    EXPECT_GE(colours.size(), 16u) << name;
  }
};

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
