// FollowCamera: the gameplay camera behind the player's vehicle. After all other updates it
// swings round behind the target's heading and eases its height and distance, then looks at a
// point just above the target. Disabling the component leaves the camera where it is.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

class FollowCamera final : public Component {
 public:
  Ref<Transform> target;
  float distance = 7;
  float height = 2.6f;
  float lookHeight = 1.1f;      // the point looked at, above the target's origin
  float smoothing = 10;         // how fast the position closes in, per second
  float rotationSmoothing = 3;  // how fast the camera swings behind the heading, per second
  // A target further away than this (a new vehicle, a teleport) is joined at once.
  float snapDistance = 40;

  static void Describe(TypeInfo<FollowCamera>& t);

  void SetTarget(Transform* t) { target = t; }
  // Jumps to the resting place behind the target.
  void Snap();

  void LateUpdate() override;

 protected:
  void OnEnable() override;

 private:
  Vec3 Desired(float heading) const;
  void Place(const Vec3& pos);

  float heading_ = 0;
  bool placed_ = false;
};

}  // namespace platform
