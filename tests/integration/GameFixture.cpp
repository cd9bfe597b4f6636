/*
 * Runs the game inside the test process and advances it by stepping the engine, so waits are
 * counted in frames. SetUp picks the data folder and StartGame then builds engine, app and
 * session, which the input helpers need. Touches go in through the app's event queue, and the
 * results are read back from the live views and PlayView's probe. A failed ASSERT inside a helper
 * ends that helper alone; the calling test body goes on.
 */
#include "GameFixture.h"

#include <cstdlib>
#include <set>

#include "engine/bundle/BundlePaths.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/random/Random.h"
#include "framework/bundle/SingleABLoader.h"
#include "game/classic/FailView.h"
#include "game/core/GameGlobalModel.h"

namespace GsTest {

namespace fs = std::filesystem;

void GameFixture::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dataDir = fs::path(GAPSTRIDE_TEST_TMP) / "integration" / (std::string(info->test_suite_name()) + "." + info->name());
  // Wiped before the test and not after it, so the folder of the last run stays on disk to look
  // at.
  fs::remove_all(dataDir);
  fs::create_directories(dataDir);
  Gs::Application::SetDataDirOverride(dataDir.string());
  Gs::Debug::SetConsoleEcho(std::getenv("GS_ECHO") != nullptr);
}

// The session goes before the app, and the app before the engine it was built on. The process-wide
// settings are put back too, because the next test in this process would otherwise inherit them.
void GameFixture::TearDown() {
  session.reset();
  VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(false);
  Gs::BundlePaths::SetRoot({});
  app.reset();
  engine.reset();
  Gs::Application::SetDataDirOverride({});
  Gs::Debug::SetConsoleEcho(true);
}

void GameFixture::StartGame(const std::function<void()>& seedStore) {
  // Written before seedStore runs, so a test's own entries can override it. firstStart and
  // withAudio must be set before this call.
  if (!firstStart) Gs::PlayerPrefs::SetInt("AlreadyShowGuide", 1);
  if (seedStore) seedStore();
  engine = std::make_unique<Gs::Engine>();
  Gs::Random::InitState(7);
  Gs::SdlAppOptions options;
  options.headless = true;
  options.audio = withAudio;
  app = std::make_unique<Gs::SdlApp>(*engine, options);
  ASSERT_TRUE(app->ok());
  GapstrideApp::SessionOptions sessionOptions;
  sessionOptions.sceneFile = GAPSTRIDE_BUILD_DIR "/scenes/GameScene.json";
  sessionOptions.contentRoot = GAPSTRIDE_BUILD_DIR "/ab_local";
  sessionOptions.readsFinishWithinFrame = true;
  session = std::make_unique<GapstrideApp::GameSession>(sessionOptions);
  std::string error;
  ASSERT_TRUE(session->Start(&error)) << error;
  // HasInstance is tested before Model() is used, and Play() must exist because Probe()
  // dereferences it unchecked.
  ASSERT_TRUE(StepUntil([&] {
    Gs::GameObject* canvas = Gs::GameObject::FindWithTag("MainCanvas");
    return canvas && !canvas->transform()->Find("LoadWindow") && Play() && GameGlobalModel::HasInstance() &&
           Model()->GetMainUIRoot();
  }, 60)) << "the home screen never came up";
  Step(2);
}

// The condition is tested before each step, so one that already holds costs no frame. The last
// test after the loop catches a change made by the final step.
bool GameFixture::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine->Step();
  }
  return done();
}

void GameFixture::Step(int frames) { engine->StepFrames(frames); }

void GameFixture::Press(Gs::Vector2 at) {
  app->events().queue().TouchDown(0, at);
  engine->Step();
}

void GameFixture::Release(Gs::Vector2 at) {
  app->events().queue().TouchUp(0, at);
  engine->Step();
}

void GameFixture::Tap(Gs::Vector2 at) {
  Press(at);
  Release(at);
}

