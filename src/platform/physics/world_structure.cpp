// Colliders and bodies coming and going, and the Bullet bodies and shapes built for them.
#include <algorithm>
#include <cmath>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/world_impl.h"

namespace platform {
namespace {

// Used for statics and triggers, and for a Rigidbody whose own friction is not finite.
constexpr float kFriction = 0.6f;

// The engine's drag scales velocity by 1 / (1 + dt * drag) each step; Bullet scales it by (1 - d)^dt.
float DampingFor(float drag, double dt) {
  // Solves (1 - d)^dt = 1 / (1 + dt * drag) for d. With drag 1 and dt 0.02 one step keeps 0.980 of
  // the velocity, 50 steps keep about 0.371, so d is about 0.629. Zero, negative or NaN input
  // gives no damping and keeps the division by dt below defined.
  if (!(drag > 0) || !(dt > 0)) return 0;
  double perStep = 1.0 / (1.0 + dt * double(drag));
  return float(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}

// Positions take bits 0 to 2 and rotations bits 3 to 5, the order in which ConfigureRigid reads
// them back. Freezing position Y and rotation X gives 2 + 8 = 10.
unsigned FreezeBits(const Rigidbody& rb) {
  return unsigned(rb.freezePositionX) | unsigned(rb.freezePositionY) << 1 | unsigned(rb.freezePositionZ) << 2 |
         unsigned(rb.freezeRotationX) << 3 | unsigned(rb.freezeRotationY) << 4 | unsigned(rb.freezeRotationZ) << 5;
}

// Counts ancestors, so a root is 0. SyncStructure sorts bodies by it.
int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Wakes what the broadphase box query meets, except the object that caused the query. Bullet's
// unforced activate() leaves static and kinematic objects as they are.
struct WakeCallback final : btBroadphaseAabbCallback {
  const btCollisionObject* self = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o != self) o->activate();
    return true;
  }
};

}  // namespace

// ---- registration ---------------------------------------------------------------------------------

void PhysicsWorldImpl::AddCollider(Collider* c) {
  // The other world's ForgetCollider clears record_ and world_, so this must run before record_ is
  // read below; a fresh record is then made here.
  if (c->world_ && c->world_ != &owner_) c->world_->impl_->ForgetCollider(c);
  ColliderRecord* rec = c->record_;
  if (!rec) {
    auto r = std::make_unique<ColliderRecord>();
    r->collider = c;
    // Ids only grow, and a collider that is removed and added again keeps its record and so its
    // id. Pair keys put the smaller id first, so the id also decides which collider is side a.
    r->id = nextId_++;
    rec = r.get();
    records_.push_back(std::move(r));
    c->record_ = rec;
    c->world_ = &owner_;
  }
  // Adding twice changes nothing. Otherwise the collider is only marked here; SyncStructure builds
  // its shape and body later.
  if (rec->active) return;
  rec->active = true;
  rec->placed = false;
  structureDirty_ = true;
}

// Deactivates the collider but keeps its record for a later AddCollider. With notify set, the
// exits of trigger pairs already entered are queued and delivered; without it the pairs vanish
// silently.
void PhysicsWorldImpl::RemoveCollider(Collider* c, bool notify) {
  ColliderRecord* rec = c->record_;
  if (!rec || !rec->active) return;
  rec->active = false;
  rec->placed = false;
  Detach(rec);
  structureDirty_ = true;
  if (notify)
    for (const PairState& p : pairs_)
      if (p.a == rec || p.b == rec) QueueExit(p);
  // Must follow the exits, which are made from these entries. An enter or start still waiting in
  // the queue finds no pair in Deliver and is dropped.
  std::erase_if(pairs_, [rec](const PairState& p) { return p.a == rec || p.b == rec; });
  // When a callback caused the removal, Drain returns at once and the loop already running
  // delivers the new exits.
  if (notify) Drain();
}

// Ends the collider's membership for good and without callbacks. RemoveCollider comes first so
// that no body or pair still points at the record when it is freed.
void PhysicsWorldImpl::ForgetCollider(Collider* c) {
  ColliderRecord* rec = c->record_;
  if (!rec) return;
  RemoveCollider(c, false);
  std::erase_if(records_, [rec](const std::unique_ptr<ColliderRecord>& r) { return r.get() == rec; });
  c->record_ = nullptr;
  c->world_ = nullptr;
}

