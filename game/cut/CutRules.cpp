/*
 * Turns canvas sizes and caller-supplied draws into the measures of a cut stage, then judges a
 * swing against them. The layout feeds the platform and stick functions, while PlanStage's plan
 * goes through PlaceMelon and can then be pulled in by KeepWithinReach. After a swing, JudgeSwing
 * gives the outcome, and StrikeStopAngle with StopsBeforeMelon tells what a blocked stick never
 * met. Nothing is kept between calls: even GrowStep's clock belongs to the caller.
 */
#include "game/cut/CutRules.h"

#include <algorithm>
#include <cmath>

namespace CutRules {

namespace {

// The eight angle steps a melon may take, in 12-degree steps from the horizontal.
constexpr std::array<int, 8> kAngleSteps = {-3, -2, -1, 0, 1, 2, 3, 4};
// The angle formula takes pi as 3.1415; kept, so placements match the tuning.
constexpr float kPiApprox = 3.1415f;
constexpr float kPi = 3.14159265358979f;
// A leap never takes less than a frame, so a target straight above cannot divide by zero.
constexpr float kMinLeapSeconds = 1.0f / 60;

float Length(Gs::Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// At 1125 by 2436 the next platform's x spans 271.9 to 679.7 and heights span about 605 to 1512.
// maxPlatformPosX comes first because the height limit subtracts 1.25 times it.
Layout ComputeLayout(float canvasWidth, float canvasHeight) {
  Layout l;
  l.width = canvasWidth == 0 ? 1125 : canvasWidth;
  l.height = canvasHeight == 0 ? 2436 : canvasHeight;
  l.maxPlatformPosX = l.width * 58 / 96;
  l.minPlatformPosX = 0.4f * l.maxPlatformPosX;
  l.maxPlatformHeight = l.height - 1.25f * l.maxPlatformPosX + l.height / 64 - 112;
  l.minPlatformHeight = 0.4f * l.maxPlatformHeight;
  l.minStickLength = l.width * 13 / 96 * 0.4f;
  l.situJumpHeight = std::max(l.height - l.maxPlatformHeight, 400.0f);
  return l;
}

float PlatformHeight(const Layout& layout, int fifth) {
  return layout.minPlatformHeight + (layout.maxPlatformHeight - layout.minPlatformHeight) / 5 * static_cast<float>(fifth);
}

float PlatformPosX(const Layout& layout, int fifth) {
  return layout.minPlatformPosX + (layout.maxPlatformPosX - layout.minPlatformPosX) / 5 * static_cast<float>(fifth);
}

StickBounds ComputeStickBounds(float nextX, float nextHeight, float nowHeight, float minStickLength) {
  StickBounds b;
  const float dx = nextX - kPlatformWidth;
  const float dy = nextHeight - nowHeight;
  b.stageMaxStickLength = std::sqrt(dx * dx + dy * dy);
  b.maxStickLength = 1.25f * b.stageMaxStickLength;
  b.oneWayGrowTime = (b.maxStickLength - minStickLength) / kStickGrowSpeed;
  return b;
}

// t advances before the length is taken, so the frame that crosses the peak still uses the rising
// formula. With a shortest stick of 60 and T = 2, a falling step to t = 3 gives 280.
std::optional<float> GrowStep(float& t, float oneWayGrowTime, float deltaTime, float minStickLength) {
  const float period = oneWayGrowTime;
  if (t >= 0 && t < period) {
    t += deltaTime;
    return minStickLength + kStickGrowSpeed * t;
  }
  if (t >= period && t < 2 * period) {
    t += deltaTime;
    return minStickLength + kStickGrowSpeed * (2 * period - t);
  }
  t = 0;
  return std::nullopt;
}

float MelonReach(float nextX, float nowHeight, float nextHeight, Gs::Vector2 handOffset) {
  float r = nextX - handOffset.x - kHalfPlatform;
  if (nowHeight > nextHeight) {
    const float dy = nextHeight - handOffset.y - nowHeight;
    r = std::sqrt(r * r + dy * dy);
  }
  return r;
}

StagePlan PlanStage(bool isFirstStage, const IntDraw& draw) {
  StagePlan plan;
  MelonPlan& first = plan.melons[0];
  first.diameter = isFirstStage ? kFirstMelonSize : static_cast<float>(kMinMelonSize + kMelonSizeStep * draw(0, 5));
  const int q = draw(0, 4);
  first.distanceClass = q == 3 ? 8 + draw(0, 3) : 11 + draw(0, 2);
  const int e1 = draw(0, 3);
  const int f = draw(0, 4);
  const int e = e1 > 1 ? f + 4 : f;
  first.angleStep = kAngleSteps[static_cast<size_t>(e)];
  const int g = draw(0, 5);
  // These values are overwritten only after being drawn, so the first stage uses up the same
  // distance and angle draws as later ones.
  if (isFirstStage) {
    first.distanceClass = 6;
    first.angleStep = 0;
  }
  first.spread = draw(0, 4);
  if (isFirstStage || g != 4) {
    plan.count = 1;
    return plan;
  }
  plan.count = 2;
  // The second melon keeps at least three angle steps away from the first on
  // the ring of eight: the three indices left are e + 3, e + 4, e + 5.
  std::array<int, 3> far{};
  size_t n = 0;
  for (int i = 0; i < 8; ++i) {
    // The shorter way round the ring: with e = 6, indices 1, 2 and 3 qualify, which are steps -2,
    // -1 and 0.
    const int ring = std::min((i - e + 8) % 8, (e - i + 8) % 8);
    if (ring > 2) far[n++] = i;
  }
  MelonPlan& second = plan.melons[1];
  second.angleStep = kAngleSteps[static_cast<size_t>(far[static_cast<size_t>(draw(0, 3))])];
  second.diameter = static_cast<float>(kMinMelonSize + kMelonSizeStep * draw(0, 4));
  // Class 12 wraps to 10, so the two melons never share a class.
  second.distanceClass = first.distanceClass + 1 < 13 ? first.distanceClass + 1 : 10;
  second.spread = draw(0, 4);
  return plan;
}

MelonPlace PlaceMelon(float maxR, const MelonPlan& plan, bool isFirstStage, float nextX,
                      float nowHeight, float canvasHeight) {
  MelonPlace place;
  const float theta = static_cast<float>(plan.angleStep) * kPiApprox / 15;
  place.radius = plan.diameter / 2;
  const float v = static_cast<float>(std::clamp(plan.distanceClass, 8, 12));
  // Class 10 with maxR 360, radius 68 and spread 1 gives 300 + 20 = 320. On the first stage, angle
  // 0 and the fixed x leave this distance without effect.
  const float dist = v * maxR / 12 + place.radius * static_cast<float>(plan.spread + 1) / 6.8f;
  place.centre.x = isFirstStage ? nextX / 2 : std::cos(theta) * dist;
  place.centre.y = std::sin(theta) * dist + nowHeight;
  // Never lower than a tenth of the screen, where the foreground would hide it.
  if (place.centre.y <= canvasHeight / 10) place.centre.y = canvasHeight / 10;
  return place;
}

MelonPlace KeepWithinReach(MelonPlace place, Gs::Vector2 hand, float limit) {
  const Gs::Vector2 d = place.centre - hand;
  const float distance = Length(d);
  if (distance == 0 || distance - place.radius <= limit) return place;
  // Distance 400, radius 60 and limit 300 give 360 / 400 = 0.9; a strongly negative limit stops at
  // the hand instead of passing beyond it.
  const float keep = std::max(limit + place.radius, 0.0f) / distance;
  place.centre = hand + Gs::Vector2{d.x * keep, d.y * keep};
  return place;
}

float PlatformReach(float nextX, float nextHeight, Gs::Vector2 hand) {
  const float dx = nextX - kHalfPlatform - hand.x;
  if (nextHeight >= hand.y) return dx;
  const float dy = hand.y - nextHeight;
  return std::sqrt(dx * dx + dy * dy);
}

bool MelonReached(Gs::Vector2 centre, float radius, Gs::Vector2 hand, float stickLength) {
  return Length(centre - hand) - radius <= stickLength;
}

Verdict JudgeSwing(const std::array<Slot, kSlotCount>& slots, float nextX, float nextHeight, Gs::Vector2 hand,
                   float stickLength) {
  Verdict v;
  // Filled before the strike check, so a strike still reports which melons the stick's length
  // could reach while cut stays false.
  for (size_t i = 0; i < slots.size(); ++i) {
    v.reached[i] = slots[i].occupied && MelonReached(slots[i].centre, slots[i].radius, hand, stickLength);
  }
  if (stickLength > PlatformReach(nextX, nextHeight, hand)) {
    v.failReason = FailReason::ClickPlatform;
    v.hitUpPlatform = nextHeight >= hand.y;
    return v;
  }
  int cutCount = 0;
  bool missed = false;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].occupied) continue;
    if (v.reached[i]) {
      v.cut[i] = true;
      ++cutCount;
    } else {
      missed = true;
    }
  }
  // Empty slots are neither cut nor missed, so a stage with one melon can be cleared but never
  // perfect.
  v.perfect = cutCount == kSlotCount;
  v.cleared = !missed;
  v.failReason = missed ? FailReason::NotCutAllWatermelon : FailReason::None;
  return v;
}

