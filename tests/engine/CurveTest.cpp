/*
 * Checks AnimationCurve against values worked out by hand. Keys are kept in time order, and
 * Evaluate blends the two around the given time with a cubic Hermite segment, using the left key's
 * out tangent and the right key's in tangent. Outside the keys the end values hold unless a wrap
 * mode folds the time back into range. Editing goes through the same ordering, so an index may
 * change when a key is added, moved or removed.
 */
#include "engine/curve/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using Gs::AnimationCurve;
using Gs::Keyframe;

struct CurveCase {
  const char* name;
  // A key is written as time, value, in tangent, out tangent.
  std::vector<Keyframe> keys;
  float at;
  float expected;
};

TEST(CurveTest, EvaluatesHermiteSegmentsAndClampsOutside) {
  const CurveCase cases[] = {
      {"slope tangents are a line", {{0, 0, 0, 1}, {1, 1, 1, 0}}, 0.25f, 0.25f},
      {"flat tangents are smoothstep", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
      {"tangents scale with the segment", {{0, 0, 0, 0}, {2, 1, 0, 0}}, 0.5f, 0.15625f},
      {"before the first key", {{0, 0, 0, 0}, {2, 1, 0, 0}}, -1, 0},
      {"after the last key", {{0, 0, 0, 0}, {2, 1, 0, 0}}, 5, 1},
      {"a bump from the tangent alone", {{0, 0, 0, 2}, {1, 0, 0, 0}}, 0.5f, 0.25f},
      {"on a key", {{0, 3, 0, 0}, {1, 5, 9, 9}, {2, 4, 0, 0}}, 1, 5},
      {"one key is a constant", {{1, 7, 3, 3}}, -10, 7},
      {"no keys give 0", {}, 0.5f, 0},
      {"keys are sorted", {{2, 1, 0, 0}, {0, 0, 0, 0}}, 0.5f, 0.15625f},
      {"first key after 0", {{1, 2, 0, 0}, {3, 4, 0, 0}}, 0.5f, 2},
  };
  for (const auto& c : cases) {
    // For the two-second segment at 0.5, u is 0.25 and 3u² - 2u³ gives 0.15625. In the bump case
    // only the left tangent counts: 2 * (u³ - 2u² + u) at u = 0.5 is 0.25.
    EXPECT_NEAR(AnimationCurve(c.keys).Evaluate(c.at), c.expected, 1e-6f) << c.name;
  }
}

TEST(CurveTest, InfiniteTangentHoldsTheLeftValue) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve out({{0, 1, 0, inf}, {1, 5, 0, 0}});
  const AnimationCurve in({{0, 1, 0, 0}, {1, 5, inf, 0}});
  for (const auto* curve : {&out, &in}) {
    // An infinite tangent on either side turns the segment into a step that jumps only at the
    // right key.
    EXPECT_EQ(curve->Evaluate(0.5f), 1);
    EXPECT_EQ(curve->Evaluate(0.999f), 1);
    EXPECT_EQ(curve->Evaluate(1), 5);
  }
}

TEST(CurveTest, FactoriesAndKeyEditing) {
  const AnimationCurve line = AnimationCurve::Linear(0, 10, 2, 20);
  EXPECT_NEAR(line.Evaluate(0.5f), 12.5f, 1e-5f);
  EXPECT_NEAR(line.Evaluate(1.5f), 17.5f, 1e-5f);
  ASSERT_EQ(line.length(), 2);
  EXPECT_EQ(line[0].outTangent, 5);
  EXPECT_EQ(line[1].inTangent, 5);

  const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  for (float u : {0.1f, 0.25f, 0.5f, 0.8f}) EXPECT_NEAR(smooth.Evaluate(u), 3 * u * u - 2 * u * u * u, 1e-6f);

  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey({1, 1}), 0);
  EXPECT_EQ(curve.AddKey({0, 0}), 0);
  EXPECT_EQ(curve.AddKey({0.5f, 3}), 1);
  EXPECT_EQ(curve.AddKey({0.5f, 9}), -1);  // a key already sits there
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve[1].value, 3);
  // The key leaves time 0.5 for 2 and so passes the one at 1; the result is its new index.
  EXPECT_EQ(curve.MoveKey(1, {2, 8}), 2);
  EXPECT_EQ(curve.keys().back().value, 8);
  curve.RemoveKey(0);
  EXPECT_EQ(curve.keys().front().time, 1);
}

TEST(CurveTest, LoopAndPingPongWrapModes) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
  curve.postWrapMode = Gs::WrapMode::Loop;
  EXPECT_NEAR(curve.Evaluate(1.25f), 0.25f, 1e-5f);
  curve.postWrapMode = Gs::WrapMode::PingPong;
  // On the way back 1.25 reads as 2 - 1.25 = 0.75.
  EXPECT_NEAR(curve.Evaluate(1.25f), 0.75f, 1e-5f);
  curve.preWrapMode = Gs::WrapMode::Loop;
  EXPECT_NEAR(curve.Evaluate(-0.25f), 0.75f, 1e-5f);
}

}  // namespace
