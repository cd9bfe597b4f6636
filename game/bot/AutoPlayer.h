// AutoPlayer: a bot that plays the classic mode the way a finger does, for
// demos, soak runs and tests. It only ever puts pointer events into the
// engine's input queue, at screen positions, so everything it does goes
// through the same raycasts, buttons and views as a player's touch:
//   - home screen: taps the play button (the home view's "PlayBtn");
//   - in a run, while the hero waits: presses on the play area and holds for
//     as long as makes the stick end on the next platform's centre (or,
//     with `missProbability`, deliberately short or long); a cherry in the
//     gap is taken by tapping during the walk to hang under the bridge and
//     tapping again to come up before the next platform;
//   - fail screen: taps the video button when `takeVideo` is set and the
//     button is shown, waits for the reward, then taps restart.
// It reads the run through PlayView::Probe and the fail screen's read-only
// accessors, and decides in its late update, when the frame's movement is
// done; what it queues is dispatched at the start of the next frame. Its
// own random source keeps the engine's random the game's.
//
// It plays with a person's limits (HumanTiming) unless `skill` is 1: a
// reaction before it acts on what it sees, a release and taps that land
// early or late by a drawn error, a flip only once the hero has left its
// platform, and never two presses closer than 150 ms. At skill 1 it plays
// frame-exactly, as the bot always did. Both repeat exactly for a seed.
// Main thread only.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "framework/random/Pcg32.h"
#include "game/bot/BotFinger.h"
#include "game/bot/FailScreenBot.h"
#include "game/bot/HumanTiming.h"

class FailView;
class PlayView;

namespace Gs {
class GameObject;
class Transform;
}  // namespace Gs

struct AutoPlayerOptions {
  // The chance, per stick, of aiming short of or past the next platform on
  // purpose. None: 0.1 for the frame-exact bot (whose runs would not end
  // otherwise), 0 for a person, whose own errors end them.
  std::optional<double> missProbability;
  // Whether to take the rewarded video the fail screen offers.
  bool takeVideo = true;
  uint64_t seed = 0x5eed;
  // 0 (a beginner) to 1 (frame-exact).
  double skill = HumanTiming::kDefaultSkill;
};

struct AutoPlayerStats {
  int playTaps = 0;     // taps on the home screen's play button
  int sticks = 0;       // sticks grown
  int aimedMisses = 0;  // of them, aimed short or long on purpose
  int flips = 0;        // taps that turned the hero over during a walk
  int videoTaps = 0;
  int restartTaps = 0;
  // What the runs it played achieved, as the score and the cherry total showed it.
  int crossings = 0;  // successful landings
  int perfects = 0;   // of them, worth the bonus point
  int cherries = 0;   // picked up and credited on arrival
};

class AutoPlayer : public Gs::Component {
 public:
  AutoPlayer() : AutoPlayer(AutoPlayerOptions{}) {}
  explicit AutoPlayer(AutoPlayerOptions options);

  const AutoPlayerOptions& options() const { return opts; }
  double missProbability() const;
  const AutoPlayerStats& stats() const { return counts; }

  // How long a tap keeps the finger down, and the finger the bot uses.
  static constexpr float kTapSeconds = 0.05f;
  static constexpr int kFingerId = 7;
  // Waits that make the bot look at a screen before it acts.
  static constexpr float kHomeSettleSeconds = 1.0f;

 protected:
  void LateUpdate() override;

 private:
  void HandleHome();
  void HandleRun(PlayView& play);
  void HandleWalk(PlayView& play);
  void HandleWalkAsPerson(PlayView& play);
  void TrackRun();
  // A person lifts after the press time that would land the stick on target, off by the drawn error.
  float PlanRelease(const PlayView& play);
  bool CanPress() const;
  void HandleFail(FailView& fail);
  void StartStick(PlayView& play);
  void DecideRelease(PlayView& play);
  // Finger down on `screenPoint` now, up again after kTapSeconds.
  void Tap(Gs::Vector2 screenPoint);
  void FingerDown(Gs::Vector2 screenPoint);
  void FingerUp();
  float Uniform();  // in [0, 1)
  static Gs::Vector2 ScreenCentre(const Gs::Transform* t);

  AutoPlayerOptions opts;
  AutoPlayerStats counts;
  Pcg::Pcg32 rng;

  // The finger.
  BotFinger finger{kFingerId};
  bool holdingStick = false;

  // Home.
  float homeSeen = 0;

  HumanTiming human;
  float sincePress = 1e9f;  // seconds since the finger last went down

  // What the score and the cherry total did, for the stats.
  int lastScore = 0;
  int lastCherryCount = -1;

  // A run.
  Gs::Ref<PlayView> playView;
  float waitSeen = 0;
  float thinkSeconds = 0.4f;
  float stickTarget = 0;
  bool expectLanding = false;
  bool flippedThisWalk = false;
  bool cameUpThisWalk = false;
  float releaseAt = 0;        // a person's planned press time
  bool walkPlanned = false;   // a person's plan for this walk is made
  bool goForCherry = false;
  float flipDownX = 0, comeUpX = 0;
  bool pickupSeen = false;

  FailScreenBot failBot;
};