std::optional<float> StrikeStopAngle(float nextX, float nextHeight, Gs::Vector2 hand, float stickLength) {
  const float dx = nextX - kHalfPlatform - hand.x;
  if (stickLength <= dx) return std::nullopt;
  // With dx 300 and dy 400 the corner is 500 away: a stick of 600 stops at 36.9 degrees, one of
  // 375 at 53.1.
  if (hand.y < nextHeight) {
    const float dy = nextHeight - hand.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Past the corner's distance the stick meets the corner; short of it, its tip meets the near side.
    return kPi / 2 - std::acos(dx / (stickLength > d ? d : stickLength));
  }
  if (hand.y > nextHeight) {
    const float farX = nextX + kHalfPlatform - hand.x;
    const float dy = hand.y - nextHeight;
    const float d = std::sqrt(farX * farX + dy * dy);
    // The stick stops on the far top corner or, when shorter, where its tip comes down to the
    // top's height. The clamp keeps asin defined for a stick shorter than dy.
    return kPi / 2 + std::asin(std::min(1.0f, dy / std::min(stickLength, d)));
  }
  return kPi / 2;
}

// Compares with the melon's leading edge: a centre 200 to the right at hand height with radius 100
// lies at 90 degrees with half width 30, so a stop before 60 never meets it.
bool StopsBeforeMelon(float stopAngle, Gs::Vector2 centre, float radius, Gs::Vector2 hand) {
  const Gs::Vector2 d = centre - hand;
  const float eps = d.y == 0 ? kPi / 2 : std::atan2(d.x, std::abs(d.y));
  const float direction = d.y >= 0 ? eps : kPi - eps;
  const float distance = Length(d);
  // A melon around the hand itself is met at once.
  const float halfWidth = distance <= radius ? kPi : std::asin(radius / distance);
  return stopAngle < direction - halfWidth;
}

