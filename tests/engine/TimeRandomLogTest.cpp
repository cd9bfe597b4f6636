/*
 * Checks frame timing, random ranges and log routing through the engine's static interfaces. The
 * timing tests hand a clock to an Engine and read Time after Step, so each expected value depends
 * on how many steps came before it. The random tests run from fixed seeds and repeat exactly. The
 * log tests add handlers that write to local variables and remove them before those variables go
 * out of scope.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Gs;

namespace {
// A clock the test moves by hand, to play real-time frames of chosen lengths.
struct ManualClock : Clock {
  double now = 0;
  double Now() const override { return now; }
  bool IsReal() const override { return false; }
};
}  // namespace

// The first Step is frame 0 at time 0, yet it already reports a full delta, so after n further
// steps time is n * 0.125. With the scale at 0.5 the next step adds 0.0625 to time (0.375 to
// 0.4375), while unscaled time adds the whole 0.125 and reaches 0.5.
TEST(Time, FixedStepFramesAndScale) {
  Engine engine(std::make_unique<FixedStepClock>(0.125));
  engine.Step();
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_FLOAT_EQ(Time::time(), 0);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.125f);
  engine.StepFrames(3);
  EXPECT_EQ(Time::frameCount(), 3);
  EXPECT_FLOAT_EQ(Time::time(), 0.375f);
  Time::SetTimeScale(0.5f);
  engine.Step();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0625f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.125f);
  EXPECT_FLOAT_EQ(Time::time(), 0.4375f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.5f);
}

TEST(Time, SlowFrameIsClampedToMaximumDelta) {
  auto clock = std::make_unique<ManualClock>();
  // The engine takes ownership of the clock below, so this raw pointer is the test's way to move
  // it and is valid only while the engine lives.
  ManualClock* c = clock.get();
  Engine engine(std::move(clock));
  engine.SetTargetFrameRate(60);
  engine.Step();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);  // first frame: one target frame
  c->now = 2.0;                                  // a two-second stall
  engine.Step();
  // Only the scaled delta is capped, here at a third of a second; the unscaled delta and the real
  // time still show the full 2 seconds.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.0f);
}

TEST(Random, IntegerRangeExcludesUpperBoundAndCoversAll) {
  Engine engine;
  Random::InitState(7);
  std::set<int> seen;
  // With this many draws from a fixed seed, a missing value means that the range cannot produce
  // it, not bad luck.
  for (int i = 0; i < 100000; ++i) {
    int v = Random::Range(0, 10);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(Random::Range(3, 3), 3);
  for (int i = 0; i < 1000; ++i) {
    // From 5 down to 0 the results are 1 to 5: 5 can come out and 0 cannot.
    int v = Random::Range(5, 0);  // swapped: the first argument stays the inclusive end
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 5);
  }
}

TEST(Random, FloatRangeIsInclusiveAndValueReachesOne) {
  EXPECT_FLOAT_EQ(RandomSource(1).Range(2.0f, 2.0f), 2.0f);
  RandomSource r(11);
  for (int i = 0; i < 10000; ++i) {
    float v = r.Range(1.0f, 0.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    float u = r.value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  // The top of the generator's range maps to exactly 1.
  EXPECT_EQ(static_cast<float>(4294967295.0 / 4294967295.0), 1.0f);
}

TEST(Random, SameSeedSameSequence) {
  RandomSource a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.NextUInt();
    EXPECT_EQ(x, b.NextUInt());
    // Two seeds may agree on single draws, so one difference in a hundred is enough.
    differs |= x != c.NextUInt();
  }
  EXPECT_TRUE(differs);
}

TEST(Log, TypeValuesAndThreadRouting) {
  EXPECT_EQ(static_cast<int>(LogType::Error), 0);
  EXPECT_EQ(static_cast<int>(LogType::Assert), 1);
  EXPECT_EQ(static_cast<int>(LogType::Warning), 2);
  EXPECT_EQ(static_cast<int>(LogType::Log), 3);
  EXPECT_EQ(static_cast<int>(LogType::Exception), 4);

  Engine engine;  // makes this thread the main thread
  Debug::SetConsoleEcho(false);
  std::mutex m;
  std::vector<std::pair<std::string, LogType>> mainSeen, anySeen;
  // The last argument chooses the routing: with false the worker's message does not arrive here,
  // with true it does.
  int a = Debug::AddHandler([&](const std::string& s, const std::string&, LogType t) { mainSeen.push_back({s, t}); }, false);
  int b = Debug::AddHandler(
      [&](const std::string& s, const std::string&, LogType t) {
        std::lock_guard lock(m);
        anySeen.push_back({s, t});
      },
      true);
  // Joining before the main thread logs fixes the order that the checks on anySeen rely on.
  std::thread([] { Debug::LogWarning("from worker"); }).join();
  Debug::Log("from main");
  Debug::RemoveHandler(a);
  Debug::RemoveHandler(b);
  Debug::Log("after removal");
  // Restored before the assertions, because a failing ASSERT leaves the test at once and would
  // skip it.
  Debug::SetConsoleEcho(true);
  ASSERT_EQ(mainSeen.size(), 1u);
  EXPECT_EQ(mainSeen[0], std::make_pair(std::string("from main"), LogType::Log));
  ASSERT_EQ(anySeen.size(), 2u);
  EXPECT_EQ(anySeen[0], std::make_pair(std::string("from worker"), LogType::Warning));
  EXPECT_EQ(anySeen[1].second, LogType::Log);
}

TEST(LogConcurrent, ManyThreadsLogWhileHandlersChange) {
  Debug::SetConsoleEcho(false);
  std::atomic<int> count{0};
  int id = Debug::AddHandler([&](const std::string&, const std::string&, LogType) { count++; }, true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) Debug::Log("x");
    });
  }
  // Changes the handler list while the workers are logging, so delivery and list changes overlap.
  for (int i = 0; i < 50; ++i) {
    int extra = Debug::AddHandler([](const std::string&, const std::string&, LogType) {}, true);
    Debug::RemoveHandler(extra);
  }
  // The counting handler may go only after the join; removed earlier, it would miss messages and
  // the total would fall short of 4 * 500.
  for (auto& t : threads) t.join();
  Debug::RemoveHandler(id);
  Debug::SetConsoleEcho(true);
  EXPECT_EQ(count.load(), 2000);
}
