// The download worker's five transfer ways against nginx (a 32 MiB file,
// resume with a range, a wrong MD5, unzip) and its finer rules against the
// fault server (chunk ranges, lengths, header MD5).
#include "framework/download/DownloadFileMac.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/crypto/Md5.h"
#include "tests/framework/LogCapture.h"
#include "tests/support/FaultServer.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/NginxServer.h"

namespace {

using namespace GapstrideTest;
using VoGameFramework::Download::DownloadFileMac;
using VoGameFramework::Download::DownloadMacState;
using VoGameFramework::Download::DownloadUnit;

// An empty component, needed because coroutines are started on one.
struct Host : Gs::Component {};

// The transfer ways of the worker. RunWay maps each to the method that performs it.
enum class Way { Blocking, Single, Chunked, HandlerFile, Direct };

// The names also go into file names under out/, so two ways must not share one. The final return
// is reached just for a value outside the enum.
const char* WayName(Way w) {
  switch (w) {
    case Way::Blocking: return "Blocking";
    case Way::Single: return "Single";
    case Way::Chunked: return "Chunked";
    case Way::HandlerFile: return "HandlerFile";
    case Way::Direct: return "Direct";
  }
  return "?";
}

constexpr Way kAllWays[] = {Way::Blocking, Way::Single, Way::Chunked, Way::HandlerFile, Way::Direct};

// Runs a worker to its end the given way.
std::shared_ptr<DownloadFileMac> RunWay(Gs::Engine& engine, Host* host, Way way, std::shared_ptr<DownloadUnit> unit) {
  auto worker = std::make_shared<DownloadFileMac>(unit);
  switch (way) {
    // Run() is a plain call that does its work on this thread. The other four are coroutines,
    // which move on as StepUntil steps frames.
    case Way::Blocking: worker->Run(); break;
    case Way::Single: host->StartCoroutine(worker->DownloadRoutine()); break;
    case Way::Chunked: host->StartCoroutine(worker->DownloadChunkRoutine()); break;
    case Way::HandlerFile: host->StartCoroutine(worker->DownloadRoutineHandlerFile()); break;
    case Way::Direct: host->StartCoroutine(worker->DownloadRoutineHandlerFileDirect()); break;
  }
  // Both end states stop the wait, so the caller has to check which one was reached. Running out
  // of time is recorded as a failure but doesn't abort, and the worker is then returned
  // unfinished.
  EXPECT_TRUE(StepUntil(engine, [&] {
    auto s = worker->State();
    return s == DownloadMacState::Complete || s == DownloadMacState::Error;
  }, 60));
  return worker;
}

class DownloadFileMacTest : public ::testing::Test {
 protected:
  // Makes the large file and starts nginx once for all tests of a suite, since doing so for each
  // test would be slow. DownloadFileMacRulesTest inherits this function, so it runs again for that
  // suite and sets all four pointers anew.
  static void SetUpTestSuite() {
    root = new std::string(FreshDir("worker"));
    big = new std::string(SeededBytes(32 * 1024 * 1024, 32));
    WriteFile(*root + "/www/big.bin", *big);
    bigMd5 = new std::string(Gs::Md5::HexOf(*big));
    // The map gives nginx the digest to send along with /big.bin, which is what
    // TheMd5CanComeFromTheServersHeader reads. The digest must therefore be computed before the
    // server starts.
    nginx = new NginxServer(*root + "/www", *root + "/nginx", {{"/big.bin", *bigMd5}});
  }
  static void TearDownTestSuite() {
    // nginx goes first, because its content and working folders lie under root. The root string
    // itself is needed until remove_all has run.
    delete nginx;
    std::filesystem::remove_all(*root);
    delete root;
    delete big;
    delete bigMd5;
  }

  // Makes a unit whose target and temporary file don't exist yet; removing a missing file is no
  // error. A test that wants either file in place must write it after this call, or it is deleted
  // again.
  std::shared_ptr<DownloadUnit> Unit(const std::string& url, const std::string& name) {
    auto unit = std::make_shared<DownloadUnit>();
    unit->downUrl = url;
    unit->savePath = *root + "/out/" + name;
    std::filesystem::remove(unit->savePath);
    std::filesystem::remove(unit->savePath + ".temp");
    return unit;
  }

