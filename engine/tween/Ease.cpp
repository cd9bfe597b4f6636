/*
 * Maps a tween's progress, 0 to 1, to the eased fraction of the way from start to end value.
 * EaseEvaluate clamps the progress and picks one formula; the helpers serve the bounce, elastic
 * and circular curves. Out curves mirror In curves, and InOut curves join a half-size In and Out
 * at 0.5. Back and elastic results may leave the range 0 to 1, so callers must not count on it.
 * `overshoot` is the pull of the back curves but the amplitude of the elastic ones, and `period`
 * matters to elastic curves alone.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace Gs {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2;

// Square root that treats rounding just below 0 as 0.
float SafeSqrt(float v) { return std::sqrt(std::max(0.0f, v)); }

// Four parabolas of equal steepness, each shifted to the middle of its bounce and raised so that
// neighbours meet at 1. For t = 0.5 the second applies: t becomes about -0.045 and the result is
// about 0.766.
float OutBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// An amplitude below 1 cannot reach the end value, so it is raised to 1.
void ElasticShape(float& amplitude, float period, float& phase) {
  if (amplitude < 1) {
    amplitude = 1;
    phase = period / 4;
  } else {
    // Chosen so that amplitude times the sine of the phase angle is exactly 1, which makes the
    // curve meet its end values. Amplitude 2 gives a phase of period / 12; amplitude 1 gives
    // period / 4, matching the branch above.
    phase = period / kTwoPi * std::asin(1 / amplitude);
  }
}

}  // namespace

float EaseEvaluate(Ease ease, float t, float overshoot, float period) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2 * t * t;
      // u runs from -1 to 0 over the second half, here and in the other InOut power curves. At t =
      // 0.75, u is -0.5 and the result 0.875.
      const float u = 2 * t - 2;
      return 1 - 0.5f * u * u;
    }
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1;
      // An even power loses the sign of u, so it is subtracted from 1; the cubic and quintic
      // curves keep the sign and add.
      return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8 * t * t * t * t;
      const float u = 2 * t - 2;
      return 1 - 0.5f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = t - 1;
      return u * u * u * u * u + 1;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16 * t * t * t * t * t;
      const float u = 2 * t - 2;
      return 0.5f * u * u * u * u * u + 1;
    }
    case Ease::InExpo:
      // The power alone would give about 0.001 at t = 0, so a tween would start with a small jump.
      // OutExpo has the same gap at t = 1.
      return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0) return 0;
      if (t == 1) return 1;
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (2 * t - 1));
      return 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
    case Ease::InCirc:
      return 1 - SafeSqrt(1 - t * t);
    case Ease::OutCirc:
      return SafeSqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1 - SafeSqrt(1 - 4 * t * t));
      const float u = 2 * t - 2;
      return 0.5f * (SafeSqrt(1 - u * u) + 1);
    }
    case Ease::InElastic: {
      // The ends are returned as they are, since the decaying wave only comes close to its resting
      // value there.
      if (t == 0 || t == 1) return t;
      float amplitude = overshoot, phase = 0;
      const float p = period == 0 ? 0.3f : period;
      ElasticShape(amplitude, p, phase);
      const float u = t - 1;
      return -(amplitude * std::pow(2.0f, 10 * u) * std::sin((u - phase) * kTwoPi / p));
    }
    case Ease::OutElastic: {
      if (t == 0 || t == 1) return t;
      float amplitude = overshoot, phase = 0;
      const float p = period == 0 ? 0.3f : period;
      ElasticShape(amplitude, p, phase);
      return amplitude * std::pow(2.0f, -10 * t) * std::sin((t - phase) * kTwoPi / p) + 1;
    }
    case Ease::InOutElastic: {
      if (t == 0 || t == 1) return t;
      float amplitude = overshoot, phase = 0;
      // A period of 0 asks for the default, longer here than in the other two. It is measured in
      // u, which runs from -1 to 1 over the whole curve.
      const float p = period == 0 ? 0.45f : period;
      ElasticShape(amplitude, p, phase);
      const float u = 2 * t - 1;
      if (u < 0) return -0.5f * (amplitude * std::pow(2.0f, 10 * u) * std::sin((u - phase) * kTwoPi / p));
      return amplitude * std::pow(2.0f, -10 * u) * std::sin((u - phase) * kTwoPi / p) * 0.5f + 1;
    }
    case Ease::InBack:
      // Negative while t is below s / (s + 1): with s = 1.70158 that is up to about 0.63, the pull
      // back before the move.
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + u * u * ((s + 1) * u + s);
    }
    case Ease::InOutBack: {
      // Each half is scaled by 0.5, which would also halve the pull. Raising 1.70158 to about
      // 2.595 keeps the dip near 0.1, as in InBack.
      const float s2 = s * 1.525f;
      if (t < 0.5f) {
        const float u = 2 * t;
        return 0.5f * (u * u * ((s2 + 1) * u - s2));
      }
      const float u = 2 * t - 2;
      return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Doubling t lets each half play a full bounce: t = 0.25 uses OutBounce(0.5), about 0.766,
      // and returns about 0.117.
      if (t < 0.5f) return 0.5f * (1 - OutBounce(1 - 2 * t));
      return 0.5f * OutBounce(2 * t - 1) + 0.5f;
  }
  // Reached only for a value with no case above; it then eases like OutQuad.
  return t * (2 - t);
}

}  // namespace Gs
