// The cut mode's rules on plain values: the screen's measures, the stick's
// growth, melon placement, the cut judgement at its edges, the strike's stop
// angle, the stage score and the cherry draw.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <initializer_list>
#include <vector>

#include "game/cut/CutRules.h"

namespace {

using namespace CutRules;

// Answers draws from a script, and remembers the ranges asked for.
struct ScriptedDraw {
  explicit ScriptedDraw(std::initializer_list<int> script) : answers(script) {}
  std::deque<int> answers;
  std::vector<std::pair<int, int>> asked;
  IntDraw Fn() {
    return [this](int min, int max) {
      asked.emplace_back(min, max);
      const int a = answers.empty() ? min : answers.front();
      if (!answers.empty()) answers.pop_front();
      return a;
    };
  }
};

TEST(CutRules, LayoutOfTheReferenceCanvasAndOfAZeroOne) {
  for (const Layout& l : {ComputeLayout(1125, 2436), ComputeLayout(0, 0)}) {
    EXPECT_FLOAT_EQ(l.maxPlatformPosX, 679.6875f);
    EXPECT_FLOAT_EQ(l.minPlatformPosX, 271.875f);
    EXPECT_FLOAT_EQ(l.maxPlatformHeight, 1512.453125f);
    EXPECT_FLOAT_EQ(l.minPlatformHeight, 604.98125f);
    EXPECT_FLOAT_EQ(l.minStickLength, 60.9375f);
    EXPECT_FLOAT_EQ(l.situJumpHeight, 923.546875f);
  }
  const Layout l = ComputeLayout(1125, 2436);
  EXPECT_FLOAT_EQ(PlatformHeight(l, 0), l.minPlatformHeight);
  EXPECT_FLOAT_EQ(PlatformPosX(l, 5), l.maxPlatformPosX);
}

TEST(CutRules, TheStickIsATriangleWaveBetweenItsBounds) {
  const StickBounds b = ComputeStickBounds(448, 700, 400, 60);
  EXPECT_FLOAT_EQ(b.stageMaxStickLength, 500);  // 400 across, 300 up
  EXPECT_FLOAT_EQ(b.maxStickLength, 625);
  EXPECT_FLOAT_EQ(b.oneWayGrowTime, (625.0f - 60) / 220);
  float t = 0, longest = 0, shortest = 1e9f;
  int wraps = 0;
  const float dt = 1.0f / 60;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    if (auto len = GrowStep(t, b.oneWayGrowTime, dt, 60)) {
      longest = std::max(longest, *len);
      shortest = std::min(shortest, *len);
    } else {
      ++wraps;
      EXPECT_EQ(t, 0);
    }
  }
  // It may pass a bound by one frame's growth, never more.
  EXPECT_NEAR(longest, 625, 220 * dt);
  EXPECT_NEAR(shortest, 60, 220 * dt);
  EXPECT_GE(wraps, 2);
}

TEST(CutRules, TheFirstStageHasOneMelonAcross200LevelAndHalfway) {
  ScriptedDraw draws{3, 2, 2, 3, 4, 1};
  const StagePlan plan = PlanStage(true, draws.Fn());
  ASSERT_EQ(plan.count, 1);  // even with g = 4
  EXPECT_EQ(plan.melons[0].diameter, 200);
  EXPECT_EQ(plan.melons[0].angleStep, 0);
  EXPECT_EQ(draws.asked.size(), 6u) << "q, its offset, e1, f, g, spread: no size draw";
  const MelonPlace place = PlaceMelon(MelonReach(600, 800, 900, {}), plan.melons[0], true, 600, 800, 2436);
  EXPECT_FLOAT_EQ(place.radius, 100);
  EXPECT_FLOAT_EQ(place.centre.x, 300);
  EXPECT_FLOAT_EQ(place.centre.y, 800);
}

