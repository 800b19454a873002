#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/shape_queries.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/world_impl.h"

namespace platform {
namespace {

PhysicsWorld*& CurrentWorld() {
  static PhysicsWorld* w = nullptr;
  return w;
}

// A solid pair begins when the shapes really touch and lasts until Bullet drops its last contact
// point (about 2 cm of separation), so that resting bodies do not flicker in and out of contact.
constexpr float kContactBegin = 0.005f;
// Triggers report overlap, not nearness.
constexpr float kTriggerEnter = 0.0f;
constexpr float kTriggerStay = 0.005f;
constexpr float kFriction = 0.6f;

BodyRecord* BodyOf(const btCollisionObject* o) { return o ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr; }

// Contact points and ray hits on a compound name the child by index.
ColliderRecord* ChildRecord(const BodyRecord* b, int index) {
  if (!b) return nullptr;
  if (b->kind != BodyKind::Rigid) return b->single;
  if (b->children.size() == 1) return b->children[0];
  if (index >= 0 && size_t(index) < b->children.size()) return b->children[size_t(index)];
  return nullptr;
}

// The engine's drag scales velocity by 1 / (1 + dt * drag) each step; Bullet scales it by (1 - d)^dt.
float DampingFor(float drag, double dt) {
  if (!(drag > 0) || !(dt > 0)) return 0;
  double perStep = 1.0 / (1.0 + dt * double(drag));
  return float(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}

unsigned FreezeBits(const Rigidbody& rb) {
  return unsigned(rb.freezePositionX) | unsigned(rb.freezePositionY) << 1 | unsigned(rb.freezePositionZ) << 2 |
         unsigned(rb.freezeRotationX) << 3 | unsigned(rb.freezeRotationY) << 4 | unsigned(rb.freezeRotationZ) << 5;
}

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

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

struct WakeCallback final : btBroadphaseAabbCallback {
  const btCollisionObject* self = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o != self) o->activate();
    return true;
  }
};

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

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  if (static_cast<PhysicsWorldImpl::Dispatcher&>(d).impl->TriggerNear(pair)) return;
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// One convex piece of a body, posed in the world.
struct ShapePart {
  ColliderRecord* rec;
  const btCollisionShape* shape;
  btTransform pose;
};
constexpr int kMaxParts = 16;

// False when some piece is concave or there are too many: Bullet's own path handles those.
bool SplitIntoParts(const BodyRecord* b, const btCollisionObject* o, ShapePart* out, int& n) {
  const btTransform& w = o->getWorldTransform();
  if (b->kind != BodyKind::Rigid) {
    if (!b->single || !o->getCollisionShape()->isConvex()) return false;
    out[n++] = {b->single, o->getCollisionShape(), w};
    return true;
  }
  if (!b->hasSolid) return true;
  if (b->direct) {
    if (!o->getCollisionShape()->isConvex()) return false;
    out[n++] = {b->children[0], o->getCollisionShape(), w};
    return true;
  }
  if (b->children.size() > size_t(kMaxParts)) return false;
  for (size_t i = 0; i < b->children.size(); ++i) {
    const btCollisionShape* shape = b->compound->getChildShape(int(i));
    if (!shape->isConvex()) return false;
    out[n++] = {b->children[i], shape, w * b->compound->getChildTransform(int(i))};
  }
  return true;
}

// Keeps a flag set for a scope, also when something throws.
struct FlagScope {
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
  bool& flag;
};

}  // namespace

// ---- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : engine_(&Engine::Get()), impl_(std::make_unique<PhysicsWorldImpl>(*this, engine_)) {
  CurrentWorld() = this;
  engine_->AddService(this);
  // Bodies and colliders that came to life before the world join it now.
  for (Rigidbody* rb : engine_->FindObjectsOfType<Rigidbody>())
    if (rb->isActiveAndEnabled()) impl_->AddRigidbody(rb);
  for (Collider* c : engine_->FindObjectsOfType<Collider>())
    if (c->isActiveAndEnabled()) impl_->AddCollider(c);
}

PhysicsWorld::~PhysicsWorld() {
  if (Engine::TryGet() == engine_) engine_->RemoveService(this);
  impl_.reset();
  if (CurrentWorld() == this) CurrentWorld() = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return CurrentWorld(); }
Vec3 PhysicsWorld::gravity() const { return impl_->gravity(); }
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->SetGravity(g); }
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { impl_->IgnoreLayerCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  return a >= 0 && a < 32 && b >= 0 && b < 32 && impl_->LayersIgnored(a, b);
}
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
  return impl_->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}
