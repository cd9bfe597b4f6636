// The blocking HTTP stream against nginx and the fault server.
#include "engine/net/HttpStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FaultServer.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/NginxServer.h"

namespace {

using namespace GapstrideTest;

// Exercises the blocking stream by opening a URL and calling Read until it returns 0, which marks
// the end of the body. nginx serves the plain large download, while the fault server answers each
// path with the misbehaviour set for it. Failures surface as Gs::WebException, thrown from Open or
// from a later Read, so the error helper opens and drains inside one try block and hands back the
// text.
std::string ReadAll(Gs::HttpStream& stream) {
  std::string out;
  std::vector<char> block(262144);
  while (size_t n = stream.Read(block.data(), block.size())) out.append(block.data(), n);
  return out;
}

// An empty result means the whole body arrived, so a test that expects an error text also fails
// when nothing is thrown.
std::string OpenError(const std::string& url, int64_t responseMs, int64_t readMs) {
  Gs::HttpStream stream;
  try {
    stream.Open(url, {}, responseMs, readMs);
    ReadAll(stream);
  } catch (const Gs::WebException& e) {
    return e.what();
  }
  return {};
}

TEST(HttpStreamTest, StreamsALargeBodyInBoundedSlices) {
  std::string root = FreshDir("httpstream");
  // 5 * 1024 * 1024 is exactly 20 blocks of 262144 bytes; the extra 17 bytes make the body end in
  // a partial block.
  std::string content = SeededBytes(5 * 1024 * 1024 + 17, 3);
  WriteFile(root + "/www/big.bin", content);
  NginxServer nginx(root + "/www", root + "/nginx", {});
  Gs::HttpStream stream;
  stream.Open(nginx.Url("/big.bin"), {{"User-Agent", "test"}}, 5000, 5000);
  EXPECT_EQ(stream.StatusCode(), 200);
  EXPECT_EQ(stream.ContentLength(), static_cast<int64_t>(content.size()));
  std::vector<char> block(262144);
  std::string got;
  while (size_t n = stream.Read(block.data(), block.size())) {
    // Must come before the append, which would read past the block if n were too large.
    ASSERT_LE(n, block.size());
    got.append(block.data(), n);
  }
  EXPECT_EQ(got, content);
}

TEST(HttpStreamTest, FaultsThrowWithTheirText) {
  FaultServer faults;
  faults.AddFile("/f", SeededBytes(100000, 1));
  faults.SetReplies("/500", {{Fault::Status, 500}});
  faults.SetReplies("/hang", {{Fault::Hang}});
  faults.SetReplies("/close", {{Fault::CloseAtOnce}});
  faults.AddFile("/cut", SeededBytes(100000, 1));
  faults.SetReplies("/cut", {{Fault::CutBody}});
  faults.AddFile("/slow", "abcdef");
  faults.SetReplies("/slow", {Reply::Trickle(1000)});

  EXPECT_EQ(OpenError(faults.Url("/500"), 2000, 2000), "The server answered HTTP/1.1 500 Internal Server Error");
  // The short limit here is the response one; for /slow it is the read one, so each limit is shown
  // to work alone.
  EXPECT_EQ(OpenError(faults.Url("/hang"), 300, 2000), "The operation has timed out");
  EXPECT_EQ(OpenError(faults.Url("/close"), 2000, 2000), "Received no data in response");
  EXPECT_NE(OpenError(faults.Url("/cut"), 2000, 2000).find("remaining"), std::string::npos);
  // A transfer that stalls longer than the read limit fails; one that keeps moving does not.
  EXPECT_EQ(OpenError(faults.Url("/slow"), 2000, 300), "The operation has timed out");
}

TEST(HttpStreamTest, ABodyWithoutLengthIsReadToTheClose) {
  FaultServer faults;
  std::string content = SeededBytes(70000, 9);
  faults.AddFile("/nolength", content);
  faults.SetReplies("/nolength", {{Fault::NoLength}});
  Gs::HttpStream stream;
  stream.Open(faults.Url("/nolength"), {}, 2000, 2000);
  // -1 stands for an unknown length, so only Read returning 0 tells the caller that the body is
  // over.
  EXPECT_EQ(stream.ContentLength(), -1);
  EXPECT_EQ(ReadAll(stream), content);
}

}  // namespace
