// Quaternion: rotations as (x, y, z, w). Euler angles are in degrees and are
// applied z first, then x, then y (q = qy * qx * qz), as the engine does.
#pragma once
#include "engine/math/Vector.h"

namespace Gs {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float ex, float ey, float ez);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Angle(const Quaternion& a, const Quaternion& b);

  Quaternion operator*(const Quaternion& o) const;
  Vector3 operator*(const Vector3& v) const;
  // Engine equality: the rotations are the same within 1e-6 of the dot product.
  bool operator==(const Quaternion& o) const { return Dot(*this, o) > 1.0f - 1e-6f; }

  // Euler angles in [0, 360), the reverse of Euler().
  Vector3 eulerAngles() const;
  // The 2x2 block that this rotation applies to the x-y plane: [[m00, m01], [m10, m11]].
  void PlaneBlock(float& m00, float& m01, float& m10, float& m11) const;
};

}  // namespace Gs
