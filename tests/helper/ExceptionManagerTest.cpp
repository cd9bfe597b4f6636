// The exception recorder: report names and text, the counter across runs,
// chunking, the noise filter, the cap of 20, the log hook, and the faults
// that must never reach the game (garbage counter, unwritable folder, full disk).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "helper/exception/ExceptionManager.h"
#include "helper/exception/ExceptionRecorder.h"
#include "helper/exception/ExceptionReport.h"
#include "tests/framework/LogCapture.h"
#include "tests/helper/ExceptionTestUtil.h"

namespace {

namespace fs = std::filesystem;
using ExceptionTest::Counter;
using ExceptionTest::FreshRoot;
using ExceptionTest::Reports;
using VoGameFrameworkHelper::ExceptionManager;
using VoGameFrameworkHelper::ExceptionRecorder;
namespace Report = VoGameFrameworkHelper::ExceptionReport;

// These tests feed messages to a recorder working in a fresh folder and read back what it left:
// numbered report files, the counter file, the events in the log and its own warnings. A message
// raises the counter, is composed into a report, and goes out as an event; unless it is noise, it
// is also written under the new number. Most tests drive the recorder directly, and starting a
// second one on the same folder plays the next run. The last fixture goes through the engine's log
// instead, with the manager listening.
std::vector<std::string> WarningsFrom(const GapstrideTest::LogCapture& log) {
  std::vector<std::string> out;
  for (const std::string& w : log.Messages(Gs::LogType::Warning)) {
    if (w.starts_with("ExceptionManager: ")) out.push_back(w);
  }
  return out;
}

// The properties of every exception event the recorder logged.
std::vector<nlohmann::json> Events(const GapstrideTest::LogCapture& log) {
  std::vector<nlohmann::json> out;
  for (const std::string& line : log.Messages(Gs::LogType::Log)) {
    const size_t at = line.find("SdkTool4Vo : ");
    // The marker is 13 characters long with its last space, so the JSON starts right behind it.
    // Text that does not parse throws and fails the test.
    if (at != std::string::npos) out.push_back(nlohmann::json::parse(line.substr(at + 13)));
  }
  return out;
}

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override { root = FreshRoot(); }
  // Each call makes a new recorder on the same folder, so whatever it knows of an earlier one came
  // from the disk.
  std::unique_ptr<ExceptionRecorder> Start() {
    auto r = std::make_unique<ExceptionRecorder>(root.string(), "test_win");
    r->Init();
    return r;
  }
  GapstrideTest::LogCapture log;
  fs::path root;
};

TEST_F(Recorder, ReportsAreNumberedFrom2AndTheCounterCarriesOverToTheNextRun) {
  auto r = Start();
  // With no counter file the count starts at 1, and this path is only a name: no such report
  // exists. The counter rises before a report is written, so the first one is number 2.
  EXPECT_EQ(r->GetLastestFilePath(), (root / "Exception" / "test_win#1").string());
  r->AddExceptionMessage("first", "trace", Gs::LogType::Error, true);
  r->AddExceptionMessage("second", "", Gs::LogType::Exception, false);
  EXPECT_EQ(r->GetLastestFilePath(), (root / "Exception" / "test_win#3").string());
  auto reports = Reports(root);
  ASSERT_EQ(reports.size(), 2u);
  ASSERT_TRUE(reports.count(2) && reports.count(3));
  EXPECT_EQ(Counter(root), "3");
  EXPECT_EQ(r->messageCount(), 2);

  // The text: local time, the id, an empty line, then message and trace.
  const std::string& text = reports[2];
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\ntest_win\n\nfirst\ntrace)"))) << text;
  // The recorder keeps the text of the latest report, here number 3.
  EXPECT_EQ(r->contentStr(), reports[3]);

  // The next run empties the folder and goes on counting.
  fs::create_directories(root / "Exception" / "leftover");
  r = Start();
  EXPECT_TRUE(Reports(root).empty());
  EXPECT_FALSE(fs::exists(root / "Exception" / "leftover"));
  r->AddExceptionMessage("third", "", Gs::LogType::Error, true);
  // The counter file lies outside the emptied folder and still holds 3, so the next report is
  // number 4.
  EXPECT_EQ(Reports(root).begin()->first, 4);
  EXPECT_TRUE(WarningsFrom(log).empty());
}

