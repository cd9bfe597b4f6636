/*
 * Runs coroutines on a hand-stepped Engine and checks in which frame each of them resumes or
 * stops. The bodies write entries such as "after@3" into the log of the Host that owns them, and
 * the tests compare that log with an exact list. An Engine has to exist before the first
 * GameObject is created, and StartCoroutine runs a body up to its first yield before returning.
 * From there progress comes from Step and StepFrames, so the number of steps before and after a
 * start decides the expected frame numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Gs;

namespace {

struct Host : Component {
  std::vector<std::string> log;
  // The frame count keeps the value of the last frame run until the next Step, so a mark made
  // after the first Step still reads "@0".
  void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }
  void LateUpdate() override { log.push_back("late@" + std::to_string(Time::frameCount())); }
};

// rfind with position 0 can match only at the start, so this is a prefix test: "late" drops
// "late@1" but would keep "child-late@1".
std::vector<std::string> Without(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& e : log) {
    if (e.rfind(prefix, 0) != 0) out.push_back(e);
  }
  return out;
}

// The parameters are copied into the coroutine frame, but h is a bare pointer, so the Host must
// live as long as the routine may be resumed.
Routine Wait(Host* h, float seconds) {
  h->Mark("before");
  co_yield WaitForSeconds{seconds};
  h->Mark("after");
}

Routine TwoFrames(Host* h) {
  h->Mark("child-start");
  co_yield nullptr;
  co_yield nullptr;
  h->Mark("child-end");
}

// Yielding a Routine directly nests it: the child has no handle of its own, and the parent goes on
// when the child has ended.
Routine Parent(Host* h) {
  h->Mark("parent-start");
  co_yield TwoFrames(h);
  h->Mark("parent-next");
}

// It has no end of its own, so a test that sees it stopped knows that something else stopped it.
Routine Forever(Host* h) {
  for (;;) {
    h->Mark("tick");
    co_yield nullptr;
  }
}

}  // namespace

// Fixed delta 0.125 s, exact in binary: frame k starts at time k / 8.
struct WaitCase {
  float seconds;
  int resumeFrame;
};
class RoutineWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWait, ResumesInFirstLaterFrameAtOrPastTheTime) {
  Engine engine(std::make_unique<FixedStepClock>(0.125));
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  engine.Step();  // frame 0
  h->StartCoroutine(Wait(h, GetParam().seconds));
  // Runs frames 1 to 6, well past the latest resume expected, so a wait that is too long shows as
  // a wrong frame instead of a missing entry.
  engine.StepFrames(6);
  auto log = Without(h->log, "late");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "after@" + std::to_string(GetParam().resumeFrame));
}

// 0.3 s: frame 2 starts at 0.25, too early, and frame 3 at 0.375, so it resumes in 3. Zero,
// negative and tiny waits still cost one frame, because a wait is not tested again in the frame
// that began it.
INSTANTIATE_TEST_SUITE_P(Seconds, RoutineWait,
                         ::testing::Values(WaitCase{0.3f, 3}, WaitCase{0.2f, 2}, WaitCase{0.0f, 1}, WaitCase{-1.0f, 1},
                                           WaitCase{0.01f, 1}));

TEST(Routine, StartRunsToFirstYieldAndResumesBeforeLateUpdate) {
  Engine engine;
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  engine.Step();
  // Drops the "late@0" entry left by the first step, so that the lists below can be compared
  // whole.
  h->log.clear();
  // The host is passed as an argument because arguments are kept in the coroutine frame, while
  // captures stay in the lambda object, which may be gone at resumption.
  auto body = [](Host* host) -> Routine {
    host->Mark("A");
    co_yield nullptr;
    host->Mark("B");
  };
  h->StartCoroutine(body(h));
  EXPECT_EQ(h->log, (std::vector<std::string>{"A@0"}));
  engine.Step();
  EXPECT_EQ(h->log, (std::vector<std::string>{"A@0", "B@1", "late@1"}));
}

TEST(Routine, NestedChildRunsFirstAndParentContinuesInTheSameFrame) {
  Engine engine;
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  engine.Step();  // started after frame 0's routine step, as if from frame 0's update
  h->StartCoroutine(Parent(h));
  engine.StepFrames(4);
  // The child's first yield ends in frame 1 and its second in frame 2, where it finishes; the
  // parent's next line runs at once and not in frame 3.
  EXPECT_EQ(Without(h->log, "late"),
            (std::vector<std::string>{"parent-start@0", "child-start@0", "child-end@2", "parent-next@2"}));
}

TEST(Routine, WaitingOnASeparatelyStartedRoutine) {
  Engine engine;
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  engine.Step();
  // The child is started before its waiter and is a routine in its own right; the waiter merely
  // holds its handle.
  Coroutine child = h->StartCoroutine(TwoFrames(h));
  auto waiter = [](Host* host, Coroutine c) -> Routine {
    co_yield c;
    host->Mark("waited");
  };
  h->StartCoroutine(waiter(h, child));
  engine.StepFrames(4);
  EXPECT_EQ(Without(h->log, "late"), (std::vector<std::string>{"child-start@0", "child-end@2", "waited@2"}));
  EXPECT_FALSE(child.IsRunning());
}

TEST(Routine, StoppingParentLeavesSeparateChildRunning) {
  Engine engine;
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  Coroutine child = h->StartCoroutine(Forever(h));
  auto waiter = [](Coroutine c) -> Routine { co_yield c; };
  Coroutine parent = h->StartCoroutine(waiter(child));
  // Stops only the waiter. Had the child been yielded as a Routine, it would have been part of the
  // parent.
  h->StopCoroutine(parent);
  engine.StepFrames(2);
  EXPECT_TRUE(child.IsRunning());
  EXPECT_FALSE(parent.IsRunning());
}

TEST(Routine, DeactivationStopsForGoodButDisablingDoesNot) {
  Engine engine;
  GameObject* go = GameObject::Create("H");
  Host* h = go->AddComponent<Host>();
  Coroutine c = h->StartCoroutine(Forever(h));
  engine.Step();
  h->SetEnabled(false);
  engine.Step();
  EXPECT_TRUE(c.IsRunning());
  size_t ticks = Without(h->log, "late").size();
  EXPECT_EQ(ticks, 3u);  // start, frame 0, frame 1
  // No frame runs between the two calls, so the stop belongs to the deactivation itself, and
  // activating again does not revive the routine.
  go->SetActive(false);
  go->SetActive(true);
  engine.StepFrames(3);
  EXPECT_FALSE(c.IsRunning());
  EXPECT_EQ(Without(h->log, "late").size(), ticks);
}

TEST(Routine, DestroyingOwnerStopsItsRoutines) {
  Engine engine;
  GameObject* go = GameObject::Create("H");
  Host* h = go->AddComponent<Host>();
  Coroutine c = h->StartCoroutine(Forever(h));
  Object::Destroy(go);
  engine.StepFrames(2);
  EXPECT_FALSE(c.IsRunning());
  // The handle reading as stopped is not enough: the engine must also have let go of the routine,
  // or it would resume with a destroyed Host.
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST(Routine, StartingOnInactiveObjectFailsWithError) {
  Engine engine;
  GsTest::LogCapture log;
  GameObject* go = GameObject::Create("Sleeper");
  Host* h = go->AddComponent<Host>();
  go->SetActive(false);
  Coroutine c = h->StartCoroutine(Forever(h));
  EXPECT_FALSE(c.IsValid());
  EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object 'Sleeper' is inactive!"));
  // An empty log shows that the body did not even run to its first yield.
  EXPECT_TRUE(h->log.empty());
}

TEST(Routine, ScaledWaitNeverEndsWhileTimeScaleIsZeroButRealtimeDoes) {
  Engine engine(std::make_unique<FixedStepClock>(0.125));
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  Time::SetTimeScale(0);
  // Even a wait of zero seconds stays pending while the scale is zero, although unscaled time
  // moves on.
  h->StartCoroutine(Wait(h, 0));
  auto real = [](Host* host) -> Routine {
    co_yield WaitForSecondsRealtime{0.2f};
    host->Mark("real");
  };
  h->StartCoroutine(real(h));
  engine.StepFrames(5);
  auto log = Without(h->log, "late");
  // Frames 0 to 4 have run. Unscaled time is 0.125 in frame 1 and 0.25 in frame 2, the first at or
  // past 0.2, hence "real@2".
  EXPECT_EQ(log, (std::vector<std::string>{"before@0", "real@2"}));
  Time::SetTimeScale(1);
  engine.Step();
  EXPECT_EQ(Without(h->log, "late").back(), "after@5");
}

TEST(Routine, ExceptionEndsRoutineWithExceptionLog) {
  Engine engine;
  GsTest::LogCapture log;
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  auto bad = [](Host*) -> Routine {
    // The yield comes first so that the exception is thrown while the engine steps the routine and
    // not inside StartCoroutine.
    co_yield nullptr;
    throw std::runtime_error("routine failed");
  };
  Coroutine c = h->StartCoroutine(bad(h));
  engine.StepFrames(2);
  EXPECT_FALSE(c.IsRunning());
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().first, "routine failed");
  EXPECT_EQ(log.lines.back().second, LogType::Exception);
}

TEST(Routine, CustomInstructionAndEnumeratorProtocol) {
  Engine engine;
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  struct Gate : YieldInstruction {
    bool open = false;
    bool keepWaiting() override { return !open; }
  };
  // Shared between the routine and the test, so the test can open the gate while the routine is
  // waiting on it.
  auto gate = std::make_shared<Gate>();
  auto body = [](Host* host, std::shared_ptr<Gate> g) -> Routine {
    co_yield g;
    host->Mark("through");
  };
  h->StartCoroutine(body(h, gate));
  // Frames 0 to 2 pass with the gate shut; once it is open, the next frame, 3, lets the body
  // through.
  engine.StepFrames(3);
  EXPECT_TRUE(Without(h->log, "late").empty());
  gate->open = true;
  engine.Step();
  EXPECT_EQ(Without(h->log, "late"), (std::vector<std::string>{"through@3"}));

  // Stepping by hand: MoveNext/Current, and Reset through a factory.
  int made = 0;
  // The factory makes a fresh Routine for each run, and made counts those runs. The inner lambda
  // captures nothing, so its temporary object may vanish before the body is resumed.
  ResettableRoutine r([&]() -> Routine {
    ++made;
    return [](int) -> Routine { co_yield WaitForSeconds{2}; }(made);
  });
  EXPECT_TRUE(r.MoveNext());
  EXPECT_EQ(std::get<WaitForSeconds>(r.Current()).seconds, 2.0f);
  // MoveNext is true when the body stops at a yield and false when it reaches its end.
  EXPECT_FALSE(r.MoveNext());
  r.Reset();
  EXPECT_TRUE(r.MoveNext());
  EXPECT_EQ(made, 2);
  Routine plain = [](int) -> Routine { co_yield nullptr; }(0);
  // A plain Routine has no factory to start over from, so Reset throws.
  EXPECT_THROW(plain.Reset(), NotSupportedException);
}
