// The desktop native side through MySDK: best scores per mode in the data
// folder (only a better one replaces, a restart keeps them, a corrupt file
// starts afresh), the leaderboard screen, the share text, and which store
// addresses "rate" hands to the browser.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Text.h"
#include "sdk/desktop/BestScoreFile.h"
#include "sdk/desktop/BestScoresOverlay.h"
#include "sdk/desktop/DesktopNativeSide.h"
#include "sdk/desktop/NoticeOverlay.h"
#include "sdk/native/MySDK.h"
#include "tests/framework/LogCapture.h"
#include "tests/sdk/SdkTestUtil.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Scores = BestScoreFile::Scores;

// Gives each test a data folder of its own, named after the test, and a native side that MySDK
// calls are passed to. Addresses meant for the browser are collected in `opened` and not opened.
class DesktopNativeSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(GAPSTRIDE_TEST_TMP) / "sdk_native" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files from an earlier run would otherwise count as kept scores or as damaged files set
    // aside.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The folder is set before Restart, so the native side built there already works on it.
    Gs::Application::SetDataDirOverride(folder.string());
    Restart();
  }
  void TearDown() override {
    // MySDK shares ownership of the native side, whose opener captures this fixture. It has to let
    // go before the fixture is destroyed.
    MySDK::SetNativeSide(nullptr);
    Gs::Application::SetDataDirOverride("");
  }

  // A new process: a fresh native side over the same data folder.
  void Restart(DesktopSdkSettings settings = {}) {
    side = std::make_shared<DesktopNativeSide>(settings);
    side->SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    MySDK::SetNativeSide(side);
  }
  // Reads through a new BestScoreFile, so it shows what is on disk and not what the running side
  // remembers.
  Scores Kept() const { return BestScoreFile(folder.string()).Read(); }
  fs::path ScoreFile() const { return folder / BestScoreFile::kFileName; }
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // when this returns.
  void WriteScoreFile(const std::string& text) const { std::ofstream(ScoreFile(), std::ios::binary) << text; }

  // Declared first and so destroyed last, after the native side.
  Gs::Engine engine;
  fs::path folder;
  std::shared_ptr<DesktopNativeSide> side;
  std::vector<std::string> opened;
};

TEST_F(DesktopNativeSideTest, EachModeKeepsItsBestAndOnlyABetterScoreReplacesIt) {
  struct Upload {
    const char* score;
    const char* isStick;
  };
  // Second value "1" means classic, "0" means cut. Classic gets 12, 9, 12 and 15 and ends at 15;
  // cut gets 7, 30 and 3 and ends at 30. "-4", "x1" and the empty score are refused, which makes
  // the three warnings.
  const Upload uploads[] = {{"12", "1"}, {"7", "0"}, {"9", "1"}, {"12", "1"}, {"30", "0"}, {"3", "0"}, {"-4", "1"},
                            {"x1", "1"}, {"", "0"},  {"15", "1"}};
  GapstrideTest::LogCapture log;
  for (const Upload& u : uploads) MySDK::uploadScore(u.score, u.isStick);
  EXPECT_EQ(Kept(), (Scores{15, 30}));
  EXPECT_EQ(log.Messages(Gs::LogType::Warning).size(), 3u) << "one line per score that is not a number";
  EXPECT_FALSE(fs::exists(ScoreFile().string() + ".tmp")) << "the temporary file is renamed away";

  Restart();
  // 14 does not beat the 15 read back from the file, while 31 beats 30.
  MySDK::uploadScore("14", "1");
  MySDK::uploadScore("31", "0");
  EXPECT_EQ(Kept(), (Scores{15, 31})) << "the scores survive a restart";
}

