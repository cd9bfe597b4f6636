// The SQLite preference store: typed entries, cross-type reads, durability
// across reopening, and what happens to damaged files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/AppPaths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferencesStore.h"

namespace fs = std::filesystem;
using Gs::PreferencesStore;

namespace {

// Collects every log line (any thread) and keeps them off the console.
class LogCapture {
 public:
  LogCapture() {
    Gs::Debug::SetConsoleEcho(false);
    // The handler captures this and can run on a worker thread, so the object has to stay at one
    // address and each access to the list takes the mutex. Only lines of type Error are kept, so a
    // warning never upsets a test that expects the list to be empty.
    id = Gs::Debug::AddHandler(
        [this](const std::string& message, const std::string&, Gs::LogType type) {
          std::lock_guard lock(mutex);
          if (type == Gs::LogType::Error) errors.push_back(message);
        },
        true);
  }
  // Unregisters first, while the mutex and the list still exist, because the handler writes to
  // both through this.
  ~LogCapture() {
    Gs::Debug::RemoveHandler(id);
    Gs::Debug::SetConsoleEcho(true);
  }
  // Returns a copy made under the lock, so a caller can index it freely while other threads go on
  // logging. Lines logged later need a new call.
  std::vector<std::string> Errors() {
    std::lock_guard lock(mutex);
    return errors;
  }

 private:
  int id = 0;
  std::mutex mutex;
  std::vector<std::string> errors;
};

// Wipes what an earlier run left behind, since the tests count files in this folder and expect to
// start from none. Two tests passing the same name would share a folder and delete each other's
// files.
fs::path FreshDir(const std::string& name) {
  fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "prefs" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Works only while a test is running, as gtest has no current test at other times. For a
// parameterised test the name ends in "/Text" or the like, which as a path gives each damage case
// its own subfolder.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// Reads in binary so the bytes compare exactly. A file that can't be opened gives an empty string,
// not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream closes on return, so the bytes are with the file system
// before the caller opens the file again.
void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Counts moved-aside databases, not files: a database can take its -wal and -shm companions with
// it, and those are skipped so one move gives one result. The rfind call with position 0 is a
// "starts with" test.
std::vector<fs::path> MovedAsideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind("preferences.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      found.push_back(e.path());
    }
  }
  return found;
}

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshDir(TestName());
    file = dir / "preferences.db";
  }
  fs::path dir;
  fs::path file;
  // As a member it is listening before SetUp and until after the test's local stores are
  // destroyed, so errors logged while a store closes don't reach the console.
  LogCapture log;
};

