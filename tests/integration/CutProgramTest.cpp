// The program's cut mode from the outside: the bot's headless cut runs,
// their repeatability for a seed and the stored cut-mode best.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Hands back the program's output and writes its exit status through `status`, so each caller
// checks the two separately.
std::string RunGame(const std::string& args, int* status) {
  GsTest::ProgramRun r = GsTest::RunGapstride(args);
  *status = r.status;
  return r.out;
}

// Removes what an earlier run stored but does not create the directory. A leftover best score
// would break the checks that count up from zero.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "program" / name;
  fs::remove_all(dir);
  return dir;
}

TEST(CutProgramTest, TwentyCutRunsRepeatForASeedAndTheirBestIsStored) {
  const fs::path a = FreshDir("cut_a"), b = FreshDir("cut_b");
  const std::string args = "--headless --autoplay --mode cut --runs 20 --seed 1 --data-dir ";
  // The two runs side by side: under the sanitizers each takes a minute.
  int status = -1, secondStatus = -1;
  // The explicit async policy starts this run at once on its own thread; the default policy may
  // defer it until get(). The lambda writes secondStatus by reference, so that variable may be
  // read only after get() returns.
  auto later = std::async(std::launch::async, [&] { return RunGame(args + b.string(), &secondStatus); });
  const std::string first = RunGame(args + a.string(), &status);
  const std::string second = later.get();
  ASSERT_EQ(status, 0) << first;
  ASSERT_EQ(secondStatus, 0);
  EXPECT_EQ(first, second) << "the same seed plays the same runs";

  // regex_match must cover the whole line, so any other line in the output fails the test.
  const std::regex line(R"(run (\d+) cut score (\d+) best (\d+) cherries (\d+))");
  std::istringstream in(first);
  std::string text;
  int runs = 0, best = 0, highest = 0, scored = 0;
  while (std::getline(in, text)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    // Run numbers must start at 1 and have no gaps.
    EXPECT_EQ(std::stoi(m[1]), ++runs);
    const int score = std::stoi(m[2]);
    highest = std::max(highest, score);
    best = std::stoi(m[3]);
    // The printed best is the running maximum, this run included: scores 3, 7, 5 must show bests
    // 3, 7, 7.
    EXPECT_EQ(best, highest) << text;
    if (score > 0) ++scored;
  }
  // Without this count, empty output would pass the loop unchecked.
  EXPECT_EQ(runs, 20);
  EXPECT_GT(scored, 10) << "the bot clears stages";

  const std::string dump = RunGame("--dump-prefs --data-dir " + a.string(), &status);
  ASSERT_EQ(status, 0);
  // `best` holds the last line's value here. The closing newline stops a best of 25 from matching
  // a stored 250.
  EXPECT_NE(dump.find("BestCutWatermelonScoreCount=" + std::to_string(best) + "\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("AlreadyShowCutGuide=1\n"), std::string::npos) << "the bot closed the tutorial";
  // The cut-mode key does not contain this text, since "CutWatermelon" splits it, so only the
  // classic key could match.
  EXPECT_EQ(dump.find("BestScoreCount="), std::string::npos) << "no classic run was played";
}

TEST(CutProgramTest, ABotThatAlwaysMissesScoresNothing) {
  int status = -1;
  const std::string out =
      RunGame("--headless --autoplay --mode cut --bot-miss 1 --runs 3 --seed 4 --data-dir " + FreshDir("cut_miss").string(),
              &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(out, "run 1 cut score 0 best 0 cherries 0\nrun 2 cut score 0 best 0 cherries 0\n"
                 "run 3 cut score 0 best 0 cherries 0\n");
}

TEST(CutProgramTest, TheFrameExactBotPlaysTheSameRunsAsBeforeAPersonsTiming) {
  // These runs are what the cut bot played for this seed when it could only
  // play frame-exactly, with its one-in-ten aimed misses.
  int status = -1;
  const std::string out = RunGame(
      "--headless --autoplay --mode cut --bot-skill 1 --runs 3 --seed 3 --data-dir " + FreshDir("cut_exact").string(),
      &status);
  ASSERT_EQ(status, 0);
  // The best stays at 25 through the lower scores 20 and 9.
  EXPECT_EQ(out, "run 1 cut score 25 best 25 cherries 8\nrun 2 cut score 20 best 25 cherries 16\n"
                 "run 3 cut score 9 best 25 cherries 20\n");
}

TEST(CutProgramTest, AnUnknownModeIsABadValue) {
  int status = -1;
  const std::string out = RunGame("--headless --autoplay --mode stick 2>&1", &status);
  EXPECT_EQ(status, 2);
}

}  // namespace
