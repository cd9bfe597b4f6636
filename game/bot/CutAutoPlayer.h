// CutAutoPlayer: a bot that plays the cut mode the way a finger does, for
// demos, soak runs and tests. Like the classic bot it only ever puts pointer
// events into the engine's input queue, at screen positions:
//   - home screen: taps the cut-mode button (the home view's "SlashBtn");
//   - the cut tutorial: waits until its play button works, then taps it;
//   - in a run, while the stick grows and shrinks: keeps the finger down and
//     lifts it in the frame whose stick length clears every melon left
//     without striking the next platform (the same CutRules the view judges
//     by), or, with `missProbability`, one that is short of a melon or past
//     the platform on purpose;
//   - fail screen: taps the video button when `takeVideo` is set, waits for
//     the reward, then taps restart.
// It reads the run through CutModePlayView::Probe and decides in its late
// update, after the frame's growth: the lift it queues is dispatched at the
// start of the next frame, before the stick grows again, so the swing judges
// the length the bot saw. Its own random source keeps the engine's random
// the game's, so a seed gives the same runs.
// Main thread only.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "framework/random/Pcg32.h"
#include "game/bot/FailScreenBot.h"

class CutModePlayView;
class FailView;

namespace Gs {
class Transform;
}  // namespace Gs

struct CutAutoPlayerOptions {
  // The chance, per swing, of swinging short of a melon or into the platform on purpose.
  double missProbability = 0.1;
  bool takeVideo = true;
  uint64_t seed = 0x5eed;
};

struct CutAutoPlayerStats {
  int slashTaps = 0;   // taps on the home screen's cut-mode button
  int guideTaps = 0;   // taps that closed the tutorial
  int swings = 0;
  int aimedMisses = 0;
  int videoTaps = 0;
  int restartTaps = 0;
};

class CutAutoPlayer : public Gs::Component {
 public:
  CutAutoPlayer() : CutAutoPlayer(CutAutoPlayerOptions{}) {}
  explicit CutAutoPlayer(CutAutoPlayerOptions options);

  const CutAutoPlayerOptions& options() const { return opts; }
  const CutAutoPlayerStats& stats() const { return counts; }

  static constexpr float kTapSeconds = 0.05f;
  static constexpr int kFingerId = 8;
  static constexpr float kHomeSettleSeconds = 1.0f;
  static constexpr float kGuideSettleSeconds = 0.3f;
  // How far inside a melon's or the platform's reach the bot aims: the
  // standing hero's hand moves a little from frame to frame.
  static constexpr float kAimMargin = 4;
  // How far outside them an aimed miss lands, at least.
  static constexpr float kMissMargin = 25;
  // Grow cycles the bot waits for a good length before swinging anyway.
  static constexpr float kPatienceCycles = 3;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void HandleHome();
  void HandleRun(CutModePlayView& cut);
  void HandleFail(FailView& fail);
  void PlanSwing(CutModePlayView& cut);
  void Tap(Gs::Vector2 screenPoint);
  void FingerDown(Gs::Vector2 screenPoint);
  void FingerUp();
  float Uniform();
  static Gs::Vector2 ScreenCentre(const Gs::Transform* t);

  CutAutoPlayerOptions opts;
  CutAutoPlayerStats counts;
  Pcg::Pcg32 rng;

  bool fingerDown = false;
  bool holding = false;  // the finger stays down for a swing
  float tapLeft = 0;
  Gs::Vector2 fingerAt;

  float homeSeen = 0;
  float guideSeen = 0;

  // The swing being aimed: lift when the stick is within [low, high].
  float low = 0, high = 0;
  float heldFor = 0;

  FailScreenBot failBot;
};