TEST_F(PrefsStoreTest, DefaultsAndCrossTypeReadsFollowTheEngine) {
  PreferencesStore store;
  ASSERT_TRUE(store.Open(file.string()));
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.GetInt("best"), 0);
  EXPECT_EQ(store.GetInt("best", 7), 7);
  EXPECT_EQ(store.GetString("best", "d"), "d");
  EXPECT_FALSE(store.HasKey("best"));

  // A key holds one value with one type. Reading the stored 1.5 as an int gives the caller's
  // default of -1, not a truncated 1, while HasKey is true whatever the type.
  ASSERT_TRUE(store.SetFloat("k", 1.5f));
  EXPECT_EQ(store.GetInt("k", -1), -1);
  EXPECT_EQ(store.GetString("k", "none"), "none");
  EXPECT_EQ(store.GetFloat("k"), 1.5f);
  EXPECT_TRUE(store.HasKey("k"));

  // Each write replaces both value and type, so after these two only the string is left: the int
  // read gives its default 0, not the earlier 3.
  ASSERT_TRUE(store.SetInt("k", 3));
  ASSERT_TRUE(store.SetString("k", "x"));
  EXPECT_EQ(store.GetInt("k", 0), 0);
  EXPECT_EQ(store.GetFloat("k", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("k"), "x");
  // Missing keys and reads of the wrong type are ordinary outcomes and log no error.
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PrefsStoreTest, ValuesRoundTripExactlyAndSurviveReopening) {
  const int32_t ints[] = {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  // Includes values that a detour through text or a plain comparison would lose: -0.0 equals 0.0
  // under ==, and 1e-45f rounds to the smallest positive float.
  const float floats[] = {0.0f,
                          -0.0f,
                          1e-45f,
                          std::numeric_limits<float>::max(),
                          -3.25f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  const std::string texts[] = {
      "", "plain", std::string("nul\0inside", 10), "樱桃 cerise", std::string(100000, 'z'), "it's \"quoted\""};
  // Keys that would change the statement if they were spliced into SQL.
  const std::string keys[] = {"k", "", "'); DROP TABLE prefs; --", "a\"b", std::string("k\0x", 3), "键"};
  {
    PreferencesStore store;
    ASSERT_TRUE(store.Open(file.string()));
    for (size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(store.SetInt("i" + std::to_string(i), ints[i]));
    for (size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(store.SetFloat("f" + std::to_string(i), floats[i]));
    for (size_t i = 0; i < std::size(texts); ++i) ASSERT_TRUE(store.SetString("s" + std::to_string(i), texts[i]));
    // Each key gets its own number, so entries that ran together would show: "k" must give 100 and
    // the key with the embedded NUL 104, although both start with the same letter.
    for (size_t i = 0; i < std::size(keys); ++i) ASSERT_TRUE(store.SetInt(keys[i], static_cast<int32_t>(i) + 100));
    ASSERT_TRUE(store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
  }  // closing without Save: every write was already committed
  PreferencesStore store;
  ASSERT_TRUE(store.Open(file.string()));
  // The default of 42 is in none of the arrays, so an entry that went missing can't pass for one
  // that was read back.
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store.GetInt("i" + std::to_string(i), 42), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) {
    float got = store.GetFloat("f" + std::to_string(i), 42.0f);
    // Compares the bits, because == would accept 0.0 in place of -0.0.
    EXPECT_EQ(std::memcmp(&got, &floats[i], sizeof got), 0) << "float #" << i << " read back as " << got;
  }
  for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(store.GetString("s" + std::to_string(i), "?"), texts[i]);
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int32_t>(i) + 100);
  // NaN is unequal even to itself, so it is kept out of the array and tested by kind. The default
  // of 1.0 would reveal a lost entry.
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
  // The embedded-NUL key is its own entry, not a prefix of another.
  EXPECT_EQ(store.GetInt(std::string("k\0y", 3), -1), -1);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAll) {
  PreferencesStore store;
  ASSERT_TRUE(store.Open(file.string()));
  store.SetInt("a", 1);
  store.SetString("b", "two");
  store.SetFloat("c", 3.0f);
  ASSERT_TRUE(store.DeleteKey("a"));
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a", 9), 9);
  // Deleting a key that isn't there counts as success, so callers needn't check HasKey first.
  EXPECT_TRUE(store.DeleteKey("never-written"));
  EXPECT_TRUE(store.HasKey("b"));
  ASSERT_TRUE(store.DeleteAll());
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
  ASSERT_TRUE(store.Save());
  store.Close();
  EXPECT_FALSE(store.IsOpen());
  // On a closed store a read quietly gives the default. Only the refused write below logs, which
  // is why exactly one error is expected at the end.
  EXPECT_EQ(store.GetInt("b", 5), 5);
  EXPECT_FALSE(store.SetInt("b", 1));  // closed: refused and logged
  EXPECT_EQ(log.Errors().size(), 1u);
}

// Files that must be moved aside, each with how to make it.
struct DamageCase {
  const char* name;
  // A plain function pointer, so a maker can't carry state; everything it needs comes from the
  // path. It runs before the store under test opens the file.
  void (*make)(const fs::path& file);
};

void MakeText(const fs::path& file) { WriteAll(file, "these are not the preferences you are looking for\n"); }

void MakeHeaderThenGarbage(const fs::path& file) {
  // The SQLite signature is 16 bytes: these 15 characters and a NUL, which is appended separately
  // because assigning a C string stops before it. With 4080 filler bytes the file is 4096 long, so
  // it passes for a database by its signature alone.
  std::string bytes = "SQLite format 3";
  bytes += '\0';
  bytes += std::string(4080, '\x5a');
  WriteAll(file, bytes);
}

// A real database of someone else: a "prefs" table with other columns.
void MakeForeignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  // The result is a sound SQLite file, so an integrity check alone wouldn't reject it; only the
  // table's columns show that it isn't a preference store.
  sqlite3_open(file.string().c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, score INTEGER); INSERT INTO prefs VALUES('a', 1);", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
}

// A store of ours whose table page was overwritten.
void MakeBrokenPage(const fs::path& file) {
  {
    // The inner scope closes the store before the file is read, so the rows are in the main file
    // and not still in the write-ahead log.
    PreferencesStore store;
    store.Open(file.string());
    for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(50, 'v'));
  }
  std::string bytes = ReadAll(file);
  // The rows must fill enough pages for the overwrite below to stay inside the file. A failed
  // ASSERT leaves only this helper; the calling test carries on.
  ASSERT_GE(bytes.size(), 3u * 4096);
  // Overwrites bytes 4096 to 12287 and leaves the first 4096, with the SQLite header, intact. The
  // file therefore still looks like a database until its table is read. The pattern runs through
  // values from 0 to 250, starting with 189 at i = 4096.
  for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  WriteAll(file, bytes);
}

class PrefsStoreDamageTest : public PrefsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsStoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreIsUsed) {
  GetParam().make(file);
  // Has to be read before Open, which moves the file away and puts a new one under the same name.
  std::string original = ReadAll(file);
  PreferencesStore store;
  EXPECT_TRUE(store.Open(file.string()));
  EXPECT_TRUE(store.IsPersistent());

