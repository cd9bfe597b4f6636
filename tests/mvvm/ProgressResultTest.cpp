/*
 * Checks a promise that reports progress, settles once with a value or an error, and then runs its
 * callbacks. Producers settle it directly or from a routine, while consumers use callbacks or
 * yield it from a routine of their own. The engine is stepped by hand, so the frame in which a
 * waiting routine resumes can be checked exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "mvvm/async/Executors.h"
#include "mvvm/async/ProgressResult.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Mvvm;

namespace {
using Result = ProgressResult<float, std::string>;
}

TEST(ProgressResult, SettlesOnceAndRunsCallbacksInOrder) {
  auto r = std::make_shared<Result>();
  std::vector<std::string> calls;
  // Progress is logged in whole tenths, so 0.5 becomes "p5" and no float text is compared.
  r->Callbackable().OnProgressCallback([&](const float& p) { calls.push_back("p" + std::to_string(int(p * 10))); });
  r->Callbackable().OnCallback([&](IProgressResult<float, std::string>& done) { calls.push_back("1:" + done.Result()); });
  r->Callbackable().OnCallback([&](IProgressResult<float, std::string>&) { calls.push_back("2"); });
  r->UpdateProgress(0.5f);
  EXPECT_FALSE(r->IsDone());
  EXPECT_TRUE(r->SetResult("view"));
  EXPECT_FALSE(r->SetResult("again"));
  EXPECT_FALSE(r->SetException("late error"));
  r->UpdateProgress(0.9f);  // ignored once settled
  // A callback added after settling runs at once, because no later event would trigger it.
  r->Callbackable().OnCallback([&](IProgressResult<float, std::string>& done) { calls.push_back("late:" + done.Result()); });
  EXPECT_EQ(calls, (std::vector<std::string>{"p5", "1:view", "2", "late:view"}));
  EXPECT_EQ(r->Progress(), 0.5f);
  EXPECT_EQ(r->Exception(), nullptr);
}

TEST(ProgressResult, CarriesTheErrorAndKeepsGoingPastAThrowingCallback) {
  GsTest::LogCapture log;
  auto r = std::make_shared<Result>();
  int after = 0;
  r->Callbackable().OnCallback([](IProgressResult<float, std::string>&) { throw std::runtime_error("callback broke"); });
  r->Callbackable().OnCallback([&](IProgressResult<float, std::string>& done) {
    ++after;
    EXPECT_EQ(done.ExceptionMessage(), "ShopView");
  });
  r->SetException("ShopView");
  EXPECT_TRUE(r->IsDone());
  // Reading the value of a failed result gives an empty string and does not throw.
  EXPECT_EQ(r->Result(), "");
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains("callback broke"));
}

TEST(ProgressResult, ACallbackMayDropTheLastOwner) {
  auto r = std::make_shared<Result>();
  int calls = 0;
  r->Callbackable().OnCallback([&](IProgressResult<float, std::string>&) { r.reset(); });
  r->Callbackable().OnCallback([&](IProgressResult<float, std::string>& done) {
    ++calls;
    EXPECT_TRUE(done.IsDone());
  });
  // The call goes through a raw pointer because the first callback empties r while SetResult is
  // still running. The result must keep itself alive until the second callback has read it.
  Result* raw = r.get();
  raw->SetResult("x");
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(calls, 1);
}

namespace {
struct Waiter : Gs::Component {
  std::vector<std::string> log;
};

// The result is taken by value so that the suspended routine owns a share of it. A reference could
// dangle once the caller returns.
Gs::Routine WaitFor(Waiter* w, std::shared_ptr<IProgressResult<float, std::string>> r) {
  w->log.push_back("wait@" + std::to_string(Gs::Time::frameCount()));
  co_yield r;
  w->log.push_back(r->Result() + "@" + std::to_string(Gs::Time::frameCount()));
}
}  // namespace

TEST(ProgressResult, ARoutineWaitsForItAcrossFrames) {
  Gs::Engine engine;
  auto* w = Gs::GameObject::Create("W")->AddComponent<Waiter>();
  engine.Step();  // frame 0
  auto r = std::make_shared<Result>();
  w->StartCoroutine(WaitFor(w, r));
  engine.StepFrames(3);  // frames 1..3: still waiting
  r->SetResult("done");  // between frames 3 and 4
  engine.Step();         // frame 4 resumes it
  engine.Step();
  // The routine starts inside StartCoroutine, while the frame count is still 0. It resumes on the
  // first step after settling, and the extra step shows that it does not run twice.
  EXPECT_EQ(w->log, (std::vector<std::string>{"wait@0", "done@4"}));
}

TEST(ProgressResult, ExecutorsRunRoutinesOnTheApplicationContext) {
  Gs::Engine engine;
  engine.Step();
  auto r = std::make_shared<ProgressResult<float, int>>();
  // The promise is a parameter and not a capture: parameters live in the coroutine's frame, while
  // captures live in the lambda object.
  auto producer = [](std::shared_ptr<ProgressResult<float, int>> promise) -> Gs::Routine {
    for (int i = 1; i <= 4; ++i) {
      promise->UpdateProgress(static_cast<float>(i) / 4.0f);
      co_yield nullptr;
    }
    promise->SetResult(42);
  };
  std::vector<float> seen;
  r->Callbackable().OnProgressCallback([&](const float& p) { seen.push_back(p); });
  Executors::RunOnCoroutine(producer(r));
  // The routine needs five runs, four for progress and a fifth to settle. Three steps are too few
  // for that, and two more are enough.
  engine.StepFrames(3);
  EXPECT_FALSE(r->IsDone());
  engine.StepFrames(2);
  EXPECT_TRUE(r->IsDone());
  EXPECT_EQ(r->Result(), 42);
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}
