#include "platform/packages/driving/trailer.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/driving/driving_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// Needs n at unit length; the result is not normalised.
Vec3 OnPlane(Vec3 v, Vec3 n) { return v - n * glm::dot(v, n); }

// Signed angle from a to b about `axis`, radians.
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) { return std::atan2(glm::dot(glm::cross(a, b), axis), glm::dot(a, b)); }

}  // namespace

void Trailer::Describe(TypeInfo<Trailer>& t) {
  t.field("towVehicle", &Trailer::towVehicle)
      .field("hitchPoint", &Trailer::hitchPoint)
      .field("axlePoint", &Trailer::axlePoint)
      .field("maxHitchAngle", &Trailer::maxHitchAngle)
      .field("startLocalPosition", &Trailer::startLocalPosition)
      .field("startLocalRotation", &Trailer::startLocalRotation)
      .method("Freeze", &Trailer::Freeze)
      .method("ResetToStart", &Trailer::ResetToStart);
}

// Records the authored pose before physics can move the trailer; both ResetToStart and
// CaptureHitch rely on it.
void Trailer::OnCreate() {
  body_ = gameObject().GetComponent<Rigidbody>();
  startLocalPosition = transform().localPosition();
  startLocalRotation = transform().localRotation();
}

void Trailer::OnStart() {
  CaptureHitch();
  IgnoreTowCollisions();
}

// The hitch holds the two bodies at a fixed distance; if they could also collide, a tight turn
// would wedge the trailer's front corner into the tow vehicle and lock both.
void Trailer::IgnoreTowCollisions() {
  Rigidbody* rb = body();
  Rigidbody* tw = tow();
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!rb || !tw || !world) return;
  if (!world->GetIgnoreCollision(rb, tw)) world->IgnoreCollision(rb, tw);
}

Rigidbody* Trailer::body() const {
  if (Rigidbody* rb = body_.get()) return rb;
  return gameObject().GetComponent<Rigidbody>();
}

// An explicit tow vehicle wins; otherwise the nearest ancestor with a Rigidbody tows.
Rigidbody* Trailer::tow() const {
  if (Rigidbody* rb = towVehicle.get()) return rb;
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto* rb = p->gameObject().GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

// The trailer is authored coupled: its hitch point sits on the tow vehicle's hitch. The pose it
// was created with counts (the first physics step may already have let it sag).
void Trailer::CaptureHitch() {
  // With no tow vehicle yet, the captured flag stays false and FixedUpdate tries again later.
  Rigidbody* tw = tow();
  if (!tw) return;
  if (transform().parent() == &tw->transform()) {
    // Applies scale, rotation, then offset to stay in the parent's space: a start at z -5 with the
    // hitch point at z 2, unrotated and unscaled, gives z -3.
    towHitchLocal_ = startLocalPosition + startLocalRotation * (hitchPoint * transform().localScale());
  } else {
    towHitchLocal_ = tw->transform().InverseTransformPoint(transform().TransformPoint(hitchPoint));
  }
  hitchCaptured_ = true;
}

Vec3 Trailer::towHitchWorld() const {
  Rigidbody* tw = tow();
  return tw ? tw->transform().TransformPoint(towHitchLocal_) : transform().TransformPoint(hitchPoint);
}

float Trailer::hitchAngle() const {
  Rigidbody* tw = tow();
  if (!tw) return 0;
  Vec3 up = tw->transform().up();
  // Zero means in line. With up along y, a tow vehicle facing z and a trailer facing x give +90.
  return glm::degrees(SignedAngle(OnPlane(tw->transform().forward(), up), OnPlane(transform().forward(), up), up));
}

void Trailer::Freeze(bool frozen) {
  Rigidbody* rb = body();
  if (!rb) return;
  if (frozen) {
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
  }
  rb->isKinematic = frozen;
}

bool Trailer::IsFrozen() const {
  Rigidbody* rb = body();
  // A trailer without a body counts as frozen.
  return !rb || rb->isKinematic;
}

void Trailer::ResetToStart() { ResetToLocalPose(startLocalPosition, startLocalRotation); }

void Trailer::ResetToLocalPose(const Vec3& localPosition, const Quat& localRotation) {
  transform().SetLocalPosition(localPosition);
  transform().SetLocalRotation(localRotation);
  // Clears the old motion so that it does not carry the trailer away from the pose just set.
  if (Rigidbody* rb = body()) {
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
  }
}

void Trailer::FixedUpdate() {
  Rigidbody* rb = body();
  Rigidbody* tw = tow();
  if (!rb || !tw || rb->isKinematic || !rb->isActiveAndEnabled()) return;
  if (!hitchCaptured_) CaptureHitch();
  IgnoreTowCollisions();
  const float dt = static_cast<float>(Engine::Get().fixedDeltaTime());
  Transform& me = transform();
  Transform& towT = tw->transform();

  // Where the hitch will be once this step has moved the tow vehicle.
  const Vec3 hitch = towT.TransformPoint(towHitchLocal_);
  const Vec3 next = hitch + tw->GetPointVelocity(hitch) * dt;
  const Vec3 up = towT.up();

  // The axle is dragged towards the hitch: the trailer turns to point from its axle at it.
  Vec3 heading = OnPlane(next - me.TransformPoint(axlePoint), up);
  if (glm::length(heading) < 1e-4f) heading = OnPlane(me.forward(), up);
  // The limit holds against the heading the tow vehicle will have after this step: measured
  // against its heading now, a vehicle turning hard would fold the trailer past it every step.
  const float towYaw = glm::dot(tw->angularVelocity(), up) * dt;
  const Vec3 towForward = glm::angleAxis(towYaw, up) * OnPlane(towT.forward(), up);
  if (glm::length(heading) < 1e-4f || glm::length(towForward) < 1e-4f) return;
  heading = glm::normalize(heading);
  const float limit = glm::radians(std::max(maxHitchAngle, 0.f));
  const float angle = SignedAngle(glm::normalize(towForward), heading, up);
  if (std::abs(angle) > limit) heading = glm::angleAxis(std::copysign(limit, angle), up) * glm::normalize(towForward);

  const Quat rot = driving_detail::LookRotation(heading, up);
  const Vec3 pos = next - rot * (hitchPoint * me.lossyScale());

  rb->SetVelocity((pos - me.position()) / dt);
  Quat turn = rot * glm::inverse(me.rotation());
  if (turn.w < 0) turn = -turn;
  const float turnAngle = 2 * std::acos(std::clamp(turn.w, -1.f, 1.f));
  const Vec3 axis = Vec3(turn.x, turn.y, turn.z);
  const float s = glm::length(axis);
  rb->SetAngularVelocity(s > 1e-6f ? axis / s * (turnAngle / dt) : Vec3(0));
}

}  // namespace platform
