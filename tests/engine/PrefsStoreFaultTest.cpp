// The preference store under faults: a file cut short, a file that cannot be
// written (read-only, in a read-only folder, a full disk, a lock another
// connection holds). Whatever the fault, the session keeps and shows what it
// earned, says so once, and leaves the file to be tried again next time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/AppPaths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferencesStore.h"
#include "tests/framework/LogCapture.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Gs::PreferencesStore;

class PrefsFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(GAPSTRIDE_TEST_TMP) / "prefs_fault" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "preferences.db";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
  }

  // A closed store file with some progress in it.
  void MakeStore(int entries = 1) {
    PreferencesStore store;
    ASSERT_TRUE(store.Open(file.string()));
    ASSERT_TRUE(store.SetInt("CherryCount", 244));
    for (int i = 1; i < entries; ++i) ASSERT_TRUE(store.SetString("filler" + std::to_string(i), std::string(300, 'f')));
    ASSERT_TRUE(store.SetInt("BestScore", 48));
  }

  fs::path dir;
  fs::path file;
  GapstrideTest::LogCapture log;
};

// SQLite's own checks pass on a file that lost its last page, and the entries
// in it read as absent: the store must see the cut by itself.
TEST_F(PrefsFaultTest, AStoreCutShortIsMovedAsideNotReadAsEmpty) {
  struct Case {
    const char* name;
    uintmax_t cut;  // bytes taken off the end
  };
  const Case cases[] = {{"one byte", 1}, {"one page", 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    MakeStore(40);
    const uintmax_t size = fs::file_size(file);
    ASSERT_GT(size, 2 * c.cut);
    fs::resize_file(file, size - c.cut);
    log.Clear();
    PreferencesStore store;
    store.Open(file.string());
    ASSERT_FALSE(store.lastMovedAside().empty()) << "the cut file is kept aside";
    EXPECT_EQ(fs::file_size(store.lastMovedAside()), size - c.cut);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("cut short"), std::string::npos) << log.Errors()[0];
  }
}

// A file whose keys are out of order passes SQLite's quick check; used as it
// is, a lookup misses the entry and a write lands beside the old one. One
// key is renamed in place to sort before the entry stored ahead of it.
TEST_F(PrefsFaultTest, AStoreWithKeysOutOfOrderIsMovedAside) {
  MakeStore();
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t at = bytes.find("CherryCount");
  ASSERT_NE(at, std::string::npos);
  ASSERT_LT(bytes.find("BestScore"), at) << "BestScore is stored first";
  bytes[at] = 'A';  // "AherryCount" now sorts before "BestScore"
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  log.Clear();
  PreferencesStore store;
  store.Open(file.string());
  EXPECT_FALSE(store.lastMovedAside().empty()) << "the damaged file is kept aside";
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("integrity check"), std::string::npos) << log.Errors()[0];
  ASSERT_TRUE(store.SetInt("BestScore", 60));
  EXPECT_EQ(store.GetInt("BestScore"), 60);
}

// Another connection holds the write lock for the whole session: the first
// write waits once, then the session goes on in memory.
TEST_F(PrefsFaultTest, AHeldLockMovesTheSessionToMemoryOnce) {
  MakeStore();
  PreferencesStore store;
  ASSERT_TRUE(store.Open(file.string()));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  log.Clear();
  for (int cherries = 245; cherries <= 250; ++cherries) EXPECT_TRUE(store.SetInt("CherryCount", cherries));
  EXPECT_TRUE(store.SetInt("BestScore", 24) && store.SetInt("BestScore", 60));
  EXPECT_EQ(store.GetInt("CherryCount"), 250) << "reads give what the session wrote";
  EXPECT_EQ(store.GetInt("BestScore"), 60);
  EXPECT_FALSE(store.IsPersistent());
  ASSERT_EQ(log.Errors().size(), 1u) << "one line for the session";
  EXPECT_NE(log.Errors()[0].find("next start"), std::string::npos) << log.Errors()[0];

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.Close();
  PreferencesStore next;
  EXPECT_TRUE(next.Open(file.string())) << "the next start uses the file again";
  EXPECT_TRUE(next.IsPersistent());
  EXPECT_EQ(next.GetInt("CherryCount"), 244) << "the file is as it was";
}

// A disk that fills up during the session (the file size limit stands in
// for it): every write is still answered, and what was earned stays.
TEST_F(PrefsFaultTest, AFullDiskKeepsTheSessionInMemory) {
  fs::permissions(dir, fs::perms::all);
  const std::string childSaw = GsTest::RunUnprivileged([&]() -> std::string {
    {
      PreferencesStore store;
      if (!store.Open(file.string())) return "the store did not open";
      store.SetInt("CherryCount", 1);
    }
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no file size limit";
    GapstrideTest::LogCapture childLog;
    PreferencesStore store;
    store.Open(file.string());
    for (int i = 0; i < 200; ++i) {
      if (!store.SetString("run" + std::to_string(i), std::string(2000, 'r'))) return "a write was refused";
      if (!store.SetInt("CherryCount", i)) return "a write was refused";
    }
    if (store.GetInt("CherryCount") != 199) return "the last count is not shown";
    if (store.GetString("run3").size() != 2000) return "an early entry is lost";
    if (store.IsPersistent()) return "the disk never filled";
    if (childLog.Errors().size() != 1) return "expected one error line, got " + std::to_string(childLog.Errors().size());
    return "";
  });
  EXPECT_EQ(childSaw, "");
  PreferencesStore next;
  EXPECT_TRUE(next.Open(file.string()));
  EXPECT_TRUE(next.IsPersistent()) << "the file is sound and used again";
}

// A store the player may read but not write (another owner, a read-only
// folder): the progress shows, the session's changes stay in memory.
TEST_F(PrefsFaultTest, AStoreThatCannotBeWrittenIsStillRead) {
  struct Case {
    const char* name;
    fs::perms fileMode;
    fs::perms folderMode;
  };
  const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms enterable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  const Case cases[] = {
      {"read-only file", readable, fs::perms::all},
      {"read-only folder", readable, enterable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(dir, fs::perms::owner_all);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    MakeStore();
    fs::permissions(file, c.fileMode);
    fs::permissions(dir, c.folderMode);
    const std::string childSaw = GsTest::RunUnprivileged([&]() -> std::string {
      GapstrideTest::LogCapture childLog;
      PreferencesStore store;
      store.Open(file.string());
      if (store.GetInt("CherryCount") != 244) return "the saved count is not read";
      if (!store.SetInt("CherryCount", 250) || store.GetInt("CherryCount") != 250) return "the new count is not kept";
      if (store.GetInt("BestScore") != 48) return "the best score went missing";
      if (childLog.Errors().size() != 1) return "expected one error line, got " + std::to_string(childLog.Errors().size());
      return "";
    });
    EXPECT_EQ(childSaw, "");
  }
}

// Through the engine's preferences: a data folder that cannot be written
// still gives the saved progress.
TEST_F(PrefsFaultTest, AReadOnlyDataFolderIsStillRead) {
  MakeStore();
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  const std::string childSaw = GsTest::RunUnprivileged([&]() -> std::string {
    GapstrideTest::LogCapture childLog;
    Gs::Application::SetDataDirOverride(dir.string());
    if (Gs::PlayerPrefs::GetInt("CherryCount") != 244) return "the saved count is not read";
    Gs::PlayerPrefs::SetInt("CherryCount", 245);
    if (Gs::PlayerPrefs::GetInt("CherryCount") != 245) return "the new count is not kept";
    return "";
  });
  EXPECT_EQ(childSaw, "");
}

}  // namespace