TEST_F(DesktopNativeSideTest, AScoreFileThatHoldsNoScoresIsMovedAsideWithOneWarning) {
  // Some of these are not JSON at all. Others are well formed but hold something that is no score:
  // a list, a string, a negative number or a fraction.
  const char* damaged[] = {"", "{", "[1,2]", "{\"classic\": \"12\"}", "{\"classic\": -3}", "{\"cut\": 1.5}", "\x01\x02"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    WriteScoreFile(text);
    GapstrideTest::LogCapture log;
    // There is no restart between the rounds, so each upload has to look at the file again. A
    // remembered 4 from the round before would make this 4 no improvement, and nothing would be
    // written.
    MySDK::uploadScore("4", "0");
    EXPECT_EQ(log.Messages(Gs::LogType::Warning).size(), 1u);
    EXPECT_EQ(Kept(), (Scores{std::nullopt, 4}));
  }
  std::vector<std::string> aside;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Picks the files whose names begin with the prefix. What follows it differs, since all of
    // them lie side by side in one folder.
    if (name.rfind("scores.json.damaged-", 0) == 0) {
      std::ifstream in(entry.path(), std::ios::binary);
      aside.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // Directory order is unspecified, so both lists are sorted before they are compared.
  std::sort(aside.begin(), aside.end());
  std::vector<std::string> expected(std::begin(damaged), std::end(damaged));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(aside, expected) << "every damaged file is kept beside, none overwritten";
  WriteScoreFile("{\"classic\": 20, \"cut\": 2, \"other\": true}");
  // Cut goes from 2 to 5 and classic keeps its 20, which shows that the file was read and not set
  // aside.
  MySDK::uploadScore("5", "0");
  EXPECT_EQ(Kept(), (Scores{20, 5})) << "a readable file with an unknown entry is kept";
}

// A file that cannot be read is never replaced: the best it may hold would be
// lost. New bests are kept for the session, with one error line, and nothing
// throws out of the upload.
TEST_F(DesktopNativeSideTest, AScoreFileThatCannotBeReadIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // Each case stops a plain read in its own way. /dev/zero never ends, and opening a FIFO for
  // reading waits until a writer comes. The last file holds a valid score followed by as many
  // blanks as the limit allows bytes, so only its size rules it out.
  const Case cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"too large",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << "{\"classic\": 999}" << std::string(BestScoreFile::kMaxFileBytes, ' ');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes whatever the case before left there. A link is removed itself, not the device it
    // points to.
    fs::remove_all(ScoreFile());
    c.make(ScoreFile());
    // symlink_status does not follow links, so for the /dev/zero case it is the link itself that
    // must still be there afterwards.
    const auto before = fs::symlink_status(ScoreFile()).type();
    // A new side for each case, so neither the session's best nor the error already logged carries
    // over.
    Restart();
    GapstrideTest::LogCapture log;
    EXPECT_NO_THROW(MySDK::uploadScore("48", "1"));
    EXPECT_NO_THROW(MySDK::uploadScore("50", "1"));
    EXPECT_EQ(log.Errors().size(), 1u) << "one line for the session";
    EXPECT_EQ(fs::symlink_status(ScoreFile()).type(), before);
    side->CallStatic("showGameCenter", {});
    auto boards = Gs::Object::FindObjectsOfType<BestScoresOverlay>();
    ASSERT_EQ(boards.size(), 1u);
    // The file gave nothing, so 50 can only come from memory, where it replaced the 48 uploaded
    // before it.
    EXPECT_EQ(boards[0]->transform()->Find("Panel/Classic/Score")->GetComponent<Gs::Text>()->text, "50")
        << "the session's best stays visible";
    // The board has to be gone before the next case, which again expects to find exactly one.
    boards[0]->Close();
    engine.Step();
  }
}

