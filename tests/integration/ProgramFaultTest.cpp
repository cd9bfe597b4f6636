// The program under faults of its data folder: a second instance on the same
// folder, and --dump-prefs on a folder without a store or with one it cannot
// read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

using Result = GsTest::ProgramRun;

// stdout and stderr
Result RunGame(const std::string& args) { return GsTest::RunGapstride(args, GsTest::Stderr::Join); }

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "program_fault" / name;
  fs::remove_all(dir);
  return dir;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two games on one folder would each write their own cherry count over the
// other's: the second must not play on it.
TEST(ProgramFaultTest, ASecondInstanceOnTheSameFolderSaysSoAndExits) {
  const fs::path dir = FreshDir("second");
  const pid_t first = ::fork();
  if (first == 0) {
    const std::string folder = dir.string();
    ::freopen("/dev/null", "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execl(GAPSTRIDE_BUILD_DIR "/gapstride", "gapstride", "--headless", "--autoplay", "--runs", "1000000", "--data-dir",
            folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The first holds the folder once its lock file names it.
  const std::string pid = std::to_string(first) + "\n";
  bool holding = false;
  for (int i = 0; i < 1000 && !holding; ++i) {
    holding = ReadAll(dir / "instance.lock") == pid;
    if (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Result second;
  if (holding) second = RunGame("--headless --autoplay --runs 1 --data-dir " + dir.string());
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  ASSERT_TRUE(holding) << "the first instance never took the folder";
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.out.find("another gapstride (process " + std::to_string(first) + ") is already running"),
            std::string::npos)
      << second.out;
  EXPECT_EQ(second.out.find("run 1"), std::string::npos) << "the second played no run";

  const Result after = RunGame("--headless --autoplay --runs 1 --data-dir " + dir.string());
  EXPECT_EQ(after.status, 0) << "a killed holder leaves nothing in the way\n" << after.out;
}

TEST(ProgramFaultTest, TheDumpOfAFolderWithoutAStoreSaysSoAndCreatesNothing) {
  const fs::path dir = FreshDir("nostore");
  const Result r = RunGame("--dump-prefs --data-dir " + dir.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "no saved progress\n");
  EXPECT_FALSE(fs::exists(dir));
}

TEST(ProgramFaultTest, TheDumpOfAStoreItCannotReadFailsAndTouchesNothing) {
  const fs::path dir = FreshDir("badstore");
  fs::create_directories(dir);
  const std::string garbage(5000, 'x');
  std::ofstream(dir / "preferences.db", std::ios::binary) << garbage;
  const Result r = RunGame("--dump-prefs --data-dir " + dir.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot read the saved progress"), std::string::npos) << r.out;
  EXPECT_EQ(ReadAll(dir / "preferences.db"), garbage);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing moved or made";
}

}  // namespace
