// The resource download manager without a server: the group draw, the
// stored group, the table checks, the resource states and immediate
// completions, and a promotion a kill interrupted, finished at start.
#include "helper/resdownload/ResDownloadManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "helper/resdownload/ResTableCheck.h"
#include "helper/store/UserFileData.h"
#include "tests/framework/LogCapture.h"
#include "tests/support/NetTestSupport.h"

namespace {

using namespace GapstrideTest;
using VoGameFrameworkHelper::AssetState;
using VoGameFrameworkHelper::ResDownloadManager;
using VoGameFrameworkHelper::UserFileData;
namespace Check = VoGameFrameworkHelper::ResTableCheck;

// A sub-configuration at version 3 with four resources, a to d, also at version 3. The records
// written by the tests are measured against that 3: "use_3" is current, "use_2" is old.
const char* kSub =
    "Key,Name,Version,FileRoot,DownUrl,SaveRootPath,SaveFileName,Size,Md5,IsUnzip,UnzipPath,IsDeleAfterUnzip\n"
    "Version,,3,,http://127.0.0.1:9/FileRoot/,,,,,,,\n"
    "1,a,3,r,a.bin,,a.bin,1,0cc175b9c0f1b6a831c399e269772661,0,,0\n"
    "2,b,3,r,b.bin,,b.bin,1,92eb5ffee6ae2fec3ad71c777531578f,0,,0\n"
    "3,c,3,r,c.bin,,c.bin,1,4a8a08f09d37b73795649038408b5f33,0,,0\n"
    "4,d,3,r,d.bin,,d.bin,1,8277e0910d750195b448797616e091ad,0,,0\n";

// Runs the manager on a fresh data folder without contacting a server. Tests place files in the
// use and update folders, write the matching records into the store, call the manager, and then
// compare files and records, which have to change together.
class ResDownloadManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = FreshDir("resmanager");
    Gs::Application::SetDataDirOverride(data);
    engine = std::make_unique<Gs::Engine>();
    manager = ResDownloadManager::Instance();
  }
  void TearDown() override {
    // The engine is destroyed while the test's folder is still the data folder.
    engine.reset();
    Gs::Application::SetDataDirOverride("");
  }

  // Holds one sub-configuration "Sub" (listed in a total table) and marks the tables current.
  void HoldSub() {
    // Puts the tables straight into the manager, in place of downloading them. TotalConfig lists
    // Sub at version 3, the version kSub itself declares.
    manager->ResCsvTable["Sub"] = VoGameFramework::CSV::CSVTable::CreateTable("Sub", kSub);
    manager->ResCsvTable["TotalConfig"] = VoGameFramework::CSV::CSVTable::CreateTable(
        "TotalConfig", "Key,Name,Version\nVersion,,1\n1,Sub,3\n");
    manager->CreateTwinDir("Sub");
    // GetAssetState returns nothing while this static flag is false, so tests that ask for states
    // need HoldSub first.
    ResDownloadManager::CanDownloadAsset = true;
  }
  std::string Use(const std::string& f) { return data + "/Use_Sub/" + f; }
  // Finished downloads wait here until they are promoted into the use folder.
  std::string Update(const std::string& f) { return data + "/Update_Sub/" + f; }
  UserFileData& Store() { return *UserFileData::Instance(); }

  LogCapture log;
  std::unique_ptr<Gs::Engine> engine;
  ResDownloadManager* manager = nullptr;
  std::string data;
};

// Groups are separated by # and carry their weight after ^. If all weights are zero, the first
// group is taken; an unreadable weight as in "A^x" is not drawn while B weighs 3; a lone name
// without a weight is taken as it stands.
TEST_F(ResDownloadManagerTest, TheGroupDrawFollowsTheWeights) {
  struct Case {
    const char* groups;
    const char* drawn;
  } cases[] = {{"A^0#B^10#C^0", "B"}, {"A^0#B^0", "A"}, {"A^x#B^3", "B"}, {"Solo", "Solo"}};
  for (const Case& c : cases) {
    // The draw is random, so it is repeated to make a wrong choice unlikely to pass by luck.
    for (int i = 0; i < 5; ++i) {
      manager->SetPlayerResGroup(c.groups);
      ASSERT_EQ(Store().GetStringForKey("PlayerResGroup"), c.drawn) << c.groups;
    }
  }
  // Both groups are drawn about as often as they weigh.
  int a = 0;
  // A weighs 1 of 4, so about 25 of 100 draws should give it, with a standard deviation near 4.3.
  // The accepted range of 9 to 44 is wide enough that a chance failure is very rare.
  for (int i = 0; i < 100; ++i) {
    manager->SetPlayerResGroup("A^1#B^3");
    a += Store().GetStringForKey("PlayerResGroup") == "A";
  }
  EXPECT_GT(a, 8);
  EXPECT_LT(a, 45);
}

