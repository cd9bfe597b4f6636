// Bézier points: the sample count rule (end point excluded), both curve
// kinds, the 2-float form and reads past the end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/ui/MyBezier.h"

namespace {

// Builds a curve for each count and compares every stored point with GetPoint at the parameter
// listed for it, so the constructor and the static evaluator must agree.
TEST(MyBezierTest, PointCountFollowsVertexCountAndLeavesOutTheEnd) {
  struct Case {
    float count;
    std::vector<float> ts;
  };
  // The expected parameters are i / count while that stays below 1: 2.5 gives 0, 0.4 and 0.8,
  // since 3 / 2.5 = 1.2 is past the end. Zero, negative and non-finite counts give no points.
  const Case cases[] = {
      {0, {}},
      {-3, {}},
      {1, {0}},
      {2.5f, {0, 0.4f, 0.8f}},
      {4, {0, 0.25f, 0.5f, 0.75f}},
      {std::numeric_limits<float>::quiet_NaN(), {}},
      {std::numeric_limits<float>::infinity(), {}},
  };
  const Gs::Vector3 p0{0, 0, 0}, p1{50, 100, 0}, p2{100, 0, 10};
  for (const Case& c : cases) {
    MyBezier b(p0, p1, p2, c.count);
    // Must stop the test on a mismatch, because the loop below indexes vertexs by the expected
    // size.
    ASSERT_EQ(b.vertexs.size(), c.ts.size()) << c.count;
    for (size_t i = 0; i < c.ts.size(); ++i) {
      Gs::Vector3 want = MyBezier::GetPoint(p0, p1, p2, c.ts[i]);
      EXPECT_NEAR(b.vertexs[i].x, want.x, 1e-4f);
      EXPECT_NEAR(b.vertexs[i].y, want.y, 1e-4f);
      EXPECT_NEAR(b.vertexs[i].z, want.z, 1e-4f);
    }
  }
  MyBezier forty(p0, p1, p2, 40);
  ASSERT_EQ(forty.Count(), 40);
  // With these control points x is 100t, so the last sample, at t = 39/40, has x = 97.5.
  EXPECT_LT(forty.vertexs.back().x, 100) << "the end point is not included";
  EXPECT_NEAR(forty.vertexs.back().x, MyBezier::GetPoint(p0, p1, p2, 39.0f / 40).x, 1e-4f);
}

TEST(MyBezierTest, QuadraticAndCubicPoints) {
  const Gs::Vector3 a{0, 0, 0}, b{0, 100, 0}, c{100, 100, 0}, d{100, 0, 0};
  Gs::Vector3 q = MyBezier::GetPoint(a, b, c, 0.5f);  // 0.25 a + 0.5 b + 0.25 c
  EXPECT_FLOAT_EQ(q.x, 25);
  EXPECT_FLOAT_EQ(q.y, 75);
  Gs::Vector3 k = MyBezier::GetPoint(a, b, c, d, 0.5f);  // 0.125 a + 0.375 b + 0.375 c + 0.125 d
  EXPECT_FLOAT_EQ(k.x, 50);
  EXPECT_FLOAT_EQ(k.y, 75);
  // Unlike the sampled list, GetPoint accepts t = 1 and returns the last control point there.
  EXPECT_FLOAT_EQ(MyBezier::GetPoint(a, b, c, d, 1).x, 100);
  EXPECT_FLOAT_EQ(MyBezier::GetPoint(a, b, c, 0).y, 0);

  MyBezier cubic(a, b, c, d, 4);
  ASSERT_EQ(cubic.Count(), 4);
  // Sample 2 of 4 is t = 0.5, the same point as k above.
  EXPECT_FLOAT_EQ(cubic.vertexs[2].x, 50);
}

TEST(MyBezierTest, TwoFloatPointsLieInThePlaneAndReadsPastTheEndGiveZero) {
  MyBezier flat(Gs::Vector2{0, 0}, Gs::Vector2{50, 100}, Gs::Vector2{100, 0}, 2);
  ASSERT_EQ(flat.Count(), 2);
  EXPECT_FLOAT_EQ(flat.vertexs[1].z, 0);
  // Index 1 of 2 is t = 0.5: x = 0.5 * 50 + 0.25 * 100 and y = 0.5 * 100.
  Gs::Vector2 mid = flat.GetVector2Point(1);
  EXPECT_FLOAT_EQ(mid.x, 50);
  EXPECT_FLOAT_EQ(mid.y, 50);
  // 2 is the first index past the two points.
  for (int index : {2, 100, -1}) {
    Gs::Vector2 none = flat.GetVector2Point(index);
    EXPECT_EQ(none.x, 0) << index;
    EXPECT_EQ(none.y, 0) << index;
  }
}

}  // namespace
