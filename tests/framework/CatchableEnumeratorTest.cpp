/*
 * Checks a wrapper that catches what an inner routine throws, logs it as an error and runs its
 * callbacks. The sample routines and the callbacks append to one shared trace, so comparing it
 * shows both what ran and in which order. Failure tests start the wrapper on a host component and
 * let the engine step frames; the others call MoveNext by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/core/CatchableEnumerator.h"
#include "tests/framework/LogCapture.h"

namespace {

using VoGameFramework::Core::CatchableEnumerator;

struct Host : Gs::Component {};

// Lives outside the fixture so that the free coroutines can reach it; it outlasts each test, so
// SetUp clears it.
std::vector<std::string> trace;

// The name is taken by value because the coroutine frame keeps its own copy; a reference to a
// caller's temporary would dangle after the first suspension.
Gs::Routine Failing(std::string name, int stepsBeforeThrow) {
  for (int i = 0; i < stepsBeforeThrow; ++i) {
    trace.push_back(name + " step");
    co_yield nullptr;
  }
  throw std::runtime_error(name + " broke");
}

Gs::Routine Outer(std::shared_ptr<Gs::IEnumerator> child) {
  trace.push_back("outer before");
  co_yield child;
  trace.push_back("outer after");
}

Gs::Routine Counting(int n) {
  for (int i = 0; i < n; ++i) co_yield Gs::WaitForSeconds{0.5f};
  trace.push_back("counted");
}

class CatchableEnumeratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trace.clear();
    host = Gs::GameObject::Create("Host")->AddComponent<Host>();
  }
  std::function<void()> Note(std::string what) {
    return [what] { trace.push_back(what); };
  }
  static std::shared_ptr<Gs::IEnumerator> Wrap(Gs::Routine r) { return std::make_shared<Gs::Routine>(std::move(r)); }

  // Members die in reverse order, so the capture is still listening while the engine shuts down.
  GapstrideTest::LogCapture log;
  Gs::Engine engine;
  Host* host = nullptr;
};

TEST_F(CatchableEnumeratorTest, ExceptionIsLoggedAndEveryBoundCallbackRunsInOrder) {
  auto wrapper = std::make_shared<CatchableEnumerator>(Wrap(Failing("job", 2)), Note("first"));
  wrapper->BindExceptionCallback(Note("second"));
  Gs::Coroutine running = host->StartCoroutine(wrapper);
  engine.StepFrames(4);
  EXPECT_EQ(trace, (std::vector<std::string>{"job step", "job step", "first", "second"}));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"job broke"}));
  EXPECT_FALSE(running.IsRunning());
  EXPECT_FALSE(wrapper->Failed());  // its own failure is reported, not marked
}

TEST_F(CatchableEnumeratorTest, NestedFailureClimbsAndEachLevelReports) {
  struct Case {
    const char* name;
    bool childWrapped;  // the child is a CatchableEnumerator of its own
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"plain child", false, {"outer before", "child step", "outer callback"}},
      {"wrapped child", true, {"outer before", "child step", "child callback", "outer callback"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    log.Clear();
    std::shared_ptr<Gs::IEnumerator> child = Wrap(Failing("child", 1));
    // The argument is read before the assignment, so the new wrapper holds the plain routine and
    // child then points to the wrapper.
    if (c.childWrapped) child = std::make_shared<CatchableEnumerator>(child, Note("child callback"));
    auto outer = std::make_shared<CatchableEnumerator>(Wrap(Outer(child)), Note("outer callback"));
    Gs::Coroutine running = host->StartCoroutine(outer);
    engine.StepFrames(3);
    EXPECT_EQ(trace, c.expected);  // "outer after" never runs
    // However many levels report through callbacks, the error is logged once.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"child broke"}));
    EXPECT_TRUE(outer->Failed());
    EXPECT_FALSE(running.IsRunning());
  }
}

TEST_F(CatchableEnumeratorTest, WellBehavedRoutinePassesThroughUntouched) {
  auto wrapper = std::make_shared<CatchableEnumerator>(Wrap(Counting(2)), Note("callback"));
  // Stepped by hand, the waits cost no time: two yields make two true results, and the third call
  // runs the routine to its end.
  ASSERT_TRUE(wrapper->MoveNext());
  Gs::YieldValue v = wrapper->Current();
  ASSERT_TRUE(std::holds_alternative<Gs::WaitForSeconds>(v));
  EXPECT_FLOAT_EQ(std::get<Gs::WaitForSeconds>(v).seconds, 0.5f);
  EXPECT_TRUE(wrapper->MoveNext());
  EXPECT_FALSE(wrapper->MoveNext());
  EXPECT_EQ(trace, (std::vector<std::string>{"counted"}));
}

TEST_F(CatchableEnumeratorTest, ResetRestartsTheInnerRoutine) {
  int made = 0;
  // The factory makes a new coroutine for each run, since a finished one cannot be rewound; two
  // runs therefore leave made at 2.
  auto inner = std::make_shared<Gs::ResettableRoutine>([&made] {
    ++made;
    return Counting(1);
  });
  CatchableEnumerator wrapper(inner, nullptr);
  while (wrapper.MoveNext()) {
  }
  wrapper.Reset();
  while (wrapper.MoveNext()) {
  }
  EXPECT_EQ(made, 2);
  EXPECT_EQ(trace, (std::vector<std::string>{"counted", "counted"}));
}

}  // namespace
