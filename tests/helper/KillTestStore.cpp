// A child keeps writing increasing values through the user data store and is
// killed with SIGKILL at varying moments, many times over. After every kill
// the store must open undamaged and hold at least the last value the child
// reported as written (or the one after it, written but not yet reported).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferencesStore.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Child {
  pid_t pid = -1;
  int readFd = -1;
};

Child SpawnWriter(const std::string& dataDir, int32_t first) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string program = GAPSTRIDE_STORE_KILL_WRITER;
  std::string firstText = std::to_string(first);
  char* argv[] = {program.data(), const_cast<char*>(dataDir.c_str()), firstText.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

// Reads one reported value; none at the end of the pipe.
std::optional<int32_t> ReadReport(int fd) {
  int32_t value = 0;
  auto* p = reinterpret_cast<char*>(&value);
  size_t got = 0;
  while (got < sizeof value) {
    ssize_t n = read(fd, p + got, sizeof value - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  return value;
}

TEST(StoreKillTest, EveryReportedWriteSurvivesSigkill) {
  fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "kill";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / Gs::PlayerPrefs::kFileName;
  std::mt19937 rng(20240607);
  constexpr int kRounds = 100;

  // What the store held before this round's child started.
  int32_t stored = 0;
  long storedText = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child child = SpawnWriter(dir.string(), stored + 1);
    ASSERT_GT(child.pid, 0) << "could not start " << GAPSTRIDE_STORE_KILL_WRITER;
    // Every fifth round is killed before it reports anything (while opening or
    // in its first write); the others after 1 to 40 reported values.
    int waitFor = round % 5 == 4 ? 0 : std::uniform_int_distribution<int>(1, 40)(rng);
    std::optional<int32_t> last;
    bool childDiedEarly = false;
    for (int i = 0; i < waitFor; ++i) {
      std::optional<int32_t> v = ReadReport(child.readFd);
      if (!v) {
        childDiedEarly = true;
        break;
      }
      last = v;
    }
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    // Whatever was reported before the kill took effect counts too.
    while (std::optional<int32_t> v = ReadReport(child.readFd)) last = v;
    close(child.readFd);
    ASSERT_FALSE(childDiedEarly) << "the writer ended by itself, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    Gs::PreferencesStore store;
    ASSERT_TRUE(store.Open(file.string()));
    EXPECT_TRUE(store.lastMovedAside().empty()) << "the store was damaged by the kill";
    int32_t counter = store.GetInt("KillTestCounter", 0);
    std::string text = store.GetString("KillTestText", "0");
    int32_t floor = last ? *last : stored;
    // The child writes the counter, then its text, then reports.
    EXPECT_TRUE(counter == floor || counter == floor + 1) << "last reported " << floor << ", stored " << counter;
    EXPECT_TRUE(text == std::to_string(counter) || text == std::to_string(counter - 1))
        << "counter " << counter << ", text " << text;
    long textValue = std::stol(text);
    EXPECT_GE(textValue, last ? *last : storedText) << "a reported text was lost";
    stored = counter;
    storedText = textValue;
    store.Close();
    if (HasFatalFailure() || HasFailure()) break;
  }
  EXPECT_GT(stored, kRounds) << "the writers hardly wrote anything";
}

}  // namespace
