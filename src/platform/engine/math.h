// Math types shared by every layer: GLM vectors and quaternions, a colour, Euler helpers.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// Euler angles in degrees (x pitch, y yaw, z roll), applied roll, then pitch, then yaw.
Quat EulerToQuat(const Vec3& degrees);
Vec3 QuatToEuler(const Quat& q);

}  // namespace platform
