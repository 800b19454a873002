/*
 * Passes velocities, forces and pose requests from the component to its Bullet body, and answers
 * queries about them. Most methods branch on body_: while it is null they work on values held in
 * the component, and once the world has built the body they act on Bullet directly. Calls that
 * change the motion of a built body also wake it, because Bullet does not move a sleeping one.
 * Pose requests depend on world_ instead: they wait in the component for the step, or go straight
 * to the Transform when there is no world.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/physics/world_impl.h"

namespace platform {
namespace {

// Keeps the division by mass in AddForce finite. Zero, negative and NaN masses all fail the
// comparison and become 0.0001.
float SafeMass(float m) { return m > 1e-4f ? m : 1e-4f; }

// World inertia tensor times a vector; frozen axes (no inverse inertia) take nothing.
btVector3 InertiaTimes(const btRigidBody& body, const btVector3& v) {
  btVector3 inv = body.getInvInertiaDiagLocal();
  btMatrix3x3 basis = body.getWorldTransform().getBasis();
  // A vector times a matrix multiplies by the transpose, which for a rotation is the inverse. The
  // return line turns the result back into world axes.
  btVector3 local = v * basis;  // into body axes
  btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                   inv.z() > 0 ? local.z() / inv.z() : 0);
  return basis * scaled;
}

}  // namespace

Rigidbody::~Rigidbody() {
  // world_ is null if the world was destroyed first, and then there is nothing to leave.
  if (world_) world_->impl_->RemoveRigidbody(this);
}

void Rigidbody::OnEnable() {
  // With no world yet nothing is lost: PhysicsWorld's constructor looks up the bodies that are
  // already enabled.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl_->AddRigidbody(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->impl_->RemoveRigidbody(this);
}

Vec3 Rigidbody::velocity() const { return body_ ? FromBt(body_->rigid()->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!body_) {
    velocity_ = v;
    return;
  }
  body_->rigid()->setLinearVelocity(ToBt(v));
  body_->rigid()->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return body_ ? FromBt(body_->rigid()->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!body_) {
    angularVelocity_ = w;
    return;
  }
  body_->rigid()->setAngularVelocity(ToBt(w));
  body_->rigid()->activate(true);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  if (body_) {
    const btRigidBody& b = *body_->rigid();
    // Bullet expects the offset from the centre of mass in world axes and returns v + w × r. With
    // w = (0, 2, 0) and an offset of (3, 0, 0), the turning adds (0, 0, -6).
    return FromBt(b.getVelocityInLocalPoint(ToBt(p) - b.getCenterOfMassPosition()));
  }
  return velocity_ + glm::cross(angularVelocity_, p - transform().position());
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (isKinematic) return;
  if (!body_) {
    float m = SafeMass(mass);
    // Forces are stored for the step, impulses change the held velocity at once. With mass 2 and f
    // = 10, Acceleration stores 20, Impulse adds 5 and VelocityChange adds 10.
    switch (mode) {
      case ForceMode::Force: pendingForce_ += f; break;
      case ForceMode::Acceleration: pendingForce_ += f * m; break;
      case ForceMode::Impulse: velocity_ += f / m; break;
      case ForceMode::VelocityChange: velocity_ += f; break;
    }
    return;
  }
  btRigidBody& b = *body_->rigid();
  // An inverse mass of zero means an immovable body. m is then 0 and the modes that ignore mass
  // apply nothing, instead of dividing by zero.
  btScalar m = b.getInvMass() > 0 ? 1 / b.getInvMass() : 0;
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(f) * m); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(f)); break;
    // Bullet multiplies an impulse by the inverse mass, so scaling by m first cancels the mass.
    case ForceMode::VelocityChange: b.applyCentralImpulse(ToBt(f) * m); break;
  }
  b.activate(true);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (isKinematic) return;
  if (!body_) {
    // Without a body there is no inertia yet: acceleration is taken as torque, an impulse as a
    // change of angular velocity.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
      pendingTorque_ += t;
    else
      angularVelocity_ += t;
    return;
  }
  btRigidBody& b = *body_->rigid();
  switch (mode) {
    case ForceMode::Force: b.applyTorque(ToBt(t)); break;
    // Bullet divides torque by inertia, so the wanted angular acceleration is multiplied by it
    // beforehand.
    case ForceMode::Acceleration: b.applyTorque(InertiaTimes(b, ToBt(t))); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::VelocityChange:
      // Writing the velocity directly bypasses the angular factor that Bullet applies to torques,
      // so it is applied here to keep frozen axes still.
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(t) * b.getAngularFactor());
      break;
  }
  b.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  if (isKinematic) return;
  if (!body_) {
    AddForce(f, mode);
    // The turning part is the lever arm crossed with the force, with the object's origin as centre
    // of mass.
    AddTorque(glm::cross(p - transform().position(), f), mode);
    return;
  }
  btRigidBody& b = *body_->rigid();
  btVector3 rel = ToBt(p) - b.getCenterOfMassPosition();
  btScalar m = b.getInvMass() > 0 ? 1 / b.getInvMass() : 0;
  switch (mode) {
    case ForceMode::Force: b.applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: b.applyForce(ToBt(f) * m, rel); break;
    case ForceMode::Impulse: b.applyImpulse(ToBt(f), rel); break;
    case ForceMode::VelocityChange: b.applyImpulse(ToBt(f) * m, rel); break;
  }
  b.activate(true);
}

void Rigidbody::MovePosition(const Vec3& p) {
  if (!world_) {
    transform().SetPosition(p);  // no simulation to travel through
    return;
  }
  // Only queued: a second call before the world takes it replaces the first, and position()
  // already reports the target.
  movePosition_ = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (!world_) {
    transform().SetRotation(q);
    return;
  }
  moveRotation_ = q;
}

Vec3 Rigidbody::position() const { return movePosition_ ? *movePosition_ : transform().position(); }
// MoveRotation stores the quaternion as given, so it is brought to unit length on reading.
Quat Rigidbody::rotation() const { return moveRotation_ ? glm::normalize(*moveRotation_) : transform().rotation(); }

void Rigidbody::Sleep() {
  if (!body_) {
    velocity_ = angularVelocity_ = Vec3(0);
    return;
  }
  btRigidBody& b = *body_->rigid();
  // The velocities are cleared before the state changes, or the body would carry on with them when
  // something wakes it.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (body_) body_->rigid()->activate(true);
}

// False while there is no body, even right after Sleep(), which then only clears the held
// velocities.
bool Rigidbody::IsSleeping() const { return body_ && body_->rigid()->getActivationState() == ISLAND_SLEEPING; }

}  // namespace platform
