// KillChild: the two ends of the SIGKILL tests. A child program does some
// durable work and reports each step on stdout as 4 bytes (native order)
// only after the step has returned; the test spawns it with a pipe on its
// stdout, reads reports, kills it at a moment of its choosing and checks
// that everything reported survived. Header-only, so the child programs and
// the test programs share it without a library.
#pragma once
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace GsTest {

struct KillChild {
  pid_t pid = -1;   // -1 when it could not be started
  int readFd = -1;  // its stdout
};

// Starts `argv[0]` with the arguments after it, its stdout on a pipe.
inline KillChild SpawnReporting(std::vector<std::string> argv) {
  int fds[2];
  if (argv.empty() || pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

// The test's side: one reported value; none at the end of the pipe.
inline std::optional<int32_t> ReadReport(int fd) {
  int32_t value = 0;
  auto* p = reinterpret_cast<char*>(&value);
  size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = read(fd, p + got, sizeof value - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  return value;
}

// The child's side: reports one value; false once the test has gone.
inline bool WriteReport(int32_t value) {
  const char* p = reinterpret_cast<const char*>(&value);
  size_t left = sizeof value;
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace GsTest
