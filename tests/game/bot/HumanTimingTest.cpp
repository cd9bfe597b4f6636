// A person's limits as the bots draw them: nothing at skill 1, errors that
// shrink as the skill grows, a length misjudged in proportion to it and
// never by more than the cut, and the same draws again for a seed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/bot/HumanTiming.h"

namespace {

struct Spread {
  double sigma = 0;
  double largest = 0;
};

Spread LengthErrors(double skill, float length, int draws) {
  HumanTiming human(skill, 42);
  double sum = 0, squares = 0, largest = 0;
  for (int i = 0; i < draws; ++i) {
    const double e = human.LengthJudgementError(length);
    sum += e;
    squares += e * e;
    largest = std::max(largest, std::abs(e));
  }
  const double mean = sum / draws;
  return {std::sqrt(squares / draws - mean * mean), largest};
}

TEST(HumanTiming, ALengthIsMisjudgedInProportionToItAndLessWithSkill) {
  struct Case {
    double skill;
    float length;
  };
  const std::vector<Case> cases = {{0, 100}, {0, 400}, {0.6, 400}, {0.9, 400}, {0.6, -400}};
  for (const Case& c : cases) {
    const double expected = HumanTiming::kJudgementAtZero * (1 - c.skill) * std::abs(c.length);
    const Spread s = LengthErrors(c.skill, c.length, 20000);
    // The cut at 2.5 sigmas trims the spread by about 5 %.
    EXPECT_NEAR(s.sigma, expected * 0.95, expected * 0.05) << "skill " << c.skill << ", length " << c.length;
    EXPECT_LE(s.largest, expected * HumanTiming::kErrorCutSigmas + 1e-3) << "skill " << c.skill;
    EXPECT_GT(s.largest, expected * 2) << "the tail is drawn, not only the middle";
  }
}

TEST(HumanTiming, AtSkillOneNothingIsOffAndNothingIsDrawn) {
  HumanTiming exact(1, 7), person(0.6, 7), again(0.6, 7);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(exact.LengthJudgementError(300), 0);
    EXPECT_EQ(exact.TimingErrorSeconds(), 0);
    EXPECT_EQ(exact.ReactionSeconds(), 0);
    EXPECT_EQ(person.LengthJudgementError(300), again.LengthJudgementError(300)) << "draw " << i;
  }
  EXPECT_NE(HumanTiming(0.6, 8).LengthJudgementError(300), HumanTiming(0.6, 7).LengthJudgementError(300));
}

}  // namespace
