// gapstride-fetch: its command line, its progress line, and the program
// itself against nginx.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/crypto/Md5.h"
#include "fetch/FetchOptions.h"
#include "fetch/ProgressLine.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/NginxServer.h"

namespace {

using namespace GapstrideFetch;
using namespace GapstrideTest;

// Checks the download tool at two levels. The option parser and the progress line are called
// directly with fixed input, so their texts can be compared exactly. The program itself is then
// run through the shell against nginx, and judged by its exit status, its captured output and the
// files it leaves behind.
TEST(FetchOptionsTest, ReadsEveryOptionAndRefusesBadOnes) {
  FetchParse p = ParseFetchCommandLine(
      {"http://h/f.zip", "out.zip", "--md5", "0123456789ABCDEF0123456789abcdef", "--resume", "--chunk", "4096", "--unzip", "dir"});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.options.url, "http://h/f.zip");
  EXPECT_EQ(p.options.out, "out.zip");
  // The digits were given in mixed case and come back in lower case.
  EXPECT_EQ(p.options.md5, "0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(p.options.resume);
  EXPECT_EQ(p.options.chunk, 4096);
  EXPECT_EQ(p.options.unzipDir, "dir");

  struct Bad {
    std::vector<std::string> args;
    std::string error;
  };
  // Each row breaks one rule. "12k" is refused although it begins with a valid number, so the
  // whole value has to be numeric.
  for (const Bad& b : std::vector<Bad>{{{"u"}, "URL and OUT are needed"},
                                       {{"u", "o", "x"}, "too many arguments"},
                                       {{"u", "o", "--md5", "abc"}, "--md5 needs 32 hexadecimal digits"},
                                       {{"u", "o", "--chunk", "0"}, "--chunk needs a positive number of bytes"},
                                       {{"u", "o", "--chunk", "12k"}, "--chunk needs a positive number of bytes"},
                                       {{"u", "o", "--unzip"}, "--unzip needs a value"},
                                       {{"u", "o", "--fast"}, "unknown option --fast"}}) {
    EXPECT_EQ(ParseFetchCommandLine(b.args).error, b.error);
  }
  // Help is recognised even though URL and OUT are both absent here.
  EXPECT_TRUE(ParseFetchCommandLine({"--help"}).options.help);
}

TEST(ProgressLineTest, ShowsBytesRateAndTimeLeft) {
  EXPECT_EQ(FormatBytes(512), "512 B");
  EXPECT_EQ(FormatBytes(1536), "1.5 KiB");
  EXPECT_EQ(FormatBytes(32.0 * 1024 * 1024), "32.0 MiB");
  EXPECT_EQ(FormatDuration(7), "0:07");
  // 3723 seconds are 1 hour (3600), 2 minutes (120) and 3 seconds; the hour part is left out for
  // short times such as 0:07.
  EXPECT_EQ(FormatDuration(3723), "1:02:03");
  EXPECT_EQ(FormatDuration(-1), "--:--");

  ProgressLine line;
  EXPECT_EQ(line.Text(), "connecting...");
  // The arguments are the time in seconds, the bytes so far and the total. A single sample gives
  // no rate, so the time left is still unknown.
  line.Add(0, 0, 100 * 1024 * 1024);
  EXPECT_NE(line.Text().find("--:-- left"), std::string::npos);
  line.Add(1, 10 * 1024 * 1024, 100 * 1024 * 1024);
  line.Add(2, 20 * 1024 * 1024, 100 * 1024 * 1024);
  // 20 MiB over the 2 seconds between the first and last sample gives 10 MiB/s. The remaining 80
  // MiB then need 8 seconds, the 0:08 expected below.
  EXPECT_DOUBLE_EQ(line.Rate(), 10.0 * 1024 * 1024);
  std::string text = line.Text(80);
  EXPECT_LE(text.size(), 80u);
  EXPECT_TRUE(text.starts_with("[####.")) << text;  // 20% of the bar
  EXPECT_NE(text.find("20.0 MiB / 100.0 MiB  10.0 MiB/s  0:08 left"), std::string::npos) << text;

  ProgressLine unknown;
  // A total of 0 means an unknown size: the bar, the total and the time left are dropped, leaving
  // bytes and rate.
  unknown.Add(0, 0, 0);
  unknown.Add(1, 2048, 0);
  EXPECT_EQ(unknown.Text(), "2.0 KiB  2.0 KiB/s");
}

class FetchProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshDir("fetch");
    content = SeededBytes(3 * 1024 * 1024 + 5, 77);
    WriteFile(dir + "/www/file.bin", content);
    WriteZip(dir + "/www/pack.zip", {{"a.txt", "alpha"}, {"b/c.txt", "gamma"}});
    nginx = std::make_unique<NginxServer>(dir + "/www", dir + "/nginx", std::vector<std::pair<std::string, std::string>>{});
  }
  // Runs the program; returns its exit status, with its output in `output`.
  int Fetch(const std::string& args) {
    // The arguments reach the shell unquoted, so spaces separate them. The order of the
    // redirections matters: 2>&1 after the file redirection sends both streams to the file.
    std::string command = std::string(GAPSTRIDE_FETCH) + " " + args + " > " + dir + "/output.txt 2>&1";
    int status = std::system(command.c_str());
    output = ReadFile(dir + "/output.txt");
    // std::system returns a wait status, not an exit code. A program ended by a signal gives -1,
    // which matches no status expected below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir, content, output;
  std::unique_ptr<NginxServer> nginx;
};