  // Pointers, so that the suite's setup and teardown decide when these live, and not static
  // initialization. Tests share them and must leave their content unchanged.
  static inline std::string* root = nullptr;
  static inline std::string* big = nullptr;
  static inline std::string* bigMd5 = nullptr;
  static inline NginxServer* nginx = nullptr;
  LogCapture log;
  Gs::Engine engine;
  // Declared after the engine because the object is created in it, and members are initialized in
  // order of declaration.
  Host* host = Gs::GameObject::Create("Host")->AddComponent<Host>();
};

TEST_F(DownloadFileMacTest, EveryWayDownloadsThe32MiBFileWithTheRightMd5) {
  for (Way way : kAllWays) {
    SCOPED_TRACE(WayName(way));
    auto unit = Unit(nginx->Url("/big.bin"), std::string("big-") + WayName(way) + ".bin");
    unit->md5 = *bigMd5;
    auto worker = RunWay(engine, host, way, unit);
    EXPECT_EQ(worker->State(), DownloadMacState::Complete) << worker->Error();
    EXPECT_EQ(DownloadFileMac::GetMD5HashFromFile(unit->savePath), *bigMd5);
    EXPECT_FALSE(Exists(unit->savePath + ".temp"));
    // The test never sets size: the worker fills it in with the length it learned from the server.
    EXPECT_EQ(unit->size, static_cast<int64_t>(big->size()));
    EXPECT_EQ(worker->CurSize(), static_cast<int64_t>(big->size()));
    // Frees 32 MiB before the next way writes its own copy.
    std::filesystem::remove(unit->savePath);
  }
}

TEST_F(DownloadFileMacTest, ATempFileLeftAtHalfResumesWithARange) {
  // Half is 16777216 bytes. With the 8 MiB chunk set below, the chunked way still has two chunks
  // to fetch, the first being bytes 16777216 to 25165823.
  const size_t half = big->size() / 2;
  for (Way way : {Way::Blocking, Way::Single, Way::Chunked, Way::HandlerFile}) {
    SCOPED_TRACE(WayName(way));
    auto unit = Unit(nginx->Url("/big.bin"), std::string("half-") + WayName(way) + ".bin");
    unit->md5 = *bigMd5;
    // Keeps the half file written below; without this setting the test could not count on a
    // resume.
    unit->clearTempFile = false;
    unit->chunk = 8 * 1024 * 1024;
    WriteFile(unit->savePath + ".temp", big->substr(0, half));
    // The access log grows over the whole suite, so the search below starts after the lines that
    // earlier ways and tests left.
    const size_t before = nginx->AccessLog().size();
    auto worker = RunWay(engine, host, way, unit);
    EXPECT_EQ(worker->State(), DownloadMacState::Complete) << worker->Error();
    EXPECT_EQ(DownloadFileMac::GetMD5HashFromFile(unit->savePath), *bigMd5);
    // The first ranged GET starts where the temporary file ended.
    std::vector<std::string> lines = nginx->AccessLog();
    std::string firstRange;
    for (size_t i = before; i < lines.size() && firstRange.empty(); ++i) {
      // The quote before bytes= ties the match to the start of the quoted range field, and the GET
      // prefix leaves out the request that asks for the length.
      if (lines[i].starts_with("GET") && lines[i].find("\"bytes=") != std::string::npos) firstRange = lines[i];
    }
    // The text ends at the dash, so it accepts an open range as well as one with an end, as the
    // chunked way sends. The 206 checked next shows that nginx answered with that part and not
    // with the whole file.
    EXPECT_NE(firstRange.find("\"bytes=" + std::to_string(half) + "-"), std::string::npos) << firstRange;
    EXPECT_NE(firstRange.find(" 206"), std::string::npos) << firstRange;
  }
}

TEST_F(DownloadFileMacTest, AWrongMd5EndsInErrorWithTheTempFileGone) {
  for (Way way : kAllWays) {
    SCOPED_TRACE(WayName(way));
    auto unit = Unit(nginx->Url("/big.bin"), std::string("wrong-") + WayName(way) + ".bin");
    // A well-formed digest of 32 hex digits, so it is the comparison that fails and not the
    // format.
    unit->md5 = "0123456789abcdef0123456789abcdef";
    // Splits the file into two chunks for the chunked way: bytes 0 to 16777215 and 16777216 to
    // 33554431.
    unit->chunk = 16 * 1024 * 1024;
    auto worker = RunWay(engine, host, way, unit);
    EXPECT_EQ(worker->State(), DownloadMacState::Error);
    // The message names the temporary file, because the digest is checked before the file is moved
    // to savePath. That order is what keeps wrong content away from the target.
    EXPECT_EQ(worker->Error(), "DownloadFileMac CheckMd5 false " + unit->savePath + ".temp");
    EXPECT_FALSE(Exists(unit->savePath + ".temp"));
    EXPECT_FALSE(Exists(unit->savePath));
  }
  // The comparison is exact: the right digest in upper case does not match.
  std::string upper = *bigMd5;
  // The cast matters because toupper is undefined for negative values other than EOF, and char may
  // be signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto unit = Unit(nginx->Url("/big.bin"), "upper.bin");
  unit->md5 = upper;
  EXPECT_EQ(RunWay(engine, host, Way::Blocking, unit)->State(), DownloadMacState::Error);
  EXPECT_FALSE(Exists(unit->savePath));
}

TEST_F(DownloadFileMacTest, TheMd5CanComeFromTheServersHeader) {
  for (Way way : {Way::Blocking, Way::HandlerFile}) {
    SCOPED_TRACE(WayName(way));
    auto unit = Unit(nginx->Url("/big.bin"), std::string("s3-") + WayName(way) + ".bin");
    // No digest is given here. The worker takes it from the response and stores it in unit->md5,
    // where the check below finds it.
    unit->isS3md5 = true;
    auto worker = RunWay(engine, host, way, unit);
    EXPECT_EQ(worker->State(), DownloadMacState::Complete) << worker->Error();
    EXPECT_EQ(unit->md5, *bigMd5);
  }
}

TEST_F(DownloadFileMacTest, UnzipReplacesTheFolderAndRefusesEntriesLeadingOutside) {
  WriteZip(*root + "/www/pack.zip", {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}});
  // From unzip/target the entry climbs two folders and would land at outside.txt directly under
  // root. The test looks there and also one folder lower, in unzip.
  WriteZip(*root + "/www/slip.zip", {{"a.txt", "alpha"}, {"../../outside.txt", "evil"}});
  const std::string unzipDir = *root + "/unzip/target";
  // Planted before the first extraction to show that old content of the folder doesn't survive it.
  WriteFile(unzipDir + "/old.txt", "old");