  std::vector<fs::path> aside = MovedAsideFiles(dir);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].string(), store.lastMovedAside());
  // Compared inside EXPECT_TRUE so that a failure prints the message and not two whole binary
  // files.
  EXPECT_TRUE(ReadAll(aside[0]) == original) << "the damaged file must be kept as it was";
  std::vector<std::string> errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("moved it to"), std::string::npos) << errors[0];

  // Only the broken-page case ever held key1. Nothing is salvaged from a damaged file, so the
  // fresh store starts empty in that case too.
  EXPECT_FALSE(store.HasKey("key1"));
  ASSERT_TRUE(store.SetInt("after", 5));
  // Closed before the second store opens the path, so the value 5 can only come from disk.
  store.Close();
  PreferencesStore again;
  ASSERT_TRUE(again.Open(file.string()));
  EXPECT_EQ(again.GetInt("after"), 5);
  EXPECT_EQ(MovedAsideFiles(dir).size(), 1u) << "the fresh store must not be moved aside again";
}

// The case name becomes the test's suffix, so it may hold only letters, digits and underscores and
// must be unique in this list.
INSTANTIATE_TEST_SUITE_P(Files, PrefsStoreDamageTest,
                         ::testing::Values(DamageCase{"Text", MakeText},
                                           DamageCase{"HeaderThenGarbage", MakeHeaderThenGarbage},
                                           DamageCase{"ForeignDatabase", MakeForeignDatabase},
                                           DamageCase{"BrokenPage", MakeBrokenPage}),
                         [](const auto& param) { return std::string(param.param.name); });

// A process killed with a damaged main file leaves its write-ahead log behind;
// that log belongs to the damaged file and must not be replayed into the fresh one.
TEST_F(PrefsStoreTest, WriteAheadLogGoesAsideWithTheDamagedFile) {
  fs::path live = dir / "live";
  fs::create_directories(live);
  // Stays open to the end of the test. Closing it before the copies are made would fold the log
  // into the main file and remove it, and there would be no leftover log to test with.
  PreferencesStore writer;
  ASSERT_TRUE(writer.Open((live / "preferences.db").string()));
  for (int i = 0; i < 200; ++i) writer.SetString("key" + std::to_string(i), std::string(50, 'v'));
  ASSERT_TRUE(writer.Save());  // the table now lives in the main file
  writer.SetInt("recent", 1);  // and this write only in the log
  // Copy the files as a crash would leave them, then damage the table's pages.
  fs::copy_file(live / "preferences.db", file);
  fs::copy_file(live / "preferences.db-wal", dir / "preferences.db-wal");
  // With an empty log the test would pass without proving anything, so this is checked before
  // going on.
  ASSERT_GT(fs::file_size(dir / "preferences.db-wal"), 0u);
  std::string bytes = ReadAll(file);
  ASSERT_GE(bytes.size(), 3u * 4096);
  // Damages everything after the first 4096 bytes, while the copied log beside the file stays
  // intact.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  WriteAll(file, bytes);

  PreferencesStore store;
  ASSERT_TRUE(store.Open(file.string()));
  ASSERT_FALSE(store.lastMovedAside().empty()) << "the damage went unnoticed";
  // The log takes the database's new name plus "-wal", so SQLite would still pair the two if the
  // moved file were opened.
  EXPECT_TRUE(fs::exists(store.lastMovedAside() + "-wal"));
  EXPECT_TRUE(ReadAll(store.lastMovedAside()) == bytes) << "the damaged file must be kept as found";
  // This key was only in the log, so finding it would mean the log had been replayed into the
  // fresh store.
  EXPECT_FALSE(store.HasKey("recent"));
  EXPECT_FALSE(store.HasKey("key1"));
  ASSERT_TRUE(store.SetInt("fresh", 1));
  EXPECT_EQ(store.GetInt("fresh"), 1);
}