TEST_F(FetchProgramTest, SavesAFileThatMatchesItsMd5) {
  EXPECT_EQ(Fetch(nginx->Url("/file.bin") + " " + dir + "/got.bin --md5 " + Gs::Md5::HexOf(content)), 0) << output;
  EXPECT_EQ(ReadFile(dir + "/got.bin"), content);
  // Only the start is fixed, because the elapsed time that follows varies from run to run.
  EXPECT_TRUE(output.starts_with("saved " + dir + "/got.bin (3.0 MiB in ")) << output;
  // The file has 3145733 bytes, which is not a multiple of 1000000, so its end falls inside a
  // chunk.
  EXPECT_EQ(Fetch(nginx->Url("/file.bin") + " " + dir + "/chunked.bin --chunk 1000000"), 0) << output;
  EXPECT_EQ(ReadFile(dir + "/chunked.bin"), content);
}

TEST_F(FetchProgramTest, FailuresExitNonZeroWithTheirText) {
  EXPECT_EQ(Fetch(nginx->Url("/file.bin") + " " + dir + "/bad.bin --md5 0123456789abcdef0123456789abcdef"), 1);
  // The error names the .temp file: the checksum is tested before the download gets its final
  // name, and afterwards neither file may remain.
  EXPECT_EQ(output, "gapstride-fetch: DownloadFileMac CheckMd5 false " + dir + "/bad.bin.temp\n");
  EXPECT_FALSE(Exists(dir + "/bad.bin"));
  EXPECT_FALSE(Exists(dir + "/bad.bin.temp"));
  EXPECT_EQ(Fetch(nginx->Url("/missing.bin") + " " + dir + "/missing.bin"), 1);
  EXPECT_EQ(output, "gapstride-fetch: HTTP/1.1 404 Not Found\n");
  // A wrong command line exits with 2, a failed download with 1.
  EXPECT_EQ(Fetch("onlyone"), 2);
  EXPECT_NE(output.find("usage: gapstride-fetch URL OUT"), std::string::npos);
}

TEST_F(FetchProgramTest, UnzipsAndResumes) {
  EXPECT_EQ(Fetch(nginx->Url("/pack.zip") + " " + dir + "/pack.zip --unzip " + dir + "/unzipped"), 0) << output;
  EXPECT_EQ(ReadFile(dir + "/unzipped/a.txt"), "alpha");
  EXPECT_EQ(ReadFile(dir + "/unzipped/b/c.txt"), "gamma");
  // Resuming picks up from OUT with .temp added, so the partial data has to be placed under that
  // name.
  WriteFile(dir + "/resumed.bin.temp", content.substr(0, 1000000));
  EXPECT_EQ(Fetch(nginx->Url("/file.bin") + " " + dir + "/resumed.bin --resume"), 0) << output;
  EXPECT_EQ(ReadFile(dir + "/resumed.bin"), content);
  bool ranged = false;
  // Equal content alone would also result from a full second download. The log must show a request
  // from byte 1000000 answered with 206.
  for (const std::string& line : nginx->AccessLog()) ranged |= line.find("\"bytes=1000000-\" 206") != std::string::npos;
  EXPECT_TRUE(ranged);
}

}  // namespace
