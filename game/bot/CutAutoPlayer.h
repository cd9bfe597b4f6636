// CutAutoPlayer: a bot that plays the cut mode the way a finger does, for
// demos, soak runs and tests. Like the classic bot it only ever puts pointer
// events into the engine's input queue, at screen positions:
//   - home screen: taps the cut-mode button (the home view's "SlashBtn");
//   - the cut tutorial: waits until its play button works, then taps it;
//   - in a run, while the stick grows and shrinks: keeps the finger down and
//     lifts it when the stick's length clears every melon left without
//     striking the next platform (the same CutRules the view judges by), or,
//     with `missProbability`, when it is short of a melon or past the
//     platform on purpose;
//   - fail screen: taps the video button when `takeVideo` is set, waits for
//     the reward, then taps restart.
// It reads the run through CutModePlayView::Probe and decides in its late
// update, after the frame's growth: the lift it queues is dispatched at the
// start of the next frame, before the stick grows again, so the swing judges
// the length the bot saw. Its own random source keeps the engine's random
// the game's, so a seed gives the same runs.
//
// It plays with a person's limits (HumanTiming, as the classic bot) unless
// `skill` is 1: when a stage is ready it reacts before it puts its finger
// down, then, since the stick's swing to and fro is there to be read, it
// aims its lift at the moment the stick is halfway between the shortest
// clearing length and the platform's reach, and the lift lands early or late
// by the drawn timing error; its presses are never closer than 150 ms. Its
// own errors end its runs. At skill 1 it lifts in the first frame whose
// length clears the stage, as the bot always did. Both repeat for a seed.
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

class CutModePlayView;
class FailView;

namespace Gs {
class Transform;
}  // namespace Gs

struct CutAutoPlayerOptions {
  // The chance, per swing, of swinging short of a melon or into the platform
  // on purpose. None: 0.1 for the frame-exact bot (whose runs would not end
  // otherwise), 0 for a person, whose own errors end them.
  std::optional<double> missProbability;
  bool takeVideo = true;
  uint64_t seed = 0x5eed;
  // 0 (a beginner) to 1 (frame-exact).
  double skill = HumanTiming::kDefaultSkill;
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
  double missProbability() const;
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
  // A person's lift: seconds from now to the frame whose length is nearest
  // the middle of the aimed window, off by the drawn error.
  float PlanLift(const CutModePlayView& cut);
  bool CanPress() const;
  void Tap(Gs::Vector2 screenPoint);
  void FingerDown(Gs::Vector2 screenPoint);
  void FingerUp();
  float Uniform();  // in [0, 1)
  static Gs::Vector2 ScreenCentre(const Gs::Transform* t);

  CutAutoPlayerOptions opts;
  CutAutoPlayerStats counts;
  Pcg::Pcg32 rng;

  BotFinger finger{kFingerId};
  bool holding = false;  // the finger stays down for a swing

  float homeSeen = 0;
  float guideSeen = 0;

  // The swing being aimed: lift when the stick is within [low, high].
  float low = 0, high = 0;
  float heldFor = 0;

  HumanTiming human;
  float sincePress = 1e9f;  // seconds since the finger last went down
  bool stageSeen = false;   // a person has noticed that the hero can swing
  float reactionLeft = 0;   // and acts on it once this has passed
  float liftAt = 0;         // a person's planned lift, in seconds of holding

  FailScreenBot failBot;
};
