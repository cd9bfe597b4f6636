// Peak memory of a play session that visits all nine themes, beside a bare
// SDL2 program holding the same textures (bench_peer_bare_textures).
//
// The session runs in a child process: the game headless at a window's size
// (459 x 994), the bot playing and missing every landing so that runs, and
// with them theme changes, come quickly, a frame drawn every tenth step and
// on every theme change, until every theme has been on show. It reports the
// textures its renderer held when they were at their largest; the peer is
// then started with exactly those (the same sizes, uploaded, all at once).
// The two run one after the other, three rounds, and each side's peak
// resident size (the kernel's count for the child) is taken at its median.
//
//   bench_memory           the rounds and the figures
//   bench_memory --game    one session (what the rounds start)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "bench/BenchGame.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/core/GameGlobalModel.h"

namespace {

namespace fs = std::filesystem;

// The resident size now, from the kernel's count of pages.
double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

constexpr int kWidth = 459;
constexpr int kHeight = 994;

int PlayNineThemes() {
  const fs::path buildDir = BenchGame::BuildDir();
  const fs::path data = BenchGame::UseFreshDataDir("memory");

  Gs::Engine engine;
  Gs::SdlAppOptions options;
  options.headless = true;
  options.width = kWidth;
  options.height = kHeight;
  Gs::SdlApp app(engine, options);
  GapstrideApp::SessionOptions session = BenchGame::SteppedSession(buildDir);
  session.autoplay = true;
  session.botMiss = 1;
  Gs::Random::InitState(1);
  GapstrideApp::GameSession game(session);
  std::string error;
  if (!app.ok() || !game.Start(&error)) {
    std::fprintf(stderr, "cannot start the game: %s\n", error.c_str());
    return 1;
  }
  std::set<int> seen;
  std::string residentPerTheme;  // after each newly seen theme has been drawn
  int lastTheme = 0, changes = 0, frames = 0, afterLast = -1;
  size_t peakBytes = 0;
  std::vector<std::pair<int, int>> peakTextures;
  for (; frames < 200000 && afterLast != 0; ++frames) {
    engine.Step();
    const int theme = GameGlobalModel::HasInstance() ? GameGlobalModel::Instance()->GetBgIndex() : 0;
    const bool changed = theme != lastTheme;
    const bool newTheme = changed && !seen.count(theme);
    if (changed) {
      ++changes;
      lastTheme = theme;
      seen.insert(theme);
      // Once all nine have been on show, a little more play on the last.
      if (seen.size() == 9 && afterLast < 0) afterLast = 120;
    }
    if (afterLast > 0) --afterLast;
    if (!changed && frames % 10 != 0) continue;
    app.RenderFrame();
    std::vector<std::pair<int, int>> textures = app.renderer().LiveTextureSizes();
    size_t bytes = 0;
    for (const auto& [w, h] : textures) bytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (newTheme) residentPerTheme += " " + std::to_string(static_cast<int>(ResidentMiB()));
    if (bytes > peakBytes) {
      peakBytes = bytes;
      peakTextures = std::move(textures);
    }
  }
  fs::remove_all(data);
  if (seen.size() < 9) {
    std::fprintf(stderr, "only %zu themes came up in %d frames\n", seen.size(), frames);
    return 1;
  }
  std::printf("session frames %d runs %d theme-changes %d themes %zu texture-MiB %.1f\n", frames, game.finishedRuns(),
              changes, seen.size(), static_cast<double>(peakBytes) / (1 << 20));
  std::printf("resident MiB as each new theme shows:%s\n", residentPerTheme.c_str());
  std::printf("textures");
  for (const auto& [w, h] : peakTextures) std::printf(" %dx%d", w, h);
  std::printf("\n");
  return 0;
}

struct Child {
  bool ok = false;
  long peakKiB = 0;
  std::vector<std::string> lines;
};

Child Run(const std::vector<std::string>& argv) {
  Child child;
  int fds[2];
  if (pipe(fds) != 0) return child;
  const pid_t pid = fork();
  if (pid < 0) return child;
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char chunk[4096];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  child.peakKiB = usage.ru_maxrss;
  child.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    child.lines.push_back(out.substr(at, end - at));
  }
  return child;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  for (size_t at = 0; at < line.size();) {
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

long Median(std::vector<long> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--game") == 0) return PlayNineThemes();
  if (argc != 1) {
    std::fprintf(stderr, "usage: bench_memory [--game]\n");
    return 2;
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string peer = (fs::path(self).parent_path() / "bench_peer_bare_textures").string();
  std::vector<long> gamePeaks, peerPeaks;
  std::string summary;
  for (int round = 0; round < 3; ++round) {
    Child game = Run({self, "--game"});
    if (!game.ok || game.lines.size() < 3) {
      std::fprintf(stderr, "the session failed\n");
      return 1;
    }
    summary = game.lines[game.lines.size() - 3] + "\n" + game.lines[game.lines.size() - 2];
    std::vector<std::string> args = Words(game.lines.back());
    args[0] = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    args.insert(args.begin(), peer);
    Child bare = Run(args);
    if (!bare.ok || bare.lines.empty() || bare.lines.back() != "ready") {
      std::fprintf(stderr, "the peer failed\n");
      return 1;
    }
    gamePeaks.push_back(game.peakKiB);
    peerPeaks.push_back(bare.peakKiB);
  }
  const double g = static_cast<double>(Median(gamePeaks)) / 1024, p = static_cast<double>(Median(peerPeaks)) / 1024;
  std::printf("%s\n", summary.c_str());
  std::printf("%-52s %10s %10s %7s\n", "", "gapstride", "bare SDL2", "ratio");
  std::printf("%-52s %6.1f MiB %6.1f MiB %6.2fx   (goal 1.50x)\n",
              "peak memory, all nine themes (median of 3 rounds)", g, p, g / p);
  return 0;
}