void PhysicsWorld::SyncTransforms() { impl_->SyncTransforms(); }
void PhysicsWorld::Step(double dt) { impl_->Step(dt); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliderCount(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }

// ---- setup and registration -----------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& owner, Engine* engine) : owner_(owner), engine_(engine) {
  filter_.impl = this;
  dispatcher_.impl = this;
  dispatcher_.setNearCallback(&NearCallback);
  broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
  world_.setGravity(ToBt(gravity_));
  // Resting contacts settle a millimetre deep instead of exactly at zero: at zero, rounding makes
  // a compound child's bounds part from the ground now and then, Bullet drops that contact for a
  // step, and the body sags and reports a new contact.
  world_.getSolverInfo().m_linearSlop = 0.001f;
  // Six solver passes, as common game engines default to: stacks of a few crates stay put.
  world_.getSolverInfo().m_numIterations = 6;
  // Static colliders are few to move: their bounds are refreshed when they do, not every step.
  world_.setForceUpdateAllAabbs(false);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& b : bodies_) {
    if (!b->inWorld) continue;
    if (b->kind == BodyKind::Rigid) world_.removeRigidBody(b->rigid());
    else world_.removeCollisionObject(b->object.get());
    b->inWorld = false;
  }
  for (auto& r : records_) {
    r->collider->record_ = nullptr;
    r->collider->world_ = nullptr;
  }
  for (Rigidbody* rb : rigidbodies_) {
    if (rb->body_) {
      rb->velocity_ = FromBt(rb->body_->rigid()->getLinearVelocity());
      rb->angularVelocity_ = FromBt(rb->body_->rigid()->getAngularVelocity());
    }
    rb->body_ = nullptr;
    rb->world_ = nullptr;
  }
}

void PhysicsWorldImpl::AddCollider(Collider* c) {
  if (c->world_ && c->world_ != &owner_) c->world_->impl_->ForgetCollider(c);
  ColliderRecord* rec = c->record_;
  if (!rec) {
    auto r = std::make_unique<ColliderRecord>();
    r->collider = c;
    r->id = nextId_++;
    rec = r.get();
    records_.push_back(std::move(r));
    c->record_ = rec;
    c->world_ = &owner_;
  }
  if (rec->active) return;
  rec->active = true;
  rec->placed = false;
  structureDirty_ = true;
}

void PhysicsWorldImpl::RemoveCollider(Collider* c, bool notify) {
  ColliderRecord* rec = c->record_;
  if (!rec || !rec->active) return;
  rec->active = false;
  rec->placed = false;
  Detach(rec);
  structureDirty_ = true;
  for (const PairState& p : pairs_)
    if ((p.a == rec || p.b == rec) && notify && p.trigger && p.entered)
      queue_.push_back(Event{EventType::Exit, p.key, p.a->collider, p.b->collider, {}, {}, {}});
  std::erase_if(pairs_, [rec](const PairState& p) { return p.a == rec || p.b == rec; });
  if (notify) Drain();
}

void PhysicsWorldImpl::ForgetCollider(Collider* c) {
  ColliderRecord* rec = c->record_;
  if (!rec) return;
  RemoveCollider(c, false);
  std::erase_if(records_, [rec](const std::unique_ptr<ColliderRecord>& r) { return r.get() == rec; });
  c->record_ = nullptr;
  c->world_ = nullptr;
}

void PhysicsWorldImpl::AddRigidbody(Rigidbody* rb) {
  if (rb->world_ == &owner_) return;
  if (rb->world_) rb->world_->impl_->RemoveRigidbody(rb);
  rb->world_ = &owner_;
  rigidbodies_.push_back(rb);
  structureDirty_ = ownersChanged_ = true;
}

void PhysicsWorldImpl::RemoveRigidbody(Rigidbody* rb) {
  if (rb->world_ != &owner_) return;
  std::erase(rigidbodies_, rb);
  if (rb->body_) DestroyBody(rb->body_);
  for (auto& b : bodies_)
    if (b->kind == BodyKind::Trigger && b->rb == rb) {
      b->rb = nullptr;
      if (b->single) b->single->placed = false;
    }
  rb->world_ = nullptr;
  structureDirty_ = ownersChanged_ = true;
}

void PhysicsWorldImpl::SetGravity(const Vec3& g) {
  gravity_ = g;
  world_.setGravity(ToBt(g));
  for (BodyRecord* b : rigids_)
    if (b->useGravity) {
      b->rigid()->setGravity(ToBt(g));
      b->rigid()->activate();
    }
}

void PhysicsWorldImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers are 0 to 31, got {} and {}", a, b);
    return;
  }
  uint32_t bitA = 1u << a, bitB = 1u << b;
  if (ignore) {
    ignore_[a] |= bitB;
    ignore_[b] |= bitA;
  } else {
    ignore_[a] &= ~bitB;
    ignore_[b] &= ~bitA;
  }
  refilterAll_ = true;
}

bool PhysicsWorldImpl::ShouldPair(const BodyRecord* a, const BodyRecord* b) const {
  if (!a || !b || a == b) return false;
  if (a->rb && a->rb == b->rb) return false;
  if (LayersIgnored(a->layer, b->layer)) return false;
  if ((a->kind == BodyKind::Rigid && !a->hasSolid) || (b->kind == BodyKind::Rigid && !b->hasSolid)) return false;
  if (a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger) return a->rb || b->rb;
  return a->dynamic || b->dynamic;
}

bool PhysicsWorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return impl->ShouldPair(BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject)),
                          BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject)));
}

size_t PhysicsWorldImpl::colliderCount() const {
  size_t n = 0;
  for (auto& r : records_)
    if (r->active && r->body && r->body->inWorld) ++n;
  return n;
}

size_t PhysicsWorldImpl::bodyCount() const {
  size_t n = 0;
  for (auto& b : bodies_)
    if (b->inWorld) ++n;
  return n;
}

// ---- structure ------------------------------------------------------------------------------------

