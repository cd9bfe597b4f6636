// ClassicWorld: the smallest game that runs a classic run on the built
// content. It does what start-up does for the play view: a fresh stepped
// engine with a temp data folder, the canvas tagged "MainCanvas" with its
// child "Camera", the four content packages loaded through the asset
// manager, the global model, main and popup roots, the background (without
// its view, which the shell owns), the play view and the curve root. Input
// goes through the engine's input queue as a finger's would.
#pragma once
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
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlCodecs.h"
#include "engine/template/UITemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/messenger/Messenger.h"
#include "game/classic/ClassicTypes.h"
#include "game/classic/FailView.h"
#include "game/classic/PlayView.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/SaveDataDef.h"
#include "game/ui/CurveManager.h"
#include "game/ui/GameUIComponentTypes.h"
#include "game/ui/GameUIHelper.h"
#include "helper/asset/AssetManager.h"
#include "helper/asset_hooks/TemplateAssetHooks.h"
#include "helper/audio/AudioAssetTypes.h"
#include "helper/store/UserFileData.h"
#include "mvvm/views/UIView.h"
#include "sdk/native/MySDK.h"
#include "sdk/publisher/QuarrowSDK.h"
#include "tests/framework/LogCapture.h"
#include "framework/bundle/SingleABLoader.h"

namespace ClassicTest {

namespace fs = std::filesystem;

struct WorldOptions {
  double step = 1.0 / 60.0;
  bool draw = false;  // a headless SDL window, for screenshots
  int screenWidth = 1125;  // pixels
  int screenHeight = 2436;
  bool cherries = true;
  int cherryCount = 0;
  // Things to put in the store before the game reads it.
  std::function<void(VoGameFrameworkHelper::UserFileData&)> store = nullptr;
};

inline fs::path OutputDir() {
  fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "classic" / "screenshots";
  fs::create_directories(dir);
  return dir;
}

class ClassicWorld {
 public:
  explicit ClassicWorld(WorldOptions options = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir = fs::path(GAPSTRIDE_TEST_TMP) / "classic" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dataDir);
    Gs::Application::SetDataDirOverride(dataDir.string());
    Gs::Sdl::InstallCodecs();
    engine = std::make_unique<Gs::Engine>(std::make_unique<Gs::FixedStepClock>(options.step));
    if (options.draw) {
      Gs::SdlAppOptions appOptions;
      appOptions.headless = true;
      appOptions.width = options.screenWidth;
      appOptions.height = options.screenHeight;
      app = std::make_unique<Gs::SdlApp>(*engine, appOptions);
      EXPECT_TRUE(app->ok());
    } else {
      events = std::make_unique<Gs::EventSystem>(*engine);
    }
    engine->SetScreenSize(options.screenWidth, options.screenHeight);
    VoGameFramework::Core::Messenger::Cleanup();
    CurveManager::DestroyInstance();
    Gs::BundlePaths::SetRoot(GAPSTRIDE_AB_LOCAL);
    // The real packages are big: their frames wait for the reads, so no
    // frame budget runs out on a slow disk or a busy machine.
    VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(true);
    VoGameFrameworkHelper::InstallTemplateAssetHooks();
    VoGameFrameworkHelper::RegisterAudioAssetTypes();
    RegisterGameUIComponentTypes();
    RegisterClassicTypes();

    auto* store = VoGameFrameworkHelper::UserFileData::Instance();
    store->SetBoolForKey(SaveDataDef::AlreadyShowGuide, true, true);
    store->SetBoolForKey(SaveDataDef::CanCreateCherry, options.cherries, true);
    store->SetIntForKey(SaveDataDef::CherryCount, options.cherryCount, true);
    if (options.store) options.store(*store);

    Gs::GameObject* canvasGo = Gs::GameObject::Create("MainCanvas");
    canvasGo->tag = "MainCanvas";
    canvas = canvasGo->AddComponent<Gs::Canvas>();
    Gs::GameObject* cam = Gs::GameObject::Create("Camera", canvasGo->transform());
    camera = cam->AddComponent<Gs::Camera>();
    camera->backgroundColor = Gs::Color::black();

    LoadPackages();

