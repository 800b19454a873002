// Ray casts against the colliders of the world.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/shape_queries.h"
#include "platform/physics/world_impl.h"

namespace platform {
namespace {

// Entry and exit distances of a ray against a box; false when it misses.
bool RayBox(const Vec3& o, const Vec3& d, const Vec3& mn, const Vec3& mx, float& tEnter, float& tExit) {
  tEnter = 0;
  tExit = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < mn[i] || o[i] > mx[i]) return false;
      continue;
    }
    float a = (mn[i] - o[i]) / d[i], b = (mx[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    tEnter = std::max(tEnter, a);
    tExit = std::min(tExit, b);
    if (tEnter > tExit) return false;
  }
  return true;
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const BodyRecord* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!b) return false;
    switch (b->kind) {
      case BodyKind::Rigid: return b->hasSolid;
      case BodyKind::Trigger: return hitTriggers && b->single;
      case BodyKind::Static: return b->single != nullptr;
    }
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const BodyRecord* b = BodyOf(r.m_collisionObject);
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* rec = ChildRecord(b, index);
    // Children of one body may sit on different layers: the mask is checked per collider.
    if (!rec || !rec->active || !((layerMask >> LayerIndex(rec->collider->gameObject())) & 1u))
      return m_closestHitFraction;
    hitRecord = rec;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  uint32_t layerMask;
  bool hitTriggers;
  ColliderRecord* hitRecord = nullptr;
};

}  // namespace

bool PhysicsWorldImpl::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                               uint32_t layerMask, bool hitTriggers) {
  float len = glm::length(direction);
  if (!(len > 0) || !std::isfinite(len) || !(maxDistance > 0) || !std::isfinite(glm::dot(origin, origin))) return false;
  Vec3 d = direction / len;
  SyncStructure();  // colliders added since the last step
  float limit = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
  // A ray of a million metres loses centimetres in Bullet's single-precision cast: cut it where it
  // leaves the bounds of everything there is.
  btVector3 mn, mx;
  broadphase_.getBroadphaseAabb(mn, mx);
  float tEnter = 0, tExit = 0;
  if (!RayBox(origin, d, FromBt(mn), FromBt(mx), tEnter, tExit) || tEnter > limit) return false;
  limit = std::min(limit, tExit + 1.0f);
  btVector3 from = ToBt(origin), to = ToBt(origin + d * limit);
  RayCallback cb(from, to, layerMask, hitTriggers);
  world_.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hitRecord) return false;
  ColliderRecord* rec = cb.hitRecord;
  Collider* c = rec->collider;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
  hit.distance = float(cb.m_closestHitFraction) * limit;
  btTransform pose = cb.m_collisionObject->getWorldTransform();
  if (rec->body && rec->body->kind == BodyKind::Rigid) pose = pose * rec->local;
  btVector3 dir = ToBt(d);
  btScalar t = 0;
  btVector3 n;
  if (rec->shape && ExactRayHit(rec->shape.get(), pose.invXform(from), pose.getBasis().transpose() * dir, t, n) &&
      std::fabs(float(t) - hit.distance) < 0.05f) {
    hit.distance = float(t);
    hit.point = FromBt(from + dir * t);
    hit.normal = glm::normalize(FromBt(pose.getBasis() * n));
  }
  hit.collider = c;
  hit.object = &c->gameObject();
  hit.rigidbody = c->attachedRigidbody();
  return true;
}

}  // namespace platform
