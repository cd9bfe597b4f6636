// ShellTestFixture: the game started on the built content (build/ab_local)
// and the real scene file, in a fresh stepped headless engine with its own
// data folder, as the program starts it: shell types registered, the scene
// loaded, frames stepped until start-up has built the home screen. Taps go
// through the engine's input queue like a finger on the screen. The log is
// captured with its console echo off.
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
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdl/SdlCodecs.h"
#include "game/core/GameGlobalModel.h"
#include "game/shell/GameRun.h"
#include "game/shell/GameScene.h"
#include "game/shell/GameShellTypes.h"
#include "sdk/publisher/QuarrowSDK.h"
#include "tests/framework/LogCapture.h"
#include "framework/bundle/SingleABLoader.h"

namespace ShellTest {

namespace fs = std::filesystem;

// A folder of its own for each test (ctest runs them side by side).
inline fs::path TestFolder(const std::string& area) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
  name += "_";
  name += ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return fs::path(GAPSTRIDE_TEST_TMP) / "shell" / area / name;
}

// The centre of an object's rect in window pixels (y-up), where a finger presses it.
inline Gs::Vector2 ScreenCentre(Gs::GameObject* go) {
  Gs::Transform* t = go->transform();
  return t->TransformPoint(t->rect().center());
}

template <class T>
int CountOf() {
  return static_cast<int>(Gs::Object::FindObjectsOfType<T>(true).size());
}

inline int CountNamed(const std::string& name) {
  int n = 0;
  for (Gs::GameObject* go : Gs::Engine::Current()->AllGameObjects()) n += go->name == name;
  return n;
}

class ShellTestFixture : public ::testing::Test {
 protected:
  static constexpr int kMaxStartFrames = 200000;

  void SetUp() override {
    Gs::Sdl::InstallCodecs();
    dataDir = TestFolder("data");
    fs::remove_all(dataDir);
    Gs::Application::SetDataDirOverride(dataDir.string());
    Gs::BundlePaths::SetRoot(GAPSTRIDE_AB_LOCAL);
    // The real packages are big: their frames wait for the reads, so no
    // frame budget runs out on a slow disk or a busy machine.
    VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(true);
    QuarrowSDK::SetBackend(nullptr);
    NewEngine();
  }
  void TearDown() override {
    DropEngine();
    QuarrowSDK::SetBackend(nullptr);
    Gs::BundlePaths::SetRoot({});
    VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(false);
    Gs::PlayerPrefs::Close();
    Gs::Application::SetDataDirOverride("");
  }

  // A fresh engine (the next start of the game) on the same data folder.
  // Without `withEvents` the caller plugs in its own event system (an SdlApp's).
  void NewEngine(int screenWidth = 1125, int screenHeight = 2436, bool withEvents = true) {
    DropEngine();
    engine = std::make_unique<Gs::Engine>();
    engine->SetScreenSize(screenWidth, screenHeight);
    if (withEvents) events = std::make_unique<Gs::EventSystem>(*engine);
    RegisterShellTypes();
  }
  void DropEngine() {
    events.reset();
    engine.reset();
  }

  // Loads the scene; true when it loaded.
  bool LoadScene(const std::string& sceneFile = GAPSTRIDE_SCENE_FILE) {
    std::string error;
    bool ok = LoadGameScene(sceneFile, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  GameRun* Run() const { return Gs::Object::FindObjectOfType<GameRun>(true); }
  // Steps until start-up has finished (false if it never does); `eachFrame`
  // sees every frame before that one.
  bool StepUntilStarted(const std::function<void()>& eachFrame = {}) {
    for (int i = 0; i < kMaxStartFrames; ++i) {
      engine->Step();
      GameRun* run = Run();
      if (run && run->AlreadyLoadSuc()) return true;
      if (eachFrame) eachFrame();
      std::this_thread::yield();  // the packages load on pool threads
    }
    return false;
  }
  // The scene loaded and start-up finished.
  void StartGame() {
    ASSERT_TRUE(LoadScene());
    ASSERT_TRUE(StepUntilStarted()) << "start-up never finished";
  }

  // A finger down and up on the object's centre, one frame each.
  void Tap(Gs::GameObject* go) {
    ASSERT_NE(go, nullptr);
    TapAt(ScreenCentre(go));
  }
  // The same at a point of the window (pixels, y-up).
  void TapAt(Gs::Vector2 at) {
    events->queue().TouchDown(0, at);
    engine->Step();
    events->queue().TouchUp(0, at);
    engine->Step();
  }
  // The object a finger would hit at `go`'s centre now.
  Gs::GameObject* HitAt(Gs::GameObject* go) const {
    return events->Raycast(ScreenCentre(go)).gameObject.Get();
  }

  static GameGlobalModel* Model() { return GameGlobalModel::Instance(); }

  GapstrideTest::LogCapture log;
  fs::path dataDir;
  std::unique_ptr<Gs::Engine> engine;
  std::unique_ptr<Gs::EventSystem> events;
};

}  // namespace ShellTest
