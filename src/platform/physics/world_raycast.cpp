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

// Shapes whose ray hit has a closed form (ExactRayHit): tested here instead of through Bullet's
// iterative convex cast, which lands on the same surface point less exactly and costs most of a
// ray. Everything else still goes through Bullet.
bool ClosedForm(const btCollisionShape* s) {
  int t = s->getShapeType();
  return t == BOX_SHAPE_PROXYTYPE || t == SPHERE_SHAPE_PROXYTYPE || t == CAPSULE_SHAPE_PROXYTYPE;
}

// Walks the broadphase's candidates along the ray, as btCollisionWorld::rayTest does, and keeps
// the closest hit: closed-form shapes here, the rest through Bullet's narrow phase into `bullet`.
struct RayCandidates final : btBroadphaseRayCallback {
  // `unit` is the ray's direction as the caller gave it; the broadphase walks from `f` to `t`.
  RayCandidates(const btVector3& f, const btVector3& t, const btVector3& u, float len, RayCallback& cb)
      : from(f), to(t), unit(u), limit(len), bullet(cb) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!bullet.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    const btCollisionShape* shape = obj->getCollisionShape();
    const BodyRecord* b = BodyOf(obj);
    const btTransform& pose = obj->getWorldTransform();
    if (ClosedForm(shape)) {
      Try(ChildRecord(b, -1), shape, pose);
      return true;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      bool closed = true;
      for (int i = 0; i < compound->getNumChildShapes() && closed; ++i) closed = ClosedForm(compound->getChildShape(i));
      if (closed) {
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
          Try(ChildRecord(b, i), compound->getChildShape(i), pose * compound->getChildTransform(i));
        return true;
      }
    }
    btTransform rayFrom(btMatrix3x3::getIdentity(), from), rayTo(btMatrix3x3::getIdentity(), to);
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(obj), shape, pose, bullet);
    return true;
  }

  // The same filter as RayCallback::addSingleResult, then the closed-form hit.
  void Try(ColliderRecord* rec, const btCollisionShape* shape, const btTransform& pose) {
    if (!rec || !rec->active || !((bullet.layerMask >> LayerIndex(rec->collider->gameObject())) & 1u)) return;
    btScalar t = 0;
    btVector3 n;
    if (!ExactRayHit(shape, pose.invXform(from), pose.getBasis().transpose() * unit, t, n)) return;
    if (!(float(t) < (found ? distance : limit))) return;
    found = true;
    distance = float(t);
    normal = pose.getBasis() * n;
    record = rec;
  }

  btVector3 from, to, unit;
  float limit;
  RayCallback& bullet;
  bool found = false;
  float distance = 0;
  btVector3 normal;
  ColliderRecord* record = nullptr;
};

// The closest of the closed-form and Bullet's hits, as the caller sees it.
bool ResolveHit(const PreparedRay& ray, const RayCallback& cb, const RayCandidates& candidates, RaycastHit& hit) {
  const float limit = ray.limit;
  const btVector3& from = ray.from;
  const Vec3& d = ray.d;
  bool bulletCloser = cb.hasHit() && cb.hitRecord &&
                      (!candidates.found || float(cb.m_closestHitFraction) * limit < candidates.distance);
  if (!bulletCloser && !candidates.found) return false;
  ColliderRecord* rec = bulletCloser ? cb.hitRecord : candidates.record;
  Collider* c = rec->collider;
  if (!bulletCloser) {
    hit.distance = candidates.distance;
    hit.point = FromBt(from + candidates.unit * btScalar(candidates.distance));
    hit.normal = glm::normalize(FromBt(candidates.normal));
  } else {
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
  }
  hit.collider = c;
  hit.object = &c->gameObject();
  hit.rigidbody = c->attachedRigidbody();
  return true;
}

}  // namespace

bool PhysicsWorldImpl::PrepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, PreparedRay& ray) {
  float len = glm::length(direction);
  if (!(len > 0) || !std::isfinite(len) || !(maxDistance > 0) || !std::isfinite(glm::dot(origin, origin))) return false;
  ray.d = direction / len;
  SyncStructure();  // colliders added since the last step
  float limit = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
  // A ray of a million metres loses centimetres in Bullet's single-precision cast: cut it where it
  // leaves the bounds of everything there is.
  btVector3 mn, mx;
  broadphase_.getBroadphaseAabb(mn, mx);
  float tEnter = 0, tExit = 0;
  if (!RayBox(origin, ray.d, FromBt(mn), FromBt(mx), tEnter, tExit) || tEnter > limit) return false;
  ray.limit = std::min(limit, tExit + 1.0f);
  ray.from = ToBt(origin);
  ray.to = ToBt(origin + ray.d * ray.limit);
  return true;
}

bool PhysicsWorldImpl::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                               uint32_t layerMask, bool hitTriggers) {
  PreparedRay ray;
  if (!PrepareRay(origin, direction, maxDistance, ray)) return false;
  RayCallback cb(ray.from, ray.to, layerMask, hitTriggers);
  RayCandidates candidates(ray.from, ray.to, ToBt(ray.d), ray.limit, cb);
  broadphase_.rayTest(ray.from, ray.to, candidates);
  return ResolveHit(ray, cb, candidates, hit);
}

namespace {

// The broadphase leaves that overlap a box, in the order the broadphase's ray walk meets them.
struct LeafCollector final : btBroadphaseAabbCallback {
  std::vector<const btDbvtProxy*>& leaves;
  explicit LeafCollector(std::vector<const btDbvtProxy*>& out) : leaves(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    leaves.push_back(static_cast<const btDbvtProxy*>(proxy));
    return true;
  }
};

}  // namespace

void PhysicsWorldImpl::RaycastBatch(const PhysicsWorld::Ray* rays, size_t count, RaycastHit* hits, bool* found,
                                    uint32_t layerMask, bool hitTriggers) {
  batchRays_.resize(count);
  btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    found[i] = PrepareRay(rays[i].origin, rays[i].direction, rays[i].maxDistance, batchRays_[i]);
    if (!found[i]) continue;
    any = true;
    mn.setMin(batchRays_[i].from);
    mn.setMin(batchRays_[i].to);
    mx.setMax(batchRays_[i].from);
    mx.setMax(batchRays_[i].to);
  }
  if (!any) return;
  // One tree walk for all the rays. Every leaf a ray's own walk would reach overlaps the box around
  // the segments (the slack covers rounding), and is then put to that ray with the walk's own test,
  // so that each ray meets the same candidates in the same order as alone.
  const btVector3 slack(0.01f, 0.01f, 0.01f);
  batchLeaves_.clear();
  LeafCollector collect(batchLeaves_);
  broadphase_.aabbTest(mn - slack, mx + slack, collect);
  for (size_t i = 0; i < count; ++i) {
    if (!found[i]) continue;
    const PreparedRay& ray = batchRays_[i];
    RayCallback cb(ray.from, ray.to, layerMask, hitTriggers);
    RayCandidates candidates(ray.from, ray.to, ToBt(ray.d), ray.limit, cb);
    for (const btDbvtProxy* leaf : batchLeaves_) {
      const btVector3 bounds[2] = {leaf->leaf->volume.Mins(), leaf->leaf->volume.Maxs()};
      btScalar tmin = 1;
      if (btRayAabb2(ray.from, candidates.m_rayDirectionInverse, candidates.m_signs, bounds, tmin, 0,
                     candidates.m_lambda_max))
        candidates.process(leaf);
    }
    found[i] = ResolveHit(ray, cb, candidates, hits[i]);
  }
}

}  // namespace platform
