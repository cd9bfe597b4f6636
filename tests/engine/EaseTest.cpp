/*
 * Pins the easing curves numerically: known midpoints within 1e-6, the 0 and 1 endpoints, and the
 * depth and place of the back eases' overshoot. Each test calls EaseEvaluate directly and shares
 * no state, so they may run in any order. The table and endpoint tests print the ease's integer
 * value on failure, which identifies the curve.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Gs::Ease;

struct EaseAtHalf {
  Ease ease;
  float expected;
};

TEST(EaseTest, ValuesAtHalfTime) {
  const EaseAtHalf cases[] = {
      {Ease::Linear, 0.5f},          {Ease::OutQuad, 0.75f},      {Ease::InQuad, 0.25f},
      {Ease::InOutQuad, 0.5f},       {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},
      {Ease::OutCirc, 0.8660254f},   {Ease::OutQuart, 0.9375f},   {Ease::InQuart, 0.0625f},
      {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},    {Ease::InSine, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, std::sqrt(0.5f)}, {Ease::InOutSine, 0.5f},  {Ease::InCirc, 1 - 0.8660254f},
      {Ease::OutBounce, 0.765625f},  {Ease::InExpo, 0.03125f},    {Ease::OutExpo, 0.96875f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Gs::EaseEvaluate(c.ease, 0.5f), c.expected, 1e-6f) << "ease " << static_cast<int>(c.ease);
  }
}

// Walks the enum by integer value, so the enumerators must stay contiguous, and one placed outside
// Linear..InOutBounce goes unchecked.
TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const auto ease = static_cast<Ease>(e);
    EXPECT_NEAR(Gs::EaseEvaluate(ease, 0), 0, 1e-6f) << "ease " << e;
    EXPECT_NEAR(Gs::EaseEvaluate(ease, 1), 1, 1e-6f) << "ease " << e;
  }
}

TEST(EaseTest, BackEasesOvershootByAboutTenPercent) {
  float minIn = 1, minAt = 0, maxOut = 0, maxAt = 0;
  // Samples sit 0.001 apart, so each extreme is located well inside the 0.01 tolerance used for
  // its time.
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000;
    const float in = Gs::EaseEvaluate(Ease::InBack, t);
    const float out = Gs::EaseEvaluate(Ease::OutBack, t);
    if (in < minIn) {
      minIn = in;
      minAt = t;
    }
    if (out > maxOut) {
      maxOut = out;
      maxAt = t;
    }
  }
  EXPECT_NEAR(minIn, -0.100f, 0.001f);
  EXPECT_NEAR(minAt, 0.42f, 0.01f);
  EXPECT_NEAR(maxOut, 1.100f, 0.001f);
  EXPECT_NEAR(maxAt, 0.58f, 0.01f);
}

TEST(EaseTest, OvershootParameterShapesBackEases) {
  // No overshoot makes InBack a plain cubic.
  EXPECT_NEAR(Gs::EaseEvaluate(Ease::InBack, 0.5f, 0), 0.125f, 1e-6f);
  EXPECT_LT(Gs::EaseEvaluate(Ease::InBack, 0.3f, 3), Gs::EaseEvaluate(Ease::InBack, 0.3f));
}

}  // namespace