// A plain name is a single path component, while a relative path may have several, none of them
// empty or "..". Dots are refused only as a whole component, so "..a" passes. The ending .temp is
// refused because it marks unfinished downloads.
TEST_F(ResDownloadManagerTest, NamesFromTheServerMustStayInTheirFolders) {
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/abs", "x.temp"}) EXPECT_FALSE(Check::IsPlainName(bad)) << bad;
  for (const char* good : {"a.bin", "click.wav", "..a", "a..b"}) EXPECT_TRUE(Check::IsPlainName(good)) << good;
  for (const char* bad : {"", "/abs", "a/../b", "a//b", "a/", ".."}) EXPECT_FALSE(Check::IsRelativePath(bad)) << bad;
  for (const char* good : {"pack", "pack/sub"}) EXPECT_TRUE(Check::IsRelativePath(good)) << good;
  EXPECT_TRUE(Check::IsMd5("0cc175b9c0f1b6a831c399e269772661"));
  EXPECT_FALSE(Check::IsMd5("0CC175B9C0F1B6A831C399E269772661"));
  EXPECT_FALSE(Check::IsMd5("0cc175b9"));
  // An empty string means the table passed; otherwise the text says what is wrong.
  EXPECT_EQ(Check::CheckResConfig(*VoGameFramework::CSV::CSVTable::CreateTable("Sub", kSub), 3), "");
  EXPECT_EQ(Check::CheckResConfig(*VoGameFramework::CSV::CSVTable::CreateTable("Sub", kSub), 4), "version 3 is not the listed 4");
}

TEST_F(ResDownloadManagerTest, ResourceStatesFollowTheRecordsAndTheFiles) {
  HoldSub();
  WriteFile(Use("a.bin"), "a");
  // Records are keyed by configuration and resource name and hold a state word and a version, here
  // "use" and 3.
  Store().SetStringForKey("Sub_a", "use_3");      // current, in use
  Store().SetStringForKey("Sub_b", "use_3");      // current, but its file is gone
  WriteFile(Update("c.bin"), "c");
  WriteFile(Use("c.bin"), "old c");
  Store().SetStringForKey("Sub_c", "update_3");   // current, waiting in the update folder
  WriteFile(Use("d.bin"), "old d");
  Store().SetStringForKey("Sub_d", "use_2");      // an older version in use
  auto states = manager->GetAssetState("Sub");
  ASSERT_TRUE(states);
  EXPECT_EQ((*states)["a"], AssetState::CanUse);
  // The record alone is not enough: b is recorded as current, but without its file it counts as
  // absent.
  EXPECT_EQ((*states)["b"], AssetState::None);
  EXPECT_EQ((*states)["c"], AssetState::CanUseInUpdate);
  EXPECT_EQ((*states)["d"], AssetState::NeedUpdate);
  Store().SetStringForKey("Sub_d", "downloading_3");
  // A download in progress does not hide the older d.bin in use, so the state remains NeedUpdate.
  EXPECT_EQ((*manager->GetAssetState("Sub"))["d"], AssetState::NeedUpdate);
  Store().SetStringForKey("Sub_d", "weird_3");
  // A record with an unknown state word leaves the resource out of the result. Looking it up with
  // operator[] would insert an entry, hence count.
  EXPECT_EQ(manager->GetAssetState("Sub")->count("d"), 0u);
  ResDownloadManager::CanDownloadAsset = false;
  EXPECT_FALSE(manager->GetAssetState("Sub"));
}

TEST_F(ResDownloadManagerTest, CurrentFilesCompleteAtOnceAndBadRequestsAreAnswered) {
  HoldSub();
  WriteFile(Use("a.bin"), "a");
  Store().SetStringForKey("Sub_a", "use_3");
  int completed = 0;
  manager->DownloadAsset("Sub", "a", nullptr, nullptr, [&](const auto&) { ++completed; }, false);
  // The completion callback runs before DownloadAsset returns, and nothing is queued for a file
  // that is already current.
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(manager->assetQueue.empty());

  // Waiting in the update folder with a file in use: forced, it is promoted at once.
  WriteFile(Update("c.bin"), "new c");
  WriteFile(Use("c.bin"), "old c");
  Store().SetStringForKey("Sub_c", "update_3");
  // Completes at once although the new file stays in the update folder, because c.bin already has
  // a version in use.
  manager->DownloadAsset("Sub", "c", nullptr, nullptr, [&](const auto&) { ++completed; }, false);
  EXPECT_EQ(ReadFile(Use("c.bin")), "old c");  // not forced: stays waiting
  manager->DownloadAsset("Sub", "c", nullptr, nullptr, [&](const auto&) { ++completed; }, true);
  // One completion for a and two for c, unforced and forced.
  EXPECT_EQ(completed, 3);
  EXPECT_EQ(ReadFile(Use("c.bin")), "new c");
  // A promotion changes three things together: the file in use, its record and the path in
  // AssetUrlDic.
  EXPECT_EQ(Store().GetStringForKey("Sub_c"), "use_3");
  EXPECT_EQ(manager->AssetUrlDic["c.bin"], Use("c.bin"));

  // An older version is queued for download (nothing starts: no server is asked here).
  Store().SetStringForKey("Sub_d", "use_2");
  manager->DownloadAsset("Sub", "d", nullptr, nullptr, nullptr, false);
  EXPECT_EQ(manager->assetQueue.size(), 1u);

  std::string message, unitName;
  // An empty configuration, an empty resource, an unknown configuration and an unknown resource
  // all get the same answer.
  for (auto [config, res] : {std::pair{"", "a"}, {"Sub", ""}, {"Nope", "a"}, {"Sub", "nope"}}) {
    // Cleared so that the message from the previous pair cannot satisfy this check.
    message.clear();
    manager->DownloadAsset(config, res, [&](const auto& unit, const std::string& m) { unitName = unit->name; message = m; },
                           nullptr, nullptr, false);
    EXPECT_EQ(message, "please input correct name and config name");
    EXPECT_EQ(unitName, "input correct name and config name");
  }
}

