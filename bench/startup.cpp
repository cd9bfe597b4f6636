// Start-up and memory of the game program, beside a bare SDL2 program that
// opens headless, reads the same content packages, decodes the images the
// home screen shows, uploads them and draws one frame with them
// (bench_peer_bare_sdl, the floor).
//
// Start-up: wall time from starting the process to the home screen's first
// frame (the game prints "home-frame" then, when GAPSTRIDE_EXIT_AT_HOME is
// set, and the names of the textures that frame showed, and quits). One
// seeded start first tells which images those are (the theme is drawn at
// random); then the game and the peer start by turns, so that both meet the
// same load on a shared machine, and the medians and their ratio are
// printed beside the goal. Memory: the peak resident size of a headless
// session of three bot runs, and of the peer.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bundle/BundleScramble.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ChildResult {
  bool ok = false;
  double msToLine = -1;  // until the first line starting with the marker
  long peakKiB = 0;
  std::string lastLine;
  std::vector<std::string> lines;
};

ChildResult RunChild(const std::vector<std::string>& argv, const std::string& marker, bool extraEnv) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  if (extraEnv) envStore.emplace_back("GAPSTRIDE_EXIT_AT_HOME=1");
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = argv;
  std::vector<char*> args;
  for (auto& a : argStore) args.push_back(a.data());
  args.push_back(nullptr);

  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return result;
  }
  std::string buffer;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) {
    buffer.append(chunk, static_cast<size_t>(n));
    size_t pos;
    while ((pos = buffer.find('\n')) != std::string::npos) {
      std::string line = buffer.substr(0, pos);
      buffer.erase(0, pos + 1);
      if (result.msToLine < 0 && line.rfind(marker, 0) == 0) {
        result.msToLine = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
      result.lastLine = line;
      result.lines.push_back(line);
    }
  }
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.peakKiB = usage.ru_maxrss;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.msToLine >= 0;
  return result;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

// The packages as the game reads them, heads descrambled, in a folder of
// their own: what the peer reads (the bundle key stays in this program).
bool WriteDescrambledCopy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) return false;
  for (const char* name : {"spriteatlas/spriteatlas.ab", "uitemplate/uitemplate.ab", "csv/csv.ab", "music/clip.ab"}) {
    const fs::path file = to / name;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    Gs::BundleScramble::ApplyHead(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return true;
}

// The texture names of the "home-textures" line.
std::vector<std::string> HomeTextures(const ChildResult& r) {
  std::vector<std::string> names;
  for (const std::string& line : r.lines) {
    if (line.rfind("home-textures", 0) != 0) continue;
    std::istringstream words(line.substr(13));
    // Atlas pages; text lines are made by the font renderer, not read.
    for (std::string w; words >> w;) {
      if (w.size() > 4 && w.ends_with(".png")) names.push_back(w);
    }
  }
  return names;
}

}  // namespace

int main() {
  const fs::path benchDir = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path buildDir = benchDir.parent_path();
  const std::string game = (buildDir / "gapstride").string();
  const std::string peer = (benchDir / "bench_peer_bare_sdl").string();
  const fs::path scratch = fs::temp_directory_path() / ("gapstride_bench_startup_" + std::to_string(getpid()));
  const fs::path data = scratch / "data";
  const fs::path peerContent = scratch / "ab_local";
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  if (!WriteDescrambledCopy(buildDir / "ab_local", peerContent)) {
    std::fprintf(stderr, "cannot copy the content packages for the peer\n");
    return 1;
  }
  // A fresh data folder each time: the first start of a new player, on one theme.
  auto startGame = [&] {
    fs::remove_all(data);
    return RunChild({game, "--headless", "--seed", "1", "--data-dir", data.string(), "--frames", "100000"},
                    "home-frame", true);
  };
  const ChildResult first = startGame();
  const std::vector<std::string> images = HomeTextures(first);
  if (!first.ok || images.empty()) {
    std::fprintf(stderr, "the game's first start did not say what its home screen shows\n");
    return 1;
  }
  std::vector<std::string> peerArgs{peer, peerContent.string()};
  peerArgs.insert(peerArgs.end(), images.begin(), images.end());

  const int starts = 7;
  std::vector<double> gameMs, peerMs;
  long peerPeak = 0;
  for (int i = 0; i < starts; ++i) {
    ChildResult g = startGame();
    ChildResult p = RunChild(peerArgs, "ready", false);
    if (!g.ok || !p.ok) {
      std::fprintf(stderr, "a child failed (game ok=%d, peer ok=%d)\n", g.ok, p.ok);
      return 1;
    }
    gameMs.push_back(g.msToLine);
    peerMs.push_back(p.msToLine);
    peerPeak = std::max(peerPeak, p.peakKiB);
  }
  fs::remove_all(data);
  ChildResult session = RunChild({game, "--headless", "--autoplay", "--runs", "3", "--seed", "1", "--data-dir",
                                  data.string()},
                                 "run 3", false);
  fs::remove_all(scratch);
  if (!session.ok) {
    std::fprintf(stderr, "the three-run session failed\n");
    return 1;
  }

  std::string shown;
  for (const std::string& n : images) shown += (shown.empty() ? "" : ", ") + n;
  std::printf("home screen shows %zu images: %s\n", images.size(), shown.c_str());
  std::printf("%-44s %12s %12s %8s\n", "", "gapstride", "bare SDL2", "ratio");
  std::printf("%-44s %9.1f ms %9.1f ms %7.2fx  (goal <= 1.5x)\n", "start-up to the first home frame (median of 7)",
              Median(gameMs), Median(peerMs), Median(gameMs) / Median(peerMs));
  std::printf("%-44s %8.1f MiB %8.1f MiB %7.1fx\n", "peak memory (3 bot runs / one frame)",
              static_cast<double>(session.peakKiB) / 1024, static_cast<double>(peerPeak) / 1024,
              static_cast<double>(session.peakKiB) / static_cast<double>(peerPeak));
  return 0;
}