ShapeKey PhysicsWorldImpl::KeyOf(const Collider& c) const {
  ShapeKey k;
  k.shape = c.shape();
  k.center = c.center;
  switch (c.shape()) {
    case Collider::Shape::Box: k.size = static_cast<const BoxCollider&>(c).size; break;
    case Collider::Shape::Sphere: k.radius = static_cast<const SphereCollider&>(c).radius; break;
    case Collider::Shape::Capsule: {
      auto& cc = static_cast<const CapsuleCollider&>(c);
      k.radius = cc.radius;
      k.height = cc.height;
      k.direction = cc.direction;
      break;
    }
    case Collider::Shape::Mesh: {
      auto& m = static_cast<const MeshCollider&>(c);
      k.meshVersion = m.meshVersion();
      k.convex = m.convex;
      break;
    }
  }
  return k;
}

// Everything but the scale, which the chain watches. Read field by field: this runs for every
// collider every step.
bool PhysicsWorldImpl::SameParams(const Collider& c, const ShapeKey& k) {
  if (c.center != k.center) return false;
  switch (c.shape()) {
    case Collider::Shape::Box: return static_cast<const BoxCollider&>(c).size == k.size;
    case Collider::Shape::Sphere: return static_cast<const SphereCollider&>(c).radius == k.radius;
    case Collider::Shape::Capsule: {
      auto& cc = static_cast<const CapsuleCollider&>(c);
      return cc.radius == k.radius && cc.height == k.height && cc.direction == k.direction;
    }
    case Collider::Shape::Mesh: {
      auto& m = static_cast<const MeshCollider&>(c);
      return m.meshVersion() == k.meshVersion && m.convex == k.convex;
    }
  }
  return false;
}

void PhysicsWorldImpl::Snapshot(ColliderRecord* rec) {
  rec->chain.clear();
  for (const Transform* t = &rec->collider->transform(); t; t = t->parent())
    rec->chain.push_back({t, t->parent(), t->localPosition(), t->localRotation(), t->localScale()});
}

void PhysicsWorldImpl::ScanColliders() {
  for (auto& r : records_) {
    ColliderRecord* rec = r.get();
    if (!rec->active || !rec->placed) continue;
    const Collider& c = *rec->collider;
    bool reshape = c.isTrigger != rec->builtTrigger || !SameParams(c, rec->key) || rec->chain.empty();
    size_t i = 0;
    for (const Transform* t = reshape ? nullptr : rec->chain[0].t; t; t = t->parent(), ++i) {
      if (i >= rec->chain.size()) {
        reshape = true;
        break;
      }
      ColliderRecord::Level& l = rec->chain[i];
      if (l.t != t || l.parent != t->parent() || l.scale != t->localScale()) {
        reshape = true;  // reparented or rescaled: owner and shape are looked at again
        break;
      }
      if (i < rec->poseLevels && (l.position != t->localPosition() || l.rotation != t->localRotation())) {
        l.position = t->localPosition();
        l.rotation = t->localRotation();
        rec->poseDirty = true;
      }
    }
    if (reshape || i != rec->chain.size()) {
      rec->placed = false;
      structureDirty_ = true;
    }
  }
}

Rigidbody* PhysicsWorldImpl::FindOwner(const Collider* c) const {
  for (const Transform* t = &c->transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == &owner_) return rb;
  return nullptr;
}

bool PhysicsWorldImpl::PlacementValid(const ColliderRecord* rec, const Rigidbody* owner) const {
  if (!rec->placed || rec->owner != owner) return false;
  if (!rec->body) return true;
  switch (rec->body->kind) {
    case BodyKind::Rigid: return owner && owner->body_ == rec->body;
    case BodyKind::Trigger: return rec->body->rb == owner;
    case BodyKind::Static: return owner == nullptr;
  }
  return false;
}