TEST_F(Recorder, OnlyErrorsAndExceptionsAreRecorded) {
  auto r = Start();
  for (Gs::LogType t : {Gs::LogType::Warning, Gs::LogType::Log, Gs::LogType::Assert}) {
    r->AddExceptionMessage("ignored", "", t, true);
  }
  EXPECT_EQ(r->exceptionCount(), 1);
  EXPECT_TRUE(Reports(root).empty());
  // Init only reads the counter; the file is first made when a message counts.
  EXPECT_FALSE(fs::exists(root / "exceptionCount.dat"));
}

TEST_F(Recorder, NoiseIsCountedButNeverWritten) {
  auto r = Start();
  const std::vector<std::string> noise = {
      "java.net.ProtocolException: unexpected end of stream", "at java.net.ConnectException: refused",
      "EGL_BAD_SURFACE", "java.net.SocketTimeoutException", "java.net.UnknownHostException: host"};
  for (const std::string& n : noise) {
    EXPECT_TRUE(ExceptionManager::Fileter(n)) << n;
    r->AddExceptionMessage(n, "", Gs::LogType::Exception, true);
  }
  // The first pattern needs its whole phrase, not just the class name, and the match is
  // case-sensitive.
  EXPECT_FALSE(ExceptionManager::Fileter("java.net.ProtocolException: another end"));
  EXPECT_FALSE(ExceptionManager::Fileter("egl in lower case"));
  // The starting 1 plus five noise messages gives 6, while the number of written reports stays at
  // 0.
  EXPECT_EQ(r->exceptionCount(), 6);
  EXPECT_EQ(Counter(root), "6");
  EXPECT_EQ(r->messageCount(), 0);
  EXPECT_TRUE(Reports(root).empty());
  EXPECT_EQ(Events(log).size(), noise.size()) << "each still goes out as an event";
  // The filter looks at the whole report, trace included.
  r->AddExceptionMessage("plain", "at EGLContext", Gs::LogType::Error, true);
  EXPECT_TRUE(Reports(root).empty());
}

TEST_F(Recorder, After20WrittenReportsTheRunIsIgnoredCounterIncluded) {
  auto r = Start();
  // Of 25 errors the first 20 become reports 2 to 21. The last 5 move neither the counter nor the
  // events, unlike noise, which does both.
  for (int i = 0; i < 25; ++i) r->AddExceptionMessage("error " + std::to_string(i), "", Gs::LogType::Error, true);
  EXPECT_EQ(Reports(root).size(), 20u);
  EXPECT_EQ(r->messageCount(), 20);
  EXPECT_EQ(r->exceptionCount(), 21);
  EXPECT_EQ(Counter(root), "21");
  EXPECT_EQ(Events(log).size(), 20u);
}

TEST(ExceptionReportChunks, PiecesOf1000CharactersUpTo10000) {
  // An exact multiple gives no empty last piece, an empty text gives no piece at all, and whatever
  // lies past 10000 is dropped: 12345 gives the same ten pieces as 10000.
  struct Case {
    size_t chars;
    std::vector<size_t> pieces;
  } cases[] = {
      {0, {}},
      {1, {1}},
      {999, {999}},
      {1000, {1000}},
      {2000, {1000, 1000}},
      {2001, {1000, 1000, 1}},
      {9999, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 999}},
      {10000, std::vector<size_t>(10, 1000)},
      {12345, std::vector<size_t>(10, 1000)},
  };
  for (const Case& c : cases) {
    std::vector<size_t> got;
    for (const std::string& piece : Report::Chunks(std::string(c.chars, 'x'))) got.push_back(piece.size());
    EXPECT_EQ(got, c.pieces) << c.chars << " characters";
  }
  // Characters, not bytes: a piece never splits one.
  std::string wide;
  for (int i = 0; i < 1500; ++i) wide += "\xE6\xB0\xB4";  // U+6C34, three bytes
  const auto pieces = Report::Chunks(wide);
  ASSERT_EQ(pieces.size(), 2u);
  // 1000 characters of three bytes make 3000 bytes, and the 500 left over make 1500.
  EXPECT_EQ(pieces[0].size(), 3000u);
  EXPECT_EQ(pieces[1].size(), 1500u);
}

