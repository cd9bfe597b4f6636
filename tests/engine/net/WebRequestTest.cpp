// The frame-driven web request against nginx and the fault server.
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/crypto/Md5.h"
#include "engine/net/HttpStream.h"
#include "tests/support/FaultServer.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/NginxServer.h"

namespace {

using namespace GapstrideTest;
using Gs::WebRequest;
using Gs::WebRequestResult;

// Runs web requests to their end by stepping an engine, then checks the result kind, status code,
// error text and received data. A request is created, configured through its setters, sent, and
// polled with isDone while frames go by; results are read after that. nginx serves a real file
// from a fresh directory, and the fault server plays the servers that hang, cut the body or ignore
// a range. The TLS test stands outside the fixture because it needs an nginx started with TLS.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = FreshDir("webrequest");
    content = SeededBytes(300000, 7);
    WriteFile(root + "/www/file.bin", content);
    // Pairs the path with the MD5 of its content; the HEAD test reads that value back from the
    // x-amz-meta-vomd5 response header.
    nginx = std::make_unique<NginxServer>(root + "/www", root + "/nginx",
                                          std::vector<std::pair<std::string, std::string>>{{"/file.bin", Gs::Md5::HexOf(content)}});
  }

  // Headers, body, timeout and file target have to be set before this call, since it sends at
  // once. A request that never ends is recorded with EXPECT_TRUE, because the fatal ASSERT macros
  // cannot be used in a function that returns a value.
  std::shared_ptr<WebRequest> Finish(std::shared_ptr<WebRequest> request) {
    request->SendWebRequest();
    EXPECT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
    return request;
  }

  Gs::Engine engine;
  std::string root;
  std::string content;
  std::unique_ptr<NginxServer> nginx;
  FaultServer faults;
};

TEST_F(WebRequestTest, GetKeepsTheBodyAndHeadGivesLengthAndMd5Header) {
  auto get = Finish(WebRequest::Create(nginx->Url("/file.bin")));
  EXPECT_EQ(get->result(), WebRequestResult::Success);
  EXPECT_EQ(get->responseCode(), 200);
  EXPECT_EQ(get->text(), content);
  EXPECT_EQ(get->downloadedBytes(), content.size());

  auto head = Finish(WebRequest::Create(nginx->Url("/file.bin"), "HEAD"));
  EXPECT_EQ(head->result(), WebRequestResult::Success);
  EXPECT_EQ(head->GetResponseHeader("content-length"), std::to_string(content.size()));
  EXPECT_EQ(head->GetResponseHeader("x-amz-meta-vomd5"), Gs::Md5::HexOf(content));
  EXPECT_TRUE(head->text().empty());

  auto range = WebRequest::Create(nginx->Url("/file.bin"));
  // Both ends of a byte range are inclusive, so 100-199 is 100 bytes, the same as substr(100,
  // 100).
  range->SetRequestHeader("Range", "bytes=100-199");
  Finish(range);
  EXPECT_EQ(range->responseCode(), 206);
  EXPECT_EQ(range->text(), content.substr(100, 100));
}

