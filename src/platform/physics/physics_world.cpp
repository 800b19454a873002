// PhysicsWorld's public face, and the Bullet world it sets up: gravity, ignored layer pairs, counts.
#include "platform/physics/physics_world.h"

#include "platform/physics/world_impl.h"

namespace platform {
namespace {

// The static pointer is handed out by reference, so one accessor serves to read, set and clear it.
// It is null until a PhysicsWorld is constructed and again after that world is destroyed.
PhysicsWorld*& CurrentWorld() {
  static PhysicsWorld* w = nullptr;
  return w;
}

}  // namespace

// ---- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : engine_(&Engine::Get()), impl_(std::make_unique<PhysicsWorldImpl>(*this, engine_)) {
  // From here on Rigidbody::OnEnable finds this world and registers itself. The loops below are
  // for objects that were enabled while Current() still returned null.
  CurrentWorld() = this;
  engine_->AddService(this);
  // Bodies and colliders that came to life before the world join it now.
  for (Rigidbody* rb : engine_->FindObjectsOfType<Rigidbody>())
    if (rb->isActiveAndEnabled()) impl_->AddRigidbody(rb);
  for (Collider* c : engine_->FindObjectsOfType<Collider>())
    if (c->isActiveAndEnabled()) impl_->AddCollider(c);
}

PhysicsWorld::~PhysicsWorld() {
  // The engine can be gone or replaced by now, so engine_ is used only if it is still the one
  // TryGet reports.
  if (Engine::TryGet() == engine_) engine_->RemoveService(this);
  // The implementation's destructor sets world_ to null in its bodies and colliders, so a
  // Rigidbody that outlives the world does not call back into it.
  impl_.reset();
  // A world constructed later has overwritten the pointer, and clearing it without this test would
  // hide that one.
  if (CurrentWorld() == this) CurrentWorld() = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return CurrentWorld(); }
Vec3 PhysicsWorld::gravity() const { return impl_->gravity(); }
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->SetGravity(g); }
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { impl_->IgnoreLayerCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // The range test comes first because LayersIgnored indexes a 32-entry table and shifts by b
  // without checking. A layer such as 32 or -1 answers false.
  return a >= 0 && a < 32 && b >= 0 && b < 32 && impl_->LayersIgnored(a, b);
}
void PhysicsWorld::IgnoreCollision(Rigidbody* a, Rigidbody* b, bool ignore) { impl_->IgnoreCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreCollision(const Rigidbody* a, const Rigidbody* b) const {
  return impl_->BodiesIgnored(a, b);
}
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
  return impl_->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}
void PhysicsWorld::RaycastBatch(const Ray* rays, size_t count, RaycastHit* hits, bool* found, uint32_t layerMask,
                                bool hitTriggers) {
  impl_->RaycastBatch(rays, count, hits, found, layerMask, hitTriggers);
}
void PhysicsWorld::SyncTransforms() { impl_->SyncTransforms(); }
void PhysicsWorld::Step(double dt) { impl_->Step(dt); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliderCount(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }

// ---- the Bullet world -----------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& owner, Engine* engine) : owner_(owner), engine_(engine) {
  // Both callbacks dereference impl unchecked, so the pointers are set before anything can enter
  // the broadphase.
  filter_.impl = this;
  dispatcher_.impl = this;
  dispatcher_.setNearCallback(&Dispatcher::NearCallback);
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
  // Bodies leave Bullet first, while the records and shapes they refer to still exist. Only then
  // are the components unlinked.
  for (auto& b : bodies_) LeaveBullet(b.get());
  for (auto& r : records_) {
    r->collider->record_ = nullptr;
    r->collider->world_ = nullptr;
  }
  for (Rigidbody* rb : rigidbodies_) {
    if (rb->body_) ReleaseRigid(*rb->body_);
    rb->world_ = nullptr;
  }
}

void PhysicsWorldImpl::SetGravity(const Vec3& g) {
  gravity_ = g;
  world_.setGravity(ToBt(g));
  // Bullet's own setter passes the new vector only to bodies that are awake. Sleeping ones get it
  // here and are woken, or they would stay at rest under the old gravity.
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
  // The table is kept symmetric so that LayersIgnored gives the same answer in either order.
  // Ignoring layers 3 and 5 sets bit 5 (0x20) in ignore_[3] and bit 3 (0x08) in ignore_[5].
  uint32_t bitA = 1u << a, bitB = 1u << b;
  if (ignore) {
    ignore_[a] |= bitB;
    ignore_[b] |= bitA;
  } else {
    ignore_[a] &= ~bitB;
    ignore_[b] &= ~bitA;
  }
  // Bullet asks the filter only when a pair is added, so pairs it already holds were judged by the
  // old table and must be judged again.
  refilterAll_ = true;
}

void PhysicsWorldImpl::IgnoreCollision(Rigidbody* a, Rigidbody* b, bool ignore) {
  if (!a || !b || a == b) return;
  // Erasing first, in either order of the pair, keeps a repeated call from storing a duplicate and
  // is all that `ignore == false` needs. Entries with a destroyed body are swept out on the way.
  std::erase_if(ignoredBodies_, [&](const auto& p) {
    Rigidbody *x = p.first.get(), *y = p.second.get();
    return !x || !y || (x == a && y == b) || (x == b && y == a);
  });
  if (ignore) ignoredBodies_.emplace_back(a, b);
  refilterAll_ = true;
}

bool PhysicsWorldImpl::BodiesIgnored(const Rigidbody* a, const Rigidbody* b) const {
  // ShouldPair passes null for colliders without a Rigidbody. Without this test two nulls would
  // match an entry whose bodies are both gone.
  if (!a || !b) return false;
  for (const auto& [x, y] : ignoredBodies_) {
    const Rigidbody *p = x.get(), *q = y.get();
    if ((p == a && q == b) || (p == b && q == a)) return true;
  }
  return false;
}

bool PhysicsWorldImpl::ShouldPair(const BodyRecord* a, const BodyRecord* b) const {
  if (!a || !b || a == b) return false;
  // Keeps a trigger from pairing with the body it rides on. The null test matters: two static
  // colliders both have a null rb but do not belong together.
  if (a->rb && a->rb == b->rb) return false;
  if (LayersIgnored(a->layer, b->layer)) return false;
  if (!ignoredBodies_.empty() && BodiesIgnored(a->rb, b->rb)) return false;
  // A Rigidbody without solid colliders holds only a placeholder shape, which must not touch
  // anything. Its triggers are separate records and still pair.
  if ((a->kind == BodyKind::Rigid && !a->hasSolid) || (b->kind == BodyKind::Rigid && !b->hasSolid)) return false;
  // rb is set for kinematic bodies too, so they count here, while two triggers standing alone
  // never pair. Past this line both sides are solid, and `dynamic` is false for kinematic bodies,
  // so kinematic against static is refused.
  if (a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger) return a->rb || b->rb;
  return a->dynamic || b->dynamic;
}

bool PhysicsWorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return impl->ShouldPair(BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject)),
                          BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject)));
}

// Counts colliders, not bodies: a Rigidbody with three solid colliders in the simulation adds
// three here and one to bodyCount, which also counts each static collider and trigger as a body.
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

}  // namespace platform