    model = GameGlobalModel::Instance();
    model->SetMainCanvasRect();
    model->LoadMainSpriteAtlas();
    mainRoot = Root("MainGameWindow");
    popupRoot = Root("PopupWindow");
    model->SetMainUIRoot(mainRoot);
    model->SetPopupUIRoot(popupRoot);

    if (options.draw) {
      // Only pictures need the background; its art is the largest to decode.
      background = Template("BgView")->InstantiateWithoutView(mainRoot);
      ShowTheme(model->GetBgIndex());
    }
    Gs::GameObject* playGo = Template("PlayView")->Instantiate(mainRoot);
    EXPECT_NE(playGo, nullptr);
    play = playGo ? playGo->GetComponent<PlayView>() : nullptr;
    if (play) GameUIHelper::SetBaseUIConfig(play, mainRoot);
    Gs::GameObject* curves = Template("CurveRoot")->InstantiateWithoutView(mainRoot);
    curves->name = "CurveRoot";
    engine->Step();  // the play view's set-up before its first frame
  }

  ~ClassicWorld() {
    for (int id : runEndedIds) FailView::RemoveRunEndedHandler(id);
    app.reset();
    events.reset();
    engine.reset();
    CurveManager::DestroyInstance();
    VoGameFramework::Core::Messenger::Cleanup();
    QuarrowSDK::SetBackend(nullptr);
    MySDK::SetNativeSide(nullptr);
    Gs::PlayerPrefs::Close();
    Gs::Application::SetDataDirOverride("");
    Gs::BundlePaths::SetRoot({});
    VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(false);
  }

  ClassicWorld(const ClassicWorld&) = delete;
  ClassicWorld& operator=(const ClassicWorld&) = delete;

