// The SDK's screens drawn headless, with the game's content (font, atlas,
// language table) and without it: each covers the game's picture, and each
// is written to test_tmp/sdk_screens/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/BundlePaths.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "helper/asset/AssetManager.h"
#include "helper/asset_hooks/TemplateAssetHooks.h"
#include "sdk/desktop/DesktopNativeSide.h"
#include "sdk/desktop/DesktopQuarrowBackend.h"
#include "sdk/desktop/PrivacyMenuOverlay.h"
#include "sdk/desktop/RewardedVideoOverlay.h"
#include "sdk/native/MySDK.h"
#include "sdk/publisher/QuarrowSDK.h"
#include "tests/framework/LogCapture.h"
#include "tests/sdk/SdkTestUtil.h"
#include "framework/bundle/SingleABLoader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 720;
constexpr int kH = 1560;
// The same three numbers stand in IsGame(); change them together.
const Gs::Color kGameGreen = Gs::Color::FromBytes(40, 200, 90);

struct Rgb {
  int r, g, b;
};

// The parameter says whether the game's content is loaded, so each picture is checked with the
// game's font and atlas and again with the fallbacks.
class OverlayPictureTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Gs::SdlAppOptions options;
    options.headless = true;
    options.width = kW;
    options.height = kH;
    app = std::make_unique<Gs::SdlApp>(engine, options);
    ASSERT_TRUE(app->ok());
    Gs::GameObject::Create("Camera")->AddComponent<Gs::Camera>();
    // The game's picture: plain green everywhere.
    Gs::GameObject* canvasGo = Gs::GameObject::Create("GameCanvas");
    canvasGo->AddComponent<Gs::Canvas>();
    Gs::Transform* t = Gs::GameObject::Create("Game", canvasGo->transform())->transform();
    t->anchorMin = {0, 0};
    t->anchorMax = {1, 1};
    t->sizeDelta = {0, 0};
    t->gameObject()->AddComponent<Gs::Image>()->color = kGameGreen;
    // Loaded before any overlay is made. A failed check in there only leaves LoadContent();
    // SetUp() goes on, and gtest then skips the test's body.
    if (WithContent()) LoadContent();
    backend = std::make_shared<DesktopQuarrowBackend>(DesktopSdkSettings{});
    QuarrowSDK::SetBackend(backend);
    fs::create_directories(kOut);
  }
  // The app is released while the engine it was built on is still alive. The bundle root, read
  // mode and language are static settings and go back for the next test.
  void TearDown() override {
    QuarrowSDK::SetBackend(nullptr);
    app.reset();
    Gs::BundlePaths::SetRoot({});
    VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(false);
    Gs::Application::SetSystemLanguageOverride(std::nullopt);
  }

  static bool WithContent() { return GetParam(); }
  // Keeps the two runs' pictures and data folders apart, so one does not overwrite the other.
  static std::string Suffix() { return WithContent() ? "" : "_plain"; }

  // The atlas, font and English table as start-up loads them.
  void LoadContent() {
    // Fixed to English, so the texts compared below do not depend on the machine's language.
    Gs::Application::SetSystemLanguageOverride(Gs::SystemLanguage::English);
    Gs::BundlePaths::SetRoot(GAPSTRIDE_AB_LOCAL);
    // The real packages are big: their frames wait for the reads, so no
    // frame budget runs out on a slow disk or a busy machine.
    VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(true);
    VoGameFrameworkHelper::InstallTemplateAssetHooks();
    int reported = 0;
    for (const char* package : {"spriteatlas", "uitemplate", "csv"}) {
      VoGameFrameworkHelper::AssetManager::Instance()->LoadAssetBundle(package, package,
                                                                       [&reported](const std::string&) { ++reported; });
    }
    // Stops as soon as all three packages have reported. The cap turns a load that never finishes
    // into the failure below instead of a hang, and the yield lets other threads work.
    for (int i = 0; i < 200000 && reported < 3; ++i) {
      engine.Step();
      std::this_thread::yield();
    }
    ASSERT_EQ(reported, 3) << "the packages in " << GAPSTRIDE_AB_LOCAL << " did not load";
  }

  // Writes the picture for a person and keeps the pixels for At(), replacing those of the shot
  // before.
  void Shoot(const std::string& name) {
    const std::string path = kOut + "/" + name + Suffix() + ".png";
    ASSERT_TRUE(app->Screenshot(path));
    pixels = app->ReadPixels();
  }
  Rgb At(int x, int yDown) const {
    // Rows of kW pixels from the top, four bytes each: At(6, 6) starts at byte (6 * 720 + 6) * 4 =
    // 17304. Call Shoot() first and stay inside the picture, as nothing is checked here.
    const uint8_t* p = &pixels[static_cast<size_t>((yDown * kW + x) * 4)];
    return {p[0], p[1], p[2]};
  }
  // True when the pixel is the game's own green, unchanged.
  bool IsGame(int x, int yDown) const {
    Rgb p = At(x, yDown);
    // Leaves room for rounding in the drawing: green passes from 193 to 207, for example.
    return std::abs(p.r - 40) < 8 && std::abs(p.g - 200) < 8 && std::abs(p.b - 90) < 8;
  }

  const std::string kOut = GAPSTRIDE_TEST_TMP "/sdk_screens";
  Gs::Engine engine;
  std::unique_ptr<Gs::SdlApp> app;
  std::shared_ptr<DesktopQuarrowBackend> backend;
  std::vector<uint8_t> pixels;
};

