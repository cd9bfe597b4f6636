// The download manager: the seven kinds, reports on the main thread,
// duplicate refusal, and the automatic re-downloads (frame time, so the test
// steps frames instead of waiting).
#include "framework/download/DownloadManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/crypto/Md5.h"
#include "engine/time/Time.h"
#include "tests/framework/LogCapture.h"
#include "tests/support/FaultServer.h"
#include "tests/support/NetTestSupport.h"

namespace {

using namespace GapstrideTest;
using VoGameFramework::Download::DownloadManager;
using VoGameFramework::Download::DownloadUnit;
using UnitPtr = std::shared_ptr<DownloadUnit>;

// Collects what the callbacks of Unit() report. The value -1 can't come from a real report, so it
// marks one that hasn't arrived.
struct Reports {
  int completed = 0;
  int errors = 0;
  std::string lastError;
  int64_t lastCur = -1, lastAll = -1;
  bool progressRightBeforeComplete = false;
  bool offMainThread = false;
  int64_t completeFrame = -1;
};

class DownloadManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshDir("manager");
    content = SeededBytes(600000, 21);
    md5 = Gs::Md5::HexOf(content);
    faults.AddFile("/file.bin", content);
  }

  // Makes a unit whose callbacks write into the fixture's shared reports. Several units in one
  // test therefore add to the same counts. The thread id is taken here, so this must be called on
  // the thread that steps the engine.
  UnitPtr Unit(const std::string& name, const std::string& path = "/file.bin") {
    auto unit = std::make_shared<DownloadUnit>();
    unit->name = name;
    unit->downUrl = faults.Url(path);
    unit->savePath = dir + "/" + name;
    unit->md5 = md5;
    const std::thread::id main = std::this_thread::get_id();
    unit->progressFunc = [this, main](const UnitPtr&, int64_t cur, int64_t all) {
      if (std::this_thread::get_id() != main) reports.offMainThread = true;
      reports.lastCur = cur;
      reports.lastAll = all;
    };
    unit->completeFunc = [this, main](const UnitPtr& u) {
      if (std::this_thread::get_id() != main) reports.offMainThread = true;
      // The last progress report before completion must show the full size on both sides, here
      // 600000 of 600000.
      reports.progressRightBeforeComplete = reports.lastCur == u->size && reports.lastAll == u->size;
      reports.completeFrame = Gs::Time::frameCount();
      ++reports.completed;
    };
    unit->errorFunc = [this, main](const UnitPtr&, const std::string& msg) {
      if (std::this_thread::get_id() != main) reports.offMainThread = true;
      reports.lastError = msg;
      ++reports.errors;
    };
    return unit;
  }

  LogCapture log;
  Gs::Engine engine;
  FaultServer faults;
  DownloadManager* manager = DownloadManager::Instance();
  std::string dir, content, md5;
  Reports reports;
};

