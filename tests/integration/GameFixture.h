// A whole game in a stepped headless engine: the real scene, the real
// content packages and start-up, a fresh data folder per test, and a finger
// that presses and lifts at screen positions through the engine's input
// queue, as a player's would.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Engine.h"
#include "engine/math/Vector.h"
#include "engine/sdl/SdlApp.h"
#include "game/classic/PlayView.h"

class FailView;
class GameGlobalModel;
namespace Gs {
class GameObject;
class Transform;
}  // namespace Gs

namespace GsTest {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the game and steps until the home screen is up. `seedStore`
  // writes entries into the fresh store before the game starts; unless
  // `firstStart` is set, the classic tutorial counts as already seen.
  void StartGame(const std::function<void()>& seedStore = {});
  // Steps until `done` holds; false after `maxFrames`.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000);
  void Step(int frames = 1);

  // The finger (pointer 0) at a screen position, y up from the bottom.
  void Press(Gs::Vector2 at);
  void Release(Gs::Vector2 at);
  void Tap(Gs::Vector2 at);
  // The centre of an object's rect on screen.
  static Gs::Vector2 ScreenCentre(const Gs::Transform* t);
  // Taps the object at `path` below the main canvas; fails the test when it is missing.
  void TapObject(Gs::GameObject* go);
  Gs::Vector2 PlayArea() const;

  PlayView* Play() const;
  PlayView::RunProbe Probe() const;
  FailView* Fail() const;
  GameGlobalModel* Model() const;

  // From the home screen into a run, until input is accepted.
  void StartRun();
  // One attempt with a stick of about `length` (within a frame's growth):
  // press, hold, release; returns once the attempt has settled: back in Wait
  // on the next platform, or falling.
  void Attempt(float length);
  // The stick length that lands the tip on the next platform's centre.
  float PerfectLength() const;
  // Waits for the fail screen after a fall.
  void WaitForFailView();
  // Writes the frame on screen to build/screenshots/<name>.png, for a person
  // to look at, and checks it is a real picture: a blank or single-colour
  // frame has few colours.
  void Shoot(const char* name);

  bool firstStart = false;
  std::filesystem::path dataDir;
  bool withAudio = false;  // StartGame opens the sound device (SdlAppOptions::audio)
  std::unique_ptr<Gs::Engine> engine;
  std::unique_ptr<Gs::SdlApp> app;
  std::unique_ptr<GapstrideApp::GameSession> session;
};

}  // namespace GsTest
