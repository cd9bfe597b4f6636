/*
 * Builds rotations from axis-angle factors, composes and applies them, and reads them back as
 * Euler angles. The formulas assume unit quaternions, and nothing here renormalises. Euler and
 * eulerAngles must keep the same y, x, z factor order, since the second takes apart the matrix the
 * first implies.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Gs {

namespace {
Quaternion AxisAngle(float ax, float ay, float az, float degrees) {
  // Half the angle, because rotating a vector uses the quaternion twice. The axis must have unit
  // length.
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {ax * s, ay * s, az * s, std::cos(h)};
}
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // Adding 360 to a tiny negative can round to exactly 360, which has to become 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  return AxisAngle(0, 1, 0, ey) * AxisAngle(1, 0, 0, ex) * AxisAngle(0, 0, 1, ez);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value; the minimum keeps acos in its
  // domain.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // Angles below about 0.16 degrees come out as 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y,
          w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x,
          w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
  float x2 = x * 2, y2 = y * 2, z2 = z * 2;
  float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
  float wx = w * x2, wy = w * y2, wz = w * z2;
  return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

Vector3 Quaternion::eulerAngles() const {
  // Decomposition of R = Ry * Rx * Rz: m21 = -sin(x).
  float m21 = 2 * (y * z - w * x);
  // Rounding can push the sine past 1, where asin gives NaN.
  float sx = std::clamp(-m21, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sx) < 0.9999f) {
    ex = std::asin(sx);
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  } else {  // gimbal lock: fold z into y
    // With x at 90 degrees either way, y and z turn about the same axis, so only their combination
    // can be recovered.
    ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    ez = 0;
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

void Quaternion::PlaneBlock(float& m00, float& m01, float& m10, float& m11) const {
  m00 = 1 - 2 * (y * y + z * z);
  m01 = 2 * (x * y - z * w);
  m10 = 2 * (x * y + z * w);
  m11 = 1 - 2 * (x * x + z * z);
}

}  // namespace Gs
