/*
 * Checks the helper through its static members: DebugLog reaches the capture while ShowLog is on,
 * from the main thread or a worker, and Instance() resets the global locale before it runs
 * InitSucCallBack. Those statics outlive a test, so each test puts back the one it set.
 */
#include <gtest/gtest.h>

#include <locale>
#include <regex>
#include <thread>

#include "engine/core/Engine.h"
#include "framework/core/VoGFHelper.h"
#include "tests/framework/LogCapture.h"

namespace {

using VoGameFramework::Core::VoGFHelper;

TEST(VoGFHelperTest, DebugLogWritesOnlyWhenSwitchedOn) {
  GapstrideTest::LogCapture log;
  VoGFHelper::DebugLog("Tag", "quiet");
  EXPECT_TRUE(log.Lines().empty());
  VoGFHelper::ShowLog = true;
  VoGFHelper::DebugLog("Tag", "from main");
  std::thread([] { VoGFHelper::DebugLog("Worker", "from a worker"); }).join();
  VoGFHelper::ShowLog = false;
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::regex stamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} )");
  EXPECT_TRUE(std::regex_search(lines[0].message, stamp));
  EXPECT_TRUE(lines[0].message.ends_with(" Tag : from main"));
  // The stamp takes 20 characters: 10 for the date, 8 for the time and a space after each.
  EXPECT_EQ(lines[0].message.size(), 20 + std::string("Tag : from main").size());
  EXPECT_EQ(lines[0].type, Gs::LogType::Log);
  EXPECT_TRUE(lines[1].message.ends_with(" Worker : from a worker"));
}

TEST(VoGFHelperTest, InitSetsTheClassicLocaleThenRunsTheCallback) {
  Gs::Engine engine;
  // Starting from another locale shows that the "C" seen later was set by Instance().
  std::locale::global(std::locale("C.UTF-8"));
  std::string localeAtCallback;
  VoGFHelper::InitSucCallBack = [&] { localeAtCallback = std::locale().name(); };
  VoGFHelper::Instance();
  VoGFHelper::InitSucCallBack = nullptr;
  EXPECT_EQ(localeAtCallback, "C");
  EXPECT_EQ(std::locale().name(), "C");
}

}  // namespace