TEST_F(WebRequestTest, FailuresNameTheirCause) {
  auto missing = Finish(WebRequest::Create(nginx->Url("/nothing.bin")));
  // An answer with an error status is a ProtocolError and keeps its code, while a request that
  // gets no usable answer is a ConnectionError.
  EXPECT_EQ(missing->result(), WebRequestResult::ProtocolError);
  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");

  faults.Stop();  // nothing listens there any more
  auto refused = Finish(WebRequest::Create(faults.Url("/x")));
  EXPECT_EQ(refused->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(refused->error(), "Cannot connect to destination host");

  // This path exists on ordinary Unix systems, so an empty text shows that the scheme was refused
  // and not merely that a file was missing.
  auto local = Finish(WebRequest::Create("file:///etc/passwd"));
  EXPECT_EQ(local->result(), WebRequestResult::ConnectionError);
  EXPECT_TRUE(local->text().empty());
}

TEST(WebRequestTlsTest, AnUntrustedCertificateIsRefused) {
  std::string root = FreshDir("tls");
  WriteFile(root + "/www/secret.txt", "secret");
  NginxServer nginx(root + "/www", root + "/nginx", {}, true);
  const std::string url = "https://127.0.0.1:" + std::to_string(nginx.TlsPort()) + "/secret.txt";
  Gs::Engine engine;
  auto request = WebRequest::Create(url);
  request->SendWebRequest();
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  // Only the start of the text is compared; the full text is printed if the check fails.
  EXPECT_TRUE(request->error().starts_with("Unable to complete SSL connection")) << request->error();
  EXPECT_TRUE(request->text().empty());

  Gs::HttpStream stream;
  try {
    stream.Open(url, {}, 5000, 5000);
    // Reached only when Open returns normally. Without it the test would pass if no exception were
    // thrown.
    ADD_FAILURE() << "the blocking stream accepted the certificate";
  } catch (const Gs::WebException& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Unable to complete SSL connection")) << e.what();
  }
}

TEST_F(WebRequestTest, TimeoutEndsAHangingRequest) {
  faults.SetReplies("/hang", {{Fault::Hang}});
  auto request = WebRequest::Create(faults.Url("/hang"));
  request->SetTimeout(1);
  Finish(request);
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  // The wording differs from the blocking stream, which says "The operation has timed out" for the
  // same kind of failure.
  EXPECT_EQ(request->error(), "Request timeout");
}

TEST_F(WebRequestTest, BodyAndVerbAreSent) {
  faults.SetReplies("/echo", {{Fault::Echo}});
  auto request = WebRequest::Create(faults.Url("/echo"), "PUT");
  request->SetBody("{\"a\":1}");
  request->SetRequestHeader("Content-Type", "application/json");
  Finish(request);
  auto seen = faults.Requests("/echo");
  // Guards the seen[0] accesses below and also shows that the request went out exactly once.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "PUT");
  EXPECT_EQ(seen[0].body, "{\"a\":1}");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
}

// One path is reused for three cases and rewritten before each, so no case depends on what the
// previous one left there.
TEST_F(WebRequestTest, FileHandlerAppendsRangesRestartsOnWholeAnswersAndSkipsErrorPages) {
  const std::string file = root + "/out/part.bin";
  WriteFile(file, content.substr(0, 1000));
  auto rest = WebRequest::Create(nginx->Url("/file.bin"));
  rest->SetFileDownload(file, true);
  rest->SetRequestHeader("Range", "bytes=1000-");
  Finish(rest);
  EXPECT_EQ(rest->result(), WebRequestResult::Success);
  // The count covers this transfer alone: 300000 - 1000 = 299000 bytes, although the finished file
  // holds 300000.
  EXPECT_EQ(rest->downloadedBytes(), content.size() - 1000);
  EXPECT_EQ(ReadFile(file), content);

  // A server that ignores the range sends the whole file: it is not appended.
  faults.AddFile("/whole.bin", content);
  faults.SetReplies("/whole.bin", {{Fault::IgnoreRange}});
  WriteFile(file, content.substr(0, 1000));
  auto whole = WebRequest::Create(faults.Url("/whole.bin"));
  whole->SetFileDownload(file, true);
  whole->SetRequestHeader("Range", "bytes=1000-");
  Finish(whole);
  // A status of 200 instead of 206 marks a whole answer. Appending it to the 1000 bytes already
  // there would give 301000 bytes.
  EXPECT_EQ(whole->responseCode(), 200);
  EXPECT_EQ(ReadFile(file), content);

  // An error page is not written into the file.
  faults.SetReplies("/broken.bin", {{Fault::Status, 500}});
  WriteFile(file, "kept");
  auto broken = WebRequest::Create(faults.Url("/broken.bin"));
  broken->SetFileDownload(file, true);
  Finish(broken);
  EXPECT_EQ(broken->result(), WebRequestResult::ProtocolError);
  EXPECT_EQ(broken->error(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(ReadFile(file), "kept");
}

TEST_F(WebRequestTest, ACutBodyIsAConnectionError) {
  faults.AddFile("/cut.bin", content);
  faults.SetReplies("/cut.bin", {{Fault::CutBody}});
  auto cut = Finish(WebRequest::Create(faults.Url("/cut.bin")));
  EXPECT_EQ(cut->result(), WebRequestResult::ConnectionError);
  // A body that ends early fails the request even though the response had already begun; only the
  // word "remaining" is matched in the text.
  EXPECT_NE(cut->error().find("remaining"), std::string::npos) << cut->error();
}

TEST_F(WebRequestTest, ReleasingARequestUnderWayAbortsIt) {
  faults.SetReplies("/hang", {{Fault::Hang}});
  auto request = WebRequest::Create(faults.Url("/hang"));
  request->SendWebRequest();
  // A few frames let the transfer get under way, so the abort hits a running request and not one
  // that has yet to start.
  engine.StepFrames(3);
  request->Abort();
  // Checked without another step: Abort itself must finish the request.
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), "Request aborted");
  auto dropped = WebRequest::Create(faults.Url("/hang"));
  dropped->SendWebRequest();
  engine.StepFrames(3);
  dropped.reset();  // must not leave the driver with a dangling transfer
  engine.StepFrames(3);
  // There is no value to check here. The frames after the reset and this direct pump would touch
  // the released request if it were still registered.
  WebRequest::PumpAll();
}

}  // namespace
