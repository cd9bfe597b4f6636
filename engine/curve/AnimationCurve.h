// AnimationCurve: a keyframed curve as the engine evaluates it, used for
// designer-made motion and as a custom tween ease.
//
// Between two keys k0 and k1 the curve is a cubic Hermite segment. Tangents
// are slopes per unit of time, so they are scaled by the segment's length
// dt = t1 - t0 before use; an infinite tangent on either side of a segment
// makes it a step that holds k0's value until t1. Outside the keys the wrap
// modes apply (clamp by default: the first value before the first key, the
// last value after the last key). One key gives a constant, no keys give 0.
// Keys are kept sorted by time; weighted tangents are not supported.
// A plain value type; no engine state, so any thread may use its own copy.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Gs {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_, float inTangent_ = 0, float outTangent_ = 0)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
  constexpr bool operator==(const Keyframe&) const = default;
};

// What the curve does before its first key and after its last one.
enum class WrapMode { Clamp, Loop, PingPong, ClampForever };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // The keys are sorted by time (stably); keys sharing a time are all kept.
  explicit AnimationCurve(std::vector<Keyframe> keys);
  AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

  // Inserts in time order; returns its index, or -1 when a key already sits at that time.
  int AddKey(const Keyframe& key);
  // Replaces key `index` and re-sorts; returns the key's new index, or -1 if
  // the index is out of range or another key already sits at the new time.
  int MoveKey(int index, const Keyframe& key);
  void RemoveKey(int index);
  void SetKeys(std::vector<Keyframe> keys);
  const std::vector<Keyframe>& keys() const { return keyList; }
  int length() const { return static_cast<int>(keyList.size()); }
  const Keyframe& operator[](int index) const { return keyList[static_cast<std::size_t>(index)]; }

  float Evaluate(float time) const;

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

  // (t0, v0) to (t1, v1) in a straight line: the inner tangents equal the slope.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // All tangents 0: smoothstep 3u^2 - 2u^3 between the two keys.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // A flat line at `value` from t0 to t1.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

 private:
  float EvaluateInside(float time) const;
  std::vector<Keyframe> keyList;
};

}  // namespace Gs
