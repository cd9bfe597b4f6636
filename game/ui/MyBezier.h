// MyBezier: the points of a quadratic or cubic Bézier path, for arcs such as
// a cherry flying to its counter. With n = vertexCount the points are taken
// at t = i / n for i = 0, 1, ... while i < n, so the end point itself is not
// among them (n = 40: t = 0 .. 39/40; n = 2.5: t = 0, 0.4, 0.8).
// A plain value type.
#pragma once
#include <vector>

#include "engine/math/Vector.h"

class MyBezier {
 public:
  std::vector<Gs::Vector3> vertexs;

  MyBezier(Gs::Vector3 p0, Gs::Vector3 p1, Gs::Vector3 p2, float vertexCount);
  // z taken as 0.
  MyBezier(Gs::Vector2 p0, Gs::Vector2 p1, Gs::Vector2 p2, float vertexCount);
  MyBezier(Gs::Vector3 p0, Gs::Vector3 p1, Gs::Vector3 p2, Gs::Vector3 p3, float vertexCount);

  // (1 - t)^2 p0 + 2 t (1 - t) p1 + t^2 p2
  static Gs::Vector3 GetPoint(Gs::Vector3 p0, Gs::Vector3 p1, Gs::Vector3 p2, float t);
  // (1 - t)^3 p0 + 3 t (1 - t)^2 p1 + 3 t^2 (1 - t) p2 + t^3 p3
  static Gs::Vector3 GetPoint(Gs::Vector3 p0, Gs::Vector3 p1, Gs::Vector3 p2, Gs::Vector3 p3, float t);

  // (x, y) of point `index`; (0, 0) past the end (or before the start).
  Gs::Vector2 GetVector2Point(int index) const;
  int Count() const { return static_cast<int>(vertexs.size()); }
};