TEST_F(Recorder, TheEventCarriesTheLaunchTimeAndTheReportInPieces) {
  auto r = Start();
  // Time (19), "\n", "test_win", "\n\n", the message, "\n", an empty trace: a 2000-character report.
  r->AddExceptionMessage(std::string(2000 - 31, 'm'), "", Gs::LogType::Error, true);
  ASSERT_EQ(r->contentStr().size(), 2000u);
  const std::string first = r->contentStr();
  r->AddExceptionMessage(std::string(20000, 'n'), "", Gs::LogType::Error, true);
  const auto events = Events(log);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0]["launcherTime"].is_number());
  EXPECT_GE(events[0]["launcherTime"].get<double>(), 0.0);
  EXPECT_EQ(events[0].size(), 3u) << "launcherTime, record0, record1";
  EXPECT_EQ(events[0]["record0"].get<std::string>() + events[0]["record1"].get<std::string>(), first);
  // Ten pieces, the most an event carries, plus the launch time.
  EXPECT_EQ(events[1].size(), 11u);
  std::string carried;
  for (int i = 0; i < 10; ++i) carried += events[1]["record" + std::to_string(i)].get<std::string>();
  // The text is plain ASCII, so cutting it by bytes here matches the event's cutting by
  // characters.
  EXPECT_EQ(carried, r->contentStr().substr(0, 10000));
  EXPECT_EQ(Reports(root)[3], r->contentStr()) << "the file keeps the whole report";
}

TEST_F(Recorder, ACounterFileHoldingNoNumberStartsOverWithOneLine) {
  // Surrounding blanks are accepted. A readable number below 1 is raised to 1 without a warning,
  // while text with no number, with something after it, or with one too large for an int also
  // gives 1 but warns.
  struct Case {
    const char* text;
    int expected;
    bool warned;
  } cases[] = {
      {"7", 7, false},   {" 12\n", 12, false}, {"1", 1, false},    {"0", 1, false},
      {"-40", 1, false}, {"abc", 1, true},     {"", 1, true},      {"99999999999999", 1, true},
      {"3x", 1, true},   {"\xff\xfe", 1, true}, {"2147483647", 2147483647, false},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // recorder reads it.
    std::ofstream(root / "exceptionCount.dat", std::ios::binary | std::ios::trunc) << c.text;
    log.Clear();
    auto r = Start();
    EXPECT_EQ(r->exceptionCount(), c.expected) << c.text;
    EXPECT_EQ(r->GetDataNum(), c.expected) << c.text;
    EXPECT_EQ(WarningsFrom(log).size(), c.warned ? 2u : 0u) << c.text;  // Init and GetDataNum each read it
  }
  // A counter at the top of its range starts over instead of going negative.
  auto r = Start();
  // The file still holds 2147483647 from the last case, so that case has to stay last. One more
  // would overflow an int; the count goes back to 1 and this report makes it 2.
  r->AddExceptionMessage("top", "", Gs::LogType::Error, true);
  EXPECT_EQ(r->exceptionCount(), 2);
  EXPECT_EQ(Counter(root), "2");
}

