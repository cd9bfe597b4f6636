// The program's --script and --bot-shop from the outside: a hand-written
// touch script replays to the same game, a bad script is one error and
// status 2, and the shopping bot's purchases show in the stored progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferencesStore.h"
#include "game/shop/HeroShopViewModel.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

using Result = GsTest::ProgramRun;

Result RunGame(const std::string& args, bool withStderr = false) {
  return GsTest::RunGapstride(args, withStderr ? GsTest::Stderr::Join : GsTest::Stderr::Drop);
}

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "program_script" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

fs::path WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
  return path;
}

std::map<std::string, std::string> Dump(const fs::path& dataDir) {
  std::map<std::string, std::string> entries;
  std::istringstream in(RunGame("--dump-prefs --data-dir " + dataDir.string()).out);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) entries[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return entries;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Written by hand from the layout: play on the home screen, the tutorial's
// play button once it works, a short hold that lands, a longer one, then a
// 0.8 s hold that overshoots and ends the run.
constexpr const char* kHandScript = R"(# a first start of the game
60 tap 562 1048      # home: play
420 tap 562 1398     # the tutorial's play button
480 down 562 1500
505 up 562 1500
700  down 562 1500
725  up   562 1500
900 down 562 1500    # hold 0.8 s
948 up 562 1500
)";

TEST(ScriptProgramTest, AHandWrittenScriptReplaysToTheSameGameTwice) {
  const fs::path work = FreshDir("replay");
  const fs::path script = WriteFile(work / "session.txt", kHandScript);
  std::string outputs[2], pictures[2];
  std::map<std::string, std::string> prefs[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path data = work / ("data" + std::to_string(i));
    const fs::path shots = work / ("shots" + std::to_string(i));
    const Result r = RunGame("--headless --seed 1 --frames 1300 --data-dir " + data.string() + " --script " +
                             script.string() + " --screenshot-dir " + shots.string() + " --screenshot-every 1300");
    ASSERT_EQ(r.status, 0) << r.out;
    outputs[i] = r.out;
    prefs[i] = Dump(data);
    pictures[i] = ReadAll(shots / "frame_001300.png");
  }
  EXPECT_EQ(outputs[0], "run 1 classic score 4 best 4 cherries 0\n");
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(prefs[0], prefs[1]);
  EXPECT_EQ(prefs[0]["BestScoreCount"], "4");
  ASSERT_FALSE(pictures[0].empty());
  EXPECT_TRUE(pictures[0] == pictures[1]) << "the last frames differ";
}

TEST(ScriptProgramTest, AnUnreadableOrMalformedScriptIsOneErrorAndStatusTwo) {
  const fs::path work = FreshDir("bad");
  struct Case {
    const char* name;
    const char* text;  // none: the file does not exist
    const char* says;
  };
  const Case cases[] = {
      {"missing", nullptr, "cannot read the script"},
      {"words", "10 tap 5\n", "line 1: expected"},
      {"kind", "# fine\n10 press 5 5\n", "line 2: unknown touch \"press\""},
      {"frame", "0 tap 5 5\n", "line 1: bad frame number"},
      {"backwards", "10 tap 5 5\n9 tap 5 5\n", "line 2: frame 9 comes before frame 10"},
      {"position", "10 tap -5 5\n", "line 1: bad position"},
      {"up", "10 up 5 5\n", "line 1: \"up\" while the finger is not down"},
      {"down twice", "10 down 5 5\n11 down 5 5\n", "line 2: \"down\" while the finger is already down"},
  };
  for (const Case& c : cases) {
    const fs::path file = work / (std::string(c.name) + ".txt");
    if (c.text) WriteFile(file, c.text);
    const Result r = RunGame("--headless --frames 5 --data-dir " + (work / "data").string() + " --script \"" +
                             file.string() + "\"", true);
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(r.out.find("gapstride: "), 0u) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.name << ": " << r.out;
  }
}

TEST(ScriptProgramTest, TheShoppingBotBuysAndUsesHeroesWithWhatItEarned) {
  // 6 runs from 200 cherries: enough for two heroes after the first run, in
  // a tenth of the frames of 60 runs from none (the bot's 60-run session is
  // the same code, only longer; sanitizer builds run this one too).
  const fs::path shop = FreshDir("shop"), plain = FreshDir("plain");
  for (const fs::path& dir : {shop, plain}) {
    Gs::PreferencesStore seed;
    ASSERT_TRUE(seed.Open((dir / Gs::PlayerPrefs::kFileName).string()));
    seed.SetInt("CherryCount", 200);
    seed.Close();
  }
  const std::string common = "--headless --autoplay --runs 6 --seed 1 --data-dir ";
  const Result shopping = RunGame(common + shop.string() + " --bot-shop");
  const Result notShopping = RunGame(common + plain.string());
  ASSERT_EQ(shopping.status, 0);
  ASSERT_EQ(notShopping.status, 0);
  // The shop draws no random numbers, so the runs are the same ones (only the cherries they end with differ).
  auto scores = [](const std::string& out) {
    std::string kept;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) kept += line.substr(0, line.find(" cherries")) + "\n";
    return kept;
  };
  EXPECT_EQ(scores(shopping.out), scores(notShopping.out));
  // One line per run, then the session's summary line.
  EXPECT_EQ(std::count(shopping.out.begin(), shopping.out.end(), '\n'), 7);
  EXPECT_NE(shopping.out.find("\nsummary runs 6 "), std::string::npos) << shopping.out;
  std::map<std::string, std::string> p = Dump(shop), q = Dump(plain);
  int spent = 0, bought = 0;
  for (int hero = 2; hero <= HeroShopViewModel::kHeroCount; ++hero) {
    if (p["HeroPrefix_" + std::to_string(hero)] == "1") {
      spent += HeroShopViewModel::HeroPrice(hero);
      ++bought;
    }
  }
  EXPECT_GE(bought, 2);
  ASSERT_TRUE(p.count("NowUseHeroIndex"));
  EXPECT_EQ(p["HeroPrefix_" + p["NowUseHeroIndex"]], "1");
  EXPECT_NE(p["NowUseHeroIndex"], "1");
  EXPECT_EQ(std::stoi(p["CherryCount"]), std::stoi(q["CherryCount"]) - spent);
}

}  // namespace
