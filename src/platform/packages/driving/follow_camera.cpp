#include "platform/packages/driving/follow_camera.h"

#include <algorithm>
#include <limits>

#include "platform/media/mesh.h"
#include "platform/media/mesh_filter.h"
#include "platform/packages/driving/camera_clearance.h"
#include "platform/packages/driving/camera_shake.h"
#include "platform/packages/driving/driving_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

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
      .field("lookAhead", &FollowCamera::lookAhead)
      .field("smoothing", &FollowCamera::smoothing)
      .field("rotationSmoothing", &FollowCamera::rotationSmoothing)
      .field("clearance", &FollowCamera::clearance)
      .field("maxLift", &FollowCamera::maxLift)
      .field("viewBlockerLayer", &FollowCamera::viewBlockerLayer)
      .field("snapDistance", &FollowCamera::snapDistance)
      .method("Snap", &FollowCamera::Snap);
}

void FollowCamera::OnEnable() {
  // Carry on from wherever the camera was left (a stationary task's pose, say).
  Vec3 f = Flat(transform().forward());
  if (glm::length(f) > 1e-4f) heading_ = HeadingOf(f);
  reach_ = -1;
  lift_ = 0;
  // The view blockers (tree crowns, people) answer the camera's rays only: nothing collides with
  // them, so the town's many crowns make no broadphase pairs with the traffic passing under them.
  if (PhysicsWorld* world = PhysicsWorld::Current(); world && viewBlockerLayer >= 0 && viewBlockerLayer < 32)
    for (int layer = 0; layer < 32; ++layer)
      if (!world->GetIgnoreLayerCollision(viewBlockerLayer, layer))
        world->IgnoreLayerCollision(viewBlockerLayer, layer);
}