  auto unit = Unit(nginx->Url("/pack.zip"), "pack.zip");
  unit->isUnzip = true;
  unit->unzipPath = unzipDir;
  unit->isDeleAfterUnzip = true;
  auto worker = RunWay(engine, host, Way::HandlerFile, unit);
  EXPECT_EQ(worker->State(), DownloadMacState::Complete) << worker->Error();
  EXPECT_EQ(ReadFile(unzipDir + "/a.txt"), "alpha");
  EXPECT_EQ(ReadFile(unzipDir + "/sub/b.txt"), "beta");
  EXPECT_FALSE(Exists(unzipDir + "/old.txt"));  // the folder was emptied first
  EXPECT_FALSE(Exists(unit->savePath));          // only the extracted files stay

  auto slip = Unit(nginx->Url("/slip.zip"), "slip.zip");
  slip->isUnzip = true;
  slip->unzipPath = unzipDir;
  worker = RunWay(engine, host, Way::Direct, slip);
  EXPECT_EQ(worker->State(), DownloadMacState::Error);
  EXPECT_TRUE(worker->Error().starts_with("DownloadFileMac Unzip " + unzipDir + " Exception : ")) << worker->Error();
  EXPECT_FALSE(Exists(*root + "/unzip/outside.txt"));
  EXPECT_FALSE(Exists(*root + "/outside.txt"));
  EXPECT_EQ(ReadFile(unzipDir + "/a.txt"), "alpha");  // the earlier extraction is left as it was
}

// ---- against the fault server ----

class DownloadFileMacRulesTest : public DownloadFileMacTest {
 protected:
  // A new server for each test, so request counts start at zero. The suite's nginx runs beside it.
  FaultServer faults;
};

