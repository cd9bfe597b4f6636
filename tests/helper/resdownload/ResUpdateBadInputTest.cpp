// Bad input from the content server, after version 1 is in use: each case is
// refused with one clear log line and the files in use, the kept
// sub-configuration tables and the state records stay as they were.
#include <gtest/gtest.h>

#include <functional>

#include "helper/resdownload/ResDownloadManager.h"
#include "helper/resdownload/ResUpdateRun.h"
#include "tests/framework/LogCapture.h"
#include "tests/helper/resdownload/ResUpdateTestSupport.h"

namespace {

using namespace GapstrideTest;
using VoGameFrameworkHelper::ResUpdateRun;

// Each case first brings a data folder to version 1, then spoils version 2 on the content server
// and runs the updater again, expecting that run to fail. Cases() lists the edits and the log text
// each must cause; the test takes the files and records before the second run and compares them
// after it. ReplaceOnce makes the edits and throws when its text is not in the table, so a change
// to the fixture cannot turn a case into one that edits nothing.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("fixture text not found: " + from);
  return text.replace(at, from.size(), to);
}

// edit changes version 2's tables before they are published; afterPublish touches what is already
// being served, for faults where the file and its table must disagree. refusal is searched for as
// part of an error line, so it may be a fragment.
struct BadCase {
  const char* name;
  std::function<void(ContentServer&)> edit;
  const char* refusal;  // in the one error line
  std::function<void(ContentServer&)> afterPublish = {};
};

const char* kTotal = "/config/groups/GroupA/TotalConfig.csv";
const char* kSounds = "/config/sub/Sounds.csv";

// The relink after the edit matters: without it the listed MD5 no longer fits and the case would
// end as an MD5 mismatch, before its own rule is tested.
void EditSounds(ContentServer& s, const std::string& from, const std::string& to) {
  s.Tables(2)[kSounds] = ReplaceOnce(s.Tables(2)[kSounds], from, to);
  s.RelinkTotal(2);
}

// The cases go down the chain from group table to total table to sub-configuration to file. An
// edit below the group table relinks what lists it, except in the last case, where the missing
// relink is the fault itself.
std::vector<BadCase> Cases() {
  return {
      {"malformed group table",
       [](ContentServer& s) {
         auto& t = s.Tables(2)[ContentServer::kGroupPath];
         t = ReplaceOnce(t, "GroupValue,GroupA^10#GroupB^0,", "GroupValue,GroupA^10#GroupB^0,,,extra,cells");
       },
       "refused GroupConfig: not a well-formed table"},
      {"group table going back",
       [](ContentServer& s) {
         auto& t = s.Tables(2)[ContentServer::kGroupPath];
         // The new version has to be lower than the 1 in use; an equal one is no step back, and
         // the updater accepts it on a plain restart.
         t = ReplaceOnce(t, "RemoteVersion,2,", "RemoteVersion,0,");
       },
       "refused GroupConfig: version 0 goes back from 1"},
      {"total table going back",
       [](ContentServer& s) {
         auto& t = s.Tables(2)[kTotal];
         t = ReplaceOnce(t, "Version,,2,", "Version,,0,");
         s.Relink(2);
       },
       "refused TotalConfig: version 0 goes back from 1"},
      {"sub-configuration name with ..",
       [](ContentServer& s) {
         auto& t = s.Tables(2)[kTotal];
         t = ReplaceOnce(t, ",Skins,1,", ",../Skins,1,");
         s.Relink(2);
       },
       "is not a plain name"},
      {"file name with ..", [](ContentServer& s) { EditSounds(s, ",,click.wav,", ",,../../click.wav,"); },
       "refused Sounds: row 1: SaveFileName \"../../click.wav\" is not a plain file name"},
      {"absolute file name", [](ContentServer& s) { EditSounds(s, ",,click.wav,", ",,/tmp/click.wav,"); },
       "SaveFileName \"/tmp/click.wav\" is not a plain file name"},
      {"extraction folder outside", [](ContentServer& s) { EditSounds(s, ",1,pack,0", ",1,../../pack,0"); },
       "UnzipPath \"../../pack\" leaves its folder"},
      {"sub-configuration table not at the listed version",
       [](ContentServer& s) { EditSounds(s, "Version,,2,", "Version,,7,"); }, "version 7 is not the listed 2"},
      {"resource MD5 mismatch", [](ContentServer&) {}, "DownloadFileMac CheckMd5 false",
       [](ContentServer& s) {
         // The file changes on the server, the table does not.
         for (const ResFileSpec& f : s.Files(2)) {
           if (f.file == "click.wav") WriteFile(s.Root() + "/v2" + ContentServer::ServedPath(f), "tampered");
         }
       }},
      {"sub-configuration MD5 mismatch",
       [](ContentServer& s) {
         // Sounds.csv grows by a row while the total table still lists the MD5 of the shorter
         // file.
         s.Tables(2)[kSounds] += "9,extra,1,Sounds,x.bin,,x.bin,1,00000000000000000000000000000000,0,,0\n";
       },
       "DownloadFileMac CheckMd5 false"},
  };
}

