#include "game/classic/ClassicRules.h"

#include <algorithm>

namespace ClassicRules {

namespace {

float RightEdge(Platform p) { return p.x + p.width / 2; }

}  // namespace

int PlatformWidthDrawEnd(int score) {
  if (score < kWidePlatformsBelowScore) return 0;
  return score < kHardBandFromScore ? 4 : 7;
}

float PlatformWidthForDraw(int score, int k) {
  if (score < kWidePlatformsBelowScore) return kWideWidth;
  if (score < kHardBandFromScore) {
    // One third each.
    switch (k) {
      case 1: return kWideWidth;
      case 2: return kMiddleWidth;
      default: return kNarrowWidth;
    }
  }
  // From 50 on, narrow platforms come up half the time.
  if (k == 1) return kWideWidth;
  if (k <= 3) return kMiddleWidth;
  return kNarrowWidth;
}

Range NextPlatformXRange(float currentX, float currentWidth, float nextWidth, float canvasWidth) {
  // With the layer in play position its origin is 138 from the screen's left
  // edge, so the upper bound keeps the new platform's right edge on screen.
  return {currentX + currentWidth / 2 + nextWidth / 2 + kMinGap, canvasWidth - nextWidth / 2 - kPlayLayerLeftInset};
}

float GrownStickLength(int score, float pressTime, float currentLength, float dt, float maxLength) {
  float length;
  if (score < kHardBandFromScore) {
    // The length follows the whole press time, so it does not depend on the frame rate.
    length = pressTime * kGrowSpeed + kBaseLength;
  } else {
    length = std::max(currentLength, kBaseLength);
    const float speed = length < 300 ? kGrowSpeedShort : (length < 600 ? kGrowSpeed : kGrowSpeedLong);
    length += dt * speed;
  }
  return std::min(length, maxLength);
}

float Gap(Platform current, Platform next) { return (next.x - next.width / 2) - RightEdge(current); }

float DistanceToCentre(Platform current, Platform next) { return next.x - RightEdge(current); }

float DistanceToFarEdge(Platform current, Platform next) { return (next.x + next.width / 2) - RightEdge(current); }

Landing JudgeLanding(Platform current, Platform next, float stickLength) {
  Landing landing;
  const float curRight = RightEdge(current);
  landing.gap = Gap(current, next);
  // Edges included: a tip exactly on either edge of the next platform holds.
  landing.success = landing.gap <= stickLength && stickLength <= DistanceToFarEdge(current, next);
  // The zone is 18 wide whatever the platform; the red mark is only its picture.
  landing.perfect = landing.success && (next.x - kPerfectRadius) - curRight <= stickLength &&
                    stickLength <= (next.x + kPerfectRadius) - curRight;
  return landing;
}

float StandX(Platform platform) { return RightEdge(platform) - kStandOffsetX; }

float MissedWalkEndX(float heroX, float stickLength, float canvasWidth) {
  // Five units past the tip of a stick no longer than the screen is wide.
  return heroX + std::min(stickLength, canvasWidth) + kMissWalkPastTip;
}

float ArrivalX(float gap, float currentWidth) { return gap + currentWidth / 2 - kArrivalMargin; }

bool GapTakesCherry(float gap, float cherryWidth, int score, bool cherriesOn) {
  return gap > cherryWidth + kCherryGapMargin && score >= 1 && cherriesOn;
}

float CherryCentreX(int r, float gap, float cherryWidth, Platform current) {
  const float p = static_cast<float>(std::clamp(r, kCherryMinPercent, kCherryMaxPercent));
  const float offset = std::max(p / 100 * gap, cherryWidth / 2);
  return RightEdge(current) + offset;
}

bool InCherryReach(float heroX, float cherryMinX, float cherryMaxX) {
  return heroX >= cherryMinX - kCherryReach && heroX <= cherryMaxX + kCherryReach;
}

}  // namespace ClassicRules
