// HumanTiming: a person's limits for the bots, drawn from one seeded source
// so that a bot's runs repeat exactly for a seed.
//   - reaction: the delay between something unexpected on screen (a cherry
//     picked up, a platform come to rest) and the finger acting on it;
//   - timing error: how far a planned press or release lands from the
//     moment aimed at, early or late, for events the player sees coming;
//   - judging a length by eye: how far the length a person takes for the
//     one aimed at is off, in proportion to it. It matters where the thing
//     watched moves slowly (the cut mode's stick): there a few milliseconds
//     are a unit or two, and the eye, not the finger, decides;
//   - taps: no two finger presses less than kMinTapGapSeconds apart.
//
// `skill` runs from 0 (a beginner) to 1 (frame-exact: no reaction, no
// error). The figures at skill 0 and the default skill are chosen so that
// the default plays like a good player: release errors with a standard
// deviation of about 20 ms (within ±50 ms nearly always), reactions around
// a quarter of a second.
//
// A value type; one per bot, main thread only.
#pragma once
#include <cstdint>

#include "framework/random/Pcg32.h"

class HumanTiming {
 public:
  static constexpr double kDefaultSkill = 0.6;
  // A person's fastest repeat of a tap.
  static constexpr float kMinTapGapSeconds = 0.15f;
  // At skill 0: the standard deviation of the timing error, and the mean reaction.
  static constexpr float kTimingSigmaAtZero = 0.05f;
  static constexpr float kReactionAtZero = 0.45f;
  // At skill 0: the standard deviation of a length judged by eye, as a fraction of it.
  static constexpr float kJudgementAtZero = 0.06f;
  // Errors are cut at this many standard deviations (a slip, not a lapse).
  static constexpr float kErrorCutSigmas = 2.5f;

  HumanTiming(double skill, uint64_t seed);

  double Skill() const { return skill; }
  // Skill 1: the bot plays frame-exactly and the draws below are all 0.
  bool Exact() const { return skill >= 1; }

  // Seconds from a cue to the finger acting on it; never negative.
  float ReactionSeconds();
  // Seconds early (negative) or late (positive) that an aimed action lands.
  float TimingErrorSeconds();
  // The standard deviation of TimingErrorSeconds.
  float TimingSigma() const;
  // Units too short (negative) or too long (positive) that a person takes
  // `length` to be when judging it by eye.
  float LengthJudgementError(float length);

 private:
  float Uniform();  // in (0, 1)
  float Normal();   // standard normal

  double skill;
  Pcg::Pcg32 rng;
};