TEST_F(Recorder, AnUnusableStorageRootStopsTheReportsWithOneLineAndNothingElse) {
  // A file where the storage folder should be: nothing can be made below it (whoever runs the test).
  const fs::path file = root / "not-a-folder";
  std::ofstream(file) << "x";
  ExceptionRecorder r(file.string(), "test_win");
  r.Init();
  for (int i = 0; i < 5; ++i) r.AddExceptionMessage("error", "", Gs::LogType::Error, true);
  EXPECT_TRUE(r.filesStopped());
  // Five errors on top of the starting 1: the count goes on although neither a report nor the
  // counter can be stored.
  EXPECT_EQ(r.exceptionCount(), 6) << "counted in memory";
  EXPECT_EQ(r.messageCount(), 0);
  const auto warnings = WarningsFrom(log);
  // Five errors still give one warning for each of the two faults, since each is reported once and
  // not per message.
  ASSERT_EQ(warnings.size(), 2u);  // the folder, the counter
  EXPECT_NE(warnings[0].find("cannot prepare the report folder"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("cannot store the report counter"), std::string::npos) << warnings[1];
  EXPECT_TRUE(log.Errors().empty());

  // Without any data folder there is nothing to prepare: one line, then silence.
  log.Clear();
  ExceptionRecorder none("", "test_win");
  none.Init();
  none.AddExceptionMessage("error", "", Gs::LogType::Error, true);
  EXPECT_EQ(WarningsFrom(log).size(), 1u);
  EXPECT_EQ(none.messageCount(), 0);

  // Before Init there is no folder: nothing is written anywhere, the working folder included.
  ExceptionRecorder early(root.string(), "early");
  early.AddExceptionMessage("error", "", Gs::LogType::Error, true);
  EXPECT_EQ(early.messageCount(), 0);
  // A report built on an empty folder path would have landed here, in the working folder.
  EXPECT_FALSE(fs::exists("early#2"));
  EXPECT_FALSE(fs::exists(root / "Exception"));
}

TEST_F(Recorder, AFullDiskStopsTheReportFilesAndLeavesNoHalfReport) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto r = Start();
  r->AddExceptionMessage("kept", "", Gs::LogType::Error, true);  // number 2
  const fs::path full = root / "Exception" / "test_win#3";
  // Each write to /dev/full fails for lack of space. The link sits at the name the next report
  // will get, so opening that report leads to the device.
  fs::create_symlink("/dev/full", full);
  for (int i = 0; i < 4; ++i) r->AddExceptionMessage("lost", "", Gs::LogType::Error, true);
  EXPECT_TRUE(r->filesStopped());
  EXPECT_EQ(r->messageCount(), 1);
  // One kept and four lost on top of the starting 1. Stopping the report files does not stop the
  // counter, which goes on being stored.
  EXPECT_EQ(r->exceptionCount(), 6);
  EXPECT_EQ(Counter(root), "6");
  const auto reports = Reports(root);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports.begin()->second.find("kept"), std::string::npos);
  // symlink_status looks at the link itself instead of following it to the device.
  EXPECT_FALSE(fs::exists(fs::symlink_status(full))) << "the failed report is not left behind";
  const auto warnings = WarningsFrom(log);
  ASSERT_EQ(warnings.size(), 1u) << "one line for the fault, not one per report";
  EXPECT_NE(warnings[0].find("cannot write the report"), std::string::npos) << warnings[0];
}

TEST_F(Recorder, ACounterThatCannotBeStoredKeepsTheOldFileAndCountsInMemory) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto r = Start();
  r->AddExceptionMessage("one", "", Gs::LogType::Error, true);
  // The counter is written to this temporary name first and replaces the real file only after a
  // complete write, so a failure here leaves the old number in place.
  fs::create_symlink("/dev/full", root / "exceptionCount.dat.tmp");
  r->AddExceptionMessage("two", "", Gs::LogType::Error, true);
  EXPECT_EQ(Counter(root), "2") << "the old counter survives a failed store";
  EXPECT_EQ(r->exceptionCount(), 3);
  // A counter that cannot be stored does not stop the reports: both are written, the second under
  // number 3 from memory.
  EXPECT_EQ(Reports(root).size(), 2u);
  ASSERT_EQ(WarningsFrom(log).size(), 1u);
  r->AddExceptionMessage("three", "", Gs::LogType::Error, true);
  // The file goes from 2 straight to 4, because the number in memory is stored and not the old
  // file's plus one.
  EXPECT_EQ(Counter(root), "4") << "stored again once the disk takes it";
}

