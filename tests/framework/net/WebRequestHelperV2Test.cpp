// The HTTP helper against the fault server: default headers, retries one
// second apart, the overall limit (frame time, so the test steps frames
// instead of waiting), and a token that never reaches a log.
#include "framework/net/WebRequestHelperV2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "ClientTokenConfig.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "framework/core/Exceptions.h"
#include "framework/core/VoGFHelper.h"
#include "tests/framework/LogCapture.h"
#include "tests/support/FaultServer.h"
#include "tests/support/NetTestSupport.h"

namespace {

using namespace GapstrideTest;
using VoGameFramework::Core::VoGFHelper;
using VoGameFramework::NetHelper::HttpMethodType;
using VoGameFramework::NetHelper::WebRequestHelperV2;
using VoGameFramework::NetHelper::WebRequestInfo;

// Requests run inside the engine's frames, so a test queues one with Send, steps the engine until
// the callback counter moves, and then reads the shared record, the fixture's fields and what the
// fault server saw. Members are built in declaration order, so the engine already exists when
// Instance() fetches the helper.
class WebRequestHelperV2Test : public ::testing::Test {
 protected:
  // The tests read the helper's log lines, so logging is switched on first. The flag is static and
  // would outlast the test, hence the reset in TearDown.
  void SetUp() override { VoGFHelper::ShowLog = true; }
  void TearDown() override { VoGFHelper::ShowLog = false; }

  // Queues a request and returns at once; the answer arrives while frames are stepped. The
  // returned record is the one the helper works on, so the caller can watch its retry counter and
  // response. The callback writes into the fixture, which must therefore outlive the request.
  std::shared_ptr<WebRequestInfo> Send(const std::string& path, HttpMethodType method = HttpMethodType::GET,
                                       std::string body = {}) {
    auto info = std::make_shared<WebRequestInfo>();
    info->Url = faults.Url(path);
    info->Method = method;
    info->JsonContent = std::move(body);
    info->RespCallBack = [this](WebRequestInfo& done) {
      ++callbacks;
      // Frame time, not wall-clock time, so the time limits checked later do not depend on how
      // fast the machine runs.
      finishedAt = Gs::Time::time();
      lastStatus = done.StatusCode;
    };
    helper->Request(info);
    return info;
  }

  LogCapture log;
  Gs::Engine engine;
  FaultServer faults;
  WebRequestHelperV2* helper = WebRequestHelperV2::Instance();
  int callbacks = 0;
  int lastStatus = -1;
  float finishedAt = -1;
};

TEST_F(WebRequestHelperV2Test, SendsTheDefaultHeadersAndBodyAndNeverLogsTheToken) {
  faults.SetReplies("/echo", {{Fault::Echo}});
  auto info = Send("/echo", HttpMethodType::POST, "{\"score\":12}");
  ASSERT_TRUE(StepUntil(engine, [&] { return callbacks == 1; }));
  auto seen = faults.Requests("/echo");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "{\"score\":12}");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].Header("User-Agent"),
            "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/100.0.4896.127 "
            "Safari/537.36");
  EXPECT_EQ(seen[0].Header("x-vo-token"), GAPSTRIDE_CLIENT_TOKEN);
  EXPECT_EQ(std::string(GAPSTRIDE_CLIENT_TOKEN).size(), 21u);
  EXPECT_EQ(info->StatusCode, 200);
  EXPECT_TRUE(info->IfExecute);
  EXPECT_TRUE(log.HasEnding("WebRequestHelperV2:  : ReceiveMsgAsync " + info->Url));
  // npos means the token was not found; on a hit the offending line is printed.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find(GAPSTRIDE_CLIENT_TOKEN), std::string::npos) << line.message;
}

