// Pictures of start-up drawn headless, written beside the other test output
// (build/test_tmp/shell/pictures/) for a person to look at: the loading
// screen while the packages load, and the home screen once it is up. The
// checks are on what the pictures must show: the loading screen's own
// colours, then the home screen in its place with the play button in front.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlApp.h"
#include "game/shell/HomeView.h"
#include "tests/game/shell/ShellTestFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 750;
constexpr int kH = 1624;

struct Rgb {
  int r, g, b;
};

class HomeScreenShot : public ShellTest::ShellTestFixture {
 protected:
  void SetUp() override {
    ShellTestFixture::SetUp();
    pictures = fs::path(GAPSTRIDE_TEST_TMP) / "shell" / "pictures";
    fs::create_directories(pictures);
  }
  // A headless window of this many pixels, with the engine's event system.
  void Open(int width, int height) {
    app.reset();
    NewEngine(width, height, false);
    Gs::SdlAppOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    app = std::make_unique<Gs::SdlApp>(*engine, options);
    ASSERT_TRUE(app->ok());
    w = width;
    h = height;
  }
  void Tap(Gs::GameObject* go) {
    const Gs::Vector2 at = ShellTest::ScreenCentre(go);
    app->events().queue().TouchDown(0, at);
    engine->Step();
    app->events().queue().TouchUp(0, at);
    engine->Step();
  }
  void TearDown() override {
    app.reset();
    ShellTestFixture::TearDown();
  }
  // Writes the picture and keeps its pixels.
  void Shoot(const std::string& name) {
    ASSERT_TRUE(app->Screenshot((pictures / name).string()));
    pixels = app->ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h * 4));
  }
  // The pixel at (x, y) from the top-left.
  Rgb At(int x, int yDown) const {
    const uint8_t* p = &pixels[static_cast<size_t>((yDown * w + x) * 4)];
    return {p[0], p[1], p[2]};
  }
  static bool Near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }

  std::unique_ptr<Gs::SdlApp> app;
  int w = 0, h = 0;
  fs::path pictures;
  std::vector<uint8_t> pixels;
};

TEST_F(HomeScreenShot, TheLoadingScreenGivesWayToTheHomeScreen) {
  Open(kW, kH);
  ASSERT_TRUE(LoadScene());
  engine->Step();
  Shoot("LoadingScreen.png");
  // Drawn without any package: the sky band near the top, the ground colour at the bottom centre.
  const Rgb sky = At(kW / 2, kH / 10);
  EXPECT_TRUE(Near(sky, {0x2e, 0x42, 0x68})) << sky.r << "," << sky.g << "," << sky.b;
  const Rgb ground = At(kW / 2, kH - 20);
  EXPECT_TRUE(Near(ground, {0x24, 0x33, 0x52})) << ground.r << "," << ground.g << "," << ground.b;

  ASSERT_TRUE(StepUntilStarted());
  engine->StepFrames(30);
  Shoot("HomeScreen.png");
  EXPECT_FALSE(Near(At(kW / 2, kH / 10), sky)) << "the loading screen is gone";
  // The play button is drawn in front at its place: what is under its centre is its own colour.
  HomeView* home = Gs::Object::FindObjectOfType<HomeView>();
  ASSERT_NE(home, nullptr);
  const Gs::Vector2 play = ShellTest::ScreenCentre(home->playBtn.Get());
  const Rgb onPlay = At(static_cast<int>(play.x), kH - static_cast<int>(play.y));
  const Rgb beside = At(kW / 2, kH - 40);
  EXPECT_FALSE(Near(onPlay, beside, 20)) << "the play button stands out from the background";
}

// A short screen (4:3) keeps every button on it; the cut-mode stand-in shows its tip and its way home.
TEST_F(HomeScreenShot, AShortScreenAndTheCutModeView) {
  Open(900, 1200);
  StartGame();
  engine->StepFrames(30);
  Shoot("HomeScreenShort.png");
  HomeView* home = Gs::Object::FindObjectOfType<HomeView>();
  ASSERT_NE(home, nullptr);
  for (Gs::GameObject* button : {home->playBtn.Get(), home->slashBtn.Get(), home->guideBtn.Get(), home->musicBtn.Get(),
                                 home->heroShopBtn.Get(), home->cherryShopBtn.Get(), home->privacyBtn.Get()}) {
    for (const Gs::Vector3& corner : button->transform()->GetWorldCorners()) {
      EXPECT_GE(corner.x, 0) << button->name;
      EXPECT_LE(corner.x, static_cast<float>(w)) << button->name;
      EXPECT_GE(corner.y, 0) << button->name;
      EXPECT_LE(corner.y, static_cast<float>(h)) << button->name;
    }
  }
  Tap(home->slashBtn.Get());
  engine->StepFrames(70);
  Shoot("CutModeView.png");
}

}  // namespace