  // ---- stepping ----
  void Step(int frames = 1) { engine->StepFrames(frames); }
  void Seconds(double seconds) { Step(static_cast<int>(seconds / StepSeconds() + 0.5)); }
  double StepSeconds() const { return dynamic_cast<Gs::FixedStepClock&>(engine->clock()).Step(); }
  // Steps until `done` holds, at most `maxFrames`; true when it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine->Step();
    }
    return done();
  }

  // ---- the run ----
  PlayView::RunProbe Probe() const { return play->Probe(); }
  PlayView::PlayViewCharacterState State() const { return play->CharacterState(); }
  // Home -> Play, and on until the run takes presses with the next platform in place.
  void StartRun() {
    model->ChangeMainWindowStateToPlay();
    ASSERT_TRUE(StepUntil([&] { return play->InPlayState(); }));
    Seconds(0.25);
  }
  Gs::Transform* Node(const std::string& path) const { return play->transform()->Find(path); }
  Gs::Transform* CurrentPlatform() const { return play->GetNowPlatformRect(); }
  Gs::Transform* NextPlatform() const { return play->GetNextPlatformRect(); }
  // Puts the next platform where a case needs it.
  void PlaceNext(float x, float width) {
    NextPlatform()->anchoredPosition = {x, 0};
    NextPlatform()->sizeDelta = {width, static_cast<float>(PlayView::playPlatformSizeY)};
  }
  float CurrentRight() const {
    return CurrentPlatform()->anchoredPosition.x + CurrentPlatform()->sizeDelta.x / 2;
  }

  // ---- the finger ----
  Gs::InputQueue& Queue() { return Gs::EventSystem::current()->queue(); }
  static Gs::Vector2 ScreenPoint(const Gs::Transform* t) { return t->TransformPoint(t->rect().center()); }
  Gs::Vector2 PlayArea() const { return ScreenPoint(play->transform()); }
  void Down() { Queue().TouchDown(0, PlayArea()); }
  void Up() { Queue().TouchUp(0, PlayArea()); }
  // Down, `frames` frames of growth, up (dispatched in the next frame).
  void Hold(int frames) {
    Down();
    Step(frames);
    Up();
    Step();
  }
  void TapPlayArea() {
    Down();
    Step();
    Up();
    Step();
  }
  void Tap(const Gs::GameObject* go) {
    const Gs::Vector2 at = ScreenPoint(go->transform());
    Queue().TouchDown(0, at);
    Step();
    Queue().TouchUp(0, at);
    Step();
  }

  // ---- the fail screen ----
  FailView* Fail() const { return Gs::Object::FindObjectOfType<FailView>(); }
  // A fail screen made as the run view makes it, without a run.
  FailView* OpenFailScreen(int score, bool isStick) {
    Gs::GameObject* go = Template("FailView")->Instantiate(popupRoot);
    EXPECT_NE(go, nullptr);
    FailView* view = go ? go->GetComponent<FailView>() : nullptr;
    if (!view) return nullptr;
    GameUIHelper::SetBaseUIConfig(view, popupRoot);
    view->InitScore(score, isStick);
    return view;
  }
  void OnRunEnded(FailView::RunEndedHandler handler) { runEndedIds.push_back(FailView::AddRunEndedHandler(std::move(handler))); }

  // ---- pictures ----
  // Theme n on the background (drawn as its view would) and the foreground.
  void ShowTheme(int n) {
    model->SetBgByIndex(n);
    auto atlas = VoGameFrameworkHelper::AssetManager::Instance()->LoadObject<Gs::SpriteAtlas>(
        "spriteatlas", "spriteatlas", "GameBgAtlas", false, ".spriteatlas");
    if (!atlas || !background) return;
    Gs::Transform* t = background->transform();
    auto set = [&](const char* path, const std::string& sprite, bool shown) {
      Gs::Image* img = t->Find(path)->gameObject()->GetComponent<Gs::Image>();
      img->gameObject()->SetActive(shown);
      if (!shown) return;
      img->sprite = atlas->GetSprite(sprite);
      img->SetNativeSize();
    };
    const std::string num = std::to_string(n);
    t->Find("BgImg")->gameObject()->GetComponent<Gs::Image>()->sprite = atlas->GetSprite("Bg_" + num);
    set("BgDecoration1", "Bg_" + num + "_1", n == 1 || n == 3 || n == 8);
    set("BgDecoration2", "Bg_1_2", n == 1);
  }
  bool Screenshot(const std::string& name) {
    if (!app) return false;
    const fs::path path = OutputDir() / name;
    return app->Screenshot(path.string());
  }

  static std::shared_ptr<Gs::UITemplate> Template(const std::string& name) {
    return VoGameFrameworkHelper::AssetManager::Instance()->LoadObject<Gs::UITemplate>("uitemplate", "uitemplate", name,
                                                                                     false, ".json");
  }

  GapstrideTest::LogCapture log;  // first: the console stays quiet from the start
  fs::path dataDir;
  std::unique_ptr<Gs::Engine> engine;
  std::unique_ptr<Gs::SdlApp> app;
  std::unique_ptr<Gs::EventSystem> events;
  Gs::Canvas* canvas = nullptr;
  Gs::Camera* camera = nullptr;
  GameGlobalModel* model = nullptr;
  Gs::Transform* mainRoot = nullptr;
  Gs::Transform* popupRoot = nullptr;
  Gs::GameObject* background = nullptr;
  PlayView* play = nullptr;

 private:
  void LoadPackages() {
    const char* names[4][3] = {{"spriteatlas", "spriteatlas", "spriteatlas/spriteatlas.ab"},
                               {"uitemplate", "uitemplate", "uitemplate/uitemplate.ab"},
                               {"csv", "csv", "csv/csv.ab"},
                               {"music", "clip", "music/clip.ab"}};
    auto loaded = std::make_shared<std::vector<bool>>(4, false);
    for (int i = 0; i < 4; ++i) {
      const std::string expected = names[i][2];
      VoGameFrameworkHelper::AssetManager::Instance()->LoadAssetBundle(
          names[i][0], names[i][1], [loaded, i, expected](const std::string& name) {
            if (name == expected) (*loaded)[static_cast<size_t>(i)] = true;
          });
    }
    auto all = [&] { return std::all_of(loaded->begin(), loaded->end(), [](bool b) { return b; }); };
    for (int i = 0; i < 100000 && !all(); ++i) {
      engine->Step();
      std::this_thread::yield();
    }
    ASSERT_TRUE(all()) << "the four packages in " << GAPSTRIDE_AB_LOCAL;
  }

  Gs::Transform* Root(const std::string& name) {
    Gs::GameObject* go = Gs::GameObject::Create(name, canvas->transform());
    Gs::Transform* t = go->transform();
    t->anchorMin = {0, 0};
    t->anchorMax = {1, 1};
    t->sizeDelta = {0, 0};
    return t;
  }

  std::vector<int> runEndedIds;
};

}  // namespace ClassicTest
