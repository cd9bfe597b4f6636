// 64 downloads at once from nginx, on pool threads and routines mixed (run
// under ThreadSanitizer too): every one completes with the right MD5, and
// every report comes on the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/crypto/Md5.h"
#include "framework/download/DownloadManager.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/NginxServer.h"

namespace {

using namespace GapstrideTest;
using VoGameFramework::Download::DownloadManager;
using VoGameFramework::Download::DownloadUnit;
using UnitPtr = std::shared_ptr<DownloadUnit>;

TEST(DownloadManagerConcurrentTest, SixtyFourDownloadsAtOnceAllComplete) {
  // Eight units fetch each file, which puts several transfers of the same URL in flight together.
  constexpr int kFiles = 8;
  constexpr int kUnits = 64;
  const std::string dir = FreshDir("concurrent");
  std::vector<std::string> md5s;
  std::vector<std::pair<std::string, std::string>> md5Map;
  for (int i = 0; i < kFiles; ++i) {
    // Each file has its own seed and length, from 262144 bytes for the first to 317577 for the
    // last, so content from the wrong file shows in the digest.
    std::string content = SeededBytes(256 * 1024 + static_cast<size_t>(i) * 7919, static_cast<uint64_t>(100 + i));
    WriteFile(dir + "/www/f" + std::to_string(i) + ".bin", content);
    md5s.push_back(Gs::Md5::HexOf(content));
    md5Map.emplace_back("/f" + std::to_string(i) + ".bin", md5s.back());
  }
  // Started before any thread of the test, so the fork is safe.
  NginxServer nginx(dir + "/www", dir + "/nginx", md5Map);

  Gs::Engine engine;
  DownloadManager* manager = DownloadManager::Instance();
  const std::thread::id main = std::this_thread::get_id();
  // Plain integers are enough because reports are expected on the main thread. A report from
  // elsewhere would be counted in offMain and would also be a data race for ThreadSanitizer to
  // find.
  int completed = 0, failed = 0, offMain = 0;
  std::vector<UnitPtr> units;
  for (int i = 0; i < kUnits; ++i) {
    auto unit = std::make_shared<DownloadUnit>();
    const int file = i % kFiles;
    unit->downUrl = nginx.Url("/f" + std::to_string(file) + ".bin");
    // Units may share a URL but not a savePath, which the manager would refuse as a duplicate.
    unit->savePath = dir + "/out/u" + std::to_string(i) + ".bin";
    // Half check a given MD5, half the server's header.
    if (i % 2) {
      unit->md5 = md5s[static_cast<size_t>(file)];
    } else {
      unit->isS3md5 = true;
    }
    // At 64 KiB the first file is exactly four chunks, and the second needs a fifth for its last
    // 7919 bytes.
    unit->chunk = 64 * 1024;
    unit->progressFunc = [&](const UnitPtr&, int64_t, int64_t) { offMain += std::this_thread::get_id() != main; };
    unit->completeFunc = [&](const UnitPtr&) {
      offMain += std::this_thread::get_id() != main;
      ++completed;
    };
    unit->errorFunc = [&](const UnitPtr&, const std::string&) { ++failed; };
    units.push_back(unit);
    // Of 64 units, cases 0 to 3 get 11 each and cases 4 and 5 get 10. Since 6 is even, cases 0, 2
    // and 4 run with the server's digest, and 1, 3 and 5 with the given one.
    switch (i % 6) {
      case 0: manager->DownloadAsync(unit, true); break;
      case 1: manager->DownloadTask(unit, true); break;
      case 2: manager->DownloadRoutineHandlerFile(unit, true); break;
      case 3: manager->DownloadRoutineHandlerFileDirect(unit, true); break;
      case 4: manager->DownloadChunkRoutine(unit, true); break;
      case 5: manager->DownloadRoutine(unit, true); break;
    }
  }
  // Failures count too, so a failed unit doesn't hold the wait until its limit. The assertion
  // stops the test before it reads files that may be unfinished.
  ASSERT_TRUE(StepUntil(engine, [&] { return completed + failed == kUnits; }, 120));
  EXPECT_EQ(completed, kUnits);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(offMain, 0);
  EXPECT_EQ(manager->RunningCount(), 0u);
  for (int i = 0; i < kUnits; ++i) {
    // Hashes the files on disk again, independently of the check the worker made.
    EXPECT_EQ(Gs::Md5::HexOf(ReadFile(units[static_cast<size_t>(i)]->savePath)), md5s[static_cast<size_t>(i % kFiles)]) << i;
  }
}

}  // namespace
