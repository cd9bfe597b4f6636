/*
 * Evaluation first maps a time outside the keys back into their range by the wrap mode, then finds
 * the surrounding segment by binary search and blends it. Both steps rely on keyList being sorted
 * by time, which the constructor, SetKeys, AddKey and MoveKey maintain.
 */
#include "engine/curve/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Gs {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// t wrapped into [0, length) for Loop, folded back and forth for PingPong.
float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
// With length 2, t = 3 wraps to 3 within the period of 4 and folds to 1; t = -1 also wraps to 3
// and gives 1.
float PingPong(float t, float length) { return length - std::fabs(Repeat(t, 2 * length) - length); }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keyList(std::move(keys)) {
  std::stable_sort(keyList.begin(), keyList.end(), EarlierKey);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keyList = std::move(keys);
  std::stable_sort(keyList.begin(), keyList.end(), EarlierKey);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(keyList.begin(), keyList.end(), key, EarlierKey);
  if (at != keyList.end() && at->time == key.time) return -1;
  at = keyList.insert(at, key);
  return static_cast<int>(at - keyList.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  // Checked before the erase, so a refused move leaves the curve unchanged and the AddKey below
  // finds no clash. Moving key 0 of times 0, 1, 2 to 1.5 returns index 1.
  for (int i = 0; i < length(); ++i) {
    if (i != index && keyList[static_cast<size_t>(i)].time == key.time) return -1;
  }
  keyList.erase(keyList.begin() + index);
  return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keyList.erase(keyList.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
  if (keyList.empty()) return 0;
  if (keyList.size() == 1) return keyList.front().value;
  const float first = keyList.front().time;
  const float last = keyList.back().time;
  const float span = last - first;
  if (time < first) {
    // A zero span, from keys that all share one time, would divide by zero in the wrapping.
    if (span <= 0 || preWrapMode == WrapMode::Clamp || preWrapMode == WrapMode::ClampForever) {
      return keyList.front().value;
    }
    // Keys from 1 to 3 and time 0.5 give 2.5 for Loop and 1.5 for PingPong.
    time = first + (preWrapMode == WrapMode::Loop ? Repeat(time - first, span) : PingPong(time - first, span));
  } else if (time > last) {
    if (span <= 0 || postWrapMode == WrapMode::Clamp || postWrapMode == WrapMode::ClampForever) {
      return keyList.back().value;
    }
    time = first + (postWrapMode == WrapMode::Loop ? Repeat(time - first, span) : PingPong(time - first, span));
  }
  return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
  // The segment [k0, k1] with k0.time <= time < k1.time; the last key itself
  // (or anything rounded onto it) reads its value.
  auto next = std::upper_bound(keyList.begin(), keyList.end(), Keyframe(time, 0), EarlierKey);
  if (next == keyList.end()) return keyList.back().value;
  if (next == keyList.begin()) return keyList.front().value;
  // Where several keys share a time, the search passes them all, so the last one starts the next
  // segment while the first ends the previous one. The curve jumps there.
  const Keyframe& k0 = *(next - 1);
  const Keyframe& k1 = *next;
  const float dt = k1.time - k0.time;
  if (dt <= 0) return k1.value;
  // An infinite slope would turn the sum below into NaN, so steps leave early.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  const float u = (time - k0.time) / dt;
  const float u2 = u * u;
  const float u3 = u2 * u;
  const float m0 = k0.outTangent * dt;
  const float m1 = k1.inTangent * dt;
  // At u = 0.5 the weights are 0.5, 0.125, -0.125 and 0.5, so values 0 and 1 with flat tangents
  // give 0.5.
  return (2 * u3 - 3 * u2 + 1) * k0.value + (u3 - 2 * u2 + u) * m0 + (u3 - u2) * m1 + (-2 * u3 + 3 * u2) * k1.value;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times leave no slope to compute, so the result is a constant valueStart and valueEnd is
  // dropped.
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve({Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  return AnimationCurve({Keyframe(timeStart, valueStart, 0, 0), Keyframe(timeEnd, valueEnd, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({Keyframe(timeStart, value, 0, 0), Keyframe(timeEnd, value, 0, 0)});
}

}  // namespace Gs