TEST_F(DownloadManagerTest, EveryKindDownloadsAndReportsOnTheMainThread) {
  for (int kind = 0; kind <= 6; ++kind) {
    SCOPED_TRACE(kind);
    // Clears the counts of the previous kind, which would otherwise end the wait below at once.
    reports = {};
    UnitPtr unit = Unit("kind" + std::to_string(kind) + ".bin");
    switch (kind) {
      case 0: manager->DownloadAsync(unit, true); break;
      case 1: EXPECT_TRUE(manager->DownloadSync(unit, true)); break;
      case 2: manager->DownloadRoutine(unit, true); break;
      case 3: {
        auto task = manager->DownloadTask(unit, true);
        // Waiting blocks this thread and steps no frames, so the transfer has to finish without
        // the main loop. Its report still comes later, when StepUntil steps.
        EXPECT_EQ(task.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        break;
      }
      case 4: manager->DownloadChunkRoutine(unit, true); break;
      case 5: manager->DownloadRoutineHandlerFile(unit, true); break;
      case 6: manager->DownloadRoutineHandlerFileDirect(unit, true); break;
    }
    // The manager records in the unit which kind of download was asked for, with the numbers this
    // switch uses.
    EXPECT_EQ(unit->downLoadType, kind);
    if (kind == 1) {
      // The blocking call reports through its result only.
      engine.StepFrames(3);
      EXPECT_EQ(reports.completed, 0);
      EXPECT_FALSE(manager->IsAccepted(unit));
    } else {
      ASSERT_TRUE(StepUntil(engine, [&] { return reports.completed + reports.errors > 0; }));
      EXPECT_EQ(reports.completed, 1) << reports.lastError;
      EXPECT_TRUE(reports.progressRightBeforeComplete);
      EXPECT_TRUE(manager->IsAccepted(unit));  // until the requester takes it out
    }
    EXPECT_EQ(ReadFile(unit->savePath), content);
    EXPECT_FALSE(reports.offMainThread);
  }
}

TEST_F(DownloadManagerTest, DuplicatesAreRefusedUntilTheRequesterRemovesThem) {
  UnitPtr first = Unit("dup.bin");
  manager->DownloadRoutineHandlerFile(first, true);
  manager->DownloadRoutineHandlerFile(first, true);  // the same object
  // Another object with the same target. Its callbacks feed the same reports, so if it were
  // accepted, completed would reach 2.
  UnitPtr sameTarget = Unit("dup.bin");
  manager->DownloadAsync(sameTarget, true);  // the same savePath
  ASSERT_TRUE(StepUntil(engine, [&] { return reports.completed > 0; }));
  // Extra frames give a duplicate that slipped through the time to report or to send requests.
  engine.StepFrames(5);
  EXPECT_EQ(reports.completed, 1);
  EXPECT_EQ(faults.Count("HEAD", "/file.bin"), 1);
  EXPECT_EQ(faults.Count("GET", "/file.bin"), 1);

  // Finished, still refused.
  manager->DownloadRoutineHandlerFileDirect(sameTarget, true);
  engine.StepFrames(5);
  EXPECT_EQ(faults.Count("GET", "/file.bin"), 1);

  // Removal goes by the unit's name: neither a name that doesn't match nor an empty one may take
  // out the finished unit.
  manager->RemoveAllList("other name");
  manager->RemoveAllList("");
  EXPECT_TRUE(manager->IsAccepted(first));
  manager->RemoveAllList("dup.bin");
  EXPECT_FALSE(manager->IsAccepted(first));
  // The very unit refused above is accepted now, since removing the first one released the
  // savePath.
  manager->DownloadRoutineHandlerFileDirect(sameTarget, true);
  ASSERT_TRUE(StepUntil(engine, [&] { return reports.completed == 2; }));
  // This also takes out a unit that completed, which leaves the accepted list empty.
  manager->RemoveErrorDownloadUnit(sameTarget);
  EXPECT_EQ(manager->AcceptedCount(), 0u);
}

TEST_F(DownloadManagerTest, ARoutineIsReportedInTheFrameAfterTheOneThatSawItEnd) {
  UnitPtr unit = Unit("frames.bin");
  manager->DownloadRoutineHandlerFile(unit, true);
  int64_t finishedFrame = -1;
  ASSERT_TRUE(StepUntil(engine, [&] {
    // Keeps the first frame in which the finished file is seen. If that is frame 40, the unit
    // enters the completed table in 41 and completeFunc runs in 42.
    if (finishedFrame < 0 && Exists(unit->savePath)) finishedFrame = Gs::Time::frameCount();
    return reports.completed > 0;
  }));
  // The routine ends in frame N; frame N+1's step moves it to the completed
  // table; frame N+2's step reports it.
  EXPECT_EQ(reports.completeFrame, finishedFrame + 2);
}

TEST_F(DownloadManagerTest, AStoppedUnitFailsWithoutARequest) {
  UnitPtr unit = Unit("stopped.bin");
  // Set before the start, so the worker must notice it before its first request. The empty request
  // list below shows that not even a HEAD was sent.
  unit->isStop = true;
  manager->DownloadAsync(unit, true);
  ASSERT_TRUE(StepUntil(engine, [&] { return reports.errors > 0; }));
  EXPECT_EQ(reports.lastError, "主动停止下载");
  EXPECT_TRUE(faults.Requests().empty());
  // The blocking call has no report to wait for: a missing file shows as a false result.
  EXPECT_FALSE(manager->DownloadSync(Unit("sync-missing.bin", "/nothing"), true));
}

using DownloadManagerRetryTest = DownloadManagerTest;

TEST_F(DownloadManagerRetryTest, AFailingUnitGetsFiveRedownloadsThenOneError) {
  faults.SetHeadReplies("/gone", {{Fault::Status, 404}});
  UnitPtr unit = Unit("gone.bin", "/gone");
  unit->autoDownloadAfterError = true;
  // With no retries inside the worker each attempt sends one HEAD, so heads count attempts: the
  // first one and five re-downloads make six.
  unit->downErrorCount = 0;
  manager->DownloadRoutineHandlerFile(unit, true);
  std::vector<float> heads;
  bool askedAgain = false;
  ASSERT_TRUE(StepUntil(engine, [&] {
    int n = faults.Count("HEAD", "/gone");
    while (static_cast<int>(heads.size()) < n) heads.push_back(Gs::Time::time());
    if (!askedAgain && manager->IsWaitingForRetry(unit)) {
      // While it waits, the requester asking again is told so.
      askedAgain = true;
      // Asking again must not start a download of its own. The log line checked at the end is the
      // manager's answer, and the total of six heads shows that nothing extra was sent.
      manager->RemoveErrorDownloadUnit(unit);
      manager->DownloadRoutineHandlerFile(unit, true);
    }
    return reports.errors > 0;
  }, 60, std::chrono::milliseconds(1)));
  ASSERT_EQ(heads.size(), 6u);
  // Waiting times in seconds of frame time, one before each re-download. They add up to 73, which
  // the test passes by stepping frames. The first gap, for example, must be at least 3 and less
  // than 4.
  const float delays[] = {3, 10, 15, 20, 25};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    float gap = heads[static_cast<size_t>(i) + 1] - heads[static_cast<size_t>(i)];
    EXPECT_GE(gap, delays[i]);
    EXPECT_LT(gap, delays[i] + 1.0f);  // plus the frames of the failed attempt and its report
  }
  // Another 1800 frames give a sixth re-download or a second error the chance to appear.
  engine.StepFrames(30 * 60);
  EXPECT_EQ(reports.errors, 1);
  EXPECT_EQ(reports.completed, 0);
  EXPECT_EQ(reports.lastError, "HTTP/1.1 404 Not Found");
  // The manager switches the flag off when it gives up, so a requester who wants automatic
  // re-downloads for this unit again has to set it again.
  EXPECT_FALSE(unit->autoDownloadAfterError);
  EXPECT_FALSE(manager->IsWaitingForRetry(unit));
  EXPECT_EQ(faults.Count("HEAD", "/gone"), 6);
  EXPECT_TRUE(log.Has("错误下载，1 已在自动检查队列中"));
}

TEST_F(DownloadManagerRetryTest, ASuccessfulRedownloadClearsTheRetryEntry) {
  // The first HEAD fails and the next is served, so one re-download is enough.
  faults.SetHeadReplies("/flaky.bin", {{Fault::Status, 500}, {Fault::Serve}});
  faults.AddFile("/flaky.bin", content);
  UnitPtr unit = Unit("flaky.bin", "/flaky.bin");
  unit->autoDownloadAfterError = true;
  unit->downErrorCount = 0;
  manager->DownloadRoutineHandlerFile(unit, true);
  ASSERT_TRUE(StepUntil(engine, [&] { return reports.completed > 0; }, 30));
  EXPECT_EQ(reports.errors, 0);
  EXPECT_FALSE(manager->IsWaitingForRetry(unit));
  EXPECT_EQ(ReadFile(unit->savePath), content);
  // Unlike after the final error, success leaves the flag as the requester set it.
  EXPECT_TRUE(unit->autoDownloadAfterError);
}

}  // namespace