TEST_F(PrefsStoreTest, UnopenableFileFallsBackToMemoryWithOneError) {
  fs::create_directories(file);  // a folder where the database should be
  PreferencesStore store;
  // False here means "not persistent", not "unusable": the store is open in memory and takes reads
  // and writes as usual.
  EXPECT_FALSE(store.Open(file.string()));
  EXPECT_TRUE(store.IsOpen());
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(fs::is_directory(file)) << "only damaged databases are moved aside";
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("memory"), std::string::npos);
  ASSERT_TRUE(store.SetInt("k", 4));
  EXPECT_EQ(store.GetInt("k"), 4);
}

TEST_F(PrefsStoreTest, PlayerPrefsFollowsTheDataFolder) {
  fs::path a = dir / "a";
  fs::path b = dir / "b";
  Gs::Application::SetDataDirOverride(a.string());
  Gs::PlayerPrefs::SetInt("where", 1);
  // The test never created folder a, so the first write must have made both the folder and the
  // database.
  EXPECT_TRUE(fs::exists(a / Gs::PlayerPrefs::kFileName));
  // No Close comes before this switch: the next PlayerPrefs call has to notice the new folder by
  // itself and leave the old store.
  Gs::Application::SetDataDirOverride(b.string());
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("where"));
  Gs::PlayerPrefs::SetString("where", "b");
  Gs::Application::SetDataDirOverride(a.string());
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("where"), 1);
  // Clears only the store in a. The value in b is still found further down, after a close and
  // reopen.
  Gs::PlayerPrefs::DeleteAll();
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("where"));
  Gs::PlayerPrefs::Close();
  Gs::Application::SetDataDirOverride(b.string());
  EXPECT_EQ(Gs::PlayerPrefs::GetString("where"), "b");
  // The store behind PlayerPrefs outlives the test, so it is closed here to keep the next test
  // from starting with this folder's database open.
  Gs::PlayerPrefs::Close();
  Gs::Application::SetDataDirOverride("");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PrefsStoreTest, PlayerPrefsWithoutADataFolderKeepsValuesInMemory) {
  WriteAll(dir / "plainfile", "x");
  // A path that runs through a plain file can't be created as a folder, so no data folder is to be
  // had.
  Gs::Application::SetDataDirOverride((dir / "plainfile" / "data").string());
  Gs::PlayerPrefs::SetInt("k", 5);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("k"), 5);
  EXPECT_FALSE(Gs::PlayerPrefs::Store().IsPersistent());
  EXPECT_EQ(log.Errors().size(), 1u) << "only the data folder's own error line";
  Gs::PlayerPrefs::Close();
  Gs::Application::SetDataDirOverride("");
}

// Framework code may touch the store from worker threads while the main thread uses it.
TEST(PrefsConcurrentTest, ThreadsWritingAndReadingKeepEveryValue) {
  LogCapture log;
  fs::path dir = FreshDir("Concurrent");
  PreferencesStore store;
  ASSERT_TRUE(store.Open((dir / "preferences.db").string()));
  // Static, so the thread lambda can use it without a capture even where EXPECT_LE takes it by
  // reference.
  static constexpr int kThreads = 4;
  static constexpr int kWrites = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run. The store is
    // shared by reference and must outlive the joins.
    threads.emplace_back([&store, t] {
      std::string key = "t" + std::to_string(t);
      for (int i = 1; i <= kWrites; ++i) {
        store.SetInt(key, i);
        store.SetString(key + "s", std::to_string(i));
        int seen = store.GetInt(key, -1);
        // Each key has a single writer, so a thread must read back what it just wrote, however the
        // others interleave.
        EXPECT_EQ(seen, i);
        // Looks at the next thread's key, wrapping round: thread 3 reads "t0". That thread may not
        // have started or may be done, so anything from 0 to 40 is right.
        std::string other = "t" + std::to_string((t + 1) % kThreads);
        int theirs = store.GetInt(other, 0);
        EXPECT_GE(theirs, 0);
        EXPECT_LE(theirs, kWrites);
      }
    });
  }
  // Joined before the final checks, so the last writes are in and no thread still uses the store
  // when it is destroyed.
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(store.GetInt("t" + std::to_string(t)), kWrites);
    EXPECT_EQ(store.GetString("t" + std::to_string(t) + "s"), std::to_string(kWrites));
  }
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace

namespace {

// Damage that appears while the store is open (a bad sector, another program
// writing into the file) gets the same treatment on the next operation, and
// the write that found it still lands in the fresh store.
TEST_F(PrefsStoreTest, DamageFoundWhileOpenMovesTheFileAsideAndKeepsTheWrite) {
  for (bool writeFirst : {false, true}) {
    SCOPED_TRACE(writeFirst ? "a write finds the damage" : "a read finds the damage");
    // Cleared in each round, or the second would start beside the first round's moved-aside file.
    fs::remove_all(dir);
    fs::create_directories(dir);
    LogCapture errorsOfThisRound;
    PreferencesStore store;
    ASSERT_TRUE(store.Open(file.string()));
    // More than the connection's page cache holds, so reads go back to the file.
    for (int i = 0; i < 8; ++i) store.SetString("key" + std::to_string(i), std::string(1 << 20, 'v'));
    // Brings the values into the main file. Left in the log, they could be read from there and the
    // damage below would never be met.
    ASSERT_TRUE(store.Save());
    {
      // Same file, same inode: overwrite everything past the first page.
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      // Opening for both input and output keeps the content, and the first 4096 bytes are left
      // alone. The garbage fills exactly the rest, so the file's length doesn't change.
      f.seekp(4096);
      std::string garbage(fs::file_size(file) - 4096, '\x5a');
      f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    if (writeFirst) {
      EXPECT_TRUE(store.SetString("key0", "new"));
    } else {
      // The key did hold a value, but the read that meets the damage answers with the default, as
      // for a missing key.
      EXPECT_EQ(store.GetString("key0", "gone"), "gone");
    }
    ASSERT_FALSE(store.lastMovedAside().empty()) << "the damage went unnoticed";
    std::vector<std::string> errors = errorsOfThisRound.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("moved it to"), std::string::npos) << errors[0];
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.SetInt("after", 7));
    store.Close();
    PreferencesStore again;
    ASSERT_TRUE(again.Open(file.string()));
    EXPECT_EQ(again.GetInt("after"), 7);
    // A write that met the damage is in the new file, so "new" comes back. In the read round
    // nothing was rewritten and key0 is lost.
    EXPECT_EQ(again.GetString("key0", "gone"), writeFirst ? "new" : "gone");
    EXPECT_FALSE(again.HasKey("key1"));
  }
}

}  // namespace

TEST_F(PrefsStoreTest, EntriesListEveryKeySortedWithValuesAsStored) {
  PreferencesStore store;
  ASSERT_TRUE(store.Open(file.string()));
  EXPECT_TRUE(store.Entries().empty());
  ASSERT_TRUE(store.SetInt("b", -12));
  ASSERT_TRUE(store.SetFloat("a", 0.1f));
  ASSERT_TRUE(store.SetString("c", std::string("x=\n\0y", 5)));
  ASSERT_TRUE(store.SetFloat("B", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(store.SetInt("b", 5));  // the last write wins, once

  const auto entries = store.Entries();
  // Five writes but four entries, as b was written twice. The ASSERT also keeps the loop below
  // within the expected array.
  ASSERT_EQ(entries.size(), 4u);
  using K = PreferencesStore::EntryKind;
  // Keys sort by byte, so "B" (0x42) comes before "a" (0x61). Numbers are listed as short text:
  // 0.1f gives "0.1" and not the longer digits of its exact value. Text keeps its newline and NUL.
  const struct {
    const char* key;
    K kind;
    std::string value;
  } expected[] = {{"B", K::Float, "nan"}, {"a", K::Float, "0.1"}, {"b", K::Int, "5"},
                  {"c", K::Text, std::string("x=\n\0y", 5)}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].key, expected[i].key);
    EXPECT_EQ(entries[i].kind, expected[i].kind) << expected[i].key;
    EXPECT_EQ(entries[i].value, expected[i].value) << expected[i].key;
  }
}