TEST(CutRules, ASecondMelonKeepsThreeAngleStepsAwayAndOneClassFurther) {
  // Size k = 2, q = 0 and offset 1 (class 12), e1 = 2 and f = 1 (index 5: step 2),
  // g = 4 (two melons), spread 3; then the second melon: index 5 leaves the
  // indices 0, 1 and 2, of which choice 1; size k = 3; spread 0.
  ScriptedDraw draws{2, 0, 1, 2, 1, 4, 3, 1, 3, 0};
  const StagePlan plan = PlanStage(false, draws.Fn());
  ASSERT_EQ(plan.count, 2);
  EXPECT_EQ(plan.melons[0].diameter, 132);
  EXPECT_EQ(plan.melons[0].distanceClass, 12);
  EXPECT_EQ(plan.melons[0].angleStep, 2);
  EXPECT_EQ(plan.melons[0].spread, 3);
  EXPECT_EQ(plan.melons[1].angleStep, -2);  // index 1 among 0, 1, 2
  EXPECT_EQ(plan.melons[1].diameter, 148);
  EXPECT_EQ(plan.melons[1].distanceClass, 10);  // 13 wraps to 10
  EXPECT_EQ(draws.asked[8], (std::pair<int, int>{0, 4})) << "the second size comes from [0, 4)";
}

TEST(CutRules, AMelonNeverRestsBelowATenthOfTheScreen) {
  MelonPlan low{100, 12, -3, 0};
  const MelonPlace p = PlaceMelon(600, low, false, 700, 100, 2400);
  EXPECT_FLOAT_EQ(p.centre.y, 240);
  const MelonPlace exact = PlaceMelon(0, MelonPlan{100, 8, 0, 0}, false, 700, 240, 2400);
  EXPECT_FLOAT_EQ(exact.centre.y, 240);
}

TEST(CutRules, AMelonBeyondThePlatformsReachIsPulledInTowardsTheHand) {
  const Gs::Vector2 hand{20, 660};
  const MelonPlace far{58, {485, 252}};
  const MelonPlace kept = KeepWithinReach(far, hand, 540);
  const Gs::Vector2 d = kept.centre - hand;
  EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y) - kept.radius, 540, 1e-3);
  EXPECT_NEAR(std::atan2(d.y, d.x), std::atan2(252.0f - 660, 485.0f - 20), 1e-5) << "along the same line";
  const MelonPlace near{58, {300, 700}};
  EXPECT_EQ(KeepWithinReach(near, hand, 540).centre, near.centre);
}

TEST(CutRules, PlatformReachAndMelonReachAtTheirEdges) {
  const Gs::Vector2 hand{20, 900};
  // A higher platform is met on its near side; a lower one at its near top corner.
  EXPECT_FLOAT_EQ(PlatformReach(524, 1000, hand), 480);
  EXPECT_FLOAT_EQ(PlatformReach(524, 500, hand), std::sqrt(480.0f * 480 + 400 * 400));

  std::array<Slot, kSlotCount> one{Slot{true, 50, {320, 900}}, Slot{}};
  struct Case {
    float length;
    bool cleared;
    FailReason reason;
  };
  for (const Case& c : {Case{250, true, FailReason::None},  // |c - h| - r = 250 exactly: reached
                        Case{249, false, FailReason::NotCutAllWatermelon},
                        Case{480, true, FailReason::None},  // exactly the platform's reach: no strike
                        Case{481, false, FailReason::ClickPlatform}}) {
    const Verdict v = JudgeSwing(one, 524, 1000, hand, c.length);
    EXPECT_EQ(v.cleared, c.cleared) << c.length;
    EXPECT_EQ(v.failReason, c.reason) << c.length;
    EXPECT_FALSE(v.perfect) << "one melon is never a perfect";
  }
  const Verdict strike = JudgeSwing(one, 524, 1000, hand, 481);
  EXPECT_TRUE(strike.hitUpPlatform);
  EXPECT_TRUE(strike.reached[0]);
  EXPECT_FALSE(strike.cut[0]) << "a strike cuts nothing";
}