float StopAngleDegrees(float stopAngle) {
  const float degrees = stopAngle / kPi * 0.5f * 360;
  return degrees > 0 ? -degrees : degrees;
}

int StageScore(int melonCount, bool perfect) { return melonCount + (perfect ? 1 : 0); }

bool DrawCherry(int score, bool canCreateCherry, const IntDraw& draw) {
  // The switch is tested last, so turning cherries off leaves the sequence of draws unchanged.
  return score > 0 && draw(0, 100) >= kCherryPercent && canCreateCherry;
}

// Covering 540 units at 1080 a second takes 0.5 seconds, so a total of 720 degrees needs 1440 a
// second and each of 40 points lasts 0.0125.
JumpPlan PlanLeap(Gs::Vector2 p0, Gs::Vector2 aim, float speedX, int points, float totalAngle, float minJumpHeight) {
  JumpPlan j;
  j.duration = std::max((aim.x - p0.x) / speedX, kMinLeapSeconds);
  j.rotateSpeed = totalAngle / j.duration;
  j.stepTime = j.duration / static_cast<float>(points);
  // Keeps the middle point above both ends for a positive minJumpHeight: with 300 and a start at
  // 600, an aim at 1000 gives 1300 and an aim at 700 gives 900.
  const float cy = aim.y - p0.y > minJumpHeight ? aim.y + minJumpHeight : p0.y + minJumpHeight;
  j.control = {(p0.x + aim.x) / 2, cy};
  return j;
}

}  // namespace CutRules
