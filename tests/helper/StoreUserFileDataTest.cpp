// The user data store over the engine's preferences: encodings, defaults,
// removal, the extra entries, ClearAll and the wrapper's file helpers.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/AppPaths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "helper/store/KvStoreWrapper.h"
#include "helper/store/KvStoreWrapperToIOS.h"
#include "helper/store/UserFileData.h"

namespace fs = std::filesystem;
using VoGameFrameworkHelper::FormatException;
using VoGameFrameworkHelper::KvStoreWrapper;
using VoGameFrameworkHelper::UserFileData;

namespace {

// Runs each test on its own data folder, engine and store. SetUp points the application at an
// empty folder and then calls StartGame, which a test calls again to see what outlives a restart.
// The tests write through one access path and often read through another, UserFileData against
// PlayerPrefs or KvStoreWrapper, so that they check the stored form and not only the round trip.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the name of the running test, so tests do not see each other's
    // preferences. TearDown leaves it on disk, which is why the remains of an earlier run are
    // removed here first.
    dir = fs::path(GAPSTRIDE_TEST_TMP) / "store" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    // Has to come before StartGame, since the store made there takes this folder as its
    // InternalPath.
    Gs::Application::SetDataDirOverride(dir.string());
    StartGame();
  }
  void TearDown() override {
    // The engine goes first and the preferences close next, both while the test's folder is still
    // the data folder. Lifting the override earlier would let the shutdown run against the default
    // folder.
    engine.reset();
    Gs::PlayerPrefs::Close();
    Gs::Application::SetDataDirOverride("");
  }
  // A fresh engine and store, as after a restart of the program.
  void StartGame() {
    // Destroys the old engine before the new one is built. Assigning make_unique alone would
    // construct the second engine while the first still existed.
    engine.reset();
    // Closing makes the next reads start from the file, so a value seen after StartGame was really
    // saved and not just held in memory.
    Gs::PlayerPrefs::Close();
    engine = std::make_unique<Gs::Engine>();
    // The store sits on a game object of the engine, so the pointer is fetched again for each
    // engine. A copy taken before StartGame must not be used after it.
    data = UserFileData::GetInstance();
  }

  fs::path dir;
  std::unique_ptr<Gs::Engine> engine;
  // Borrowed, not owned: the fixture never deletes it, and StartGame replaces it.
  UserFileData* data = nullptr;
};

TEST_F(StoreTest, InitFillsTheDataFolderAndTheSingletonLivesOnItsOwnObject) {
  EXPECT_EQ(data->InternalPath, dir.string());
  EXPECT_EQ(UserFileData::UserFileDataRoot(), "VoUserFileData");
  EXPECT_EQ(data->gameObject()->name, "UserFileData");
  EXPECT_EQ(UserFileData::GetInstance(), data);
  EXPECT_FALSE(UserFileData::defSqlite);
  // The preference back end keeps no folder of its own.
  EXPECT_EQ(KvStoreWrapper::GetKvStoreRootDir(), "");
  EXPECT_FALSE(fs::exists(dir / "VoUserFileData"));
  EXPECT_EQ(KvStoreWrapper::getAndroidJavaClass(), nullptr);
  // Checked at compile time: the class has no virtual functions and no non-static data members.
  static_assert(std::is_empty_v<VoGameFrameworkHelper::KvStoreWrapperToIOS>);
}

// A bool is written as the int 0 or 1, and any nonzero int reads as true, so both 5 and -3 give
// true. Without a second argument the default is false.
TEST_F(StoreTest, BoolsAreIntEntries) {
  EXPECT_TRUE(data->GetBoolForKey("MusicState", true));
  EXPECT_FALSE(data->GetBoolForKey("MusicState"));
  data->SetBoolForKey("MusicState", false);
  EXPECT_FALSE(data->GetBoolForKey("MusicState", true));
  // The default of -1 tells a stored 0 from a missing entry.
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("MusicState", -1), 0);
  data->SetBoolForKey("MusicState", true);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("MusicState", -1), 1);
  data->SetIntForKey("Five", 5);
  EXPECT_TRUE(data->GetBoolForKey("Five", false));
  data->SetIntForKey("Negative", -3);
  EXPECT_TRUE(data->GetBoolForKey("Negative", false));
}