// No tables are held here, so the restarted manager has to finish from the journal. It must accept
// that a.bin is already moved, complete b.bin with its folder, and only then count both as in use.
TEST_F(ResDownloadManagerTest, APromotionAKillInterruptedIsFinishedAtStart) {
  // A killed ReplaceUseAsset: a.bin already moved, b.bin and its folder not yet, no record written.
  WriteFile(Use("a.bin"), "new a");
  WriteFile(Use("b.bin"), "old b");
  WriteFile(Update("b.bin"), "new b");
  WriteFile(Update("pack/x.txt"), "new x");
  WriteFile(Use("pack/x.txt"), "old x");
  WriteFile(Use("pack/stale.txt"), "old");
  Store().SetStringForKey("Sub_a", "update_3");
  Store().SetStringForKey("Sub_b", "update_3");
  // Each journal line holds name, version, file and extracted folder, separated by tabs; the
  // folder is empty for a. The stream is a temporary, so the file is flushed and closed at the end
  // of the statement, before the manager reads it.
  std::ofstream(data + "/RemoteTempDir/Promote_Sub.journal") << "a\t3\ta.bin\t\nb\t3\tb.bin\tpack\n";
  std::ofstream(data + "/RemoteTempDir/Promote_Sub.journal.temp") << "half written";

  ResDownloadManager::DestroyInstance();
  // The step between destroying the manager and asking for it again lets a new one be created, and
  // that start picks up the journal.
  engine->Step();
  manager = ResDownloadManager::Instance();
  EXPECT_EQ(ReadFile(Use("a.bin")), "new a");
  EXPECT_EQ(ReadFile(Use("b.bin")), "new b");
  EXPECT_EQ(ReadFile(Use("pack/x.txt")), "new x");
  // The extracted folder is replaced as a whole and not merged, so files that the new version
  // lacks disappear.
  EXPECT_FALSE(Exists(Use("pack/stale.txt")));
  EXPECT_FALSE(Exists(Update("b.bin")));
  EXPECT_EQ(Store().GetStringForKey("Sub_a"), "use_3");
  EXPECT_EQ(Store().GetStringForKey("Sub_b"), "use_3");
  // The journal must go once the work is done, or the next start would find it again.
  EXPECT_FALSE(Exists(data + "/RemoteTempDir/Promote_Sub.journal"));
  EXPECT_FALSE(Exists(data + "/RemoteTempDir/Promote_Sub.journal.temp"));
}

// Only files that belong to a listed resource and are completely downloaded move. The rest of the
// update folder is left untouched, so a partial download is not lost.
TEST_F(ResDownloadManagerTest, ReplaceUseAssetPromotesEveryWaitingFile) {
  HoldSub();
  WriteFile(Use("a.bin"), "old a");
  WriteFile(Update("a.bin"), "new a");
  WriteFile(Update("b.bin.temp"), "half");
  WriteFile(Update("unknown.bin"), "?");
  Store().SetStringForKey("Sub_a", "update_3");
  manager->ReplaceUseAsset("Sub");
  EXPECT_EQ(ReadFile(Use("a.bin")), "new a");
  EXPECT_EQ(Store().GetStringForKey("Sub_a"), "use_3");
  EXPECT_TRUE(Exists(Update("b.bin.temp")));   // unfinished downloads stay
  EXPECT_TRUE(Exists(Update("unknown.bin")));  // no resource of that name
  // The result is keyed by file name, not by resource name.
  EXPECT_EQ(manager->GetLocalAssetUrl("Sub", true).count("a.bin"), 1u);
}

}  // namespace