Gs::Vector2 GameFixture::ScreenCentre(const Gs::Transform* t) {
  const auto corners = t->GetWorldCorners();
  // Corners 0 and 2 are opposite: (100, 200) and (300, 260) give (200, 230). World coordinates
  // serve as screen positions without conversion.
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

void GameFixture::TapObject(Gs::GameObject* go) {
  ASSERT_NE(go, nullptr);
  ASSERT_TRUE(go->activeInHierarchy()) << go->name;
  Tap(ScreenCentre(go->transform()));
}

Gs::Vector2 GameFixture::PlayArea() const {
  return {static_cast<float>(engine->screenWidth()) / 2, static_cast<float>(engine->screenHeight()) * 0.6f};
}

PlayView* GameFixture::Play() const { return Gs::Object::FindObjectOfType<PlayView>(); }
PlayView::RunProbe GameFixture::Probe() const { return Play()->Probe(); }
FailView* GameFixture::Fail() const { return Gs::Object::FindObjectOfType<FailView>(); }
GameGlobalModel* GameFixture::Model() const { return GameGlobalModel::Instance(); }

void GameFixture::StartRun() {
  Gs::GameObject* playButton = Gs::GameObject::Find("HomeView/PlayBtn");
  ASSERT_NE(playButton, nullptr);
  TapObject(playButton);
  ASSERT_TRUE(StepUntil([&] {
    const auto p = Probe();
    return p.inPlayState && p.state == PlayView::PlayViewCharacterState::Wait && p.nextPlatformActive;
  }));
  // At 60 frames a second 0.2 s is 12 frames, so 15 leaves three to spare.
  Step(15);  // the next platform's 0.2 s slide
}

float GameFixture::PerfectLength() const {
  const auto p = Probe();
  // Measured from the current platform's right edge: centre -300, width 100 and next centre 50
  // give 50 - (-250) = 300.
  return p.nextPlatformX - (p.currentPlatformX + p.currentPlatformWidth / 2);
}

// Needs the Wait state. For length 110 the hold ends at the first reading of 101.7 or more, which
// is below 118.4 with 16.7 a frame. After a fall, go on with WaitForFailView instead of another
// attempt.
void GameFixture::Attempt(float length) {
  using State = PlayView::PlayViewCharacterState;
  ASSERT_EQ(Probe().state, State::Wait);
  const Gs::Vector2 at = PlayArea();
  Press(at);
  ASSERT_EQ(Probe().state, State::Grow);
  // The stick grows 1000/60 units a frame: stop within half a frame's growth.
  ASSERT_TRUE(StepUntil([&] { return Probe().stickLength >= length - 500.0f / 60; }, 600));
  Release(at);
  ASSERT_TRUE(StepUntil([&] {
    const State s = Probe().state;
    return s == State::Wait || s == State::Fall;
  }, 1200));
  Step(2);  // the new platform's slide ends with the scroll
}

void GameFixture::WaitForFailView() {
  ASSERT_TRUE(StepUntil([&] { return Fail() != nullptr; }, 600)) << "no fail screen";
  Step(2);
}

void GameFixture::Shoot(const char* name) {
  const fs::path dir = fs::path(GAPSTRIDE_BUILD_DIR) / "screenshots";
  fs::create_directories(dir);
  const fs::path file = dir / (std::string(name) + ".png");
  // An old picture must not pass the size check below.
  fs::remove(file);
  ASSERT_TRUE(app->Screenshot(file.string())) << name;
  EXPECT_GT(fs::file_size(file), 10000u) << name;
  const auto pixels = app->ReadPixels();
  std::set<uint32_t> colours;
  // Samples every 97th pixel, four bytes each with the fourth ignored, and stops at 64 colours,
  // well past the 16 required.
  for (size_t i = 0; i + 3 < pixels.size() && colours.size() < 64; i += 4 * 97) {
    colours.insert(static_cast<uint32_t>(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]));
  }
  EXPECT_GE(colours.size(), 16u) << name;
}

}  // namespace GsTest