TEST_F(WebRequestHelperV2Test, TheTokenFollowsRedirectsOnlyWithinTheHost) {
  faults.SetReplies("/echo", {{Fault::Echo}});
  faults.SetReplies("/moved", {Reply::RedirectTo("/echo")});
  Send("/moved");
  // The callback fires once for the whole chain, so the redirect itself is not reported as a
  // separate result.
  ASSERT_TRUE(StepUntil(engine, [&] { return callbacks == 1; }));
  EXPECT_EQ(lastStatus, 200);
  ASSERT_EQ(faults.Requests("/echo").size(), 1u);
  EXPECT_EQ(faults.Requests("/echo")[0].Header("x-vo-token"), GAPSTRIDE_CLIENT_TOKEN);

  // Another host gets nothing; the request ends with the redirect's status.
  FaultServer elsewhere;
  elsewhere.SetReplies("/steal", {{Fault::Echo}});
  // The target differs from the first server in port and is addressed as localhost. The second
  // server's request list must stay empty, which shows the redirect is not followed at all, rather
  // than followed without the token.
  faults.SetReplies("/away", {Reply::RedirectTo("http://localhost:" + std::to_string(elsewhere.Port()) + "/steal")});
  auto info = Send("/away");
  // Changed after Send, which can still take effect because the helper shares the record. The
  // overall limit is different: it is already worked out when Request returns.
  info->RetryCount = 0;
  // The counter carries on from the first request of this test, so the second completion is 2.
  ASSERT_TRUE(StepUntil(engine, [&] { return callbacks == 2; }, 30));
  EXPECT_EQ(lastStatus, 302);
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(WebRequestHelperV2Test, FailuresAreRetriedOneSecondApartAndTheFourthAttemptCompletes) {
  faults.AddFile("/flaky", "{\"ok\":true}");
  // Replies are used in order: three failures, then Serve hands out the file added above. That
  // makes the last permitted attempt the successful one.
  faults.SetReplies("/flaky", {{Fault::Status, 500}, {Fault::Status, 500}, {Fault::Status, 500}, {Fault::Serve}});
  auto info = Send("/flaky", static_cast<HttpMethodType>(9));  // outside 1-4: sent as GET
  float firstFailure = -1;
  ASSERT_TRUE(StepUntil(engine, [&] {
    // Notes the frame in which the retry counter first reaches 1; the negative start value means
    // no failure has been seen yet. Measuring from here leaves out the time the first answer took.
    if (firstFailure < 0 && info->CurRetryCount == 1) firstFailure = Gs::Time::time();
    return callbacks > 0;
  }, 20, std::chrono::milliseconds(3)));
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(lastStatus, 200);
  EXPECT_EQ(info->Response, "{\"ok\":true}");
  EXPECT_EQ(faults.Count("GET", "/flaky"), 4);
  // Counts retries, not attempts: four requests are the first one plus three repeats.
  EXPECT_EQ(info->CurRetryCount, 3);
  // Three waits of one second, plus the frames the three later answers take to arrive.
  EXPECT_GE(finishedAt - firstFailure, 3.0f);
  EXPECT_LT(finishedAt - firstFailure, 3.5f);
  EXPECT_EQ(log.Errors(), std::vector<std::string>(4, "Method null"));  // once per attempt
  EXPECT_TRUE(log.HasEnding("WebRequestHelperV2:  : RetryCount: 1 " + info->Url));
  EXPECT_TRUE(log.HasEnding("WebRequestHelperV2:  : ProtocolError : " + info->Url));
}

TEST_F(WebRequestHelperV2Test, WithoutRetriesTheFirstFailureCompletes) {
  faults.SetReplies("/down", {{Fault::Status, 503}});
  auto info = std::make_shared<WebRequestInfo>();
  info->Url = faults.Url("/down");
  info->Method = HttpMethodType::DELETE;
  info->RetryCount = 0;
  info->RespCallBack = [&](WebRequestInfo& done) {
    ++callbacks;
    lastStatus = done.StatusCode;
  };
  helper->Request(info);
  // Read straight after Request, so the limit is computed there and RetryCount has to be set
  // before the call. A record with the default retries gets 18 instead.
  EXPECT_FLOAT_EQ(info->TimeoutAll, 8);  // Timeout + 3 without retries
  ASSERT_TRUE(StepUntil(engine, [&] { return callbacks > 0; }));
  EXPECT_EQ(lastStatus, 503);
  EXPECT_EQ(faults.Count("DELETE", "/down"), 1);
  // At 1/60 s a frame this is two seconds, longer than the one-second gap between attempts, so an
  // unwanted retry or second callback would show.
  engine.StepFrames(120);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(WebRequestHelperV2Test, AnEmptyBodyIsAFailureToo) {
  faults.AddFile("/empty", "");
  auto info = Send("/empty");
  ASSERT_TRUE(StepUntil(engine, [&] { return callbacks > 0; }));
  // The server's 200 is passed on although the attempt counted as failed. With nothing to read in
  // any reply, all four attempts are used up before the callback comes.
  EXPECT_EQ(lastStatus, 200);
  EXPECT_EQ(faults.Count("GET", "/empty"), 4);
}

TEST_F(WebRequestHelperV2Test, ANeverAnsweringRequestEndsWith408AfterEighteenSecondsOfFrameTime) {
  faults.SetReplies("/silent", {{Fault::Hang}});
  auto info = Send("/silent");
  EXPECT_FLOAT_EQ(info->TimeoutAll, 18);
  ASSERT_TRUE(StepUntil(engine, [&] { return callbacks > 0; }, 30));
  EXPECT_EQ(lastStatus, 408);
  EXPECT_EQ(info->StatusCode, 408);
  EXPECT_GT(finishedAt, 18.0f);
  // The upper bound leaves 0.2 s, or 12 frames of 1/60 s, for the helper to notice that the limit
  // has passed.
  EXPECT_LT(finishedAt, 18.2f);
  // A late answer changes nothing, and the retries queued past the limit send nothing.
  const int sent = faults.Count("GET", "/silent");
  EXPECT_EQ(sent, 1);
  engine.StepFrames(200);
  EXPECT_EQ(faults.Count("GET", "/silent"), sent);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(info->StatusCode, 408);
  // The record is dropped from the pending set once it has ended, even though the server never
  // answered.
  EXPECT_EQ(helper->PendingCount(), 0u);
}

TEST_F(WebRequestHelperV2Test, DuplicateHeadersAndPendingRecordsAreRefused) {
  // The value differs from the stored one, so it is the name that is refused; an existing header
  // is not overwritten.
  EXPECT_THROW(helper->SetHeader("x-vo-token", "other"), VoGameFramework::Core::ArgumentException);
  helper->SetHeader("x-extra", "1");
  // Names come back in the order they were added, defaults first, and the refused call has left no
  // second entry.
  EXPECT_EQ(helper->HeaderNames(), (std::vector<std::string>{"Content-Type", "User-Agent", "x-vo-token", "x-extra"}));
  faults.SetReplies("/slow", {{Fault::Hang}});
  auto info = Send("/slow");
  // The same record is handed in again while its first request still hangs. The count of 1 below
  // shows that the refusal leaves the first request in place.
  EXPECT_THROW(helper->Request(info), VoGameFramework::Core::ArgumentException);
  EXPECT_EQ(helper->PendingCount(), 1u);
}

}  // namespace
