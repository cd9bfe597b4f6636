// The gapstride program from the outside: the bot's headless runs, their
// repeatability, the stored best, the preferences dump and the edges of the
// command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "helper/store/UserFileData.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

using Result = GsTest::ProgramRun;

// Runs the program with a shell line of arguments; stdout and, when asked, stderr.
Result RunGame(const std::string& args, bool withStderr = false) {
  return GsTest::RunGapstride(args, withStderr ? GsTest::Stderr::Join : GsTest::Stderr::Drop);
}

// Deletes what an earlier test run left and returns the path without creating the folder. A best
// score surviving from a previous run would otherwise show up in the "best" values the tests
// compare.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "program" / name;
  fs::remove_all(dir);
  return dir;
}

// Splits each line at its first '=', so "Note=a=b" gives the key "Note" and the value "a=b". Lines
// without '=' are skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> ParseDump(const std::string& text) {
  std::map<std::string, std::string> entries;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) entries[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return entries;
}

TEST(ProgramTest, TwentyBotRunsAreRepeatableAndTheirBestIsStored) {
  const fs::path a = FreshDir("bot_a"), b = FreshDir("bot_b");
  // Each run gets its own empty folder. Sharing one would let the second run start from the first
  // run's stored best and print different "best" values.
  const Result first = RunGame("--headless --autoplay --runs 20 --seed 1 --data-dir " + a.string());
  const Result second = RunGame("--headless --autoplay --runs 20 --seed 1 --data-dir " + b.string());
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(first.out, second.out);

  // Both patterns are used with regex_match, which must cover the whole line, so extra text on a
  // line fails the test too.
  const std::regex line(R"(run (\d+) classic score (\d+) best (\d+) cherries (\d+))");
  const std::regex summaryLine(R"(summary runs (\d+) mean (\d+\.\d\d) best (\d+) perfect (\d+\.\d)% cherries (\d+\.\d\d) per run)");
  std::istringstream in(first.out);
  std::string text;
  int runs = 0, best = 0, bestSeen = 0;
  std::string summary;
  while (std::getline(in, text)) {
    std::smatch m;
    if (text.rfind("summary ", 0) == 0) {
      EXPECT_TRUE(summary.empty()) << "one summary line";
      summary = text;
      ASSERT_TRUE(std::regex_match(text, m, summaryLine)) << text;
      EXPECT_EQ(std::stoi(m[1]), 20);
      // `best` is the maximum over the run lines read so far, which is the session's best only
      // because the summary must come last.
      EXPECT_EQ(std::stoi(m[3]), best);
      EXPECT_LT(std::stod(m[4]), 90) << "a person's perfects";
      continue;
    }
    EXPECT_TRUE(summary.empty()) << "the summary comes last";
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    // Run numbers have to count up from 1 without a gap or a repeat.
    EXPECT_EQ(std::stoi(m[1]), ++runs);
    const int score = std::stoi(m[2]);
    best = std::max(best, score);
    bestSeen = std::stoi(m[3]);
    // The printed best already includes the run on its own line: scores 3, 5, 2 must show bests 3,
    // 5, 5.
    EXPECT_EQ(bestSeen, best) << text;
  }
  // The loop checks nothing when the output is empty, so the totals are checked here.
  EXPECT_EQ(runs, 20);
  EXPECT_GT(best, 0);
  EXPECT_FALSE(summary.empty());

  const Result dump = RunGame("--dump-prefs --data-dir " + a.string());
  ASSERT_EQ(dump.status, 0);
  const auto entries = ParseDump(dump.out);
  ASSERT_TRUE(entries.count("BestScoreCount")) << dump.out;
  EXPECT_EQ(std::stoi(entries.at("BestScoreCount")), bestSeen);
}

TEST(ProgramTest, TheDumpListsEntriesSortedWithValuesAsStored) {
  const fs::path dir = FreshDir("dump");
  {
    // The game's own store writes them, as the game would.
    Gs::Engine engine;
    Gs::Application::SetDataDirOverride(dir.string());
    auto* store = VoGameFrameworkHelper::UserFileData::Instance();
    store->SetBoolForKey("MusicState", false);
    store->SetBoolForKey("HeroPrefix_3", true);
    store->SetIntForKey("CherryCount", 42);
    store->SetFloatForKey("Volume", 0.5f);
    store->SetStringForKey("Note", "a=b");
    // Closed while the override still names this folder, and before the separate process below
    // reads the stored file.
    Gs::PlayerPrefs::Close();
    Gs::Application::SetDataDirOverride({});
  }
  const Result dump = RunGame("--dump-prefs --data-dir " + dir.string());
  ASSERT_EQ(dump.status, 0);
  // The entries were set in another order, so this shows the sorting. Booleans appear as 1 and 0.
  EXPECT_EQ(dump.out, "CherryCount=42\nHeroPrefix_3=1\nMusicState=0\nNote=a=b\nVolume=0.5\n");
}

TEST(ProgramTest, BadFlagsPrintTheUsageAndExitWithTwo) {
  for (const char* args : {"--bogus", "--frames", "--frames -3", "--seed x", "--lang de", "--bot-miss 2"}) {
    // Stderr is joined in so that the usage text is found whichever stream carries it.
    const Result r = RunGame(args, true);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("usage: gapstride"), std::string::npos) << args;
  }
}

TEST(ProgramTest, AnUnusableDataFolderIsOneClearLine) {
  const fs::path dir = FreshDir("unusable");
  fs::create_directories(dir);
  const fs::path file = dir / "not-a-folder";
  { std::ofstream(file) << "x"; }
  // The data folder's parent is a regular file, so the folder cannot be created, whatever the
  // user's permissions are.
  const Result r = RunGame("--headless --frames 30 --data-dir " + (file / "sub").string(), true);
  EXPECT_EQ(r.status, 0);  // the game still runs, saving nothing
  size_t lines = 0;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("not usable") != std::string::npos) ++lines;
  }
  // Exactly one: silence fails as well as a message repeated on later saves.
  EXPECT_EQ(lines, 1u) << r.out;
}

}  // namespace