TEST_F(DesktopNativeSideTest, AScoreFileWithoutReadPermissionIsNotOverwritten) {
  WriteScoreFile("{\"classic\": 999}");
  fs::permissions(ScoreFile(), fs::perms::none);
  fs::permissions(folder, fs::perms::all);  // only the file's own mode stands in the way
  // The file mode does not stop root from reading, so the check runs without those rights. The
  // body reports by text and not by test macros: an empty string means that all went well.
  const std::string childSaw = GsTest::RunUnprivileged([&]() -> std::string {
    BestScoreFile file(folder.string());
    GapstrideTest::LogCapture log;
    // The first argument selects the mode, and true is classic, as the next check reads it.
    if (!file.Offer(true, 48)) return "the new best was refused";
    if (file.Read().classic != 48) return "the new best is not kept for the session";
    if (log.Errors().size() != 1) return "expected one error line, got " + std::to_string(log.Errors().size());
    return "";
  });
  EXPECT_EQ(childSaw, "");
  // The file has to be readable again before Kept can look into it.
  fs::permissions(ScoreFile(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Kept(), (Scores{999, std::nullopt})) << "the old best is still in the file";
}

TEST_F(DesktopNativeSideTest, TheLeaderboardShowsTheBestScoresAndCloses) {
  Gs::EventSystem events(engine);
  MySDK::uploadScore("42", "1");
  MySDK::showLeaderboard();
  MySDK::showLeaderboard();  // a second ask while it is up opens nothing more
  auto boards = Gs::Object::FindObjectsOfType<BestScoresOverlay>();
  ASSERT_EQ(boards.size(), 1u);
  Gs::Transform* panel = boards[0]->transform()->Find("Panel");
  EXPECT_EQ(panel->Find("Classic/Score")->GetComponent<Gs::Text>()->text, "42");
  // A mode without a score shows a dash and not a zero.
  EXPECT_EQ(panel->Find("Cut/Score")->GetComponent<Gs::Text>()->text, "-");
  SdkTest::Tap(engine, events, panel->Find("Close"));
  // The closed board is looked for only after a frame has passed.
  engine.Step();
  EXPECT_TRUE(Gs::Object::FindObjectsOfType<BestScoresOverlay>().empty());
}

TEST_F(DesktopNativeSideTest, RatingWithoutAStoreAddressSaysSoOnScreenOnce) {
  Gs::EventSystem events(engine);
  MySDK::showRateAppNew("Gapstride", "com.gapstride.game");
  MySDK::showRateAppNew("Gapstride", "com.gapstride.game");  // a second press while it is up adds nothing
  auto notices = Gs::Object::FindObjectsOfType<NoticeOverlay>();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(opened.empty());
  Gs::Transform* panel = notices[0]->transform()->Find("Panel");
  EXPECT_NE(panel->Find("Body")->GetComponent<Gs::Text>()->text.find("no store page"), std::string::npos);
  SdkTest::Tap(engine, events, panel->Find("Close"));
  engine.Step();
  EXPECT_TRUE(Gs::Object::FindObjectsOfType<NoticeOverlay>().empty());
  // Only a notice that is still on screen holds back another one. Once it is closed, the next
  // press shows it again.
  MySDK::showRateAppNew("Gapstride", "com.gapstride.game");
  EXPECT_EQ(Gs::Object::FindObjectsOfType<NoticeOverlay>().size(), 1u) << "pressed again, it says so again";
}

TEST_F(DesktopNativeSideTest, WithoutADesktopTheShareTextIsKeptInMemoryWithOneLine) {
  GapstrideTest::LogCapture log;
  MySDK::shareApp("I crossed 17 gaps in Gapstride!", "", "Gapstride", "com.gapstride.game");
  EXPECT_EQ(side->sharedText(), "I crossed 17 gaps in Gapstride!");
  // Counted before the second share, so the one line belongs to the first.
  EXPECT_EQ(log.Messages(Gs::LogType::Log).size(), 1u);
  MySDK::shareApp("second", "", "Gapstride", "com.gapstride.game");
  EXPECT_EQ(side->sharedText(), "second");
}

TEST_F(DesktopNativeSideTest, RateOpensOnlyAWebAddressFromTheSettings) {
  struct Case {
    const char* url;
    bool opens;
  };
  // Accepted are http and https in any case, with a host and, if wanted, a port, path, query and
  // fragment. Refused are other schemes, a missing host, a space or line break anywhere, a user
  // name before the host, a host that starts with a dash, a colon without a port, and text in
  // front of the scheme.
  const Case cases[] = {
      {"", false},
      {"https://store.example.com/app/gapstride", true},
      {"HTTP://store.example.com:8080/app?id=1#top", true},
      {"http://localhost", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://store.example.com/", false},
      {"https://", false},
      {"https://store.example.com/a b", false},
      {"https://store.example.com/\n--new-window", false},
      {"https://user@store.example.com/", false},
      {"https://-rf/", false},
      {"https://store.example.com:/", false},
      {"--help https://store.example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    DesktopSdkSettings settings;
    settings.storeUrl = c.url;
    // The address is part of the settings given to the constructor, so each case needs a new
    // native side.
    Restart(settings);
    GapstrideTest::LogCapture log;
    MySDK::showRateAppNew("Gapstride", "com.gapstride.game");
    // An accepted address is handed on exactly as written, with its upper-case scheme unchanged.
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    const size_t warnings = log.Messages(Gs::LogType::Warning).size();
    // An unset address is not a refused one, so it gives no warning. The notice on screen covers
    // that case.
    EXPECT_EQ(warnings, (c.opens || std::string(c.url).empty()) ? 0u : 1u) << "a refused address says so once";
    // The list belongs to the fixture and survives Restart, so it is emptied for the next case.
    opened.clear();
  }
}

TEST_F(DesktopNativeSideTest, WithoutADesktopTheDefaultBrowserOpensNothing) {
  DesktopSdkSettings settings;
  settings.storeUrl = "https://store.example.com/app/gapstride";
  // This side gets no opener from the test and so uses its default one. It takes the place of the
  // fixture's side in MySDK until TearDown.
  auto plain = std::make_shared<DesktopNativeSide>(settings);
  MySDK::SetNativeSide(plain);
  GapstrideTest::LogCapture log;
  MySDK::showRateAppNew("Gapstride", "com.gapstride.game");
  EXPECT_EQ(log.Messages(Gs::LogType::Log).size(), 1u);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DesktopNativeSideTest, UnknownMethodsAndMissingArgumentsAreRefused) {
  GapstrideTest::LogCapture log;
  side->CallStatic("vibrate", {});
  // The mode is missing here. The upload must be refused as a whole and not stored under some
  // default mode, which the empty scores below confirm.
  side->CallStatic("uploadScore", {"12"});
  EXPECT_EQ(log.Messages(Gs::LogType::Warning).size(), 2u);
  EXPECT_EQ(Kept(), Scores{});
}

}  // namespace
