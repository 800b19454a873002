// Small numeric helpers shared by the driving components.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/engine/math.h"

namespace platform::driving_detail {

inline float MoveTowards(float from, float to, float maxStep) {
  if (std::abs(to - from) <= maxStep) return to;
  return from + std::copysign(maxStep, to - from);
}

// Shortest signed difference b - a of two angles in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Fraction of the way to go this frame for an exponential chase at `rate` per second.
inline float Damp(float rate, float dt) { return rate <= 0 ? 1.f : 1.f - std::exp(-rate * dt); }

// Heading of a direction about the y axis, degrees (0 = +z, 90 = +x).
inline float HeadingOf(const Vec3& dir) { return glm::degrees(std::atan2(dir.x, dir.z)); }

inline Quat YawRotation(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

// The rotation that turns +z to `forward` with +y as close to `up` as it can.
inline Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0)) {
  if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
  forward = glm::normalize(forward);
  if (std::abs(glm::dot(forward, glm::normalize(up))) > 0.9999f)
    up = std::abs(forward.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  return glm::quatLookAtLH(forward, up);
}

inline Vec3 Flat(Vec3 v) { return Vec3(v.x, 0, v.z); }

}  // namespace platform::driving_detail
