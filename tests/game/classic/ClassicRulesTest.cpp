// The classic run's rules on plain values, without a scene: platform widths
// by score and draw, where the next platform may lie, the stick's growth,
// the landing and perfect tests at their edges, where walks end, and the
// cherry's gap test, place and reach.
#include "game/classic/ClassicRules.h"

#include <gtest/gtest.h>

namespace {

using namespace ClassicRules;

constexpr Platform kFirst{0, 277};  // the first platform: right edge at 138.5

TEST(ClassicRules, PlatformWidthsFollowTheScoreBandsAndTheDraw) {
  struct Case {
    int score;
    int drawEnd;
    float widths[6];  // for draws 1 to 6 (those past the draw's end unused)
  };
  const Case cases[] = {
      {0, 0, {277, 277, 277, 277, 277, 277}},
      {1, 0, {277, 277, 277, 277, 277, 277}},
      {2, 4, {277, 146, 48}},
      {49, 4, {277, 146, 48}},
      {50, 7, {277, 146, 146, 48, 48, 48}},
      {400, 7, {277, 146, 146, 48, 48, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(PlatformWidthDrawEnd(c.score), c.drawEnd);
    const int draws = c.drawEnd ? c.drawEnd - 1 : 1;
    for (int k = 1; k <= draws; ++k) EXPECT_EQ(PlatformWidthForDraw(c.score, k), c.widths[k - 1]) << k;
  }
}

TEST(ClassicRules, TheNextPlatformLiesAGapAwayAndInsideTheScreen) {
  const Range r = NextPlatformXRange(0, 277, 146, 1125);
  EXPECT_FLOAT_EQ(r.lower, 138.5f + 73 + 48);
  EXPECT_FLOAT_EQ(r.upper, 1125 - 73 - 138);
  // After a scroll the current platform is wherever the last one stood.
  const Range narrow = NextPlatformXRange(0, 48, 48, 1125);
  EXPECT_FLOAT_EQ(narrow.lower, 24 + 24 + 48);
  EXPECT_FLOAT_EQ(narrow.upper, 1125 - 24 - 138);
}

TEST(ClassicRules, TheStickGrowsWithThePressBelow50AndByBandsFrom50) {
  struct Case {
    const char* name;
    int score;
    float pressTime, current, dt, max;
    float length;
  };
  const Case cases[] = {
      {"HalfASecond", 0, 0.5f, 0, 0.5f, 2436, 550},
      {"Score49IgnoresTheLastLength", 49, 0.5f, 10, 0.125f, 2436, 550},
      {"Score50FromTheBase", 50, 0.125f, 0, 0.125f, 2436, 200},
      {"Score50Below300", 50, 0.25f, 299, 0.125f, 2436, 299 + 150},
      {"Score50From300", 50, 0.25f, 300, 0.125f, 2436, 425},
      {"Score50From600", 50, 0.5f, 600, 0.125f, 2436, 762.5f},
      {"CappedBelow50", 0, 10, 0, 0.125f, 2436, 2436},
      {"CappedFrom50", 80, 10, 2400, 0.125f, 2436, 2436},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(GrownStickLength(c.score, c.pressTime, c.current, c.dt, c.max), c.length);
  }
}

TEST(ClassicRules, ALandingHoldsOnBothEdgesAndIsPerfectWithinNine) {
  struct Case {
    const char* name;
    float nextX;  // a 146-wide platform; the 300-unit stick's tip is at 438.5
    bool success, perfect;
  };
  const Case cases[] = {
      {"OnTheCentre", 438.5f, true, true},
      {"NineShortOfTheCentre", 447.5f, true, true},
      {"NinePastTheCentre", 429.5f, true, true},
      {"NineAndAHalfShort", 448, true, false},
      {"NineAndAHalfPast", 429, true, false},
      {"OnTheNearEdge", 438.5f + 73, true, false},
      {"OnTheFarEdge", 438.5f - 73, true, false},
      {"HalfAUnitShort", 438.5f + 73.5f, false, false},
      {"HalfAUnitLong", 438.5f - 73.5f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Landing l = JudgeLanding(kFirst, {c.nextX, 146}, 300);
    EXPECT_FLOAT_EQ(l.gap, c.nextX - 73 - 138.5f);
    EXPECT_EQ(l.success, c.success);
    EXPECT_EQ(l.perfect, c.perfect);
  }
  EXPECT_FLOAT_EQ(DistanceToCentre(kFirst, {600, 48}), 600 - 138.5f);
  EXPECT_FLOAT_EQ(DistanceToFarEdge(kFirst, {600, 48}), 624 - 138.5f);
}

TEST(ClassicRules, WalksEndWhereTheHeroStandsOrPastTheTip) {
  EXPECT_FLOAT_EQ(StandX(kFirst), 105.5f);
  EXPECT_FLOAT_EQ(StandX({600, 48}), 624 - 33);
  EXPECT_FLOAT_EQ(MissedWalkEndX(105.5f, 300, 1125), 105.5f + 300 + 38);
  EXPECT_FLOAT_EQ(MissedWalkEndX(105.5f, 2436, 1125), 105.5f + 1125 + 38) << "no further than the screen";
  // 10 units before the next platform's left edge, measured from the current platform's centre.
  EXPECT_FLOAT_EQ(ArrivalX(300, 277), 138.5f + 300 - 10);
}

TEST(ClassicRules, ACherryTakesAWideGapAndLiesBetween5And85Percent) {
  constexpr float cw = 60;
  EXPECT_FALSE(GapTakesCherry(cw + 100, cw, 1, true)) << "exactly the cherry plus 100";
  EXPECT_TRUE(GapTakesCherry(cw + 100.5f, cw, 1, true));
  EXPECT_FALSE(GapTakesCherry(500, cw, 0, true)) << "not before the first point";
  EXPECT_FALSE(GapTakesCherry(500, cw, 5, false)) << "cherries switched off";

  struct Case {
    int r;
    float gap;
    float offset;  // from the current platform's right edge
  };
  const Case cases[] = {
      {1, 1000, 50}, {5, 1000, 50}, {6, 1000, 60}, {50, 1000, 500}, {85, 1000, 850}, {100, 1000, 850},
      {1, 400, 30}, {7, 400, 30},  // closer than half a cherry: half a cherry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "r " << c.r << " gap " << c.gap);
    EXPECT_FLOAT_EQ(CherryCentreX(c.r, c.gap, cw, kFirst), 138.5f + c.offset);
  }
  EXPECT_FLOAT_EQ(CherryCentreX(50, 400, cw, {600, 48}), 624 + 200.0f) << "from any current platform";

  // Picked up within 10 units outside either edge, edges included.
  EXPECT_TRUE(InCherryReach(290, 300, 360));
  EXPECT_TRUE(InCherryReach(370, 300, 360));
  EXPECT_FALSE(InCherryReach(289.5f, 300, 360));
  EXPECT_FALSE(InCherryReach(370.5f, 300, 360));
}

}  // namespace
