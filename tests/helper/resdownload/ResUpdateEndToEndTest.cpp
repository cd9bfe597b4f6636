// The resource updater end to end against nginx: an empty data folder
// updated to version 1, a restart, then version 2; after each, the tables
// kept, the folders, the files' bytes, the state records and AssetUrlDic.
#include <gtest/gtest.h>

#include <algorithm>

#include "helper/resdownload/ResDownloadManager.h"
#include "helper/resdownload/ResUpdateRun.h"
#include "tests/framework/LogCapture.h"
#include "tests/helper/resdownload/ResUpdateTestSupport.h"

namespace {

using namespace GapstrideTest;
using VoGameFrameworkHelper::AssetState;
using VoGameFrameworkHelper::ResDownloadManager;
using VoGameFrameworkHelper::ResUpdateRun;

// Takes one data folder through three updater sessions against a local content server: a first
// download, a restart with nothing new, and an update to version 2. After each run ExpectVersion
// compares the disk, the store and the manager with what the server's fixture promises for that
// version. The server's access log then shows what was requested, which the state on disk alone
// cannot tell.
class ResUpdateEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshDir("resupdate-e2e");
    data = dir + "/data";
    server = std::make_unique<ContentServer>(dir);
  }

  // Everything version v promises is on disk, in the store and in the manager.
  void ExpectVersion(int v, ResDownloadManager& m) {
    SCOPED_TRACE("version " + std::to_string(v));
    EXPECT_EQ(ReadFile(data + "/GroupConfigBackups/GroupConfig.csv"),
              server->Tables(v)[ContentServer::kGroupPath]);
    EXPECT_EQ(ReadFile(data + "/GroupConfigBackups/TotalConfig.csv"),
              server->Tables(v)["/config/groups/GroupA/TotalConfig.csv"]);
    for (const auto& [config, version] : server->Configs(v)) {
      SCOPED_TRACE(config);
      // Stops before the next line follows a table pointer that is not there. A failed ASSERT
      // leaves ExpectVersion but not the test that called it.
      ASSERT_TRUE(m.ResCsvTable.count(config));
      EXPECT_EQ(std::string((*m.ResCsvTable[config])["Version"]->GetValue("Version")), std::to_string(version));
      EXPECT_TRUE(Exists(data + "/LocalResConfig/" + config + ".csv"));
      auto states = m.GetAssetState(config);
      ASSERT_TRUE(states.has_value());
      for (const ResFileSpec& f : server->Files(v)) {
        if (f.config != config) continue;
        const std::string use = data + "/Use_" + config + "/" + f.file;
        EXPECT_EQ(ReadFile(use), f.bytes) << f.file;
        // A file that is in use must have left the Update_ folder; a copy still there would mean
        // the switch was not completed.
        EXPECT_FALSE(Exists(data + "/Update_" + config + "/" + f.file)) << f.file;
        EXPECT_EQ(m.AssetUrlDic[f.file], use);
        // The record holds the file's own version, not the content version v: music.ogg is
        // unchanged in version 2, so its record stays use_1.
        EXPECT_EQ(UserFileData().GetStringForKey(config + "_" + f.name), "use_" + std::to_string(f.version));
        EXPECT_EQ((*states)[f.name], AssetState::CanUse) << f.name;
        // An archive is checked both as the file itself and unpacked under its unzipPath; files
        // without entries skip this loop.
        for (const auto& [entry, content] : f.entries) {
          EXPECT_EQ(ReadFile(data + "/Use_" + config + "/" + f.unzipPath + "/" + entry), content) << entry;
        }
      }
    }
    EXPECT_TRUE(ResDownloadManager::CanDownloadAsset);
    EXPECT_EQ(UserFileData().GetStringForKey("PlayerResGroup"), "GroupA");  // GroupB weighs 0
  }

  static VoGameFrameworkHelper::UserFileData& UserFileData() { return *VoGameFrameworkHelper::UserFileData::Instance(); }

  // Takes the text between the first and second space of a log line, so "GET /v2/a.csv 200" gives
  // /v2/a.csv. Repeated requests stay in the list, which lets the caller count them.
  std::vector<std::string> Requested(const std::string& prefix) {
    std::vector<std::string> uris;
    for (const std::string& line : server->Nginx().AccessLog()) {
      std::string uri = line.substr(line.find(' ') + 1);
      uri = uri.substr(0, uri.find(' '));
      if (uri.starts_with(prefix)) uris.push_back(uri);
    }
    return uris;
  }

  std::string dir, data;
  std::unique_ptr<ContentServer> server;
  LogCapture log;
};

// Each session has its own scope, because the engine and store must be gone before the next one
// opens the same folder.
TEST_F(ResUpdateEndToEndTest, EmptyFolderToVersionOneThenRestartThenVersionTwo) {
  {
    UpdaterSession session(data, server->Host(1));
    ResUpdateRun run(*session.manager);
    ASSERT_TRUE(session.Update(run));
    ASSERT_EQ(run.phase, ResUpdateRun::Phase::Done) << run.error;
    EXPECT_EQ(run.fetched.size(), 4u);
    ExpectVersion(1, *session.manager);
  }
  {
    // A restart keeps everything: the held tables are read back, the records stay.
    UpdaterSession session(data, server->Host(1));
    ResUpdateRun run(*session.manager);
    ASSERT_TRUE(session.Update(run));
    ASSERT_EQ(run.phase, ResUpdateRun::Phase::Done) << run.error;
    EXPECT_TRUE(run.fetched.empty());
    ExpectVersion(1, *session.manager);
  }
  // With no version 2 request so far, the counts at the end belong to the last session alone.
  auto before = Requested("/v2/");
  EXPECT_TRUE(before.empty());
  {
    UpdaterSession session(data, server->Host(2));
    ResUpdateRun run(*session.manager);
    ASSERT_TRUE(session.Update(run));
    ASSERT_EQ(run.phase, ResUpdateRun::Phase::Done) << run.error;
    // Sorted so that the comparison does not depend on the order in which downloads finish.
    std::sort(run.fetched.begin(), run.fetched.end());
    // The list names resources and not tables, although Sounds.csv is fetched too. hero.png shows
    // v1 because Skins is new here and the file is at its own first version.
    EXPECT_EQ(run.fetched, (std::vector<std::string>{"Skins/hero.png v1", "Sounds/click.wav v2", "Sounds/pack.zip v2"}));
    ExpectVersion(2, *session.manager);
  }
  // Only what changed was fetched: Maps (same version) and music.ogg (same version) were not.
  auto v2 = Requested("/v2/");
  EXPECT_EQ(std::count(v2.begin(), v2.end(), "/v2/config/sub/Maps.csv"), 0);
  EXPECT_EQ(std::count(v2.begin(), v2.end(), "/v2/res/Sounds/music_v1.ogg"), 0);
  // Exactly one request: the changed table is fetched, and not a second time.
  EXPECT_EQ(std::count(v2.begin(), v2.end(), "/v2/config/sub/Sounds.csv"), 1);
}

}  // namespace
