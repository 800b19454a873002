/*
 * Moves a walking character and the orbiting camera that follows it. The two depend on each other:
 * the character steers relative to the camera's heading, and the camera circles the character's
 * transform. Jump presses are collected in Update, movement happens in FixedUpdate, and the camera
 * is placed in LateUpdate.
 */
#include <algorithm>
#include <cmath>

#include "platform/media/camera.h"
#include "platform/packages/driving/camera_shake.h"
#include "platform/packages/driving/character_controller_3p.h"
#include "platform/packages/driving/driving_input.h"
#include "platform/packages/driving/driving_math.h"
#include "platform/packages/driving/ray_helpers.h"
#include "platform/packages/driving/third_person_camera.h"
#include "platform/physics/rigidbody.h"

namespace platform {

using driving_detail::Damp;
using driving_detail::DeltaAngle;
using driving_detail::Flat;
using driving_detail::HeadingOf;
using driving_detail::YawRotation;

// ---- CharacterController3P ------------------------------------------------------------------

void CharacterController3P::Describe(TypeInfo<CharacterController3P>& t) {
  t.field("walkSpeed", &CharacterController3P::walkSpeed)
      .field("runSpeed", &CharacterController3P::runSpeed)
      .field("turnSpeed", &CharacterController3P::turnSpeed)
      .field("jumpSpeed", &CharacterController3P::jumpSpeed)
      .field("groundCheck", &CharacterController3P::groundCheck)
      .field("usePlayerInput", &CharacterController3P::usePlayerInput)
      .field("cameraTransform", &CharacterController3P::cameraTransform)
      .field("isGrounded", &CharacterController3P::isGrounded)
      .field("isMoving", &CharacterController3P::isMoving)
      .method("ClearMove", &CharacterController3P::ClearMove)
      .method("Jump", &CharacterController3P::Jump)
      .method("SetRunning", &CharacterController3P::SetRunning);
}

void CharacterController3P::SetMove(float x, float z) {
  codeMove_ = true;
  move_ = Vec2(std::clamp(x, -1.f, 1.f), std::clamp(z, -1.f, 1.f));
}

// Caches the body once found; while there is none the lookup repeats, so a Rigidbody added later
// is picked up.
Rigidbody* CharacterController3P::body() {
  Rigidbody* rb = body_.get();
  if (!rb) {
    rb = gameObject().GetComponent<Rigidbody>();
    body_ = rb;
  }
  return rb;
}

Transform* CharacterController3P::CameraFrame() {
  if (Transform* c = cameraTransform.get()) return c;
  for (ThirdPersonCamera* cam : Engine::Get().FindObjectsOfType<ThirdPersonCamera>())
    if (cam->target.get() == &transform()) {
      // Stored in the public field, so later steps skip the scene search.
      cameraTransform = &cam->transform();
      return &cam->transform();
    }
  return nullptr;
}

bool CharacterController3P::ProbeGround(const Vec3& feet) {
  PhysicsWorld* world = PhysicsWorld::Current();
  // Without a physics world there is nothing to probe, so the character counts as standing.
  if (!world) return true;
  RaycastHit hit;
  constexpr float kLift = 0.1f;
  // The ray starts slightly above the feet so that it does not begin inside the floor, and is
  // lengthened by the same lift: 0.1 + 0.2 = 0.3 reaches 0.2 below the feet. Our own body is
  // ignored.
  return driving_detail::CastIgnoring(*world, feet + Vec3(0, kLift, 0), Vec3(0, -1, 0), kLift + groundCheck, body(),
                                      hit);
}

void CharacterController3P::Update() {
  // Latched because a frame may run no fixed step at all, and the press would then be lost.
  if (usePlayerInput && driving_detail::JumpPressed()) jumpRequested_ = true;
}

void CharacterController3P::FixedUpdate() {
  const float dt = static_cast<float>(Engine::Get().fixedDeltaTime());
  // SetMove wins even with a zero vector, which holds the character still whatever the player
  // presses.
  Vec2 in = codeMove_ ? move_ : (usePlayerInput ? driving_detail::ReadMove() : Vec2(0));
  // SetRunning applies to either kind of input; the player's run key counts only while the player
  // steers.
  const bool run = codeRun_ || (!codeMove_ && usePlayerInput && driving_detail::RunHeld());
  float frame = 0;
  if (Transform* cam = CameraFrame()) {
    Vec3 f = Flat(cam->forward());
    // A camera looking straight down has no horizontal heading; the frame then stays 0, meaning
    // world axes.
    if (glm::length(f) > 1e-4f) frame = HeadingOf(f);
  }
  Vec3 dir = YawRotation(frame) * Vec3(in.x, 0, in.y);
  // Only shortens: a diagonal (1, 1) of length 1.41 becomes 1, while a half-tilted stick keeps its
  // half speed.
  if (glm::length(dir) > 1) dir = glm::normalize(dir);
  isMoving = glm::length(dir) > 0.05f;
  const Vec3 velocity = dir * (run ? runSpeed : walkSpeed);

  Transform& t = transform();
  const float heading = HeadingOf(Flat(t.forward()));
  float newHeading = heading;
  // Limits the turn per step: 540 degrees per second at a 0.02 s step allows 10.8 degrees.
  if (isMoving) newHeading += std::clamp(DeltaAngle(heading, HeadingOf(dir)), -turnSpeed * dt, turnSpeed * dt);
  const Quat rot = YawRotation(newHeading);
  isGrounded = ProbeGround(t.position());

  Rigidbody* rb = body();
  if (rb && !rb->isKinematic && rb->isActiveAndEnabled()) {
    Vec3 v = rb->velocity();
    // Only the horizontal part is replaced, so gravity and an ongoing jump keep their vertical
    // speed.
    v.x = velocity.x;
    v.z = velocity.z;
    if (jumpRequested_ && isGrounded) v.y = jumpSpeed;
    rb->SetVelocity(v);
    // Clears spin picked up in collisions, which would otherwise work against the upright rotation
    // set below.
    rb->SetAngularVelocity(Vec3(0));
    rb->MoveRotation(rot);
  } else if (rb && rb->isKinematic && rb->isActiveAndEnabled()) {
    // Movement here and in the branch below is horizontal only, so a jump request has no effect
    // without a dynamic body.
    rb->MovePosition(t.position() + velocity * dt);
    rb->MoveRotation(rot);
  } else {
    t.SetPositionAndRotation(t.position() + velocity * dt, rot);
  }
  // Dropped even if it was not used, so a press in mid-air does not fire on landing.
  jumpRequested_ = false;
}

// ---- ThirdPersonCamera ----------------------------------------------------------------------

void ThirdPersonCamera::Describe(TypeInfo<ThirdPersonCamera>& t) {
  t.field("target", &ThirdPersonCamera::target)
      .field("distance", &ThirdPersonCamera::distance)
      .field("pivotHeight", &ThirdPersonCamera::pivotHeight)
      .field("yaw", &ThirdPersonCamera::yaw)
      .field("pitch", &ThirdPersonCamera::pitch)
      .field("minPitch", &ThirdPersonCamera::minPitch)
      .field("maxPitch", &ThirdPersonCamera::maxPitch)
      .field("sensitivity", &ThirdPersonCamera::sensitivity)
      .field("smoothing", &ThirdPersonCamera::smoothing)
      .field("avoidWalls", &ThirdPersonCamera::avoidWalls)
      .field("wallMargin", &ThirdPersonCamera::wallMargin)
      .method("Snap", &ThirdPersonCamera::Snap);
}

void ThirdPersonCamera::Look(float dx, float dy) {
  // Keeps yaw between -360 and 360, so long play does not wear away float precision.
  yaw = std::fmod(yaw + dx, 360.f);
  pitch = std::clamp(pitch - dy, minPitch, maxPitch);
}

// Reads target unchecked; Snap and LateUpdate return early when it is unset.
Vec3 ThirdPersonCamera::Pivot() const { return target->position() + Vec3(0, pivotHeight, 0); }

Vec3 ThirdPersonCamera::Desired() const {
  const Vec3 pivot = Pivot();
  const Quat rot = EulerToQuat(Vec3(pitch, yaw, 0));
  const Vec3 back = -(rot * Vec3(0, 0, 1));
  float reach = distance;
  if (avoidWalls) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
      const Rigidbody* own = target->gameObject().GetComponentInParent<Rigidbody>();
      RaycastHit hit;
      // Cast from the pivot outwards, ignoring the target's own body, so the nearest wall shortens
      // the reach: a hit at 3 with a margin of 0.2 gives 2.8. The floor of 0 keeps the camera from
      // passing to the front of the pivot.
      if (driving_detail::CastIgnoring(*world, pivot, back, distance, own, hit))
        reach = std::max(0.f, hit.distance - wallMargin);
    }
  }
  return pivot + back * reach;
}

void ThirdPersonCamera::Place(const Vec3& pos) {
  transform().SetPosition(pos);
  // Aiming depends on the new position, so it follows the move. The shake comes last, or LookAt
  // would wipe out its rotation.
  transform().LookAt(Pivot());
  if (auto* shake = gameObject().GetComponent<CameraShake>(); shake && shake->isActiveAndEnabled())
    shake->ApplyTo(transform());
}

void ThirdPersonCamera::Snap() {
  if (!target) return;
  placed_ = true;
  Place(Desired());
}

void ThirdPersonCamera::LateUpdate() {
  if (!target) return;
  const Vec2 look = driving_detail::ReadLook();
  Look(look.x * sensitivity, look.y * sensitivity);
  // The first placement jumps straight to the wanted position instead of gliding in from wherever
  // the scene left the camera.
  if (!placed_) {
    Snap();
    return;
  }
  const Vec3 want = Desired();
  const Vec3 cur = transform().position();
  // Only the position is eased, by the fraction of the remaining gap that Damp returns; Place aims
  // at the pivot anew each frame, so the view stays on the target while the camera lags.
  Place(cur + (want - cur) * Damp(smoothing, static_cast<float>(Time::deltaTime())));
}

}  // namespace platform