// Only registers the component; SyncStructure creates the body. ownersChanged_ is needed because
// colliders already placed at or below this object may now belong to it.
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
  // Saves the velocities in the component, clears body_ and leaves the body's colliders unplaced,
  // so that they find another owner or become static.
  if (rb->body_) DestroyBody(rb->body_);
  for (auto& b : bodies_)
    if (b->kind == BodyKind::Trigger && b->rb == rb) {
      // A trigger riding this component would otherwise keep a pointer to it. Unplaced, it is
      // given its next owner by SyncStructure.
      b->rb = nullptr;
      if (b->single) b->single->placed = false;
    }
  // FindOwner skips components whose world_ is not this one, so the colliders pass over this
  // Rigidbody even while it is still on its object.
  rb->world_ = nullptr;
  structureDirty_ = ownersChanged_ = true;
}

// ---- structure ------------------------------------------------------------------------------------

ShapeKey PhysicsWorldImpl::KeyOf(const Collider& c) const {
  // Fields the shape does not use keep their defaults, and Place fills in the scale. A parameter
  // added here must also be compared in SameParams, or changing it will not rebuild the shape.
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
      // The version number stands for the mesh contents, so that no vertices are compared in the
      // per-step check.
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

// Records the path from the collider's own Transform (level 0) to the root, with the values and
// versions ScanColliders compares. The ancestor pointers are only compared there, not followed,
// since the walk goes through the live parents.
void PhysicsWorldImpl::Snapshot(ColliderRecord* rec) {
  rec->chain.clear();
  for (const Transform* t = &rec->collider->transform(); t; t = t->parent())
    rec->chain.push_back(
        {t, t->parent(), t->localPosition(), t->localRotation(), t->localScale(), t->version(), t->WatchSlot()});
}

// Finds what changed since the last look, cheapest test first: parameters, then watched versions,
// then the Transforms themselves. A change of shape or hierarchy unplaces the collider for
// SyncStructure; a mere move only sets poseDirty.
void PhysicsWorldImpl::ScanColliders() {
  const uint64_t* versions = Transform::WatchedVersions();
  for (auto& r : records_) {
    ColliderRecord* rec = r.get();
    if (!rec->active || !rec->placed) continue;
    const Collider& c = *rec->collider;
    // An empty chain counts as a change because the walk below starts from chain[0].
    bool reshape = c.isTrigger != rec->builtTrigger || !SameParams(c, rec->key) || rec->chain.empty();
    if (!reshape) {
      // Most colliders stand still: their Transforms' versions, read from the watch table, say so
      // without a visit to each Transform (a reparent or a Transform gone changes a version too).
      bool written = false;
      for (const ColliderRecord::Level& l : rec->chain)
        if (versions[l.slot] != l.version) {
          written = true;
          break;
        }
      if (!written) continue;
    }
    // Only a sphere centred on its own origin looks the same after turning; with an offset centre
    // the turn would carry it around.
    const bool roundAndCentred = rec->key.shape == Collider::Shape::Sphere && rec->key.center == Vec3(0);
    size_t i = 0;
    // Follows the parents as they are now, next to the recorded levels. With reshape already set
    // the walk is skipped, as Place takes a new snapshot anyway.
    for (const Transform* t = reshape ? nullptr : rec->chain[0].t; t; t = t->parent(), ++i) {
      // The hierarchy is now deeper than the recorded one.
      if (i >= rec->chain.size()) {
        reshape = true;
        break;
      }
      ColliderRecord::Level& l = rec->chain[i];
      if (l.t == t && l.version == t->version()) continue;  // nothing written since the last look
      // Stored even if the change turns out not to matter, so that the same write is not examined
      // again next step.
      l.version = t->version();
      if (l.t != t || l.parent != t->parent() || l.scale != t->localScale()) {
        reshape = true;  // reparented or rescaled: owner and shape are looked at again
        break;
      }
      // Levels from poseLevels upwards move the body, not the collider within it, so their
      // position and rotation are ignored here. Their scale was still compared above, since it
      // enters the shape.
      if (i < rec->poseLevels && (l.position != t->localPosition() || l.rotation != t->localRotation())) {
        // A ball turning about its own centre (a spinning coin) is the same ball where it was.
        const bool spunInPlace = i == 0 && roundAndCentred && l.position == t->localPosition();
        l.position = t->localPosition();
        l.rotation = t->localRotation();
        if (!spunInPlace) rec->poseDirty = true;
      }
    }
    // Ending the walk with levels left over means the hierarchy became shallower.
    if (reshape || i != rec->chain.size()) {
      rec->placed = false;
      structureDirty_ = true;
    }
  }
}

// The nearest registered Rigidbody wins, starting at the collider's own object. Null means the
// collider stands on its own.
Rigidbody* PhysicsWorldImpl::FindOwner(const Collider* c) const {
  for (const Transform* t = &c->transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == &owner_) return rb;
  return nullptr;
}

bool PhysicsWorldImpl::PlacementValid(const ColliderRecord* rec, const Rigidbody* owner) const {
  if (!rec->placed || rec->owner != owner) return false;
  // Placed without a body means BuildShape had nothing to build, as for a mesh without indices.
  // That counts as valid, so it is not retried until ScanColliders sees a change.
  if (!rec->body) return true;
  switch (rec->body->kind) {
    // Comparing the body as well as the owner catches a Rigidbody whose body was destroyed and
    // built again.
    case BodyKind::Rigid: return owner && owner->body_ == rec->body;
    case BodyKind::Trigger: return rec->body->rb == owner;
    case BodyKind::Static: return owner == nullptr;
  }
  return false;
}

// Brings Bullet's objects in line with the registered components, for a step or a ray cast. The
// order matters: bodies exist before Place attaches colliders to them, and compounds are rebuilt
// before the bodies enter the world.
void PhysicsWorldImpl::SyncStructure() {
  // Bullet filters pairs as an object enters the broadphase, so each body in the world is taken
  // out and put back to be filtered anew.
  if (refilterAll_) {
    refilterAll_ = false;
    for (auto& b : bodies_)
      if (b->inWorld) Readd(b.get());
  }
  if (!structureDirty_) return;
  // Cleared before the work because Place can set it again through Detach; the next call then
  // makes one more pass.
  structureDirty_ = false;
  for (Rigidbody* rb : rigidbodies_)
    if (!rb->body_) CreateRigid(rb);
  // After a Rigidbody came or went, placed colliders are checked too, but only those whose
  // placement no longer holds are placed again.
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
  // Listed afresh, since bodies may have been created and their depth may have changed.
  rigids_.clear();
  for (auto& b : bodies_) {
    if (!b->inWorld) AddToWorld(b.get());
    if (b->kind == BodyKind::Rigid) {
      b->depth = Depth(b->rb->transform());
      rigids_.push_back(b.get());
    }
  }
  // Parents first, so that a child body writes its pose after the parent moved it.
  std::stable_sort(rigids_.begin(), rigids_.end(),
                   [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
}

// Gives the collider a new shape and a home: a trigger object, a child of the owner's body, or a
// static object. It also renews the key, chain and trigger flag that ScanColliders compares
// against.
void PhysicsWorldImpl::Place(ColliderRecord* rec, Rigidbody* owner) {
  // Must come before BuildShape frees the old shape, which the body still uses while it leaves the
  // world.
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
  // For a chain of collider, middle, body, root this gives 2; for a collider on the body's own
  // object it gives 0.
  if (owner) {
    rec->poseLevels = 0;
    if (!c.isTrigger)
      while (rec->poseLevels < rec->chain.size() && rec->chain[rec->poseLevels].t != &owner->transform())
        ++rec->poseLevels;
  }
  rec->poseDirty = false;
  rec->placed = true;
  // Matters for meshes only: just a static, non-convex, non-trigger mesh keeps its triangles, as
  // Bullet's triangle mesh shape is meant for things that do not move.
  bool hull = c.isTrigger || owner != nullptr || rec->key.convex;
  if (!BuildShape(rec, hull)) return;
  if (c.isTrigger) {
    CreateSingle(rec, BodyKind::Trigger, owner);
  } else if (owner) {
    BodyRecord* b = owner->body_;
    rec->body = b;
    // The new child goes at the end, but the compound does not hold it yet. The body therefore
    // stays out of the world until RebuildRigid has run.
    rec->child = int(b->children.size());
    b->children.push_back(rec);
    if (b->inWorld) RemoveFromWorld(b);
    b->rebuild = true;
  } else {
    CreateSingle(rec, BodyKind::Static, nullptr);
  }
}

// Parts the collider from its body. The shape must still be alive, because leaving the world reads
// its bounds. A trigger or static body is freed here; a rigid one lives on.
void PhysicsWorldImpl::Detach(ColliderRecord* rec) {
  BodyRecord* b = rec->body;
  if (!b) return;
  rec->body = nullptr;
  if (b->kind == BodyKind::Rigid) {
    // The gap is left in place so that the other children's indices hold until RebuildRigid closes
    // it.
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

// Makes the Bullet shape from rec->key, with the scale baked in. Call it only when no body uses
// the old shape. Returns false for a mesh without indices.
bool PhysicsWorldImpl::BuildShape(ColliderRecord* rec, bool hull) {
  // The triangle shape points at meshData, which points into the two arrays, so they are released
  // in that order.
  rec->shape.reset();
  rec->meshData.reset();
  rec->meshVertices.clear();
  rec->meshIndices.clear();
  const Collider& c = *rec->collider;
  const ShapeKey& k = rec->key;
  // Mirroring does not alter a box, sphere or capsule. Meshes use the signed scale instead.
  Vec3 s = glm::abs(k.scale);
  switch (c.shape()) {
    case Collider::Shape::Box: {
      // Flat boxes keep some thickness: size (2, 0, 1) at scale 1 gives half extents (1, 0.001,
      // 0.5), and the margin below becomes 0.0005.
      Vec3 half = glm::max(glm::abs(k.size) * 0.5f * s, Vec3(1e-3f));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps the margin inside the box: thin boxes need a thinner one.
      box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
      rec->shape = std::move(box);
      break;
    }
    case Collider::Shape::Sphere:
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 1)
      // becomes 1.
      rec->shape = std::make_unique<btSphereShape>(std::max(std::fabs(k.radius) * std::max({s.x, s.y, s.z}), 1e-4f));
      break;
    case Collider::Shape::Capsule: {
      int axis = std::clamp(k.direction, 0, 2);
      float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      float r = std::max(std::fabs(k.radius) * across, 1e-4f);
      // Bullet wants the length between the cap centres, not the full height. Height 2 with radius
      // 0.5 gives 1; height 0.6 with radius 0.5 gives 0, which is a sphere.
      float straight = std::max(0.f, std::fabs(k.height) * s[axis] - 2 * r);
      if (axis == 0)
        rec->shape = std::make_unique<btCapsuleShapeX>(r, straight);
      else if (axis == 1)
        rec->shape = std::make_unique<btCapsuleShape>(r, straight);
      else
        rec->shape = std::make_unique<btCapsuleShapeZ>(r, straight);
      break;
    }
    case Collider::Shape::Mesh: {
      auto& m = static_cast<const MeshCollider&>(c);
      if (m.indices().empty()) return false;
      if (hull) {
        auto h = std::make_unique<btConvexHullShape>();
        // False puts off the bounds update, which is done once after the last point.
        for (const Vec3& v : m.vertices()) h->addPoint(ToBt(v * k.scale), false);
        h->recalcLocalAabb();
        h->setMargin(0.01f);  // the hull margin grows the shape outwards
        rec->shape = std::move(h);
        break;
      }
      // Bullet keeps pointers to these arrays rather than copies, so they live in the record and
      // must not be resized while the shape exists.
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
  // Carries the centre up level by level, each time scaling, rotating, then moving. With no
  // rotation, centre x 0.5 on a child at x 1 with scale 2 gives 2.
  Vec3 p = c.center;
  Quat q(1, 0, 0, 0);
  for (const Transform* t = &c.transform(); t && t != &bt; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    q = t->localRotation() * q;
  }
  // Bullet bodies carry no scale, so the body's own is applied to the offset: 2 becomes 6 at scale
  // 3.
  p *= bt.lossyScale();
  return btTransform(ToBt(glm::normalize(q)), ToBt(p));
}

// Creates the body outside the world, massless and with the placeholder shape. RebuildRigid and
// ConfigureRigid, called later in SyncStructure, give it its real shape and mass.
BodyRecord* PhysicsWorldImpl::CreateRigid(Rigidbody* rb) {
  auto b = std::make_unique<BodyRecord>();
  b->kind = BodyKind::Rigid;
  b->rb = rb;
  // Stands in for the shape while the body has no solid collider (it then touches nothing).
  b->placeholder = std::make_unique<btSphereShape>(0.5f);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->placeholder.get());
  info.m_friction = kFriction;
  auto body = std::make_unique<btRigidBody>(info);
  // The record has its own allocation, so this pointer holds when bodies_ grows.
  body->setUserPointer(b.get());
  const Transform& t = rb->transform();
  b->lastPos = t.position();
  b->lastRot = t.rotation();
  btTransform tr(ToBt(b->lastRot), ToBt(b->lastPos));
  body->setWorldTransform(tr);
  body->setInterpolationWorldTransform(tr);
  b->lastWritten = tr;
  // Takes over what the component held while it had no body. The pending force and torque are then
  // zeroed so that they are not applied twice.
  body->setLinearVelocity(ToBt(rb->velocity_));
  body->setAngularVelocity(ToBt(rb->angularVelocity_));
  body->applyCentralForce(ToBt(rb->pendingForce_));
  body->applyTorque(ToBt(rb->pendingTorque_));
  rb->pendingForce_ = rb->pendingTorque_ = Vec3(0);
  b->layer = LayerIndex(rb->gameObject());
  b->object = std::move(body);
  // Set even if no collider ever joins, since the first configuration happens in RebuildRigid.
  b->rebuild = true;
  // Must be read before the move below empties b, which is also why body_ is returned.
  rb->body_ = b.get();
  bodies_.push_back(std::move(b));
  return rb->body_;
}

// Builds the object for one trigger or static collider; SyncStructure adds it to the world. The
// shape stays owned by the collider's record.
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
  // The shape is built around its own origin, so the object sits at the collider's centre in world
  // space.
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
  // Closes the gaps Detach left; the loop below renumbers the children to match. Child i of the
  // compound must be children[i], as ray hits and contacts are mapped back by that index.
  std::erase(b->children, nullptr);
  b->hasSolid = !b->children.empty();
  // The common body, one collider on its own object at its origin, needs no compound around it.
  b->direct = b->children.size() == 1 && &b->children[0]->collider->transform() == &b->rb->transform() &&
              b->children[0]->collider->center == Vec3(0);
  std::unique_ptr<btCompoundShape> compound;
  if (b->hasSolid && !b->direct) {
    // Bullet's internal tree over the children is only asked for above eight of them.
    compound = std::make_unique<btCompoundShape>(b->children.size() > 8, int(b->children.size()));
  }
  for (size_t i = 0; i < b->children.size(); ++i) {
    ColliderRecord* rec = b->children[i];
    rec->child = int(i);
    rec->local = LocalPose(b, rec);
    if (compound) compound->addChildShape(rec->local, rec->shape.get());
  }
  btCollisionShape* shape = b->placeholder.get();
  if (b->direct)
    shape = b->children[0]->shape.get();
  else if (compound)
    shape = compound.get();
  b->rigid()->setCollisionShape(shape);
  // The old compound is freed only now, when the body no longer points at it.
  b->compound = std::move(compound);
  b->rebuild = false;
  b->configured = false;  // the inertia follows the new shape
  // This can run from a ray cast outside a step, hence the last step's dt.
  ConfigureRigid(b, lastDt_);
}

// Passes the component's settings on to Bullet, but only those that differ from the values last
// applied. After a rebuild configured is false and everything is applied again.
void PhysicsWorldImpl::ConfigureRigid(BodyRecord* b, double dt) {
  const Rigidbody& rb = *b->rb;
  btRigidBody* body = b->rigid();
  bool first = !b->configured;
  b->configured = true;
  // Bullet treats mass 0 as immovable, so zero, negative and NaN masses become 0.0001.
  float mass = rb.mass > 1e-4f ? rb.mass : 1e-4f;
  bool kinematic = rb.isKinematic;
  // A mass change on a kinematic body waits; it is picked up when the body turns dynamic.
  if (first || kinematic != b->kinematic || (!kinematic && mass != b->mass)) {
    // Pairs are filtered on kinematic against dynamic: a switch takes the body out and back in.
    bool readd = b->inWorld && kinematic != b->kinematic;
    if (readd) RemoveFromWorld(b);
    int flags =
        body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
      body->setMassProps(0, btVector3(0, 0, 0));
      // Comes after setMassProps, which marks a massless body static; writing the flags here
      // removes that mark again.
      body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btVector3 inertia(0, 0, 0);
      body->getCollisionShape()->calculateLocalInertia(mass, inertia);
      body->setMassProps(mass, inertia);
      body->setCollisionFlags(flags);
      // DISABLE_DEACTIVATION, set while kinematic, yields only to a forced change; activate()
      // alone would leave the body unable to sleep.
      if (first || b->kinematic) body->forceActivationState(ACTIVE_TAG);
      body->activate(true);
    }
    body->updateInertiaTensor();
    b->kinematic = kinematic;
    b->dynamic = !kinematic;
    b->mass = mass;
    // Back in only after flags and mass are set, because Bullet picks the body's collision filter
    // from them.
    if (readd) AddToWorld(b);
  }
  if (first || rb.friction != b->friction) {
    // Negative friction becomes 0. The record keeps the component's raw value, so that the
    // comparison above works on like values.
    const float friction = std::isfinite(rb.friction) ? std::max(rb.friction, 0.f) : kFriction;
    body->setFriction(friction);
    b->friction = rb.friction;
  }
  if (first || rb.useGravity != b->useGravity) {
    int f = body->getFlags();
    // Without the flag Bullet would give the body the world's gravity again whenever it is added.
    body->setFlags(rb.useGravity ? (f & ~BT_DISABLE_WORLD_GRAVITY) : (f | BT_DISABLE_WORLD_GRAVITY));
    body->setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    b->useGravity = rb.useGravity;
  }
  // The damping depends on the step length, so a new dt recomputes it too.
  if (first || rb.drag != b->drag || rb.angularDrag != b->angularDrag || dt != b->dampingDt) {
    body->setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
    b->drag = rb.drag;
    b->angularDrag = rb.angularDrag;
    b->dampingDt = dt;
  }
  unsigned freeze = FreezeBits(rb);
  if (first || freeze != b->freeze) {
    // A factor of 0 blocks an axis. Freeze bits 10 give linear (1, 0, 1) and angular (0, 1, 1).
    auto keep = [freeze](int bit) { return (freeze >> bit) & 1u ? btScalar(0) : btScalar(1); };
    body->setLinearFactor(btVector3(keep(0), keep(1), keep(2)));
    body->setAngularFactor(btVector3(keep(3), keep(4), keep(5)));
    b->freeze = freeze;
  }
}

// The component keeps the velocities, for the body built in its place when it comes back.
void PhysicsWorldImpl::ReleaseRigid(BodyRecord& b) {
  // Needs the Bullet body still alive. CreateRigid reads these two values back.
  b.rb->velocity_ = FromBt(b.rigid()->getLinearVelocity());
  b.rb->angularVelocity_ = FromBt(b.rigid()->getAngularVelocity());
  b.rb->body_ = nullptr;
}

// Takes the body out of the world and frees it with its record; b is invalid afterwards.
void PhysicsWorldImpl::DestroyBody(BodyRecord* b) {
  if (b->inWorld) RemoveFromWorld(b);
  if (b->kind == BodyKind::Rigid) {
    for (ColliderRecord* r : b->children)
      if (r) {
        r->body = nullptr;
        r->child = -1;
        // The children keep their shapes in their records but need a new home, which SyncStructure
        // finds.
        r->placed = false;
      }
    if (b->rb) ReleaseRigid(*b);
    std::erase(rigids_, b);
    structureDirty_ = true;
  } else if (b->single) {
    // For callers other than Detach, which has already cut this link.
    b->single->body = nullptr;
  }
  std::erase_if(bodies_, [b](const std::unique_ptr<BodyRecord>& p) { return p.get() == b; });
}

void PhysicsWorldImpl::AddToWorld(BodyRecord* b) {
  if (b->inWorld) return;
  if (b->kind == BodyKind::Rigid)
    world_.addRigidBody(b->rigid());
  else
    world_.addCollisionObject(b->object.get());
  b->inWorld = true;
}

void PhysicsWorldImpl::RemoveFromWorld(BodyRecord* b) {
  if (!b->inWorld) return;
  // A body asleep on this one would otherwise stay hanging in place. LeaveBullet does the removal
  // without the waking.
  WakeTouching(b->object.get());
  LeaveBullet(b);
}

void PhysicsWorldImpl::LeaveBullet(BodyRecord* b) {
  if (!b->inWorld) return;
  if (b->kind == BodyKind::Rigid)
    world_.removeRigidBody(b->rigid());
  else
    world_.removeCollisionObject(b->object.get());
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
  // Reaches bodies that rest with a small gap. Only bounding boxes are compared, so a near
  // neighbour may be woken as well.
  btVector3 slack(0.05f, 0.05f, 0.05f);
  WakeCallback cb;
  cb.self = o;
  broadphase_.aabbTest(mn - slack, mx + slack, cb);
}

}  // namespace platform
