// A child keeps writing increasing values through the user data store and is
// killed with SIGKILL at varying moments, many times over. After every kill
// the store must open undamaged and hold at least the last value the child
// reported as written (or the one after it, written but not yet reported).
#include <gtest/gtest.h>
#include <signal.h>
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
#include "tests/support/KillChild.h"

namespace fs = std::filesystem;

namespace {

GsTest::KillChild SpawnWriter(const std::string& dataDir, int32_t first) {
  return GsTest::SpawnReporting({GAPSTRIDE_STORE_KILL_WRITER, dataDir, std::to_string(first)});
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
    GsTest::KillChild child = SpawnWriter(dir.string(), stored + 1);
    ASSERT_GT(child.pid, 0) << "could not start " << GAPSTRIDE_STORE_KILL_WRITER;
    // Every fifth round is killed before it reports anything (while opening or
    // in its first write); the others after 1 to 40 reported values.
    int waitFor = round % 5 == 4 ? 0 : std::uniform_int_distribution<int>(1, 40)(rng);
    std::optional<int32_t> last;
    bool childDiedEarly = false;
    for (int i = 0; i < waitFor; ++i) {
      std::optional<int32_t> v = GsTest::ReadReport(child.readFd);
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
    while (std::optional<int32_t> v = GsTest::ReadReport(child.readFd)) last = v;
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
