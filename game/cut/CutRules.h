// CutRules: the arithmetic of the cut mode, as free functions over plain
// values, so the rules can be checked without a scene and the bot can ask
// the same questions the view asks.
//
// Geometry is the play container's: the ground line at y = 0, the hero's
// platform at x = 0 between stages, platforms 48 wide with their pivot at the
// bottom centre (near edge x - 24, far edge x + 24, top at y = height). The
// hand point h is where the stick is held; the stick's length L is measured
// from it. Angles are radians unless a name says degrees.
//
// Random draws go through a caller's `IntDraw` (uniform in [min, max)), in
// the order the rules name them, so a seeded run repeats exactly.
// Pure functions; any thread.
#pragma once
#include <array>
#include <functional>
#include <optional>

#include "engine/math/Vector.h"

namespace CutRules {

// Uniform integer in [min, max).
using IntDraw = std::function<int(int min, int max)>;

constexpr float kPlatformWidth = 48;
constexpr float kHalfPlatform = kPlatformWidth / 2;
constexpr float kStickGrowSpeed = 220;  // units per second
constexpr int kSlotCount = 2;
constexpr float kFirstMelonSize = 200;  // diameter of the first stage's melon
constexpr int kMinMelonSize = 100;
constexpr int kMelonSizeStep = 16;
constexpr float kHeroOffsetY = 30;  // the hero stands this far above a platform's top
constexpr int kCherryPercent = 50;

// ---- the screen's measures ----
struct Layout {
  float width = 1125, height = 2436;  // the canvas, zero sizes taken as the reference
  float maxPlatformPosX = 0, minPlatformPosX = 0;
  float maxPlatformHeight = 0, minPlatformHeight = 0;
  float minStickLength = 0;
  float situJumpHeight = 0;  // an in-place jump rises this far above the landing point
};
Layout ComputeLayout(float canvasWidth, float canvasHeight);

// A platform height or the next platform's x from a draw in 0..4 (fifths of the range).
float PlatformHeight(const Layout& layout, int fifth);
float PlatformPosX(const Layout& layout, int fifth);

// ---- the stick ----
struct StickBounds {
  float stageMaxStickLength = 0;  // far top corner of this platform to near top corner of the next
  float maxStickLength = 0;
  float oneWayGrowTime = 0;  // seconds from shortest to longest
};
StickBounds ComputeStickBounds(float nextX, float nextHeight, float nowHeight, float minStickLength);

// One frame of the self-driven growth: a triangle wave between the shortest
// and longest stick with period 2T. `t` advances; the new length, or none on
// the frame that wraps t back to 0 (the length stays as it was then).
std::optional<float> GrowStep(float& t, float oneWayGrowTime, float deltaTime, float minStickLength);

// ---- watermelons ----
struct MelonPlan {
  float diameter = 0;
  int distanceClass = 0;  // tmpival2: 6 on the first stage, else 8..12
  int angleStep = 0;      // tmpangel: steps of 12 degrees
  int spread = 0;         // c in [0, 4): how far past its class the melon rests
};
struct StagePlan {
  int count = 1;  // 1 or 2; also the points the stage is worth
  std::array<MelonPlan, kSlotCount> melons;
};
// The horizontal reach to the next platform's near side (slanted to its top
// when the hero's platform is higher).
float MelonReach(float nextX, float nowHeight, float nextHeight, Gs::Vector2 handOffset);
// The stage's melons, drawing in the order: size (not on the first stage),
// distance class (q, then its offset), angle (e1, f), g, the first melon's
// spread; then, for a second melon, its angle choice, size and spread.
StagePlan PlanStage(bool isFirstStage, const IntDraw& draw);

struct MelonPlace {
  float radius = 0;
  Gs::Vector2 centre;
};
// Where one melon rests.
MelonPlace PlaceMelon(float maxR, const MelonPlan& plan, bool isFirstStage, float nextX,
                      float nowHeight, float canvasHeight);

// A melon whose nearest point lies farther than `limit` from the hand moves
// in along the line to the hand until it lies at `limit`. The placement
// measures from the platform's top while the judgement measures from the
// hand, so a low, far melon could otherwise rest where no swing reaches it
// without striking the platform: a stage nobody can clear.
MelonPlace KeepWithinReach(MelonPlace place, Gs::Vector2 hand, float limit);
// How far inside the platform's reach a melon is kept: the idle hero's hand moves a little.
constexpr float kReachMargin = 12;

// ---- the cut judgement ----
// How far the stick may reach from the hand before it strikes the next platform.
float PlatformReach(float nextX, float nextHeight, Gs::Vector2 hand);
// |c - h| - r <= L: the melon's nearest point lies within the stick's sweep.
bool MelonReached(Gs::Vector2 centre, float radius, Gs::Vector2 hand, float stickLength);

enum class FailReason : int { None = 0, ClickPlatform = 1, NotCutAllWatermelon = 2 };

struct Slot {
  bool occupied = false;
  float radius = 0;
  Gs::Vector2 centre;
};
struct Verdict {
  bool cleared = false;
  FailReason failReason = FailReason::None;  // None when cleared
  bool hitUpPlatform = false;                // struck a platform whose top is at or above the hand
  std::array<bool, kSlotCount> reached{};    // the swing reached these slots
  std::array<bool, kSlotCount> cut{};        // of them, cut now (not on a strike)
  bool perfect = false;                      // both slots cut in this one swing
};
Verdict JudgeSwing(const std::array<Slot, kSlotCount>& slots, float nextX, float nextHeight, Gs::Vector2 hand,
                   float stickLength);

// Where a striking swing stops, clockwise from straight up; none when the
// stick would not reach the platform at all (the guard of the old code).
std::optional<float> StrikeStopAngle(float nextX, float nextHeight, Gs::Vector2 hand, float stickLength);
// Whether a swing stopped at `stopAngle` never got to the melon.
bool StopsBeforeMelon(float stopAngle, Gs::Vector2 centre, float radius, Gs::Vector2 hand);
// The stop angle as the stick's z rotation in degrees (never positive).
float StopAngleDegrees(float stopAngle);

// ---- score and cherries ----
// Points of a cleared stage: one per melon of the stage, one more for a perfect cut.
int StageScore(int melonCount, bool perfect);
// The next platform carries a cherry: a score above 0, a draw in [0, 100) of at
// least 50 and the player's cherry switch on. The draw happens only when asked.
bool DrawCherry(int score, bool canCreateCherry, const IntDraw& draw);

// ---- jumps ----
struct JumpPlan {
  float duration = 0;     // seconds
  float rotateSpeed = 0;  // degrees per second
  float stepTime = 0;     // seconds per curve point
  Gs::Vector2 control;    // the quadratic curve's middle point
};
// A leap from p0 to aim at 1080 units a second, two clockwise turns, 40 steps.
JumpPlan PlanLeap(Gs::Vector2 p0, Gs::Vector2 aim, float speedX, int points, float totalAngle, float minJumpHeight);

}  // namespace CutRules
