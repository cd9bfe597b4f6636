// BenchGame: what the benchmarks that play the whole game in-process share:
// where the build's content is, a fresh data folder of their own (so a
// player's save is never touched and no run sees another's), and the
// session options of a stepped game on that content.
// Header-only; main thread, before the engine starts.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Application.h"
#include "engine/log/Log.h"

namespace BenchGame {

// The build folder: the benchmark programs live in its bench/.
inline std::filesystem::path BuildDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// Empties a data folder named after `tag` and this process, makes it the
// game's, and quiets the console; the caller removes it when done.
inline std::filesystem::path UseFreshDataDir(const std::string& tag) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("gapstride_bench_" + tag + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  Gs::Application::SetDataDirOverride(data.string());
  Gs::Debug::SetConsoleEcho(false);
  return data;
}

// A session on the build's scene and packages, whose package reads finish
// within the frame that waits for them (stepped runs repeat).
inline GapstrideApp::SessionOptions SteppedSession(const std::filesystem::path& buildDir) {
  GapstrideApp::SessionOptions session;
  session.sceneFile = (buildDir / "scenes" / "GameScene.json").string();
  session.contentRoot = (buildDir / "ab_local").string();
  session.readsFinishWithinFrame = true;
  return session;
}

}  // namespace BenchGame