void PhysicsWorldImpl::SyncStructure() {
  if (refilterAll_) {
    refilterAll_ = false;
    for (auto& b : bodies_)
      if (b->inWorld) Readd(b.get());
  }
  if (!structureDirty_) return;
  structureDirty_ = false;
  for (Rigidbody* rb : rigidbodies_)
    if (!rb->body_) CreateRigid(rb);
  bool all = ownersChanged_;
  ownersChanged_ = false;
  for (size_t i = 0; i < records_.size(); ++i) {
    ColliderRecord* rec = records_[i].get();
    if (!rec->active || (rec->placed && !all)) continue;
    Rigidbody* owner = FindOwner(rec->collider);
    if (!PlacementValid(rec, owner)) Place(rec, owner);
  }
  for (auto& b : bodies_)
    if (b->kind == BodyKind::Rigid && b->rebuild) RebuildRigid(b.get());
  rigids_.clear();
  for (auto& b : bodies_) {
    if (!b->inWorld) AddToWorld(b.get());
    if (b->kind == BodyKind::Rigid) {
      b->depth = Depth(b->rb->transform());
      rigids_.push_back(b.get());
    }
  }
  // Parents first, so that a child body writes its pose after the parent moved it.
  std::stable_sort(rigids_.begin(), rigids_.end(), [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
}

void PhysicsWorldImpl::Place(ColliderRecord* rec, Rigidbody* owner) {
  Detach(rec);
  const Collider& c = *rec->collider;
  rec->owner = owner;
  rec->builtTrigger = c.isTrigger;
  rec->key = KeyOf(c);
  rec->key.scale = c.transform().lossyScale();
  Snapshot(rec);
  // Levels whose moves reach the shape: all of them for a static collider, those below the body's
  // object for a body's collider; a trigger riding a body is re-posed every step anyway.
  rec->poseLevels = rec->chain.size();
  if (owner) {
    rec->poseLevels = 0;
    if (!c.isTrigger)
      while (rec->poseLevels < rec->chain.size() && rec->chain[rec->poseLevels].t != &owner->transform()) ++rec->poseLevels;
  }
  rec->poseDirty = false;
  rec->placed = true;
  bool hull = c.isTrigger || owner != nullptr || rec->key.convex;
  if (!BuildShape(rec, hull)) return;
  if (c.isTrigger) {
    CreateSingle(rec, BodyKind::Trigger, owner);
  } else if (owner) {
    BodyRecord* b = owner->body_;
    rec->body = b;
    rec->child = int(b->children.size());
    b->children.push_back(rec);
    if (b->inWorld) RemoveFromWorld(b);
    b->rebuild = true;
  } else {
    CreateSingle(rec, BodyKind::Static, nullptr);
  }
}

void PhysicsWorldImpl::Detach(ColliderRecord* rec) {
  BodyRecord* b = rec->body;
  if (!b) return;
  rec->body = nullptr;
  if (b->kind == BodyKind::Rigid) {
    if (rec->child >= 0 && size_t(rec->child) < b->children.size()) b->children[size_t(rec->child)] = nullptr;
    rec->child = -1;
    // The compound still holds the child's shape: out of the world until it is rebuilt.
    if (b->inWorld) RemoveFromWorld(b);
    b->rebuild = true;
    structureDirty_ = true;
  } else {
    b->single = nullptr;
    DestroyBody(b);
  }
}

bool PhysicsWorldImpl::BuildShape(ColliderRecord* rec, bool hull) {
  rec->shape.reset();
  rec->meshData.reset();
  rec->meshVertices.clear();
  rec->meshIndices.clear();
  const Collider& c = *rec->collider;
  const ShapeKey& k = rec->key;
  Vec3 s = glm::abs(k.scale);
  switch (c.shape()) {
    case Collider::Shape::Box: {
      Vec3 half = glm::max(glm::abs(k.size) * 0.5f * s, Vec3(1e-3f));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps the margin inside the box: thin boxes need a thinner one.
      box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
      rec->shape = std::move(box);
      break;
    }
    case Collider::Shape::Sphere:
      rec->shape = std::make_unique<btSphereShape>(std::max(std::fabs(k.radius) * std::max({s.x, s.y, s.z}), 1e-4f));
      break;
    case Collider::Shape::Capsule: {
      int axis = std::clamp(k.direction, 0, 2);
      float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      float r = std::max(std::fabs(k.radius) * across, 1e-4f);
      float straight = std::max(0.f, std::fabs(k.height) * s[axis] - 2 * r);
      if (axis == 0) rec->shape = std::make_unique<btCapsuleShapeX>(r, straight);
      else if (axis == 1) rec->shape = std::make_unique<btCapsuleShape>(r, straight);
      else rec->shape = std::make_unique<btCapsuleShapeZ>(r, straight);
      break;
    }
    case Collider::Shape::Mesh: {
      auto& m = static_cast<const MeshCollider&>(c);
      if (m.indices().empty()) return false;
      if (hull) {
        auto h = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : m.vertices()) h->addPoint(ToBt(v * k.scale), false);
        h->recalcLocalAabb();
        h->setMargin(0.01f);  // the hull margin grows the shape outwards
        rec->shape = std::move(h);
        break;
      }
      rec->meshVertices.reserve(m.vertices().size() * 3);
      for (const Vec3& v : m.vertices()) {
        Vec3 p = v * k.scale;
        rec->meshVertices.insert(rec->meshVertices.end(), {p.x, p.y, p.z});
      }
      rec->meshIndices.assign(m.indices().begin(), m.indices().end());
      btIndexedMesh im;
      im.m_numTriangles = int(rec->meshIndices.size() / 3);
      im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(rec->meshIndices.data());
      im.m_triangleIndexStride = 3 * sizeof(int);
      im.m_numVertices = int(m.vertices().size());
      im.m_vertexBase = reinterpret_cast<const unsigned char*>(rec->meshVertices.data());
      im.m_vertexStride = 3 * sizeof(btScalar);
      im.m_indexType = PHY_INTEGER;
      im.m_vertexType = sizeof(btScalar) == sizeof(double) ? PHY_DOUBLE : PHY_FLOAT;
      rec->meshData = std::make_unique<btTriangleIndexVertexArray>();
      rec->meshData->addIndexedMesh(im, PHY_INTEGER);
      rec->shape = std::make_unique<btBvhTriangleMeshShape>(rec->meshData.get(), true, true);
      break;
    }
  }
  return rec->shape != nullptr;
}

btTransform PhysicsWorldImpl::LocalPose(const BodyRecord* b, const ColliderRecord* rec) const {
  // Built from the local poses between the collider and the body, never from world poses: those
  // change every step and rounding would make the compound look changed, which drops its contacts.
  const Collider& c = *rec->collider;
  const Transform& bt = b->rb->transform();
  Vec3 p = c.center;
  Quat q(1, 0, 0, 0);
  for (const Transform* t = &c.transform(); t && t != &bt; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    q = t->localRotation() * q;
  }
  p *= bt.lossyScale();
  return btTransform(ToBt(glm::normalize(q)), ToBt(p));
}

BodyRecord* PhysicsWorldImpl::CreateRigid(Rigidbody* rb) {
  auto b = std::make_unique<BodyRecord>();
  b->kind = BodyKind::Rigid;
  b->rb = rb;
  // Stands in for the shape while the body has no solid collider (it then touches nothing).
  b->placeholder = std::make_unique<btSphereShape>(0.5f);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->placeholder.get());
  info.m_friction = kFriction;
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(b.get());
  const Transform& t = rb->transform();
  b->lastPos = t.position();
  b->lastRot = t.rotation();
  btTransform tr(ToBt(b->lastRot), ToBt(b->lastPos));
  body->setWorldTransform(tr);
  body->setInterpolationWorldTransform(tr);
  b->lastWritten = tr;
  body->setLinearVelocity(ToBt(rb->velocity_));
  body->setAngularVelocity(ToBt(rb->angularVelocity_));
  body->applyCentralForce(ToBt(rb->pendingForce_));
  body->applyTorque(ToBt(rb->pendingTorque_));
  rb->pendingForce_ = rb->pendingTorque_ = Vec3(0);
  b->layer = LayerIndex(rb->gameObject());
  b->object = std::move(body);
  b->rebuild = true;
  rb->body_ = b.get();
  bodies_.push_back(std::move(b));
  return rb->body_;
}

