// Downloads against a server that misbehaves on purpose. Each fault, for
// each way of transfer, ends either complete with the right MD5 (after the
// automatic re-download) or in Error with its text, and never leaves a
// partial or wrong file at savePath.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/crypto/Md5.h"
#include "framework/download/DownloadManager.h"
#include "tests/framework/LogCapture.h"
#include "tests/support/FaultServer.h"
#include "tests/support/NetTestSupport.h"

namespace {

using namespace GapstrideTest;
using VoGameFramework::Download::DownloadManager;
using VoGameFramework::Download::DownloadUnit;
using UnitPtr = std::shared_ptr<DownloadUnit>;

// These numbers select the case in Download's switch. A kind added here needs a case there too, or
// its unit is never started and the wait runs into its limit.
constexpr int kKinds[] = {0, 2, 4, 5, 6};

// What one download came to. The unit's callbacks fill the first three fields, and the check made
// while frames are stepped fills badFileSeen.
struct Outcome {
  bool completed = false;
  std::string error;
  bool ended = false;
  // True when, at any frame, savePath held something other than the whole file.
  bool badFileSeen = false;
};

class DownloadFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshDir("faults");
    // With the chunk of 100000 set in Download, these 300000 bytes make three whole chunks.
    content = SeededBytes(300000, 41);
    md5 = Gs::Md5::HexOf(content);
  }

  // Starts one unit of `kind` and steps until it has ended.
  Outcome Download(int kind, const std::string& path, bool autoRetry, const std::string& leftTemp = {}) {
    auto unit = std::make_shared<DownloadUnit>();
    unit->downUrl = faults.Url(path);
    // The manager refuses a savePath it has already accepted, even after that download finished,
    // so the serial gives each call a path of its own.
    unit->savePath = dir + "/k" + std::to_string(kind) + "-" + std::to_string(++serial) + ".bin";
    unit->md5 = md5;
    unit->autoDownloadAfterError = autoRetry;
    // No retries inside the worker: one failed attempt ends it, so a recovery has to come from the
    // manager's automatic re-download.
    unit->downErrorCount = 0;
    // Short limits make the replies that stall fail well within the wait below.
    unit->timeOut = 1;
    unit->readWriteTimeOut = 1;
    unit->chunk = 100000;
    if (!leftTemp.empty()) {
      // The worker must be told to keep a temporary file, and the half file has to be on disk
      // before the unit starts.
      unit->clearTempFile = false;
      WriteFile(unit->savePath + ".temp", leftTemp);
    }
    Outcome outcome;
    unit->completeFunc = [&](const UnitPtr&) {
      outcome.completed = true;
      outcome.ended = true;
    };
    unit->errorFunc = [&](const UnitPtr&, const std::string& msg) {
      outcome.error = msg;
      outcome.ended = true;
    };
    switch (kind) {
      case 0: manager->DownloadAsync(unit, true); break;
      case 2: manager->DownloadRoutine(unit, true); break;
      case 4: manager->DownloadChunkRoutine(unit, true); break;
      case 5: manager->DownloadRoutineHandlerFile(unit, true); break;
      case 6: manager->DownloadRoutineHandlerFileDirect(unit, true); break;
    }
    // The file is compared at each check, not just at the end, so a wrong file that a later
    // re-download replaces is still noticed.
    EXPECT_TRUE(StepUntil(engine, [&] {
      if (Exists(unit->savePath) && ReadFile(unit->savePath) != content) outcome.badFileSeen = true;
      return outcome.ended;
    }, 60));
    if (outcome.completed) {
      EXPECT_EQ(ReadFile(unit->savePath), content);
    } else {
      // The path was new to this call, so a file found here after an error could only come from
      // the failed download.
      EXPECT_FALSE(Exists(unit->savePath));
    }
    EXPECT_FALSE(outcome.badFileSeen);
    return outcome;
  }

  // Members are built in this order and destroyed in reverse: the engine exists before Instance()
  // is called, and the capture spans the life of the engine and the server.
  LogCapture log;
  Gs::Engine engine;
  FaultServer faults;
  DownloadManager* manager = DownloadManager::Instance();
  std::string dir, content, md5;
  int serial = 0;
};

