/*
 * Keeps a camera behind a target by smoothing a heading and a position separately. LateUpdate
 * eases heading_ towards the target's, derives the wanted spot from it and moves part of the way
 * there; Place then aims the camera. The first frame with a target, or a gap beyond snapDistance,
 * goes through Snap instead.
 */
#include "platform/packages/driving/follow_camera.h"

#include "platform/packages/driving/camera_shake.h"
#include "platform/packages/driving/driving_math.h"

namespace platform {

using driving_detail::Damp;
using driving_detail::DeltaAngle;
using driving_detail::Flat;
using driving_detail::HeadingOf;

void FollowCamera::Describe(TypeInfo<FollowCamera>& t) {
  t.field("target", &FollowCamera::target)
      .field("distance", &FollowCamera::distance)
      .field("height", &FollowCamera::height)
      .field("lookHeight", &FollowCamera::lookHeight)
      .field("smoothing", &FollowCamera::smoothing)
      .field("rotationSmoothing", &FollowCamera::rotationSmoothing)
      .field("snapDistance", &FollowCamera::snapDistance)
      .method("Snap", &FollowCamera::Snap);
}

void FollowCamera::OnEnable() {
  // Carry on from wherever the camera was left (a stationary task's pose, say).
  Vec3 f = Flat(transform().forward());
  if (glm::length(f) > 1e-4f) heading_ = HeadingOf(f);
}

// Callers check target first, as it is dereferenced here. With the defaults, a target at the
// origin and heading 0 give (0, 2.6, -7).
Vec3 FollowCamera::Desired(float heading) const {
  Transform* tg = target.get();
  Vec3 back = driving_detail::YawRotation(heading) * Vec3(0, 0, 1) * distance;
  return tg->position() - back + Vec3(0, height, 0);
}

void FollowCamera::Place(const Vec3& pos) {
  transform().SetPosition(pos);
  transform().LookAt(target->position() + Vec3(0, lookHeight, 0));
  // The shake comes last because SetPosition and LookAt would overwrite it.
  if (auto* shake = gameObject().GetComponent<CameraShake>(); shake && shake->isActiveAndEnabled())
    shake->ApplyTo(transform());
}

void FollowCamera::Snap() {
  Transform* tg = target.get();
  if (!tg) return;
  Vec3 f = Flat(tg->forward());
  // A target pointing almost straight up or down has no usable heading, so the previous one stays.
  if (glm::length(f) > 1e-4f) heading_ = HeadingOf(f);
  placed_ = true;
  Place(Desired(heading_));
}

void FollowCamera::LateUpdate() {
  Transform* tg = target.get();
  if (!tg) return;
  if (!placed_ || glm::length(tg->position() - transform().position()) > snapDistance) {
    Snap();
    return;
  }
  const float dt = static_cast<float>(Time::deltaTime());
  Vec3 f = Flat(tg->forward());
  // DeltaAngle takes the short way round: from 350 to 10 degrees is +20, not -340.
  if (glm::length(f) > 1e-4f) heading_ += DeltaAngle(heading_, HeadingOf(f)) * Damp(rotationSmoothing, dt);
  const Vec3 want = Desired(heading_);
  const Vec3 cur = transform().position();
  Place(cur + (want - cur) * Damp(smoothing, dt));
}

}  // namespace platform