BodyRecord* PhysicsWorldImpl::CreateSingle(ColliderRecord* rec, BodyKind kind, Rigidbody* rider) {
  auto b = std::make_unique<BodyRecord>();
  b->kind = kind;
  b->rb = rider;
  b->single = rec;
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(rec->shape.get());
  o->setUserPointer(b.get());
  o->setFriction(kFriction);
  if (kind == BodyKind::Trigger) {
    o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Always tested, so that a trigger also notices bodies that fell asleep inside it.
    o->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setActivationState(ISLAND_SLEEPING);
  }
  const Collider& c = *rec->collider;
  b->lastPos = c.transform().TransformPoint(c.center);
  b->lastRot = c.transform().rotation();
  o->setWorldTransform(btTransform(ToBt(b->lastRot), ToBt(b->lastPos)));
  b->layer = LayerIndex(c.gameObject());
  b->object = std::move(o);
  rec->body = b.get();
  bodies_.push_back(std::move(b));
  return rec->body;
}

void PhysicsWorldImpl::RebuildRigid(BodyRecord* b) {
  if (b->inWorld) RemoveFromWorld(b);
  std::erase(b->children, nullptr);
  b->hasSolid = !b->children.empty();
  // The common body, one collider on its own object at its origin, needs no compound around it.
  b->direct = b->children.size() == 1 && &b->children[0]->collider->transform() == &b->rb->transform() &&
              b->children[0]->collider->center == Vec3(0);
  std::unique_ptr<btCompoundShape> compound;
  if (b->hasSolid && !b->direct) {
    compound = std::make_unique<btCompoundShape>(b->children.size() > 8, int(b->children.size()));
  }
  for (size_t i = 0; i < b->children.size(); ++i) {
    ColliderRecord* rec = b->children[i];
    rec->child = int(i);
    rec->local = LocalPose(b, rec);
    if (compound) compound->addChildShape(rec->local, rec->shape.get());
  }
  btCollisionShape* shape = b->placeholder.get();
  if (b->direct) shape = b->children[0]->shape.get();
  else if (compound) shape = compound.get();
  b->rigid()->setCollisionShape(shape);
  b->compound = std::move(compound);
  b->rebuild = false;
  b->configured = false;  // the inertia follows the new shape
  ConfigureRigid(b, lastDt_);
}

void PhysicsWorldImpl::ConfigureRigid(BodyRecord* b, double dt) {
  const Rigidbody& rb = *b->rb;
  btRigidBody* body = b->rigid();
  bool first = !b->configured;
  b->configured = true;
  float mass = rb.mass > 1e-4f ? rb.mass : 1e-4f;
  bool kinematic = rb.isKinematic;
  if (first || kinematic != b->kinematic || (!kinematic && mass != b->mass)) {
    // Pairs are filtered on kinematic against dynamic: a switch takes the body out and back in.
    bool readd = b->inWorld && kinematic != b->kinematic;
    if (readd) RemoveFromWorld(b);
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
      body->setMassProps(0, btVector3(0, 0, 0));
      body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btVector3 inertia(0, 0, 0);
      body->getCollisionShape()->calculateLocalInertia(mass, inertia);
      body->setMassProps(mass, inertia);
      body->setCollisionFlags(flags);
      if (first || b->kinematic) body->forceActivationState(ACTIVE_TAG);
      body->activate(true);
    }
    body->updateInertiaTensor();
    b->kinematic = kinematic;
    b->dynamic = !kinematic;
    b->mass = mass;
    if (readd) AddToWorld(b);
  }
  if (first || rb.useGravity != b->useGravity) {
    int f = body->getFlags();
    body->setFlags(rb.useGravity ? (f & ~BT_DISABLE_WORLD_GRAVITY) : (f | BT_DISABLE_WORLD_GRAVITY));
    body->setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    b->useGravity = rb.useGravity;
  }
  if (first || rb.drag != b->drag || rb.angularDrag != b->angularDrag || dt != b->dampingDt) {
    body->setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
    b->drag = rb.drag;
    b->angularDrag = rb.angularDrag;
    b->dampingDt = dt;
  }
  unsigned freeze = FreezeBits(rb);
  if (first || freeze != b->freeze) {
    auto keep = [freeze](int bit) { return (freeze >> bit) & 1u ? btScalar(0) : btScalar(1); };
    body->setLinearFactor(btVector3(keep(0), keep(1), keep(2)));
    body->setAngularFactor(btVector3(keep(3), keep(4), keep(5)));
    b->freeze = freeze;
  }
}

