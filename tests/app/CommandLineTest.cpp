/*
 * Checks the parser that turns the program's arguments into options or an error. Good input must
 * give ok() with its values in the matching fields, and bad input must fail, whether a flag is
 * unknown, lacks its value or has one out of range. The tests pass plain string lists, without a
 * program name in front.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using GapstrideApp::ParseCommandLine;

TEST(CommandLine, AcceptsEveryOption) {
  // Mixes both spellings: a value as its own argument, and one joined by an equals sign as in
  // --seed=7.
  auto r = ParseCommandLine({"--headless", "--frames", "120", "--seed=7", "--data-dir", "/tmp/x", "--lang", "fr",
                             "--screenshot-dir", "shots", "--screenshot-every", "30", "--autoplay", "--bot-miss", "0.25",
                             "--bot-skill", "0.8", "--bot-video", "--runs", "20", "--dump-prefs"});
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& o = r.options;
  EXPECT_TRUE(o.headless && o.autoplay && o.botVideo && o.dumpPrefs);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.lang, "fr");
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_EQ(o.screenshotEvery, 30);
  EXPECT_DOUBLE_EQ(o.botMiss.value_or(-1), 0.25);
  EXPECT_DOUBLE_EQ(o.botSkill.value_or(-1), 0.8);
  EXPECT_EQ(o.runs, 20);
}

TEST(CommandLine, RejectsUnknownFlagsAndBadValues) {
  // 12x has to fail as a whole rather than be read as 12. The value in --screenshot-every 5 is
  // well formed, but the flag is refused without the --screenshot-dir that the first test passes
  // along with it.
  const std::vector<std::vector<std::string>> bad = {
      {"--fly"},          {"--frames"},         {"--frames", "-1"},     {"--frames", "12x"}, {"--seed", "abc"},
      {"--lang", "de"},   {"--bot-miss", "1.5"}, {"--bot-miss", "nan"}, {"--bot-skill", "-0.1"}, {"--runs", "0"},     {"--headless=1"},
      {"--screenshot-every", "5"}, {"stray"},
  };
  for (const auto& args : bad) {
    EXPECT_FALSE(ParseCommandLine(args).ok()) << args[0];
  }
}

TEST(CommandLine, ModeChoosesWhatTheBotPlays) {
  EXPECT_EQ(ParseCommandLine({"--autoplay"}).options.mode, "classic");
  EXPECT_EQ(ParseCommandLine({"--autoplay", "--mode", "cut"}).options.mode, "cut");
  EXPECT_EQ(ParseCommandLine({"--mode=classic"}).options.mode, "classic");
  EXPECT_FALSE(ParseCommandLine({"--mode", "stick"}).ok());
  EXPECT_FALSE(ParseCommandLine({"--mode"}).ok());
}

TEST(CommandLine, BotShopAndAScript) {
  auto r = ParseCommandLine({"--autoplay", "--bot-shop", "--script", "session.txt"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.botShop);
  EXPECT_EQ(r.options.script, "session.txt");
  EXPECT_FALSE(ParseCommandLine({"--script"}).ok());
  EXPECT_FALSE(ParseCommandLine({"--script", ""}).ok());
}