// One fault to recover from. The name becomes part of the URL and of the test's name, so it must
// be unique and hold letters, digits or underscores only.
struct RecoverCase {
  const char* name;
  Reply fault;
  bool leaveHalfTemp;
};

class DownloadFaultRecoveryTest : public DownloadFaultTest, public ::testing::WithParamInterface<RecoverCase> {};

// The first answer misbehaves, the next is honest: every way ends with the right file.
TEST_P(DownloadFaultRecoveryTest, EndsCompleteWithTheRightFile) {
  const RecoverCase& c = GetParam();
  for (int kind : kKinds) {
    SCOPED_TRACE(kind);
    // A path for each case and kind keeps the scripted replies and their order from being shared
    // between downloads.
    const std::string path = "/" + std::string(c.name) + std::to_string(kind);
    faults.AddFile(path, content);
    faults.SetReplies(path, {c.fault, Reply(Fault::Serve)});
    // Half is 150000 bytes, which ends in the middle of the second 100000-byte chunk, so a resume
    // can't rely on chunk borders.
    Outcome outcome = Download(kind, path, true, c.leaveHalfTemp ? content.substr(0, content.size() / 2) : "");
    EXPECT_TRUE(outcome.completed) << outcome.error;
  }
}

// The last two cases begin with half a temporary file, so the faulty answer meets bytes left from
// before and not a fresh start.
INSTANTIATE_TEST_SUITE_P(
    Faults, DownloadFaultRecoveryTest,
    ::testing::Values(RecoverCase{"cut", Reply(Fault::CutBody), false},
                      RecoverCase{"status416", Reply(Fault::Answer416), false},
                      RecoverCase{"status500", Reply(Fault::Status, 500), false},
                      RecoverCase{"moreThanAnnounced", Reply(Fault::LengthShort), false},
                      RecoverCase{"lessThanAnnounced", Reply(Fault::LengthLong), false},
                      RecoverCase{"trickle", Reply::Trickle(1500), false},
                      RecoverCase{"hang", Reply(Fault::Hang), false},
                      RecoverCase{"closeAtOnce", Reply(Fault::CloseAtOnce), false},
                      RecoverCase{"rangeIgnored", Reply(Fault::IgnoreRange), true},
                      RecoverCase{"cutAfterHalf", Reply(Fault::CutBody), true}),
    [](const auto& param) { return std::string(param.param.name); });

// A fault that stays: the error reaches errorFunc with its text, and nothing reaches savePath.
TEST_F(DownloadFaultTest, AFaultThatStaysEndsInErrorWithItsText) {
  struct Case {
    int kind;
    Reply fault;
    std::string error;
  };
  // The texts are compared as prefixes because some messages go on with details, such as the
  // temporary file's path after "CheckMd5 false ".
  const std::vector<Case> cases = {
      {0, Reply(Fault::Answer416), "请求错误: The server answered HTTP/1.1 416 Range Not Satisfiable"},
      {2, Reply(Fault::Answer416), "HTTP/1.1 416 Range Not Satisfiable"},
      {4, Reply(Fault::Status, 500), "HTTP/1.1 500 Internal Server Error"},
      {5, Reply(Fault::Hang), "Request timeout"},
      {6, Reply(Fault::CloseAtOnce), "Received no data in response"},
      {2, Reply(Fault::LengthShort), "下载中途出错:DownloadRoutine 写入文件错误"},
      {4, Reply(Fault::LengthShort), "本地文件与线上文件长度不一致"},
      {5, Reply(Fault::LengthShort), "本地文件与线上文件长度不一致"},
      {0, Reply(Fault::LengthShort), "DownloadFileMac CheckMd5 false "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SCOPED_TRACE(c.error);
    // Download raises the same counter, so the first case uses /stays1 and k0-2.bin, the second
    // /stays3 and k2-4.bin. The gaps don't matter, as the names just have to differ.
    const std::string path = "/stays" + std::to_string(++serial);
    faults.AddFile(path, content);
    faults.SetReplies(path, {c.fault});
    // Without the automatic re-download the first failure is final and goes straight to errorFunc.
    Outcome outcome = Download(c.kind, path, false);
    EXPECT_FALSE(outcome.completed);
    EXPECT_TRUE(outcome.error.starts_with(c.error)) << outcome.error;
  }
}

}  // namespace
