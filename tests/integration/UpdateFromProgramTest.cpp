// `gapstride --update-from URL --data-dir DIR` against nginx: it fetches
// version 1 into an empty folder and says what is in use; a second run has
// nothing to fetch; a server that is not there fails in one line, non-zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/helper/resdownload/ContentServer.h"
#include "ProgramRun.h"

namespace {

using namespace GapstrideTest;

// What one run left behind. The status stays -1 until a run fills it in, so an unfilled value is
// not mistaken for success.
struct Ran {
  int status = -1;
  std::string out, err;
};

// Keeps the two output streams apart by redirecting stderr to a file in dir and reading it back
// after the run. The redirect truncates that file, so err carries nothing over from an earlier
// run. args enters the command line as it is, so callers quote paths themselves, and dir must
// already exist.
Ran RunProgram(const std::string& args, const std::string& dir) {
  const std::string errFile = dir + "/stderr.txt";
  const std::string cmd = std::string(GAPSTRIDE_BUILD_DIR "/gapstride ") + args + " 2>'" + errFile + "'";
  GsTest::ProgramRun run = GsTest::RunCommand(cmd);
  Ran r{run.status, run.out, ReadFile(errFile)};
  return r;
}

TEST(UpdateFromProgramTest, FetchesThenHasNothingToFetchThenFailsOfflineInOneLine) {
  std::string dir = FreshDir("update-from");
  ContentServer server(dir);
  std::string data = dir + "/data";
  Ran first = RunProgram("--update-from " + server.Host(1) + " --data-dir '" + data + "'", dir);
  EXPECT_EQ(first.status, 0) << first.err;
  for (const char* line : {"fetched: Sounds/click.wav v1\n", "fetched: Sounds/pack.zip v1\n", "fetched: Maps/level.bin v1\n",
                           "in use: Sounds v1: click.wav music.ogg pack.zip\n", "in use: Maps v1: level.bin\n"}) {
    EXPECT_NE(first.out.find(line), std::string::npos) << line << "in:\n" << first.out;
  }
  for (const ResFileSpec& f : server.Files(1)) EXPECT_EQ(ReadFile(data + "/Use_" + f.config + "/" + f.file), f.bytes);

  // A trailing slash on the address must not matter. The data folder is the one the first run
  // filled, which is why nothing is left to fetch.
  Ran second = RunProgram("--update-from " + server.Host(1) + "/ --data-dir '" + data + "'", dir);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("fetched: nothing, everything is current\n"), std::string::npos) << second.out;

  std::string host = server.Host(1);
  server.Nginx().Stop();
  Ran offline = RunProgram("--update-from " + host + " --data-dir '" + data + "'", dir);
  EXPECT_EQ(offline.status, 1);
  EXPECT_EQ(offline.out, "");
  EXPECT_TRUE(offline.err.starts_with("gapstride: update from " + host + " failed: GroupConfig: ")) << offline.err;
  EXPECT_EQ(std::count(offline.err.begin(), offline.err.end(), '\n'), 1) << offline.err;
  // A failed update must leave the version 1 files in use, byte for byte.
  for (const ResFileSpec& f : server.Files(1)) EXPECT_EQ(ReadFile(data + "/Use_" + f.config + "/" + f.file), f.bytes);

  // This scheme ends with status 2, distinct from the 1 of a failed update.
  EXPECT_EQ(RunProgram("--update-from ftp://example --data-dir '" + data + "'", dir).status, 2);
}

}  // namespace
