// The cost of a frame of a cut-mode run beside that of a classic run, both
// played by their bots in one game in this one process: blocks of frames of
// the two modes alternate (classic, cut, classic, cut, ...), so both sides
// see the same machine load. Each block measures the game update alone
// (input, views, tweens, routines, figures, particles, audio bookkeeping),
// then update and draw at 1125 x 2436 with the software renderer (headless).
// Switching modes goes home through the global model and is not measured.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "bench/BenchGame.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/sdl/SdlApp.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/CutAutoPlayer.h"
#include "game/classic/FailView.h"
#include "game/classic/PlayView.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/SaveDataDef.h"
#include "helper/store/UserFileData.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using WindowState = GameGlobalModel::WindowState;

struct Stats {
  double median = 0, p95 = 0;
};

Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {};
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

struct Side {
  std::vector<double> update, updateDraw;
};

bool StepUntil(Gs::Engine& engine, const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !done(); ++i) engine.Step();
  return done();
}

WindowState State() { return GameGlobalModel::Instance()->GetNowMainWindowState(); }

}  // namespace

int main() {
  const fs::path buildDir = BenchGame::BuildDir();
  const fs::path data = BenchGame::UseFreshDataDir("cut");

  Gs::Engine engine;
  Gs::SdlAppOptions options;
  options.headless = true;
  Gs::SdlApp app(engine, options);
  GapstrideApp::SessionOptions session = BenchGame::SteppedSession(buildDir);
  GapstrideApp::GameSession game(session);
  std::string error;
  if (!app.ok() || !game.Start(&error)) {
    std::fprintf(stderr, "cannot start the game: %s\n", error.c_str());
    return 1;
  }
  // Both bots, never missing on purpose; one is enabled at a time.
  Gs::GameObject* bots = Gs::GameObject::Create("BenchBots");
  Gs::Object::DontDestroyOnLoad(bots);
  AutoPlayerOptions classicOptions;
  classicOptions.missProbability = 0;
  classicOptions.takeVideo = false;
  CutAutoPlayerOptions cutOptions;
  cutOptions.missProbability = 0;
  cutOptions.takeVideo = false;
  auto* classicBot = bots->AddComponent<AutoPlayer>(classicOptions);
  auto* cutBot = bots->AddComponent<CutAutoPlayer>(cutOptions);
  cutBot->SetEnabled(false);
  if (!StepUntil(engine, [] { return GameGlobalModel::HasInstance(); }, 600)) return 1;
  // The tutorials are a screen of their own, not the run measured here.
  VoGameFrameworkHelper::UserFileData::Instance()->SetBoolForKey(SaveDataDef::AlreadyShowGuide, true, true);
  VoGameFrameworkHelper::UserFileData::Instance()->SetBoolForKey(SaveDataDef::AlreadyShowCutGuide, true, true);

  const int blocks = 4, framesPerHalf = 120;
  Side classic, cut;
  for (int b = 0; b < 2 * blocks; ++b) {
    const bool isCut = b % 2 == 1;
    // Home (not measured), then into a run of this block's mode. The classic
    // bot is stopped only while the hero walks, when its finger is up.
    StepUntil(engine, [] { return !Gs::Object::FindObjectOfType<FailView>(); }, 1200);
    if (State() == WindowState::Play) {
      StepUntil(engine, [] {
        PlayView* play = Gs::Object::FindObjectOfType<PlayView>();
        return play && play->CharacterState() == PlayView::PlayViewCharacterState::Move;
      }, 1200);
    }
    GameGlobalModel::Instance()->ChangeMainWindowStateToHome();
    GameGlobalModel::Instance()->ChangeMainWindowStateToHomeFromCut();
    classicBot->SetEnabled(!isCut);
    cutBot->SetEnabled(isCut);
    const WindowState want = isCut ? WindowState::PlayCutMode : WindowState::Play;
    if (!StepUntil(engine, [&] { return State() == want; }, 1200)) {
      std::fprintf(stderr, "the %s bot never started a run (block %d, state %d)\n", isCut ? "cut" : "classic", b,
                   static_cast<int>(State()));
      return 1;
    }
    engine.StepFrames(90);  // past the mask and the opening jump
    Side& side = isCut ? cut : classic;
    for (int i = 0; i < framesPerHalf; ++i) {
      const auto t0 = Clock::now();
      engine.Step();
      side.update.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    for (int i = 0; i < framesPerHalf; ++i) {
      const auto t0 = Clock::now();
      engine.Step();
      app.RenderFrame();
      side.updateDraw.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
  }
  const Stats cu = Summarise(classic.update), cd = Summarise(classic.updateDraw);
  const Stats xu = Summarise(cut.update), xd = Summarise(cut.updateDraw);
  std::printf("cut run beside classic run, bots playing, %d alternating blocks of %d + %d frames each (runs finished: %d)\n",
              2 * blocks, framesPerHalf, framesPerHalf, game.finishedRuns());
  std::printf("                      %-28s %-28s %s\n", "cut", "classic", "cut / classic (median)");
  std::printf("  update only         median %8.1f p95 %8.1f us   median %8.1f p95 %8.1f us   %5.2f\n", xu.median,
              xu.p95, cu.median, cu.p95, cu.median > 0 ? xu.median / cu.median : 0);
  std::printf("  update and draw     median %8.1f p95 %8.1f us   median %8.1f p95 %8.1f us   %5.2f\n", xd.median,
              xd.p95, cd.median, cd.p95, cd.median > 0 ? xd.median / cd.median : 0);
  std::printf("  budget at 60 fps    16666.7 us\n");
  fs::remove_all(data);
  return 0;
}