void PhysicsWorldImpl::DestroyBody(BodyRecord* b) {
  if (b->inWorld) RemoveFromWorld(b);
  if (b->kind == BodyKind::Rigid) {
    for (ColliderRecord* r : b->children)
      if (r) {
        r->body = nullptr;
        r->child = -1;
        r->placed = false;
      }
    if (b->rb) {
      b->rb->velocity_ = FromBt(b->rigid()->getLinearVelocity());
      b->rb->angularVelocity_ = FromBt(b->rigid()->getAngularVelocity());
      b->rb->body_ = nullptr;
    }
    std::erase(rigids_, b);
    structureDirty_ = true;
  } else if (b->single) {
    b->single->body = nullptr;
  }
  std::erase_if(bodies_, [b](const std::unique_ptr<BodyRecord>& p) { return p.get() == b; });
}

void PhysicsWorldImpl::AddToWorld(BodyRecord* b) {
  if (b->inWorld) return;
  if (b->kind == BodyKind::Rigid) world_.addRigidBody(b->rigid());
  else world_.addCollisionObject(b->object.get());
  b->inWorld = true;
}

void PhysicsWorldImpl::RemoveFromWorld(BodyRecord* b) {
  if (!b->inWorld) return;
  WakeTouching(b->object.get());
  if (b->kind == BodyKind::Rigid) world_.removeRigidBody(b->rigid());
  else world_.removeCollisionObject(b->object.get());
  b->inWorld = false;
}

void PhysicsWorldImpl::Readd(BodyRecord* b) {
  RemoveFromWorld(b);
  AddToWorld(b);
}

// Bodies asleep on something that moves or goes away must notice.
void PhysicsWorldImpl::WakeTouching(const btCollisionObject* o) {
  btVector3 mn, mx;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
  btVector3 slack(0.05f, 0.05f, 0.05f);
  WakeCallback cb;
  cb.self = o;
  broadphase_.aabbTest(mn - slack, mx + slack, cb);
}

// ---- poses ----------------------------------------------------------------------------------------

void PhysicsWorldImpl::SyncPoses(double dt) {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyRecord* b = bodies_[i].get();
    if (!b->inWorld) continue;
    if (b->kind != BodyKind::Rigid) {
      ColliderRecord* rec = b->single;
      const Collider& c = *rec->collider;
      const Transform& t = c.transform();
      if (rec->poseDirty || b->rb) {
        rec->poseDirty = false;
        Vec3 p = t.TransformPoint(c.center);
        Quat q = t.rotation();
        if (p != b->lastPos || q != b->lastRot) {
          if (b->kind == BodyKind::Static) WakeTouching(b->object.get());
          b->lastPos = p;
          b->lastRot = q;
          b->object->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
          if (b->kind == BodyKind::Static) {
            world_.updateSingleAabb(b->object.get());
            WakeTouching(b->object.get());
          }
        }
      }
      int layer = LayerIndex(c.gameObject());
      if (layer != b->layer) {
        b->layer = layer;
        Readd(b);
      }
      continue;
    }

    Rigidbody& rb = *b->rb;
    btRigidBody* body = b->rigid();
    ConfigureRigid(b, dt);
    const Transform& t = rb.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (rb.movePosition_ || rb.moveRotation_) {
      const btTransform& cur = body->getWorldTransform();
      btTransform target(rb.moveRotation_ ? ToBt(glm::normalize(*rb.moveRotation_)) : cur.getRotation(),
                         rb.movePosition_ ? ToBt(*rb.movePosition_) : cur.getOrigin());
      rb.movePosition_.reset();
      rb.moveRotation_.reset();
      body->setWorldTransform(target);
      if (b->kinematic) {
        // The interpolation pose stays where the body was: Bullet derives the push velocity from it.
        b->writeBack = true;
      } else {
        body->setInterpolationWorldTransform(target);
        body->activate(true);
      }
    } else if (p != b->lastPos || q != b->lastRot) {
      // Someone moved the Transform: a teleport, with no velocity for kinematic bodies.
      btTransform tr(ToBt(q), ToBt(p));
      body->setWorldTransform(tr);
      body->setInterpolationWorldTransform(tr);
      if (!b->kinematic) body->activate(true);
      b->lastPos = p;
      b->lastRot = q;
      b->lastWritten = tr;
    }
    bool childMoved = false;
    for (size_t k = 0; k < b->children.size(); ++k) {
      ColliderRecord* r = b->children[k];
      if (!r || !r->poseDirty) continue;
      r->poseDirty = false;
      btTransform local = LocalPose(b, r);
      if (!(local == r->local)) {
        r->local = local;
        b->compound->updateChildTransform(int(k), local, true);
        childMoved = true;
      }
    }
    if (childMoved) body->activate(true);
    int layer = LayerIndex(rb.gameObject());
    if (layer != b->layer) {
      b->layer = layer;
      Readd(b);
    }
  }
}

