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
// Main thread only.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "framework/random/Pcg32.h"

class FailView;
class PlayView;

namespace Gs {
class GameObject;
class Transform;
}  // namespace Gs

struct AutoPlayerOptions {
  // The chance, per stick, of aiming short of or past the next platform on purpose.
  double missProbability = 0.1;
  // Whether to take the rewarded video the fail screen offers.
  bool takeVideo = true;
  uint64_t seed = 0x5eed;
};

struct AutoPlayerStats {
  int playTaps = 0;     // taps on the home screen's play button
  int sticks = 0;       // sticks grown
  int aimedMisses = 0;  // of them, aimed short or long on purpose
  int flips = 0;        // taps that turned the hero over during a walk
  int videoTaps = 0;
  int restartTaps = 0;
};

class AutoPlayer : public Gs::Component {
 public:
  AutoPlayer() : AutoPlayer(AutoPlayerOptions{}) {}
  explicit AutoPlayer(AutoPlayerOptions options);

  const AutoPlayerOptions& options() const { return opts; }
  const AutoPlayerStats& stats() const { return counts; }

  // How long a tap keeps the finger down, and the finger the bot uses.
  static constexpr float kTapSeconds = 0.05f;
  static constexpr int kFingerId = 7;
  // Waits that make the bot look at a screen before it acts.
  static constexpr float kHomeSettleSeconds = 1.0f;
  static constexpr float kFailReadSeconds = 1.0f;
  static constexpr float kVideoSettleSeconds = 0.5f;  // for the tap to reach the video button
  static constexpr float kVideoPatienceSeconds = 30.0f;

 protected:
  void LateUpdate() override;

 private:
  void HandleHome();
  void HandleRun(PlayView& play);
  void HandleWalk(PlayView& play);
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
  bool fingerDown = false;
  bool holdingStick = false;
  float tapLeft = 0;  // seconds until a tap's finger lifts
  Gs::Vector2 fingerAt;

  // Home.
  float homeSeen = 0;

  // A run.
  Gs::Ref<PlayView> playView;
  float waitSeen = 0;
  float thinkSeconds = 0.4f;
  float stickTarget = 0;
  bool expectLanding = false;
  bool flippedThisWalk = false;
  bool cameUpThisWalk = false;

  // A fail screen.
  Gs::Ref<FailView> failView;
  float failSeen = 0;
  float videoWait = 0;
  bool videoTapped = false;
  bool restartTapped = false;
};
