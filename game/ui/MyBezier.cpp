/*
 * Samples a quadratic or cubic curve into a list of points when the object is constructed. The
 * constructors feed evenly spaced parameters from Sample into the matching GetPoint, and readers
 * then fetch points by index.
 */
#include "game/ui/MyBezier.h"

#include <cmath>

namespace {

// Calls add(t) for t = i * (1 / n), i = 0, 1, ... while i < n. A count that
// is not a finite number gives no points (it would never end).
template <class Add>
void Sample(float vertexCount, Add add) {
  if (!std::isfinite(vertexCount)) return;
  // A zero count makes the step infinite, but the loop then adds nothing; a negative count adds
  // nothing either.
  float step = 1.0f / vertexCount;
  for (int i = 0; static_cast<float>(i) < vertexCount; ++i) add(static_cast<float>(i) * step);
}

}  // namespace

MyBezier::MyBezier(Gs::Vector3 p0, Gs::Vector3 p1, Gs::Vector3 p2, float vertexCount) {
  Sample(vertexCount, [&](float t) { vertexs.push_back(GetPoint(p0, p1, p2, t)); });
}

MyBezier::MyBezier(Gs::Vector2 p0, Gs::Vector2 p1, Gs::Vector2 p2, float vertexCount)
    : MyBezier(Gs::Vector3{p0.x, p0.y, 0}, Gs::Vector3{p1.x, p1.y, 0}, Gs::Vector3{p2.x, p2.y, 0}, vertexCount) {}

MyBezier::MyBezier(Gs::Vector3 p0, Gs::Vector3 p1, Gs::Vector3 p2, Gs::Vector3 p3, float vertexCount) {
  Sample(vertexCount, [&](float t) { vertexs.push_back(GetPoint(p0, p1, p2, p3, t)); });
}

Gs::Vector3 MyBezier::GetPoint(Gs::Vector3 p0, Gs::Vector3 p1, Gs::Vector3 p2, float t) {
  // The weights sum to 1 for any t; at t = 0.5 they are 0.25, 0.5 and 0.25.
  float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t);
}

Gs::Vector3 MyBezier::GetPoint(Gs::Vector3 p0, Gs::Vector3 p1, Gs::Vector3 p2, Gs::Vector3 p3, float t) {
  // At t = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125.
  float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * t * u * u) + p2 * (3 * t * t * u) + p3 * (t * t * t);
}

Gs::Vector2 MyBezier::GetVector2Point(int index) const {
  if (index < 0 || index >= Count()) return {0, 0};
  const Gs::Vector3& p = vertexs[static_cast<size_t>(index)];
  return {p.x, p.y};
}
