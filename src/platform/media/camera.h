// Camera: a perspective view along its transform's forward axis (+z), y up. Screen points are
// in pixels with (0, 0) at the bottom left and y growing upwards.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

class Camera final : public Component {
 public:
  struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
  };

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  int depth = 0;  // cameras draw in increasing depth

  Camera();
  ~Camera() override;

  // First active and enabled camera whose object is tagged "MainCamera", else the first active
  // and enabled camera, in scene order; null when there is none.
  static Camera* main();

  // Ray from the near plane through a screen pixel.
  Ray ScreenPointToRay(Vec2 px, Vec2 screenSize) const;
  Ray ScreenPointToRay(Vec2 px) const { return ScreenPointToRay(px, ScreenSize()); }
  // Pixel position (x, y) and distance along the view axis (z); z is negative behind the camera.
  Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const { return WorldToScreenPoint(world, ScreenSize()); }

  // OpenGL-style matrices for the renderer (view space looks down -z).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;

  // Size of the screen in pixels, kept up to date by the backend (1280 x 720 until it says).
  static Vec2 ScreenSize();
  static void SetScreenSize(Vec2 size);

  static void Describe(TypeInfo<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
  }
};

}  // namespace platform
