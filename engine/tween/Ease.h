// Ease: the standard easing curves of the tweening library (Robert Penner's
// equations). An ease maps normalised time t = elapsed / duration in [0, 1]
// to the share of the change applied, 0 at t = 0 and 1 at t = 1; the back and
// elastic eases leave [0, 1] on the way. Pure functions; any thread.
#pragma once

namespace Gs {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// How far the back eases overshoot (about 10%); for the elastic eases the
// same parameter is the amplitude.
inline constexpr float DefaultEaseOvershoot = 1.70158f;

// The eased value at t (clamped to [0, 1]). `period` shapes the elastic eases;
// 0 picks their default (0.3, or 0.45 for InOutElastic).
float EaseEvaluate(Ease ease, float t, float overshoot = DefaultEaseOvershoot, float period = 0);

}  // namespace Gs
