// The cost of a frame of a classic run, the bot playing: the game update
// alone (input, views, tweens, routines, figures, audio bookkeeping), and
// update and draw at 1125 x 2436 with the software renderer (headless).
// Beside it the floor: a bare SDL2 program drawing one frame of the same
// size (bench_peer_bare_sdl's "frame_us").
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/sdl/SdlApp.h"
#include "game/core/GameGlobalModel.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double PeerFrameMicros(const fs::path& benchDir, const fs::path& content) {
  const std::string cmd = (benchDir / "bench_peer_bare_sdl").string() + " " + content.string();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char line[256];
  double us = -1;
  while (std::fgets(line, sizeof line, p)) std::sscanf(line, "frame_us %lf", &us);
  pclose(p);
  return us;
}

struct Stats {
  double median = 0, p95 = 0;
};

Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {};
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

}  // namespace

int main() {
  const fs::path benchDir = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path buildDir = benchDir.parent_path();
  const fs::path data = fs::temp_directory_path() / ("gapstride_bench_run_" + std::to_string(getpid()));
  fs::remove_all(data);
  Gs::Application::SetDataDirOverride(data.string());
  Gs::Debug::SetConsoleEcho(false);

  Gs::Engine engine;
  Gs::SdlAppOptions options;
  options.headless = true;
  Gs::SdlApp app(engine, options);
  GapstrideApp::SessionOptions session;
  session.sceneFile = (buildDir / "scenes" / "GameScene.json").string();
  session.contentRoot = (buildDir / "ab_local").string();
  session.autoplay = true;
  session.readsFinishWithinFrame = true;
  session.botMiss = 0;
  GapstrideApp::GameSession game(session);
  std::string error;
  if (!app.ok() || !game.Start(&error)) {
    std::fprintf(stderr, "cannot start the game: %s\n", error.c_str());
    return 1;
  }
  // Into a run: the bot presses play on the home screen.
  for (int i = 0; i < 3000 && !(GameGlobalModel::HasInstance() &&
                                 GameGlobalModel::Instance()->GetNowMainWindowState() == GameGlobalModel::WindowState::Play);
       ++i) {
    engine.Step();
  }
  if (!GameGlobalModel::HasInstance() ||
      GameGlobalModel::Instance()->GetNowMainWindowState() != GameGlobalModel::WindowState::Play) {
    std::fprintf(stderr, "the bot never started a run\n");
    return 1;
  }

  const int frames = 1200;
  std::vector<double> update, updateDraw;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = Clock::now();
    engine.Step();
    update.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  for (int i = 0; i < frames; ++i) {
    const auto t0 = Clock::now();
    engine.Step();
    app.RenderFrame();
    updateDraw.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  const double peer = PeerFrameMicros(benchDir, buildDir / "ab_local");
  const Stats u = Summarise(update), d = Summarise(updateDraw);
  std::printf("classic run, bot playing, %d frames each (runs finished: %d)\n", frames, game.finishedRuns());
  std::printf("  update only         median %8.1f us   p95 %8.1f us\n", u.median, u.p95);
  std::printf("  update and draw     median %8.1f us   p95 %8.1f us\n", d.median, d.p95);
  std::printf("  bare SDL2 frame     %8.1f us (the floor of a 1125 x 2436 software frame)\n", peer);
  std::printf("  budget at 60 fps    16666.7 us\n");
  fs::remove_all(data);
  return 0;
}
