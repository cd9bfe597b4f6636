// The data folder: where it is by default, the override, and failure reporting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/AppPaths.h"
#include "tests/support/ScopedEnv.h"

namespace fs = std::filesystem;
using Gs::Application;

namespace {

using GsTest::ScopedEnv;

// Each test gets an emptied directory of its own under root and a log handler that gathers error
// lines, so tests can check both the path returned and how often a failure was reported. The
// override, the handler and the console echo are set through static calls and outlive a test, so
// TearDown puts them back.
class AppPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(GAPSTRIDE_TEST_TMP) / "apppaths" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root);
    Gs::Debug::SetConsoleEcho(false);
    // The handler captures this, so it has to be removed in TearDown, before mutex and errors are
    // destroyed.
    handler = Gs::Debug::AddHandler(
        [this](const std::string& message, const std::string&, Gs::LogType type) {
          std::lock_guard lock(mutex);
          if (type == Gs::LogType::Error) errors.push_back(message);
        },
        true);
  }
  void TearDown() override {
    Application::SetDataDirOverride("");
    Gs::Debug::RemoveHandler(handler);
    Gs::Debug::SetConsoleEcho(true);
  }
  size_t ErrorCount() {
    std::lock_guard lock(mutex);
    return errors.size();
  }

  fs::path root;
  int handler = 0;
  std::mutex mutex;
  std::vector<std::string> errors;
};

TEST_F(AppPathsTest, DefaultFolderFollowsXdgThenHome) {
  std::string home = (root / "home").string();
  std::string xdg = (root / "xdg").string();
  ScopedEnv homeEnv("HOME", home.c_str());
  struct Case {
    const char* xdgValue;  // null: unset
    std::string expected;
  };
  const Case cases[] = {
      {xdg.c_str(), xdg + "/gapstride"},
      {nullptr, home + "/.local/share/gapstride"},
      {"", home + "/.local/share/gapstride"},
      {"relative/dir", home + "/.local/share/gapstride"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so each case has its own setting, while homeEnv covers them all.
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
    EXPECT_EQ(Application::DataDirCandidate(), c.expected) << (c.xdgValue ? c.xdgValue : "(unset)");
    // The path has to follow the environment from case to case, not stick to the first answer. The
    // last three cases share one folder, so creation is really shown by the first two.
    EXPECT_EQ(Application::persistentDataPath(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected)) << "created on first use";
  }
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(AppPathsTest, OverrideWinsAndIsCreated) {
  std::string chosen = (root / "chosen" / "deeper").string();
  uint64_t before = Application::DataDirGeneration();
  Application::SetDataDirOverride(chosen);
  // Only a change of the generation is required, not a particular step.
  EXPECT_NE(Application::DataDirGeneration(), before);
  EXPECT_EQ(Application::persistentDataPath(), chosen);
  EXPECT_TRUE(fs::is_directory(chosen));
  // Nothing is left behind by the writability probe.
  EXPECT_TRUE(fs::is_empty(chosen));
}

TEST_F(AppPathsTest, UnusableFolderGivesEmptyPathAndOneErrorLine) {
  // The temporary stream closes at the end of this statement, leaving a regular file. No directory
  // can be created beneath it, whatever the user's rights.
  std::ofstream(root / "plainfile") << "x";
  std::string blocked = (root / "plainfile" / "data").string();
  Application::SetDataDirOverride(blocked);
  EXPECT_EQ(Application::persistentDataPath(), "");
  EXPECT_EQ(Application::persistentDataPath(), "");
  EXPECT_EQ(ErrorCount(), 1u) << "one clear line, not one per call";
  {
    // The block releases the lock before ErrorCount takes the same non-recursive mutex again
    // below; holding it would deadlock.
    std::lock_guard lock(mutex);
    EXPECT_NE(errors[0].find(blocked), std::string::npos) << errors[0];
  }
  // A failure must not stick: a usable override works at once and adds no error line.
  Application::SetDataDirOverride((root / "fine").string());
  EXPECT_EQ(Application::persistentDataPath(), (root / "fine").string());
  EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(AppPathsTest, ReadOnlyFolderIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::path ro = root / "ro";
  fs::create_directories(ro);
  // The folder exists and can be entered, so only an attempt to write reveals the problem.
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  Application::SetDataDirOverride(ro.string());
  EXPECT_EQ(Application::persistentDataPath(), "");
  EXPECT_EQ(ErrorCount(), 1u);
  // The checks above are EXPECTs, which do not end the test, so this runs even when one fails.
  fs::permissions(ro, fs::perms::owner_all);
}

TEST(AppPlatformTest, DesktopBuildReportsLinux) {
  EXPECT_EQ(Application::platform(), Gs::RuntimePlatform::LinuxPlayer);
  EXPECT_STREQ(Gs::RuntimePlatformName(Gs::RuntimePlatform::Android), "Android");
}

}  // namespace