TEST_P(OverlayPictureTest, TheVideoCoversTheWholeGame) {
  GapstrideTest::LogCapture log;
  Shoot("before");
  // The control: the bare game must be recognized as such, or finding no game pixels under the
  // video would mean nothing.
  ASSERT_TRUE(IsGame(kW / 2, kH / 2));
  QuarrowSDK::Advertisement::ShowRewardedVideo("end", [](bool) {});
  SdkTest::StepSeconds(engine, 1.4);
  Shoot("video");
  // A grid of 8 columns 90 apart and 12 rows 130 apart, starting 4 pixels from the corner: x runs
  // to 634 and y to 1434.
  for (int y = 4; y < kH; y += kH / 12) {
    for (int x = 4; x < kW; x += kW / 8) ASSERT_FALSE(IsGame(x, y)) << x << "," << y;
  }
  // The message is built only when the check fails, so the first error is read only if there is
  // one.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST_P(OverlayPictureTest, ThePrivacyMenuDimsTheGameAndShowsItsTexts) {
  GapstrideTest::LogCapture log;
  QuarrowSDK::Privacy::OpenPrivacyMenu([] {}, [] {});
  engine.Step();
  PrivacyMenuOverlay* menu = backend->privacyMenu();
  ASSERT_NE(menu, nullptr);
  const Gs::Text* title = menu->transform()->Find("Panel/Header/Title")->GetComponent<Gs::Text>();
  EXPECT_EQ(title->text, "Privacy");
  EXPECT_EQ(title->font->isBuiltin(), !WithContent()) << "the game's font when it is loaded";
  // Called directly, as this fixture has no event system to tap with.
  menu->RequestDeletion();
  SdkTest::StepSeconds(engine, 0.3);  // the spent delete button fades to its disabled tint
  Shoot("privacy");
  const Rgb corner = At(6, 6);
  // The game's green is 200 there when nothing covers it.
  EXPECT_LT(corner.g, 120) << "the backdrop dims the game";
  // Bare green has far more green than red, 200 to 40. A solid grey or black backdrop would make
  // them equal.
  EXPECT_GT(corner.g, corner.r) << "and lets it show through";
  const Rgb panel = At(80, kH / 2);
  // The darkest channel has to be bright, which rules out the game's green with its red of 40.
  EXPECT_GT(std::min({panel.r, panel.g, panel.b}), 200) << "a light panel in the middle, beside its texts";
  EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST_P(OverlayPictureTest, TheLeaderboardDimsTheGameAndShowsBothModes) {
  const std::string folder = GAPSTRIDE_TEST_TMP "/sdk_screens/data" + Suffix();
  // Starts from an empty folder, so scores from an earlier run do not get into the picture.
  fs::remove_all(folder);
  // Set before the native side is made and the scores are uploaded, so they go to the test's
  // folder.
  Gs::Application::SetDataDirOverride(folder);
  MySDK::SetNativeSide(std::make_shared<DesktopNativeSide>(DesktopSdkSettings{}));
  GapstrideTest::LogCapture log;
  MySDK::uploadScore("128", "1");
  MySDK::uploadScore("7", "0");
  MySDK::showLeaderboard();
  engine.Step();
  Shoot("scores");
  // Taken down before the checks, which read only the pixels kept by Shoot().
  MySDK::SetNativeSide(nullptr);
  Gs::Application::SetDataDirOverride("");
  const Rgb corner = At(6, 6);
  EXPECT_LT(corner.g, 120);
  EXPECT_GT(corner.g, corner.r);
  EXPECT_GT(std::min({At(80, kH / 2).r, At(80, kH / 2).g, At(80, kH / 2).b}), 200) << "a light panel in the middle";
  EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

// Runs every test twice, with names ending in Plain or WithContent instead of a bare number.
INSTANTIATE_TEST_SUITE_P(Look, OverlayPictureTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "WithContent" : "Plain";
                         });

}  // namespace
