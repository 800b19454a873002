// Rigidbody: makes its object (and the colliders on it and on its children) a moving body. A
// dynamic body is moved by the world and its pose is written back to the Transform after each
// step; a kinematic body follows its Transform (teleport) or MovePosition/MoveRotation (moved
// with a velocity, so that it pushes what it meets) and is never moved by contacts.
#pragma once

#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/type_registry.h"

namespace platform {

class PhysicsWorld;
class PhysicsWorldImpl;
struct BodyRecord;

// How AddForce/AddTorque read their vector: Force (N) and Acceleration (m/s², mass ignored) act
// over the next step; Impulse (N·s) and VelocityChange (m/s, mass ignored) change the velocity now.
SB_ENUM(ForceMode, Force, Impulse, VelocityChange, Acceleration)

class Rigidbody final : public Component {
 public:
  float mass = 1;
  float drag = 0;  // linear damping per second, as 1 / (1 + dt * drag) per step
  float angularDrag = 0.05f;
  // Sliding friction of the body's surface against what it touches (a contact uses the product of
  // both sides'). A vehicle's body is smooth, so that a corner pushed against a wall slides along
  // it when the wheels steer away instead of pinning the vehicle.
  float friction = 0.6f;
  bool useGravity = true;
  bool isKinematic = false;
  // Freezes in world axes.
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

  ~Rigidbody() override;

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vec3& w);
  // Velocity of a world point moving with the body.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

  // Kinematic bodies travel there during the next step; dynamic bodies are placed there before it.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);
  // Pose of the body: the pending move if one is queued, else its Transform.
  Vec3 position() const;
  Quat rotation() const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  static void Describe(TypeInfo<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("friction", &Rigidbody::friction)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezePositionX", &Rigidbody::freezePositionX)
        .field("freezePositionY", &Rigidbody::freezePositionY)
        .field("freezePositionZ", &Rigidbody::freezePositionZ)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ)
        .method("Sleep", &Rigidbody::Sleep)
        .method("WakeUp", &Rigidbody::WakeUp);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  PhysicsWorld* world_ = nullptr;
  BodyRecord* body_ = nullptr;  // null until the world builds the body at its next sync
  // Held while there is no body, handed over when it is built.
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  Vec3 pendingForce_{0, 0, 0};
  Vec3 pendingTorque_{0, 0, 0};
  std::optional<Vec3> movePosition_;
  std::optional<Quat> moveRotation_;
};

}  // namespace platform