TEST(ExceptionReportSummary, ReadsTimeTypeAndTheMessagesFirstLine) {
  // Composes the text with the same functions the reports use, so the summary is tested against
  // the real layout.
  const std::string text = Report::Compose("12/25/2026 13:38:02", "test_win", "Could not open x\nsecond line",
                                           Report::TraceLine(Gs::LogType::Exception, false));
  const Report::Summary s = Report::Summarize(7, text);
  EXPECT_EQ(s.number, 7);
  EXPECT_EQ(s.time, "12/25/2026 13:38:02");
  EXPECT_EQ(s.type, "Exception");
  EXPECT_EQ(s.firstLine, "Could not open x");
  // A report from elsewhere, with a real trace or none at all, still reads.
  EXPECT_EQ(Report::Summarize(1, "t\nid\n\nmsg\n  at Foo()").type, "?");
  EXPECT_EQ(Report::Summarize(1, "").firstLine, "");
  EXPECT_EQ(Report::NumberOf("test_win#12", "test_win"), 12);
  // The name must be the id, then #, then digits to the very end. That keeps out other ids,
  // negative numbers and unfinished .tmp files.
  for (const char* bad : {"test_win#", "test_win#x", "test_win12", "other#3", "test_win#-1", "test_win#3.tmp"}) {
    EXPECT_FALSE(Report::NumberOf(bad, "test_win")) << bad;
  }
}

// The singleton in an engine, hooked to the log.
class ExceptionManagerHook : public ::testing::Test {
 protected:
  // The folder is redirected before a test makes its engine and manager, since the manager takes
  // its paths from it.
  void SetUp() override {
    root = FreshRoot();
    Gs::Application::SetDataDirOverride(root.string());
  }
  // The override belongs to the whole process and would otherwise carry over into later tests. The
  // engine is local to the test body, so it is gone by now.
  void TearDown() override { Gs::Application::SetDataDirOverride(""); }
  GapstrideTest::LogCapture log;
  fs::path root;
};

TEST_F(ExceptionManagerHook, ErrorsAndExceptionsFromAnyThreadBecomeReports) {
  Gs::Engine engine;
  // Recording begins when the instance is made, so this has to come before the log calls below.
  ExceptionManager* manager = ExceptionManager::Instance();
  EXPECT_EQ(manager->exceptionRootPath(), (root / "Exception").string());
  EXPECT_EQ(manager->exceptionCountPath(), root.string() + "/exceptionCount.dat");
  Gs::Debug::Log("a line");
  Gs::Debug::LogWarning("a warning");
  Gs::Debug::LogError("Could not open the box");
  std::thread worker([] { Gs::Debug::LogException(std::string("worker failed")); });
  // The worker's report is written during its log call, so after the join it is complete without a
  // frame having run.
  worker.join();
  auto reports = Reports(root);
  // The plain line and the warning took no number, so the two errors are 2 and 3.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(reports[2].ends_with("Could not open the box\nError logged on the main thread")) << reports[2];
  EXPECT_TRUE(reports[3].ends_with("worker failed\nException logged on another thread")) << reports[3];

  // Gone with its singleton: later errors are not recorded.
  ExceptionManager::DestroyInstance();
  // Gives the destruction a frame to finish before the next error is logged.
  engine.Step();
  Gs::Debug::LogError("after");
  EXPECT_EQ(Reports(root).size(), 2u);
}

}  // namespace