void PhysicsWorldImpl::WriteBack() {
  for (BodyRecord* b : rigids_) {
    if (!b->inWorld || (b->kinematic && !b->writeBack)) continue;
    b->writeBack = false;
    const btTransform& tr = b->rigid()->getWorldTransform();
    if (tr == b->lastWritten) continue;
    b->lastWritten = tr;
    Transform& t = b->rb->transform();
    t.SetPosition(FromBt(tr.getOrigin()));
    t.SetRotation(FromBt(tr.getRotation()));
    b->lastPos = t.position();
    b->lastRot = t.rotation();
  }
}

void PhysicsWorldImpl::SyncTransforms() {
  ScanColliders();
  SyncStructure();
  SyncPoses(lastDt_);
  world_.updateAabbs();
}

// ---- step and pairs -------------------------------------------------------------------------------

void PhysicsWorldImpl::Step(double dt) {
  if (stepping_ || draining_) {
    Log::Error("PhysicsWorld::Step called from inside a physics callback; ignored");
    return;
  }
  if (!(dt > 0)) return;
  {
    FlagScope scope(stepping_);
    lastDt_ = dt;
    ScanColliders();
    SyncStructure();
    SyncPoses(dt);
    for (BodyRecord* b : rigids_)
      if (b->dynamic) b->preVelocity = FromBt(b->rigid()->getLinearVelocity());
    triggerHits_.clear();
    // maxSubSteps 0: exactly one internal step of dt.
    world_.stepSimulation(btScalar(dt), 0);
    WriteBack();
    CollectPairs();
    DiffPairs();
  }
  Drain();
}

bool PhysicsWorldImpl::TriggerNear(btBroadphasePair& pair) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const BodyRecord* b0 = BodyOf(o0);
  const BodyRecord* b1 = BodyOf(o1);
  if (!b0 || !b1 || (b0->kind != BodyKind::Trigger && b1->kind != BodyKind::Trigger)) return false;
  ShapePart p0[kMaxParts], p1[kMaxParts];
  int n0 = 0, n1 = 0;
  if (!SplitIntoParts(b0, o0, p0, n0) || !SplitIntoParts(b1, o1, p1, n1)) return false;
  if (pair.m_algorithm) {  // left from a shape that went Bullet's way before
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher_.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
  }
  for (int i = 0; i < n0; ++i)
    for (int j = 0; j < n1; ++j)
      if (p0[i].rec != p1[j].rec && ConvexOverlap(p0[i].shape, p0[i].pose, p1[j].shape, p1[j].pose))
        triggerHits_.emplace_back(p0[i].rec, p1[j].rec);
  return true;
}

void PhysicsWorldImpl::CollectPairs() {
  observations_.clear();
  for (auto [r0, r1] : triggerHits_) {
    if (!r0->active || !r1->active) continue;
    ColliderRecord* a = r0->id < r1->id ? r0 : r1;
    ColliderRecord* b = a == r0 ? r1 : r0;
    observations_.push_back({PairKey{a->id, b->id}, a, b, nullptr, true, true, false, -1});
  }
  for (int i = 0, n = dispatcher_.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const BodyRecord* b0 = BodyOf(m->getBody0());
    const BodyRecord* b1 = BodyOf(m->getBody1());
    const btManifoldPoint& first = m->getContactPoint(0);
    ColliderRecord* r0 = ChildRecord(b0, first.m_index0);
    ColliderRecord* r1 = ChildRecord(b1, first.m_index1);
    if (!r0 || !r1 || r0 == r1 || !r0->active || !r1->active) continue;
    float minDistance = first.getDistance();
    bool pushed = false;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      minDistance = std::min(minDistance, pt.getDistance());
      pushed = pushed || pt.getAppliedImpulse() > 0;
    }
    bool trigger = b0->kind == BodyKind::Trigger || b1->kind == BodyKind::Trigger;
    bool aIs0 = r0->id < r1->id;
    ColliderRecord* a = aIs0 ? r0 : r1;
    ColliderRecord* b = aIs0 ? r1 : r0;
    observations_.push_back({PairKey{a->id, b->id}, a, b, m, aIs0, trigger, pushed, minDistance});
  }
  std::sort(observations_.begin(), observations_.end(), [](const Observation& x, const Observation& y) {
    return x.key != y.key ? x.key < y.key : x.minDistance < y.minDistance;
  });
}

void PhysicsWorldImpl::DiffPairs() {
  nextPairs_.clear();
  begins_.clear();
  auto end = [this](const PairState& p) {
    if (p.trigger && p.entered) queue_.push_back(Event{EventType::Exit, p.key, p.a->collider, p.b->collider, {}, {}, {}});
  };
  size_t i = 0, j = 0;
  const size_t np = pairs_.size(), no = observations_.size();
  while (i < np || j < no) {
    if (j >= no || (i < np && pairs_[i].key < observations_[j].key)) {
      end(pairs_[i++]);
      continue;
    }
    size_t runEnd = j + 1;
    while (runEnd < no && observations_[runEnd].key == observations_[j].key) ++runEnd;
    const Observation& o = observations_[j];  // the closest of the run (sorted by distance)
    if (i < np && pairs_[i].key == o.key) {
      const PairState& p = pairs_[i++];
      if (p.trigger == o.trigger && (!o.trigger || o.minDistance < kTriggerStay)) {
        nextPairs_.push_back(p);
        j = runEnd;
        continue;
      }
      end(p);
    }
    bool pushed = false;
    for (size_t k = j; k < runEnd; ++k) pushed = pushed || observations_[k].pushed;
    // A fast body is caught a step before it would sink in (the solver stops it short): the push
    // is the touch, and the velocity before it is the one to report.
    if (o.trigger ? o.minDistance < kTriggerEnter : (o.minDistance < kContactBegin || pushed)) {
      nextPairs_.push_back({o.key, o.a, o.b, o.trigger, false});
      if (o.trigger) begins_.push_back(Event{EventType::Enter, o.key, o.a->collider, o.b->collider, {}, {}, {}});
      else begins_.push_back(MakeStart(j, runEnd));
    }
    j = runEnd;
  }
  pairs_.swap(nextPairs_);
  // Exits first, then entries and starts, each in pair order.
  for (Event& e : begins_) queue_.push_back(std::move(e));
  begins_.clear();
}