// The extent of the target's meshes in its own frame; measured again when the target or its
// size changes (a parked truck grows).
void FollowCamera::MeasureTarget() {
  Transform* tg = target.get();
  if (!tg || (tg == measured_ && tg->lossyScale() == measuredScale_)) return;
  measured_ = tg;
  measuredScale_ = tg->lossyScale();
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  const Mat4 toTarget = tg->worldToLocal();
  for (MeshFilter* mf : tg->gameObject().GetComponentsInChildren<MeshFilter>()) {
    const auto& mesh = mf->sharedMesh;
    if (!mesh || mesh->vertices.empty()) continue;
    const Mat4 m = toTarget * mf->transform().localToWorld();
    const Bounds& b = mesh->bounds;
    for (int i = 0; i < 8; ++i) {
      Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
      Vec3 p = Vec3(m * Vec4(c, 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  if (lo.x > hi.x) return;  // nothing drawn: keep the last extent
  // In world units along the target's axes.
  boundsMin_ = lo * measuredScale_;
  boundsMax_ = hi * measuredScale_;
}

Vec3 FollowCamera::Desired(float heading) const {
  Transform* tg = target.get();
  Vec3 back = driving_detail::YawRotation(heading) * Vec3(0, 0, 1) * (distance - boundsMin_.z);
  return tg->position() - back + Vec3(0, height + boundsMax_.y, 0);
}

// What the camera keeps its line of sight from: the middle of the target's top.
Vec3 FollowCamera::Pivot() const {
  Transform* tg = target.get();
  return tg->position() + Vec3(0, std::max(boundsMax_.y, lookHeight), 0);
}

Vec3 FollowCamera::Unblocked(const Vec3& want, bool snap) {
  PhysicsWorld* world = PhysicsWorld::Current();
  const Vec3 pivot = Pivot();
  Vec3 dir = want - pivot;
  const float full = glm::length(dir);
  if (!world || full < 1e-3f) return want;
  dir /= full;
  ViewClearance clear;
  clear.radius = clearance;
  clear.own = target.get();
  // People stand in trigger shapes that nothing drives into; the view still stops before them.
  if (viewBlockerLayer >= 0 && viewBlockerLayer < 32) clear.blockerLayers = 1u << viewBlockerLayer;
  // The whole distance out, whatever the easing: a way swung round must reach out of the body.
  const Transform* tg = target.get();
  const float whole = std::max(full, glm::length(Desired(heading_) - pivot));
  const Vec3 middle = tg->position() + Vec3(0, (boundsMin_.y + boundsMax_.y) * 0.5f, 0);
  const ClearView best = FindClearView(*world, pivot, pivot + dir * whole, clear, maxLift, middle);
  // Rise (or swing aside) at once; come back down only as far as the lower way is clear.
  const float dt = static_cast<float>(Time::deltaTime());
  ViewReach r = best.reach;
  Vec3 from = best.from;
  dir = best.direction;
  if (!snap && best.swing == 0 && best.lift < lift_) {
    const float lower = std::max(best.lift, lift_ - 45 * dt);
    const Vec3 d = Raised(glm::normalize(want - pivot), lower);
    if (const ViewReach lr = ClearReach(*world, pivot, d, whole, clear); lr.clear() && lr.farthest >= whole * 0.98f) {
      lift_ = lower;
      dir = d;
      r = lr;
      from = pivot;
    } else {
      lift_ = best.lift;
    }
  } else {
    lift_ = best.lift;
  }
  // Straight behind, the eased distance; swung round, as far out as the way allows.
  const float limit = best.swing == 0 ? full : whole;
  const float free = std::min(limit, r.clear() ? r.farthest : r.nearest);
  // Pull in at once; ease back out once the way is clear.
  if (snap || reach_ < 0 || free <= reach_)
    reach_ = free;
  else
    reach_ = std::min(free, reach_ + std::max((free - reach_) * Damp(smoothing * 0.3f, dt), 3 * dt));
  return from + dir * std::max(std::min(reach_, limit), r.nearest);
}

void FollowCamera::Place(const Vec3& pos) {
  Transform* tg = target.get();
  transform().SetPosition(pos);
  // The road ahead while the camera is behind; the target itself once it has swung aside or round.
  Vec3 ahead = Flat(tg->forward());
  const Vec3 off = Flat(pos - tg->position());
  if (glm::length(ahead) > 1e-4f && glm::length(off) > 1e-4f) {
    ahead = glm::normalize(ahead);
    ahead *= lookAhead * std::clamp(-glm::dot(ahead, glm::normalize(off)), 0.f, 1.f);
  } else {
    ahead = Vec3(0);
  }
  transform().LookAt(tg->position() + ahead + Vec3(0, lookHeight, 0));
  if (auto* shake = gameObject().GetComponent<CameraShake>(); shake && shake->isActiveAndEnabled())
    shake->ApplyTo(transform());
}

void FollowCamera::Snap() {
  Transform* tg = target.get();
  if (!tg) return;
  MeasureTarget();
  Vec3 f = Flat(tg->forward());
  if (glm::length(f) > 1e-4f) heading_ = HeadingOf(f);
  placed_ = true;
  Place(Unblocked(Desired(heading_), true));
}

void FollowCamera::LateUpdate() {
  Transform* tg = target.get();
  if (!tg) return;
  if (!placed_ || tg != measured_ || glm::length(tg->position() - transform().position()) > snapDistance) {
    Snap();
    return;
  }
  MeasureTarget();
  const float dt = static_cast<float>(Time::deltaTime());
  Vec3 f = Flat(tg->forward());
  if (glm::length(f) > 1e-4f) heading_ += DeltaAngle(heading_, HeadingOf(f)) * Damp(rotationSmoothing, dt);
  // Ease towards the resting place, then keep the line of sight clear of what stands in it.
  const Vec3 want = Desired(heading_);
  const Vec3 cur = transform().position();
  const Vec3 eased = cur + (want - cur) * Damp(smoothing, dt);
  Place(Unblocked(eased, false));
}

}  // namespace platform
