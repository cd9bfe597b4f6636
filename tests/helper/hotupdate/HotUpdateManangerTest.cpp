// The hot-update loader: the version decision from a version table, and
// loading a code module only when every marked one is in place, inside the
// data folder, with the SHA-256 the table gives.
#include "helper/hotupdate/HotUpdateMananger.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "tests/framework/LogCapture.h"
#include "tests/support/NetTestSupport.h"

namespace {

using namespace GapstrideTest;
using VoGameFrameworkHelper::HotUpdateHelper;
using VoGameFrameworkHelper::HotUpdateMananger;
namespace fs = std::filesystem;

// Puts the two header lines, column names and column types, in front of the rows. Each row must
// end with a newline and fill four columns, so "1,HotUpdateTest_1,,\n" has both hashes empty.
std::shared_ptr<VoGameFramework::CSV::CSVTable> Table(const std::string& rows) {
  return VoGameFramework::CSV::CSVTable::CreateTable("HotUpdate", "Key,Name,Md5,Sha256\nint,string,string,string\n" + rows);
}

// Places a real module in a fresh data folder and drives the manager by hand: CheckDllVersion
// marks what to load, the test fills in Path and IsDone as a finished download would, and
// LoadAssembly then checks and loads. Results are read from HotAssembly, the manager's DllVersion
// and the captured log.
class HotUpdateManangerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = FreshDir("hotupdate");
    Gs::Application::SetDataDirOverride(data);
    // The registry is static and outlives the fixture, so it is cleared both before and after each
    // test.
    HotUpdateHelper::HotAssembly.clear();
    modulePath = data + "/HotUpdate/HotUpdateTest_2.so";
    fs::create_directories(data + "/HotUpdate");
    fs::copy_file(GAPSTRIDE_HOT_TEST_MODULE, modulePath);
    // Computed from the copied file, so the expected hash follows the module whenever it is
    // rebuilt.
    sha = HotUpdateMananger::Sha256OfFile(modulePath);
  }
  void TearDown() override {
    HotUpdateHelper::HotAssembly.clear();
    Gs::Application::SetDataDirOverride("");
  }

  // Marks the built-in module for version 2 with `tableSha`, its file at `path`.
  void MarkAndPlace(const std::string& tableSha, const std::string& path) {
    manager->CheckDllVersion(*Table("1,HotUpdateTest_2,," + tableSha + "\n"));
    auto& info = manager->DllVersion["HotUpdateTest"];
    // Version 2 is above the built-in 1, so the entry must be marked 2, to be loaded. A failing
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(info.LoadType, 2);
    info.Path = path;
    info.IsDone = true;
  }

  // Members are built in this order and destroyed in reverse: the log captures from before the
  // engine starts until after it is gone, and the manager is requested only once the engine
  // exists.
  LogCapture log;
  Gs::Engine engine;
  HotUpdateMananger* manager = HotUpdateMananger::Instance();
  std::string data, modulePath, sha;
};

TEST_F(HotUpdateManangerTest, TheVersionTableMarksModulesToLoad) {
  struct Case {
    const char* rows;
    int loadType;
    const char* error;
  } cases[] = {
      {"1,HotUpdateTest_1,,\n", 2, nullptr},            // equal versions count
      {"1,HotUpdateTest_0,,\n", 1, nullptr},
      {"1,Other_5,,\n2,HotUpdateTest_3,,\n", 2, nullptr},
      {"1,HotUpdateTest,,\n2,HotUpdateTest_3,,\n", 1, "CheckDllVersion Split HotUpdateTest"},
      {"1,HotUpdateTest_x,,\n2,HotUpdateTest_3,,\n", 1, "CheckDllVersion IntTryParse HotUpdateTest_x"},
  };
  // A row whose name cannot be split or whose number cannot be parsed stops the decision: the
  // later HotUpdateTest_3 would give 2, yet the result stays 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    HotUpdateMananger::DestroyInstance();
    // Lets the engine run one step between destroying the manager and asking for a new one, so
    // that no case inherits the marks of the one before.
    engine.Step();
    manager = HotUpdateMananger::Instance();
    size_t errorsBefore = log.Errors().size();
    const auto& result = manager->CheckDllVersion(*Table(c.rows));
    const auto& info = result.at("HotUpdateTest");
    EXPECT_EQ(info.LoadType, c.loadType);
    EXPECT_EQ(info.IsDone, c.loadType == 1);
    if (c.error) {
      ASSERT_EQ(log.Errors().size(), errorsBefore + 1);
      EXPECT_EQ(log.Errors().back(), c.error);
    }
  }
  // Right after marking, the module's file is not in place: nothing loads.
  manager->LoadAssembly();
  EXPECT_TRUE(HotUpdateHelper::HotAssembly.empty());
}

