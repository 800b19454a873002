// ThirdPersonCamera: the walking character's own camera. It orbits a pivot above the target by
// pointer drags, the "Mouse X"/"Mouse Y" axes and the right stick, eases after it, and pulls in
// when a wall would come between it and the character.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

class ThirdPersonCamera final : public Component {
 public:
  Ref<Transform> target;
  float distance = 4;
  float pivotHeight = 1.6f;
  float yaw = 0;     // degrees
  float pitch = 15;  // degrees, positive looks down
  float minPitch = -20;
  float maxPitch = 70;
  float sensitivity = 0.25f;  // degrees per pixel of drag or unit of axis
  float smoothing = 12;       // per second
  bool avoidWalls = true;
  float wallMargin = 0.2f;

  static void Describe(TypeInfo<ThirdPersonCamera>& t);

  // Turns the view by a look input (yaw right, pitch up).
  void Look(float dx, float dy);
  void Snap();

  void LateUpdate() override;

 protected:
  void OnEnable() override { placed_ = false; }

 private:
  Vec3 Pivot() const;
  Vec3 Desired() const;
  void Place(const Vec3& pos);

  bool placed_ = false;
};

}  // namespace platform
