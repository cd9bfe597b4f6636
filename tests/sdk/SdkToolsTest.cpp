// The game's SDK tools and the publisher's tagged logger: the lines they
// write, the storage root and the fixed ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "framework/json/JsonProperty.h"
#include "helper/sdk/SdkTool4Vo.h"
#include "helper/sdk/SdkToolExtra.h"
#include "sdk/dispatcher/Logger.h"
#include "tests/framework/LogCapture.h"

namespace Zandrel::Tallix::Harnel {
// Checks the lines that the SDK tool and the tagged logger write, by capturing the log around each
// call, and the path and ids the tool returns. The tool is reached through its shared instance or
// a static call while an engine is alive; the logger is made afresh for each row. The empty class
// here is needed only for its name: Logger::For turns the type into the tag [AdvertisementModule],
// without the namespace, so renaming it changes the expected lines.
class AdvertisementModule {};
}  // namespace Zandrel::Tallix::Harnel

namespace {

using VoGameFramework::Json::JsonProperty;
using VoGameFrameworkHelper::SdkTool4Vo;
using VoGameFrameworkHelper::SdkToolExtra;
using Zandrel::Tallix::Harnel::Logger;

TEST(SdkTool4Vo, AfterInitItReportsAndroidTheDataFolderAndTheTestIds) {
  Gs::Engine engine;
  const std::string folder = GAPSTRIDE_TEST_TMP "/sdk_tools";
  // Set before the tool is asked for, so that its root and the application's data path both lead
  // to this folder.
  Gs::Application::SetDataDirOverride(folder);
  SdkTool4Vo* tool = SdkTool4Vo::Instance();
  EXPECT_EQ(tool->_gamePlatform, "android");
  const std::string root = Gs::Application::persistentDataPath();
  ASSERT_FALSE(root.empty());
  EXPECT_EQ(tool->GetInternalPath(), root);
  EXPECT_EQ(SdkToolExtra::Instance()->GetInternalPath(), root);
  EXPECT_EQ(tool->GetTGADistinctID(), "test_win");
  EXPECT_EQ(tool->GetEmailBody(), "test_win");
  EXPECT_EQ(root, folder);
  // The override is static and outlives the engine, so it is withdrawn for tests that run later in
  // the process.
  Gs::Application::SetDataDirOverride("");
}

TEST(SdkTool4Vo, TGAEventWritesTheTaggedLineOfItsProperties) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<JsonProperty> values;
    // A list that is not given is passed as a null pointer, which is a different input from an
    // empty list and so needs its own flag.
    bool keysGiven, valuesGiven;
    std::string text;
  };
  // Keys and values pair up by position until the shorter list ends: key a with values 1 and 2
  // gives {"a": 1}. If either list is missing, no object is written, yet the tagged line still
  // appears.
  const std::vector<Case> cases = {
      {"both", {"launcherTime", "record0"}, {JsonProperty(1.5), JsonProperty("boom")}, true, true,
       R"({"launcherTime": 1.5,"record0": "boom"})"},
      {"more values than keys", {"a"}, {JsonProperty(1), JsonProperty(2)}, true, true, R"({"a": 1})"},
      {"more keys than values", {"a", "b"}, {JsonProperty(true)}, true, true, R"({"a": true})"},
      {"no keys", {}, {JsonProperty(1)}, false, true, ""},
      {"no values", {"a"}, {}, true, false, ""},
  };
  Gs::Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew in each round, so the count of one below covers this row's call alone.
    GapstrideTest::LogCapture log;
    SdkTool4Vo::TGAEvent("exception", c.keysGiven ? &c.keys : nullptr, c.valuesGiven ? &c.values : nullptr);
    const auto lines = log.Messages(Gs::LogType::Log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("SdkTool4Vo : " + c.text)) << lines[0];
  }
}

TEST(PublisherLogger, InformationOnlyWhenEnabledErrorsAlways) {
  struct Case {
    bool enable;
    bool error;
    // An empty list means that nothing at all may be logged.
    std::vector<GapstrideTest::LogCapture::Line> expected;
  };
  const Case cases[] = {
      {false, false, {}},
      {true, false, {{"[INFO][AdvertisementModule] video ready", Gs::LogType::Log}}},
      {false, true, {{"[ERR][AdvertisementModule] video ready", Gs::LogType::Error}}},
      {true, true, {{"[ERR][AdvertisementModule] video ready", Gs::LogType::Error}}},
  };
  for (const Case& c : cases) {
    Logger logger = Logger::For<Zandrel::Tallix::Harnel::AdvertisementModule>();
    EXPECT_FALSE(logger.Enable) << "off when created";
    logger.Enable = c.enable;
    GapstrideTest::LogCapture log;
    if (c.error) {
      logger.Error("video ready");
    } else {
      logger.Info("video ready");
    }
    const auto lines = log.Lines();
    // Must stop the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(lines.size(), c.expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].message, c.expected[i].message);
      EXPECT_EQ(lines[i].type, c.expected[i].type);
    }
  }
}

}  // namespace
