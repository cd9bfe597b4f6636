// CurveMono: one named easing curve of the curve root. It sits on a child of
// the "CurveRoot" template; the child's name is the curve's name. Callers
// hand `curve` to a tween as a custom ease (which scales time to the last
// key), or evaluate it themselves.
//
// Template properties (the component's JSON in a UI template):
//   {"type": "CurveMono",
//    "keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
//             {"time": 1, "value": 1}],
//    "preWrapMode": "Clamp", "postWrapMode": "Clamp"}
// Each key needs "time" and "value"; the tangents (slopes per unit of time)
// default to 0 and may be "Infinity" or "-Infinity" for a step. The wrap
// modes are "Clamp" (the default), "Loop", "PingPong" or "ClampForever".
// Anything else is refused with std::invalid_argument. Main thread only.
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/curve/AnimationCurve.h"

class CurveMono : public Gs::Component {
 public:
  // Keys a template may give one curve.
  static constexpr size_t kMaxKeys = 4096;

  Gs::AnimationCurve curve;
  float allTime = 0;  // the time of the last key, set before the first frame

  float GetCurveValue(float curTime) const { return curve.Evaluate(curTime); }
  float GetCurveValueByNormalizeTime(float t) const { return curve.Evaluate(allTime * t); }
  float GetTotalTime() const { return allTime; }

  // Fills `curve` from template properties (see above); throws on bad ones.
  void ApplyTemplateProperties(const nlohmann::json& properties);
  // The time of the curve's last key, 0 without keys.
  float LastKeyTime() const;

 protected:
  void Start() override { allTime = LastKeyTime(); }
};
