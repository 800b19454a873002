#include "platform/engine/math.h"

#include <cmath>

namespace platform {

Quat EulerToQuat(const Vec3& d) {
  // A frame often turns many objects by the same angles (a row of coins, a car's four wheels).
  thread_local Vec3 lastAngles(0);
  thread_local Quat lastTurn(1, 0, 0, 0);
  if (d == lastAngles) return lastTurn;
  Vec3 r = glm::radians(d);
  // A turn of zero about an axis is exactly the identity: most turns are about one axis only
  // (a wheel spinning, a coin turning), and the products with the identity change nothing.
  Quat q = r.y != 0 ? glm::angleAxis(r.y, Vec3(0, 1, 0)) : Quat(1, 0, 0, 0);
  if (r.x != 0) q = q * glm::angleAxis(r.x, Vec3(1, 0, 0));
  if (r.z != 0) q = q * glm::angleAxis(r.z, Vec3(0, 0, 1));
  lastAngles = d;
  lastTurn = q;
  return q;
}

Vec3 QuatToEuler(const Quat& q0) {
  Quat q = glm::normalize(q0);
  // Inverse of qy * qx * qz (YXZ order).
  float m12 = 2.f * (q.y * q.z - q.w * q.x);
  float sx = -m12;
  sx = std::fmax(-1.f, std::fmin(1.f, sx));
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    float m02 = 2.f * (q.x * q.z + q.w * q.y);
    float m22 = 1.f - 2.f * (q.x * q.x + q.y * q.y);
    float m10 = 2.f * (q.x * q.y + q.w * q.z);
    float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    float m20 = 2.f * (q.x * q.z - q.w * q.y);
    float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
    y = std::atan2(-m20, m00);
    z = 0;
  }
  Vec3 deg = glm::degrees(Vec3(x, y, z));
  for (int i = 0; i < 3; ++i)
    if (deg[i] < 0) deg[i] += 360.f;
  return deg;
}

}  // namespace platform
