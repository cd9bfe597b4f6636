// Start-up and memory of the game program, beside a bare SDL2 program that
// opens headless, reads the same content packages' bytes and draws one frame
// (bench_peer_bare_sdl, the floor).
//
// Start-up: wall time from starting the process to the home screen's first
// frame (the game prints "home-frame" then, when GAPSTRIDE_EXIT_AT_HOME is
// set, and quits), the median of several starts. Memory: the peak resident
// size of a headless session of three bot runs, and of the peer.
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
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ChildResult {
  bool ok = false;
  double msToLine = -1;  // until the first line starting with the marker
  long peakKiB = 0;
  std::string lastLine;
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

}  // namespace

int main() {
  const fs::path benchDir = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path buildDir = benchDir.parent_path();
  const std::string game = (buildDir / "gapstride").string();
  const std::string peer = (benchDir / "bench_peer_bare_sdl").string();
  const std::string content = (buildDir / "ab_local").string();
  const fs::path data = fs::temp_directory_path() / ("gapstride_bench_startup_" + std::to_string(getpid()));
  fs::remove_all(data);

  const int starts = 7;
  std::vector<double> gameMs, peerMs;
  long peerPeak = 0;
  for (int i = 0; i < starts; ++i) {
    // A fresh data folder each time: the first start of a new player.
    fs::remove_all(data);
    ChildResult g = RunChild({game, "--headless", "--data-dir", data.string(), "--frames", "100000"}, "home-frame", true);
    ChildResult p = RunChild({peer, content}, "ready", false);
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
  fs::remove_all(data);
  if (!session.ok) {
    std::fprintf(stderr, "the three-run session failed\n");
    return 1;
  }

  std::printf("%-44s %12s %12s %8s\n", "", "gapstride", "bare SDL2", "ratio");
  std::printf("%-44s %9.1f ms %9.1f ms %7.1fx\n", "start-up to the first home frame (median of 7)", Median(gameMs),
              Median(peerMs), Median(gameMs) / Median(peerMs));
  std::printf("%-44s %8.1f MiB %8.1f MiB %7.1fx\n", "peak memory (3 bot runs / one frame)",
              static_cast<double>(session.peakKiB) / 1024, static_cast<double>(peerPeak) / 1024,
              static_cast<double>(session.peakKiB) / static_cast<double>(peerPeak));
  return 0;
}
