// Trailer: a body of its own towed through a hitch. It stays a child of its tow vehicle in the
// scene (so its local start pose means the same thing after the vehicle has moved), with its own
// dynamic Rigidbody; each fixed step it swings about the hitch the way a trailer does: the front
// stays on the tow vehicle's hitch point, the axle follows it. Frozen (kinematic), it rides with
// its parent rigidly.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

class Rigidbody;

class Trailer final : public Component {
 public:
  // The tow vehicle; unset: the nearest Rigidbody above the trailer in the scene.
  Ref<Rigidbody> towVehicle;
  // The trailer's coupling point, trailer-local (its front end).
  Vec3 hitchPoint{0, 0, 2};
  // Where the trailer swings about, trailer-local (its axle).
  Vec3 axlePoint{0, 0, 0};
  // Largest angle between the trailer and the tow vehicle, degrees.
  float maxHitchAngle = 60;
  // Local pose at creation; ResetToStart puts it back.
  Vec3 startLocalPosition{0, 0, 0};
  Quat startLocalRotation{1, 0, 0, 0};

  static void Describe(TypeInfo<Trailer>& t);

  // Kinematic while frozen (it rides with the tow vehicle); released, it is towed again.
  void Freeze(bool frozen);
  bool IsFrozen() const;
  // Back at the local pose it had at creation, still.
  void ResetToStart();
  void ResetToLocalPose(const Vec3& localPosition, const Quat& localRotation);

  // Angle between the trailer's and the tow vehicle's headings, degrees (positive: to the right).
  float hitchAngle() const;
  // World position of the hitch on the tow vehicle.
  Vec3 towHitchWorld() const;

  void FixedUpdate() override;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  Rigidbody* body() const;
  Rigidbody* tow() const;
  void CaptureHitch();
  void IgnoreTowCollisions();

  Ref<Rigidbody> body_;
  Vec3 towHitchLocal_{0, 0, 0};  // the hitch in the tow vehicle's space
  bool hitchCaptured_ = false;
};

}  // namespace platform