PhysicsWorldImpl::Event PhysicsWorldImpl::MakeStart(size_t first, size_t end) const {
  const Observation& o = observations_[first];
  Event e{EventType::Start, o.key, o.a->collider, o.b->collider, {}, {}, {}};
  bool haveNormal = false;
  for (size_t k = first; k < end; ++k) {
    const Observation& ok = observations_[k];
    if (!ok.manifold) continue;
    for (int i = 0, n = ok.manifold->getNumContacts(); i < n; ++i) {
      const btManifoldPoint& pt = ok.manifold->getContactPoint(i);
      e.points.push_back((FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f);
      if (!haveNormal) {
        // Bullet's normal points from body 1 towards body 0.
        Vec3 n0 = FromBt(pt.m_normalWorldOnB);
        e.normalForA = ok.aIsBody0 ? n0 : -n0;
        haveNormal = true;
      }
    }
  }
  e.relativeVelocityForA = ContactVelocity(o.b) - ContactVelocity(o.a);
  return e;
}

Vec3 PhysicsWorldImpl::ContactVelocity(const ColliderRecord* rec) const {
  const BodyRecord* b = rec->body;
  if (!b || b->kind != BodyKind::Rigid) return Vec3(0);
  // A kinematic body's velocity is what the step derived from its move.
  return b->kinematic ? FromBt(b->rigid()->getLinearVelocity()) : b->preVelocity;
}

PhysicsWorldImpl::PairState* PhysicsWorldImpl::FindPair(const PairKey& k) {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), k, [](const PairState& p, const PairKey& key) { return p.key < key; });
  return it != pairs_.end() && it->key == k ? &*it : nullptr;
}

// ---- callbacks ------------------------------------------------------------------------------------

void PhysicsWorldImpl::Drain() {
  if (draining_) return;
  FlagScope scope(draining_);
  // Callbacks may queue more (exits of what they disable); those run in this same loop.
  for (size_t i = 0; i < queue_.size(); ++i) {
    Event e = std::move(queue_[i]);
    Deliver(e);
  }
  queue_.clear();
}

template <typename F>
void PhysicsWorldImpl::SendToSide(const Ref<Collider>& self, const Ref<Collider>& other, const char* hook, bool exit,
                                  F&& f) {
  Collider* s = self.get();
  if (!s) return;
  // The collider's own object, then the body's object when the collider sits on a child of it.
  Ref<SceneObject> targets[2];
  targets[0] = &s->gameObject();
  if (Rigidbody* rb = s->attachedRigidbody(); rb && &rb->gameObject() != &s->gameObject()) targets[1] = &rb->gameObject();
  for (const Ref<SceneObject>& target : targets) {
    for (size_t i = 0;; ++i) {
      SceneObject* o = target.get();
      Collider* oc = other.get();
      if (!o || !oc || !o->activeInHierarchy() || (exit && o->destroyed()) || i >= o->components().size()) break;
      Component* c = o->components()[i].get();
      engine_->Guard(c, hook, [&] { f(c, *oc); });
    }
  }
}

void PhysicsWorldImpl::Deliver(Event& e) {
  if (!e.a.get() || !e.b.get()) return;
  if (e.type != EventType::Exit) {
    PairState* p = FindPair(e.key);
    if (!p) return;  // ended (a collider went away) before its turn came
    p->entered = true;
  }
  switch (e.type) {
    case EventType::Enter: {
      auto f = [](Component* c, Collider& other) { c->OnTriggerEnter(other); };
      SendToSide(e.a, e.b, "OnTriggerEnter", false, f);
      SendToSide(e.b, e.a, "OnTriggerEnter", false, f);
      break;
    }
    case EventType::Exit: {
      auto f = [](Component* c, Collider& other) { c->OnTriggerExit(other); };
      SendToSide(e.a, e.b, "OnTriggerExit", true, f);
      SendToSide(e.b, e.a, "OnTriggerExit", true, f);
      break;
    }
    case EventType::Start: {
      Contact contact;
      contact.points = e.points;
      auto f = [&contact](Component* c, Collider& other) {
        contact.collider = &other;
        contact.other = &other.gameObject();
        contact.rigidbody = other.attachedRigidbody();
        c->OnContactStart(contact);
      };
      contact.normal = e.normalForA;
      contact.relativeVelocity = e.relativeVelocityForA;
      SendToSide(e.a, e.b, "OnContactStart", false, f);
      contact.points = e.points;
      contact.normal = -e.normalForA;
      contact.relativeVelocity = -e.relativeVelocityForA;
      SendToSide(e.b, e.a, "OnContactStart", false, f);
      break;
    }
  }
}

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