TEST(CutRules, TwoMelonsInOneSwingArePerfectAndAPartialCutKeepsTheCutOne) {
  const Gs::Vector2 hand{0, 800};
  std::array<Slot, kSlotCount> two{Slot{true, 50, {250, 800}}, Slot{true, 50, {0, 1200}}};
  Verdict both = JudgeSwing(two, 700, 900, hand, 360);
  EXPECT_TRUE(both.cleared);
  EXPECT_TRUE(both.perfect);
  EXPECT_EQ(StageScore(2, both.perfect), 3);

  Verdict first = JudgeSwing(two, 700, 900, hand, 200);
  EXPECT_FALSE(first.cleared);
  EXPECT_EQ(first.failReason, FailReason::NotCutAllWatermelon);
  EXPECT_TRUE(first.cut[0]);
  two[0].occupied = false;  // what the view keeps
  Verdict second = JudgeSwing(two, 700, 900, hand, 350);
  EXPECT_TRUE(second.cleared);
  EXPECT_FALSE(second.perfect);
  EXPECT_EQ(StageScore(2, second.perfect), 2);
}

TEST(CutRules, AStrikeStopsWhereTheStickMeetsThePlatform) {
  constexpr float kPi = 3.14159265f;
  // Too short to reach the near side: the old guard.
  EXPECT_FALSE(StrikeStopAngle(524, 1000, {20, 900}, 480).has_value());
  // A platform above the hand: the tip meets the near side (480 across, 480 * sqrt 2 long: 45 degrees).
  const float l = 480 * std::sqrt(2.0f);
  EXPECT_NEAR(*StrikeStopAngle(524, 2000, {20, 900}, l), kPi / 4, 1e-4);
  // Level with the hand: a quarter turn.
  EXPECT_NEAR(*StrikeStopAngle(524, 900, {20, 900}, 500), kPi / 2, 1e-6);
  // Below the hand: past the horizontal.
  EXPECT_GT(*StrikeStopAngle(524, 700, {20, 900}, 520), kPi / 2);
  EXPECT_FLOAT_EQ(StopAngleDegrees(kPi / 2), -90);

  // A melon straight ahead at the hand's level is met at a quarter turn; a
  // stop at 45 degrees never gets there, one at 100 does.
  EXPECT_TRUE(StopsBeforeMelon(kPi / 4, {300, 900}, 50, {0, 900}));
  EXPECT_FALSE(StopsBeforeMelon(100 * kPi / 180, {300, 900}, 50, {0, 900}));
  // Straight up is met at once.
  EXPECT_FALSE(StopsBeforeMelon(0.01f, {0, 1300}, 50, {0, 900}));
}

TEST(CutRules, CherriesNeedAScoreTheSwitchAndAnEvenDraw) {
  struct Case {
    int score;
    bool allowed;
    int draw;
    bool shown;
    size_t draws;
  };
  for (const Case& c : {Case{0, true, 99, false, 0}, Case{1, true, 50, true, 1}, Case{1, true, 49, false, 1},
                        Case{3, false, 80, false, 1}}) {
    ScriptedDraw d{c.draw};
    EXPECT_EQ(DrawCherry(c.score, c.allowed, d.Fn()), c.shown) << c.score << " " << c.draw;
    EXPECT_EQ(d.asked.size(), c.draws);
  }
}

TEST(CutRules, ALeapTakesTheDistanceAtItsSpeedInFortySteps) {
  const JumpPlan j = PlanLeap({0, 900}, {540, 1100}, 1080, 40, -720, 600);
  EXPECT_FLOAT_EQ(j.duration, 0.5f);
  EXPECT_FLOAT_EQ(j.rotateSpeed, -1440);
  EXPECT_FLOAT_EQ(j.stepTime, 0.0125f);
  EXPECT_FLOAT_EQ(j.control.x, 270);
  EXPECT_FLOAT_EQ(j.control.y, 1500);
  // A much higher target puts the control point above the target.
  EXPECT_FLOAT_EQ(PlanLeap({0, 0}, {540, 900}, 1080, 40, -720, 600).control.y, 1500);
  // A target straight above cannot make the duration zero.
  EXPECT_GT(PlanLeap({0, 0}, {0, 900}, 1080, 40, -720, 600).duration, 0);
}

}  // namespace