TEST_F(HotUpdateManangerTest, AMatchingModuleInTheDataFolderIsLoadedAndRegistered) {
  MarkAndPlace(sha, modulePath);
  manager->LoadAssembly();
  // The log is tested for being empty first, since back() on an empty container is undefined.
  ASSERT_EQ(HotUpdateHelper::HotAssembly.count("HotUpdateTest"), 1u) << (log.Errors().empty() ? "" : log.Errors().back());
  auto module = HotUpdateHelper::HotAssembly["HotUpdateTest"];
  EXPECT_EQ(manager->DllVersion["HotUpdateTest"].HotUpdateAssembly, module);
  auto answer = reinterpret_cast<int (*)()>(module->Symbol("GapstrideHotModuleAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
}

TEST_F(HotUpdateManangerTest, ARefusedModuleIsNeverLoaded) {
  // A sound copy beside the data folder. The cases using it give the correct hash, so only the
  // location can cause the refusal.
  std::string outside = fs::path(data).parent_path().string() + "/HotUpdateTest_outside.so";
  fs::copy_file(modulePath, outside, fs::copy_options::overwrite_existing);
  struct Case {
    const char* name;
    std::string tableSha, path, refusal;
  } cases[] = {
      {"hash mismatch", std::string(64, '0'), modulePath, "does not match"},
      {"no hash in the table", "", modulePath, "gives no SHA-256"},
      {"outside the data folder", sha, outside, "outside the data folder"},
      {"climbing out of the data folder", sha, data + "/HotUpdate/../../HotUpdateTest_outside.so", "outside the data folder"},
      {"missing file", sha, data + "/HotUpdate/none.so", "is missing"},
  };
  // The climbing path begins with the data folder's own text but resolves to its parent, so
  // comparing prefixes without resolving ".." would let it through. Each refusal must add exactly
  // one error and leave the registry empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t errorsBefore = log.Errors().size();
    MarkAndPlace(c.tableSha, c.path);
    manager->LoadAssembly();
    EXPECT_TRUE(HotUpdateHelper::HotAssembly.empty());
    EXPECT_EQ(manager->DllVersion["HotUpdateTest"].HotUpdateAssembly, nullptr);
    ASSERT_EQ(log.Errors().size(), errorsBefore + 1);
    EXPECT_NE(log.Errors().back().find(c.refusal), std::string::npos) << log.Errors().back();
  }
  // This copy lies outside the fixture's folder, so it is removed by hand.
  fs::remove(outside);
}

TEST_F(HotUpdateManangerTest, NothingLoadsUntilEveryMarkedModuleIsInPlaceAndSound) {
  MarkAndPlace(sha, modulePath);
  // Indexing creates the entry, so a second module is waiting without appearing in any table.
  auto& other = manager->DllVersion["Other"];
  other.LoadType = 2;
  other.IsDone = false;
  manager->LoadAssembly();
  EXPECT_TRUE(HotUpdateHelper::HotAssembly.empty());
  // In place but with a wrong file: the sound one is not loaded either.
  other.IsDone = true;
  other.Path = modulePath;
  // Both entries name the same file, so the wrong hash is the only difference between refusal and
  // success.
  other.Sha256 = std::string(64, 'a');
  manager->LoadAssembly();
  EXPECT_TRUE(HotUpdateHelper::HotAssembly.empty());
  // Correcting the hash is enough for the next call to load, so a refused attempt does not block
  // later ones.
  other.Sha256 = sha;
  manager->LoadAssembly();
  EXPECT_EQ(HotUpdateHelper::HotAssembly.count("HotUpdateTest"), 1u);
}

}  // namespace
