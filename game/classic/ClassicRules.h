// ClassicRules: the arithmetic of a classic run, apart from the scene: how
// wide and where the next platform is, how the stick grows, whether a stick
// lands and lands perfectly, where a cherry lies and when the hero reaches
// it, where a walk ends. Free functions over plain values, so a test checks
// a rule without a view, and the play view and the bot share one copy.
//
// Coordinates are the play layer's: x in canvas units from the layer's
// origin, a platform given by its centre x and its width. Random draws stay
// with the caller (the engine's random source, in the order the run makes
// them); a rule that depends on a draw takes the drawn value.
//
// Pure functions; any thread.
#pragma once

namespace ClassicRules {

// ---- the numbers of the run ----
constexpr int kNarrowWidth = 48;
constexpr int kMiddleWidth = 146;
constexpr int kWideWidth = 277;
constexpr int kPlatformHeight = 674;
constexpr int kWidePlatformsBelowScore = 2;  // every next platform is wide below this score
constexpr int kHardBandFromScore = 50;       // narrower platforms and banded growth from here on
constexpr float kMinGap = 48;                // a new platform is at least this far from the current one
constexpr float kPlayLayerLeftInset = 138;   // the play layer's origin from the screen's left edge, in play
constexpr float kBaseLength = 50;            // a stick's starting length
constexpr float kGrowSpeed = 1000;           // below score 50 always; from 300 to below 600 above it
constexpr float kGrowSpeedShort = 1200;      // score 50 on, below 300
constexpr float kGrowSpeedLong = 1300;       // score 50 on, from 600
constexpr int kStandOffsetX = 33;            // the hero stands this far left of its platform's right edge
constexpr int kMissWalkPastTip = 38;         // a missed walk ends this far past the hero's start plus the stick
constexpr int kPerfectRadius = 9;
constexpr float kArrivalMargin = 10;         // how far before the next platform the hero counts as arriving
constexpr float kCherryReach = 10;           // how far outside the cherry's edges it is still picked up
constexpr float kCherryGapMargin = 100;      // a gap carries a cherry when wider than the cherry plus this
constexpr int kCherryMinPercent = 5;         // the cherry lies between these parts of the gap
constexpr int kCherryMaxPercent = 85;

struct Platform {
  float x = 0;  // centre
  float width = 0;
};

struct Range {
  float lower = 0, upper = 0;
};

// ---- the next platform ----
// The exclusive upper bound of the integer draw (from 1) that picks the next
// platform's width at `score`, or 0 when no draw is made.
int PlatformWidthDrawEnd(int score);
// The next platform's width at `score` for the draw `k` (ignored when no draw is made).
float PlatformWidthForDraw(int score, int k);
// Where the next platform's centre may lie: at least kMinGap from the current
// platform, and its right edge on the screen with the layer in play position.
Range NextPlatformXRange(float currentX, float currentWidth, float nextWidth, float canvasWidth);

// ---- the stick ----
// The stick's length after a frame of growth, `pressTime` being the whole
// press including that frame: below score 50 the press time alone sets it;
// from 50 on the frame's time adds to the length at the speed of its band.
// Never more than `maxLength`.
float GrownStickLength(int score, float pressTime, float currentLength, float dt, float maxLength);

// ---- landing ----
// From the current platform's right edge to the next one's left edge.
float Gap(Platform current, Platform next);
// From the current platform's right edge to the next one's centre and far edge.
float DistanceToCentre(Platform current, Platform next);
float DistanceToFarEdge(Platform current, Platform next);
struct Landing {
  float gap = 0;
  bool success = false;  // the tip lies on the next platform, edges included
  bool perfect = false;  // a success within kPerfectRadius of its centre
};
Landing JudgeLanding(Platform current, Platform next, float stickLength);

// ---- walking ----
// Where the hero stands on a platform.
float StandX(Platform platform);
// Where a walk over a stick too short or too long ends, before the fall.
float MissedWalkEndX(float heroX, float stickLength, float canvasWidth);
// The x from which the hero is at the next platform (`gap` from the current
// platform's right edge): upside down it runs into it, upright it may no
// longer turn over.
float ArrivalX(float gap, float currentWidth);

// ---- cherries ----
// Whether a gap carries a cherry.
bool GapTakesCherry(float gap, float cherryWidth, int score, bool cherriesOn);
// The cherry's centre for the draw `r` (1 to 100): between 5 % and 85 % of
// the gap, but never closer than half a cherry to the current platform.
float CherryCentreX(int r, float gap, float cherryWidth, Platform current);
// Whether an upside-down hero at `heroX` picks up the cherry with those edges.
bool InCherryReach(float heroX, float cherryMinX, float cherryMaxX);

}  // namespace ClassicRules