TEST(ResUpdateBadInputTest, EachIsRefusedInOneLineAndTheFilesInUseStay) {
  for (const BadCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::string dir = FreshDir("resupdate-bad");
    std::string data = dir + "/data";
    ContentServer server(dir);
    {
      // The inner scope ends this session before the snapshot is taken, so the bad update below
      // begins as after a restart.
      UpdaterSession session(data, server.Host(1));
      ResUpdateRun run(*session.manager);
      ASSERT_TRUE(session.Update(run));
      ASSERT_EQ(run.phase, ResUpdateRun::Phase::Done) << run.error;
    }
    auto inUse = Snapshot(data);
    for (auto it = inUse.begin(); it != inUse.end();) {
      // The store's own files change with every write; the records are compared below.
      bool kept = it->first.starts_with("Use_") || it->first.starts_with("LocalResConfig/");
      // erase returns the next entry, so the loop header must not advance the iterator as well.
      it = kept ? std::next(it) : inUse.erase(it);
    }
    c.edit(server);
    server.Republish();
    if (c.afterPublish) c.afterPublish(server);

    // Created after the good update, so the lines counted below come from the second session.
    LogCapture log;
    UpdaterSession session(data, server.Host(2));
    std::map<std::string, std::string> records;
    // The records are read once the new session has opened the store and before the run can change
    // them. A key looks like Sounds_click.
    for (const ResFileSpec& f : server.Files(1)) {
      records[f.config + "_" + f.name] = VoGameFrameworkHelper::UserFileData::Instance()->GetStringForKey(f.config + "_" + f.name);
    }
    ResUpdateRun run(*session.manager);
    // Update returns true for a failed run too; it tells only that the run ended within 30 real
    // seconds, and the phase check that follows tells how.
    ASSERT_TRUE(session.Update(run, 30));
    EXPECT_EQ(run.phase, ResUpdateRun::Phase::Failed);
    EXPECT_NE(run.error.find(c.refusal == std::string("DownloadFileMac CheckMd5 false") ? "CheckMd5" : "refused"),
              std::string::npos)
        << run.error;

    int refusals = 0;
    for (const std::string& line : log.Messages(Gs::LogType::Error)) {
      if (line.find(c.refusal) != std::string::npos) ++refusals;
    }
    // A download with a wrong MD5 is tried again automatically: one line per attempt.
    if (std::string(c.refusal).starts_with("DownloadFileMac")) {
      EXPECT_GE(refusals, 1);
    } else {
      EXPECT_EQ(refusals, 1);
    }

    // A refused download leaves a well-formed sub-configuration table taken
    // with it, and a sub-configuration new in version 2 may arrive whole;
    // nothing that was in use changes.
    const bool resourceRefused = c.name == std::string("resource MD5 mismatch");
    auto now = Snapshot(data);
    for (const auto& [path, bytes] : inUse) {
      if (resourceRefused && path.starts_with("LocalResConfig/")) continue;
      EXPECT_EQ(now[path], bytes) << path;
    }
    // The loop above finds changed or lost files; this one finds files that were added.
    for (const auto& [path, bytes] : now) {
      bool kept = path.starts_with("Use_") || path.starts_with("LocalResConfig/");
      bool newSub = path.starts_with("Use_Skins/") || path == "LocalResConfig/Skins.csv";
      if (kept && !newSub) {
        EXPECT_TRUE(inUse.count(path)) << path;
      }
    }
    for (const auto& [key, value] : records) {
      std::string record = VoGameFrameworkHelper::UserFileData::Instance()->GetStringForKey(key);
      // The failed download is recorded as under way; its file in use stays.
      if (resourceRefused && key == "Sounds_click") {
        // The number is the version being fetched, so click.wav, going from 1 to 2, reads
        // downloading_2 instead of use_1.
        EXPECT_EQ(record, "downloading_2");
      } else {
        EXPECT_EQ(record, value) << key;
      }
    }
    // These are the places the bad paths would reach: from data/Use_Sounds, ../../click.wav climbs
    // two folders to click.wav beside data, and ../../pack does the same.
    EXPECT_FALSE(Exists(dir + "/click.wav"));
    EXPECT_FALSE(Exists("/tmp/click.wav"));
    EXPECT_FALSE(Exists(dir + "/pack"));
  }
}

}  // namespace