TEST_F(DownloadFileMacRulesTest, TheChunkedRoutineAsksForWholeChunksAndTheRest) {
  std::string content = SeededBytes(2500000, 11);
  faults.AddFile("/c.bin", content);
  auto unit = Unit(faults.Url("/c.bin"), "chunks.bin");
  unit->md5 = Gs::Md5::HexOf(content);
  auto worker = RunWay(engine, host, Way::Chunked, unit);
  EXPECT_EQ(worker->State(), DownloadMacState::Complete) << worker->Error();
  std::vector<std::string> ranges;
  for (const auto& r : faults.Requests("/c.bin")) {
    if (r.method == "GET") ranges.push_back(r.range);
  }
  // No chunk size is set, so the default of 1048576 applies. Range ends are inclusive: two whole
  // chunks cover bytes 0 to 2097151, and the last request asks for the remaining 402848 bytes.
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-1048575", "bytes=1048576-2097151", "bytes=2097152-2499999"}));
  // A single HEAD supplies the length from which all three ranges are worked out.
  EXPECT_EQ(faults.Count("HEAD", "/c.bin"), 1);
}

TEST_F(DownloadFileMacRulesTest, AWholeTempFileSkipsTheTransfer) {
  std::string content = SeededBytes(100000, 12);
  faults.AddFile("/whole.bin", content);
  for (Way way : {Way::Single, Way::Chunked, Way::HandlerFile}) {
    SCOPED_TRACE(WayName(way));
    auto unit = Unit(faults.Url("/whole.bin"), std::string("whole-") + WayName(way) + ".bin");
    unit->clearTempFile = false;
    unit->md5 = Gs::Md5::HexOf(content);
    // The temporary file already has the full length, so nothing is left to ask for. The digest is
    // still set, and the file still has to be moved to savePath.
    WriteFile(unit->savePath + ".temp", content);
    // The ways share one URL and the server's counts add up, so each way is measured from its own
    // start.
    const int getsBefore = faults.Count("GET", "/whole.bin");
    auto worker = RunWay(engine, host, way, unit);
    EXPECT_EQ(worker->State(), DownloadMacState::Complete) << worker->Error();
    EXPECT_EQ(faults.Count("GET", "/whole.bin"), getsBefore);
    EXPECT_EQ(ReadFile(unit->savePath), content);
  }
}

TEST_F(DownloadFileMacRulesTest, AnEmptyFileDownloadsThroughTheRoutines) {
  faults.AddFile("/zero.bin", "");
  // Blocking is left out because it treats a length of zero as an error, as
  // ABlockingRunOnAnEmptyAnswerReportsLengthZero shows.
  for (Way way : {Way::Single, Way::Chunked, Way::HandlerFile, Way::Direct}) {
    SCOPED_TRACE(WayName(way));
    auto unit = Unit(faults.Url("/zero.bin"), std::string("zero-") + WayName(way) + ".bin");
    unit->md5 = "d41d8cd98f00b204e9800998ecf8427e";
    auto worker = RunWay(engine, host, way, unit);
    EXPECT_EQ(worker->State(), DownloadMacState::Complete) << worker->Error();
    EXPECT_TRUE(Exists(unit->savePath));
    EXPECT_EQ(ReadFile(unit->savePath), "");
  }
}

TEST_F(DownloadFileMacRulesTest, AFinishedDownloadReplacesTheFileAlreadyThere) {
  std::string content = SeededBytes(50000, 14);
  faults.AddFile("/replace.bin", content);
  auto unit = Unit(faults.Url("/replace.bin"), "replace.bin");
  // Written after Unit(), which would have deleted it. The move from the temporary file must cope
  // with a target that exists.
  WriteFile(unit->savePath, "the copy from the last update");
  auto worker = RunWay(engine, host, Way::Single, unit);
  EXPECT_EQ(worker->State(), DownloadMacState::Complete) << worker->Error();
  EXPECT_EQ(ReadFile(unit->savePath), content);
  EXPECT_FALSE(Exists(unit->savePath + ".temp"));
}

TEST_F(DownloadFileMacRulesTest, ALongerTempFileStartsOver) {
  std::string content = SeededBytes(100000, 13);
  faults.AddFile("/short.bin", content);
  for (Way way : {Way::Single, Way::Chunked, Way::HandlerFile}) {
    SCOPED_TRACE(WayName(way));
    auto unit = Unit(faults.Url("/short.bin"), std::string("longer-") + WayName(way) + ".bin");
    unit->clearTempFile = false;
    // The temporary file has 100010 bytes against 100000 on the server. Its first part is even
    // correct, but a file that is too long can't be resumed. No digest is set, so the comparison
    // of the content below is what would reveal a leftover tail.
    WriteFile(unit->savePath + ".temp", content + "stale tail");
    auto worker = RunWay(engine, host, way, unit);
    EXPECT_EQ(worker->State(), DownloadMacState::Complete) << worker->Error();
    EXPECT_EQ(ReadFile(unit->savePath), content);
  }
}

