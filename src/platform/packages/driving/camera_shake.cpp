/*
 * Turns a decaying stress value into smooth pseudo-random position and angle offsets for a camera.
 * Update advances the clock and the decay; LateUpdate then applies the offset itself, unless an
 * active follow camera does so through ApplyTo. When working alone it remembers the unshaken pose,
 * so offsets never accumulate and can be undone.
 */
#include "platform/packages/driving/camera_shake.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/packages/driving/follow_camera.h"
#include "platform/packages/driving/third_person_camera.h"

namespace platform {

void CameraShake::Describe(TypeInfo<CameraShake>& t) {
  t.field("stress", &CameraShake::stress)
      .field("decay", &CameraShake::decay)
      .field("maxOffset", &CameraShake::maxOffset)
      .field("maxAngle", &CameraShake::maxAngle)
      .field("frequency", &CameraShake::frequency)
      .method("AddStress", &CameraShake::AddStress);
}

void CameraShake::OnCreate() {
  // Random starting phases keep the channels, and separate cameras, from moving in step.
  std::uniform_real_distribution<float> d(0.f, 100.f);
  for (float& p : phase_) p = d(Engine::Get().random());
}

void CameraShake::AddStress(float amount) { stress = std::clamp(stress + amount, 0.f, 1.f); }

float CameraShake::Noise(int channel) const {
  // Two sines at unrelated rates per channel: irregular enough to read as a shake.
  constexpr float kTwoPi = 6.28318530718f;
  float w = frequency * kTwoPi * (1 + 0.17f * channel);
  // The weights add up to 1, so the result stays within -1..1 and maxOffset and maxAngle are true
  // limits per axis. Channel 5 runs 1 + 0.17 * 5 = 1.85 times as fast as channel 0.
  return 0.65f * std::sin(clock_ * w + phase_[channel]) +
         0.35f * std::sin(clock_ * w * 2.31f + phase_[(channel + 3) % 6]);
}

Vec3 CameraShake::positionOffset() const {
  float s = stress * stress;
  return Vec3(Noise(0), Noise(1), 0.5f * Noise(2)) * (maxOffset * s);
}

Vec3 CameraShake::angleOffset() const {
  float s = stress * stress;
  return Vec3(Noise(3), Noise(4), Noise(5)) * (maxAngle * s);
}

void CameraShake::ApplyTo(Transform& camera) const {
  if (stress <= 0) return;
  Quat r = camera.rotation();
  camera.SetPosition(camera.position() + r * positionOffset());
  camera.SetRotation(r * EulerToQuat(angleOffset()));
}

void CameraShake::Update() {
  float dt = static_cast<float>(Time::deltaTime());
  clock_ += dt;
  stress = std::max(0.f, stress - decay * dt);
}

// A follower without a target places nothing, so it does not count and this component shakes the
// camera itself.
bool CameraShake::FollowerInCharge() const {
  if (auto* f = gameObject().GetComponent<FollowCamera>(); f && f->isActiveAndEnabled() && f->target) return true;
  if (auto* c = gameObject().GetComponent<ThirdPersonCamera>(); c && c->isActiveAndEnabled() && c->target) return true;
  return false;
}

void CameraShake::Restore() {
  if (!applied_) return;
  Transform& t = transform();
  // Put the base back only if the pose is still exactly what we wrote; otherwise someone has moved
  // the camera and their pose stands.
  if (t.localPosition() == writtenPos_ && t.localRotation() == writtenRot_) {
    t.SetLocalPosition(basePos_);
    t.SetLocalRotation(baseRot_);
  }
  applied_ = false;
}

void CameraShake::LateUpdate() {
  if (FollowerInCharge()) {
    // The follower owns the pose now, so forget our base rather than restore it over the
    // follower's placement.
    applied_ = false;
    return;
  }
  Transform& t = transform();
  // Someone else moved the camera since our last write: their pose is the new base.
  if (!applied_ || t.localPosition() != writtenPos_ || t.localRotation() != writtenRot_) {
    basePos_ = t.localPosition();
    baseRot_ = t.localRotation();
  }
  if (stress <= 0) {
    Restore();
    return;
  }
  // Start from the unshaken pose, or each frame's offset would add to the last.
  t.SetLocalPosition(basePos_);
  t.SetLocalRotation(baseRot_);
  ApplyTo(t);
  // Read back instead of computed: ApplyTo writes in world space, and the exact comparisons above
  // need the stored local values.
  writtenPos_ = t.localPosition();
  writtenRot_ = t.localRotation();
  applied_ = true;
}

void CameraShake::OnDisable() { Restore(); }

}  // namespace platform
