// The cost of a frame of a classic run, the bot playing, with the software
// renderer (headless), at 1125 x 2436 and at a window's size: the game
// update alone, and update and draw. Beside it the fair peer: the same
// frame's SDL calls, recorded from our renderer, replayed as a bare SDL2
// program would make them (same textures, copies, geometry, clip rects).
// The two sides alternate frame by frame in one process, so a busy machine
// weighs on both alike, and the ratio of their medians is printed.
//
//   bench_classic_run              both sizes (each in a child process)
//   bench_classic_run --size WxH   one size
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "bench/BenchGame.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlRendererRecord.h"
#include "game/core/GameGlobalModel.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point since) { return std::chrono::duration<double, std::micro>(Clock::now() - since).count(); }

struct Stats {
  double median = 0, p95 = 0;
};

Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {};
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

int RunOneSize(int width, int height) {
  const fs::path buildDir = BenchGame::BuildDir();
  const fs::path data = BenchGame::UseFreshDataDir("run");

  Gs::Engine engine;
  Gs::SdlAppOptions options;
  options.headless = true;
  options.width = width;
  options.height = height;
  Gs::SdlApp app(engine, options);
  GapstrideApp::SessionOptions session = BenchGame::SteppedSession(buildDir);
  session.autoplay = true;
  session.botMiss = 0;
  GapstrideApp::GameSession game(session);
  std::string error;
  if (!app.ok() || !game.Start(&error)) {
    std::fprintf(stderr, "cannot start the game: %s\n", error.c_str());
    return 1;
  }
  auto playing = [] {
    return GameGlobalModel::HasInstance() &&
           GameGlobalModel::Instance()->GetNowMainWindowState() == GameGlobalModel::WindowState::Play;
  };
  // Into a run: the bot presses play on the home screen.
  for (int i = 0; i < 3000 && !playing(); ++i) engine.Step();
  if (!playing()) {
    std::fprintf(stderr, "the bot never started a run\n");
    return 1;
  }
  // Every texture the run shows is uploaded before timing starts.
  for (int i = 0; i < 120; ++i) {
    engine.Step();
    app.RenderFrame();
  }

  const int frames = 600;
  std::vector<double> update, updateDraw, replay;
  std::vector<Gs::SdlRecordedCall> calls;
  SDL_Renderer* sdl = app.renderer().sdl();
  for (int i = 0; i < frames; ++i) {
    auto t0 = Clock::now();
    engine.Step();
    update.push_back(Micros(t0));
    app.RenderFrame();
    updateDraw.push_back(Micros(t0));
    // The same picture once more, recorded, then replayed bare.
    calls.clear();
    app.renderer().Record(&calls);
    app.RenderFrame();
    app.renderer().Record(nullptr);
    t0 = Clock::now();
    Gs::ReplaySdlCalls(sdl, calls);
    SDL_RenderFlush(sdl);
    replay.push_back(Micros(t0));
  }
  const Stats u = Summarise(update), d = Summarise(updateDraw), r = Summarise(replay);
  std::printf("classic run at %d x %d, bot playing, %d frames, alternating (runs finished: %d, %zu SDL calls a frame)\n",
              width, height, frames, game.finishedRuns(), calls.size());
  std::printf("  update only                median %8.1f us   p95 %8.1f us\n", u.median, u.p95);
  std::printf("  update and draw            median %8.1f us   p95 %8.1f us\n", d.median, d.p95);
  std::printf("  bare SDL2, the same draws  median %8.1f us   p95 %8.1f us\n", r.median, r.p95);
  std::printf("  ratio (update and draw / bare)  %.2fx   (budget at 60 fps 16666.7 us)\n", d.median / r.median);
  fs::remove_all(data);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int w = 0, h = 0;
  if (argc == 3 && std::strcmp(argv[1], "--size") == 0 && std::sscanf(argv[2], "%dx%d", &w, &h) == 2 && w > 0 &&
      h > 0) {
    return RunOneSize(w, h);
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: bench_classic_run [--size WxH]\n");
    return 2;
  }
  // The reference screen, and the portrait window the game opens on a 1080-line display.
  int rc = 0;
  for (const char* size : {"1125x2436", "459x994"}) {
    const std::string cmd = std::string(argv[0]) + " --size " + size;
    std::fflush(stdout);
    if (std::system(cmd.c_str()) != 0) rc = 1;
  }
  return rc;
}