TEST_F(DownloadFileMacRulesTest, ABlockingRunOnAnEmptyAnswerReportsLengthZero) {
  faults.AddFile("/empty.bin", "");
  auto unit = Unit(faults.Url("/empty.bin"), "empty.bin");
  auto worker = RunWay(engine, host, Way::Blocking, unit);
  EXPECT_EQ(worker->State(), DownloadMacState::Error);
  EXPECT_EQ(worker->Error(), "获取文件长度为 0");
  EXPECT_EQ(worker->TryCount(), 1);
}

TEST_F(DownloadFileMacRulesTest, FailedHeadsAreRetriedThenReported) {
  // Scripts the answers to HEAD requests. No GET is expected to follow, as the routines give up
  // before the transfer.
  faults.SetHeadReplies("/missing", {{Fault::Status, 404}});
  struct Case {
    Way way;
    int heads;
    std::string error;
  };
  // downErrorCount 2: the single and chunked routines send 3 heads, the file-handler one 2.
  for (const Case& c : {Case{Way::Single, 3, "HTTP/1.1 404 Not Found"}, Case{Way::Chunked, 3, "HTTP/1.1 404 Not Found"},
                        Case{Way::HandlerFile, 2, "HTTP/1.1 404 Not Found"}}) {
    SCOPED_TRACE(WayName(c.way));
    const int before = faults.Count("HEAD", "/missing");
    auto unit = Unit(faults.Url("/missing"), std::string("missing-") + WayName(c.way) + ".bin");
    unit->downErrorCount = 2;
    auto worker = RunWay(engine, host, c.way, unit);
    EXPECT_EQ(worker->State(), DownloadMacState::Error);
    EXPECT_EQ(worker->Error(), c.error);
    // The count for the path adds up over the cases, to 3, 6 and then 8, so the difference gives
    // the heads of this way alone.
    EXPECT_EQ(faults.Count("HEAD", "/missing") - before, c.heads);
    EXPECT_FALSE(Exists(unit->savePath));
  }
}

TEST_F(DownloadFileMacRulesTest, AHeadWithoutLengthIsAnError) {
  faults.AddFile("/nolength", "abc");
  // Just the HEAD lacks its length, so the routines must fail before they ask for the content,
  // although the file exists.
  faults.SetHeadReplies("/nolength", {{Fault::NoLength}});
  auto unit = Unit(faults.Url("/nolength"), "nolength.bin");
  auto worker = RunWay(engine, host, Way::Single, unit);
  EXPECT_EQ(worker->Error(), "请求错误: totalLengthStr null");
  unit = Unit(faults.Url("/nolength"), "nolength2.bin");
  worker = RunWay(engine, host, Way::HandlerFile, unit);
  // The file-handler routine wraps the same cause in its own text, with its name and the URL, and
  // also writes it to the log.
  EXPECT_EQ(worker->Error(), "DownloadFileMac DownloadRoutineHandlerFile 2: totalLengthStr null " + unit->downUrl);
  EXPECT_TRUE(log.Has(worker->Error()));
}

TEST_F(DownloadFileMacRulesTest, DelectDirEmptiesAFolderAndLeavesAMissingOneAlone) {
  const std::string dir = *root + "/delect";
  WriteFile(dir + "/a/b/c.txt", "x");
  WriteFile(dir + "/d.txt", "y");
  // Everything below the folder goes, nested folders included, but the folder itself stays.
  DownloadFileMac::DelectDir(dir);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_NO_THROW(DownloadFileMac::DelectDir(dir + "/missing"));
  // A file that can't be found gives an empty digest and a log line, not an exception, so callers
  // have to check for the empty string.
  EXPECT_EQ(DownloadFileMac::GetMD5HashFromFile(dir + "/missing.bin"), "");
  EXPECT_TRUE(log.HasEnding("Exception: Could not find file '" + dir + "/missing.bin'"));
}

}  // namespace
