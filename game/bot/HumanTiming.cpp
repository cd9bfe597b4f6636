#include "game/bot/HumanTiming.h"

#include <algorithm>
#include <cmath>

HumanTiming::HumanTiming(double skill_, uint64_t seed) : skill(std::clamp(skill_, 0.0, 1.0)), rng(seed, 0x4a11) {}

float HumanTiming::Uniform() {
  // Never 0, so the logarithm below stays finite.
  return (static_cast<float>(rng.GenerateNext()) + 0.5f) / 4294967296.0f;
}

float HumanTiming::Normal() {
  // Box-Muller; the second value is dropped, so every draw takes two numbers.
  const float u = Uniform();
  const float v = Uniform();
  return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

float HumanTiming::TimingSigma() const { return kTimingSigmaAtZero * static_cast<float>(1 - skill); }

float HumanTiming::TimingErrorSeconds() {
  if (Exact()) return 0;
  return std::clamp(Normal(), -kErrorCutSigmas, kErrorCutSigmas) * TimingSigma();
}

float HumanTiming::LengthJudgementError(float length) {
  if (Exact()) return 0;
  const float sigma = kJudgementAtZero * static_cast<float>(1 - skill) * std::abs(length);
  return std::clamp(Normal(), -kErrorCutSigmas, kErrorCutSigmas) * sigma;
}

float HumanTiming::ReactionSeconds() {
  if (Exact()) return 0;
  // Reaction times are skewed to the slow side: a log-normal around the mean.
  const float mean = kReactionAtZero * static_cast<float>(1 - skill);
  const float z = std::clamp(Normal(), -kErrorCutSigmas, kErrorCutSigmas);
  return mean * std::exp(0.25f * z - 0.03125f);
}