// Longs are kept as decimal strings. 5000000000 does not fit in 32 bits, and the two limits are
// the longest texts that must survive.
TEST_F(StoreTest, LongsKeepAll64BitsInTheirDecimalText) {
  const int64_t values[] = {
      0, 42, -1, 5000000000LL, -5000000000LL, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
  for (int64_t v : values) {
    data->SetLongForKey("L", v);
    // The default 7 is not among the values, so falling back to it would show as a mismatch.
    EXPECT_EQ(data->GetLongForKey("L", 7), v);
    EXPECT_EQ(Gs::PlayerPrefs::GetString("L"), std::to_string(v));
  }
  EXPECT_EQ(data->GetLongForKey("Missing", 42), 42);
  EXPECT_EQ(data->GetLongForKey("Missing", std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min());
}

TEST_F(StoreTest, DoublesRoundTripAndIgnoreTheLocale) {
  const double values[] = {0.0,
                           -0.0,
                           0.1,
                           1.0 / 3.0,
                           -2.5e-300,
                           1e300,
                           4.9406564584124654e-324,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity()};
  // A locale with a decimal comma must not change the stored text.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because later setlocale calls may overwrite the string that the returned pointer refers
  // to.
  std::string saved = previous ? previous : "C";
  // The German locale is tried only when the French one is not installed. If both calls fail, the
  // locale stays as it was and the loop still runs.
  bool haveComma = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (double v : values) {
    data->SetDoubleForKey("D", v);
    double got = data->GetDoubleForKey("D", 9.0);
    // Compares bits, because -0.0 == 0.0 is true and a lost sign would go unnoticed with
    // EXPECT_EQ.
    EXPECT_EQ(std::memcmp(&got, &v, sizeof got), 0) << v << " came back as " << got;
  }
  data->SetDoubleForKey("D", 0.1);
  EXPECT_EQ(Gs::PlayerPrefs::GetString("D"), "0.1");
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!haveComma) std::printf("(no locale with a decimal comma installed; checked the C locale only)\n");
  data->SetDoubleForKey("N", std::numeric_limits<double>::quiet_NaN());
  // NaN is unequal even to itself, so it is tested with isnan and kept out of the table above.
  EXPECT_TRUE(std::isnan(data->GetDoubleForKey("N")));
  EXPECT_EQ(data->GetDoubleForKey("Missing", 2.75), 2.75);
}

TEST_F(StoreTest, TextThatIsNotANumberRaisesAFormatFailure) {
  struct Case {
    const char* text;
    bool isLong;  // reads as a long
    bool isDouble;
  };
  // Spaces around the number and one leading sign are accepted; a second sign, trailing letters,
  // hex and a decimal comma are not. 9223372036854775808 is one above the largest int64_t, so it
  // fails as a long but reads as a double.
  const Case cases[] = {
      {"abc", false, false},  {"", false, false},    {"12x", false, false},
      {"1.5", false, true},   {" +12 ", true, true}, {"-0", true, true},
      {"+-1", false, false},  {"1e3", false, true},  {"9223372036854775808", false, true},
      {"0x10", false, false}, {"1,5", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    data->SetStringForKey("T", c.text);
    if (c.isLong) {
      EXPECT_NO_THROW(data->GetLongForKey("T"));
    } else {
      EXPECT_THROW(data->GetLongForKey("T"), FormatException);
    }
    if (c.isDouble) {
      EXPECT_NO_THROW(data->GetDoubleForKey("T"));
    } else {
      EXPECT_THROW(data->GetDoubleForKey("T"), FormatException);
    }
  }
  data->SetStringForKey("T", " +12 ");
  EXPECT_EQ(data->GetLongForKey("T"), 12);
  // A double that is too large becomes infinity and does not throw, unlike a long that is out of
  // range.
  data->SetStringForKey("T", "1e400");
  EXPECT_EQ(data->GetDoubleForKey("T"), std::numeric_limits<double>::infinity());
}

// Setting a key replaces both its value and its type. After the float 0.25 is stored over the int
// 3, the int getter no longer finds 3 and returns its default.
TEST_F(StoreTest, AKeyHoldsOneValueAndOtherTypesReadAsTheDefault) {
  data->SetIntForKey("K", 3);
  EXPECT_EQ(data->GetStringForKey("K", "d"), "d");
  EXPECT_EQ(data->GetFloatForKey("K", 1.5f), 1.5f);
  EXPECT_EQ(data->GetLongForKey("K", 9), 9);  // the int entry is not text, so the default's text comes back
  data->SetFloatForKey("K", 0.25f);
  EXPECT_EQ(data->GetIntForKey("K", -1), -1);
  EXPECT_EQ(data->GetFloatForKey("K"), 0.25f);
  data->SetStringForKey("K", "x");
  EXPECT_EQ(data->GetIntForKey("K", -1), -1);
  EXPECT_EQ(data->GetStringForKey("K"), "x");
}

TEST_F(StoreTest, RemovedKeysReadAsEachGettersDefault) {
  data->SetIntForKey("R", 11);
  data->RemoveValueForKey("R", "int");
  // Asked with both defaults: a leftover 11 would read as true and fail here, and a fixed false
  // would fail on the next line.
  EXPECT_FALSE(data->GetBoolForKey("R", false));
  EXPECT_TRUE(data->GetBoolForKey("R", true));
  EXPECT_EQ(data->GetIntForKey("R", 4), 4);
  EXPECT_EQ(data->GetLongForKey("R", -4), -4);
  EXPECT_EQ(data->GetFloatForKey("R", 0.5f), 0.5f);
  EXPECT_EQ(data->GetDoubleForKey("R", 0.75), 0.75);
  EXPECT_EQ(data->GetStringForKey("R", "s"), "s");
  EXPECT_EQ(data->GetIntForKeyExtra("R", 8), 8);
  // The type given does not matter.
  data->SetStringForKey("S", "text");
  data->RemoveValueForKey("S", "int");
  EXPECT_EQ(KvStoreWrapper::ContainsKey("S"), 0);
}

TEST_F(StoreTest, WrapperRemovalsAndContainsKey) {
  for (const char* k : {"a", "b", "c", "d"}) KvStoreWrapper::SetInt(k, 1);
  EXPECT_EQ(KvStoreWrapper::ContainsKey("a"), 1);
  KvStoreWrapper::RemoveValuesForKeys({"a", "b"});
  EXPECT_EQ(KvStoreWrapper::ContainsKey("a"), 0);
  EXPECT_EQ(KvStoreWrapper::ContainsKey("b"), 0);
  // More keys than types: every key goes, the types are not read.
  KvStoreWrapper::RemoveValuesWithTypes({"c", "d"}, {"int"});
  EXPECT_EQ(KvStoreWrapper::ContainsKey("c"), 0);
  EXPECT_EQ(KvStoreWrapper::ContainsKey("d"), 0);
  KvStoreWrapper::SetStringExtra("e", "v");
  KvStoreWrapper::RemoveValueForKeyExtra("e", "string");
  EXPECT_EQ(KvStoreWrapper::ContainsKey("e"), 0);
}

// The Extra calls share one set of entries with the plain ones, so ClearAllExtra wipes the main
// values too.
TEST_F(StoreTest, ExtraEntriesAreTheMainEntries) {
  data->SetIntForKeyExtra("Shared", 3);
  EXPECT_EQ(data->GetIntForKey("Shared"), 3);
  data->SetStringForKey("SharedText", "main");
  EXPECT_EQ(data->GetStringForKeyExtra("SharedText"), "main");
  KvStoreWrapper::ClearAllExtra();
  EXPECT_EQ(data->GetIntForKey("Shared", -1), -1);
}

// The result is an empty optional even though the store holds an entry, so callers cannot use it
// to tell whether the store is empty.
TEST_F(StoreTest, GetAllKeysGivesNoArray) {
  data->SetIntForKey("Any", 1);
  EXPECT_FALSE(data->GetAllKeys().has_value());
}

TEST_F(StoreTest, ClearAllForgetsEverythingIncludingTheMigrationFlag) {
  data->SetIntForKey("CherryCount", 120);
  data->SetBoolForKey("HaveReadOldData", true);
  data->SetStringForKey("PlayerResGroup", "g");
  data->ClearAll();
  EXPECT_EQ(data->GetIntForKey("CherryCount", 0), 0);
  EXPECT_FALSE(data->GetBoolForKey("HaveReadOldData", false));
  EXPECT_EQ(data->GetStringForKey("PlayerResGroup", "none"), "none");
  // The restart proves that the clearing reached the file; otherwise the old 120 would come back.
  StartGame();
  EXPECT_EQ(data->GetIntForKey("CherryCount", 0), 0);
}

TEST_F(StoreTest, ValuesSurviveARestart) {
  data->SetIntForKey("CherryCount", 57);
  // Bit 40 lies beyond 32 bits, so a truncated value would come back as 0.
  data->SetLongForKey("Big", 1LL << 40);
  data->SetStringForKey("Name", "樱桃");
  data->SetFloatForKey("F", 0.5f);
  StartGame();
  EXPECT_EQ(data->GetIntForKey("CherryCount"), 57);
  EXPECT_EQ(data->GetLongForKey("Big"), 1LL << 40);
  EXPECT_EQ(data->GetStringForKey("Name"), "樱桃");
  EXPECT_EQ(data->GetFloatForKey("F"), 0.5f);
  EXPECT_TRUE(fs::exists(dir / Gs::PlayerPrefs::kFileName));
}

// FileMove and CheckFileIsRename, over the four combinations of which files exist.
TEST_F(StoreTest, FileHelpersMoveOnlyWhatTheyShould) {
  struct Case {
    bool sourceExists;
    bool targetExists;
    // What the target holds afterwards ("" for no file), and whether the source is still there.
    const char* moveTarget;
    bool moveKeepsSource;
    const char* renameTarget;
    bool renameKeepsSource;
  };
  // With a source present, FileMove overwrites an existing target, while CheckFileIsRename leaves
  // both files as they are. Without a source, neither touches the target. The keeps-source columns
  // are false there because no source ever existed.
  const Case cases[] = {
      {true, false, "src", false, "src", false},
      {true, true, "src", false, "old", true},
      {false, true, "old", false, "old", false},
      {false, false, "", false, "", false},
  };
  auto write = [](const fs::path& p, const char* text) { std::ofstream(p) << text; };
  // Gives "" for a missing file, matching the table. This is unambiguous because the files written
  // here are never empty.
  auto read = [](const fs::path& p) -> std::string {
    if (!fs::exists(p)) return "";
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(n));
    // Each case gets folders of its own, so files left by one cannot change which files exist in
    // the next.
    fs::path a = dir / ("move" + std::to_string(n)) / "a";
    fs::path b = dir / ("move" + std::to_string(n)) / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    if (c.sourceExists) write(a / "kv.dat", "src");
    if (c.targetExists) write(b / "kv2.dat", "old");
    KvStoreWrapper::FileMove(a.string(), b.string(), "kv.dat", "kv2.dat");
    EXPECT_EQ(read(b / "kv2.dat"), c.moveTarget);
    EXPECT_EQ(fs::exists(a / "kv.dat"), c.moveKeepsSource);

    fs::path r = dir / ("rename" + std::to_string(n));
    fs::create_directories(r);
    if (c.sourceExists) write(r / "kv.dat", "src");
    if (c.targetExists) write(r / "kv2.dat", "old");
    KvStoreWrapper::CheckFileIsRename(r.string(), "kv.dat", "kv2.dat");
    EXPECT_EQ(read(r / "kv2.dat"), c.renameTarget);
    EXPECT_EQ(fs::exists(r / "kv.dat"), c.renameKeepsSource);
    ++n;
  }
}

}  // namespace
