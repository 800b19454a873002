// CameraShake: a stress impulse that shakes the camera and fades. Stress adds up to 1; the shake
// grows with its square, so small knocks stay small. A FollowCamera or ThirdPersonCamera on the
// same object applies the shake after placing the camera; on its own the component shakes the
// pose that others leave.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

class CameraShake final : public Component {
 public:
  float stress = 0;        // 0..1
  float decay = 1.5f;      // stress lost per second
  float maxOffset = 0.3f;  // metres at full stress
  float maxAngle = 4;      // degrees at full stress
  float frequency = 18;    // shakes per second

  static void Describe(TypeInfo<CameraShake>& t);

  void AddStress(float amount);

  // The shake right now, in the camera's own frame.
  Vec3 positionOffset() const;
  Vec3 angleOffset() const;  // degrees (pitch, yaw, roll)
  // Adds the shake to a camera pose that has just been placed.
  void ApplyTo(Transform& camera) const;

  void Update() override;
  void LateUpdate() override;

 protected:
  void OnCreate() override;
  void OnDisable() override;

 private:
  float Noise(int channel) const;
  bool FollowerInCharge() const;
  void Restore();

  float phase_[6] = {0, 0, 0, 0, 0, 0};
  float clock_ = 0;
  // The pose before our own offset, while it is applied.
  bool applied_ = false;
  Vec3 basePos_{0, 0, 0}, writtenPos_{0, 0, 0};
  Quat baseRot_{1, 0, 0, 0}, writtenRot_{1, 0, 0, 0};
};

}  // namespace platform
