// The Bullet side of PhysicsWorld. Internal to this folder: only its .cpp files include this
// header, so no other layer ever sees a Bullet type.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Layers outside 0..31 count as layer 0.
inline int LayerIndex(const SceneObject& o) {
  int l = o.layer();
  return l >= 0 && l < 32 ? l : 0;
}

enum class BodyKind {
  Rigid,    // a Rigidbody: one btRigidBody with a compound of its solid colliders
  Static,   // one solid collider without a Rigidbody
  Trigger,  // one trigger collider, riding on a Rigidbody or standing alone
};

// The inputs a collider's shape was built from; any difference means a rebuild (the scale is
// watched through the Transform chain).
struct ShapeKey {
  Collider::Shape shape = Collider::Shape::Box;
  Vec3 center{0, 0, 0};
  Vec3 scale{1, 1, 1};
  Vec3 size{0, 0, 0};
  float radius = 0;
  float height = 0;
  int direction = 0;
  uint64_t meshVersion = 0;
  bool convex = false;
  bool operator==(const ShapeKey&) const = default;
};

struct BodyRecord;

struct ColliderRecord {
  Collider* collider = nullptr;
  uint64_t id = 0;      // registration order: orders pairs and callbacks
  bool active = false;  // enabled and active in the hierarchy
  bool placed = false;  // owner resolved and shape built for the current settings
  bool builtTrigger = false;
  Rigidbody* owner = nullptr;  // the Rigidbody found when placed (compared, never dereferenced)
  BodyRecord* body = nullptr;  // where the shape lives; null when the collider has no shape
  int child = -1;              // index in a Rigid body's compound
  // The collider's Transform and its ancestors as last seen. Comparing local values finds moves,
  // rescales and reparents without any world-space arithmetic on colliders that stand still.
  struct Level {
    const Transform* t;
    const Transform* parent;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    uint64_t version;  // the Transform's version when the values were taken
    uint32_t slot;     // where the Transform's version is watched
  };
  std::vector<Level> chain;
  size_t poseLevels = 0;  // how many levels (from the collider up) move the shape in its body
  bool poseDirty = false;
  ShapeKey key;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  btTransform local = btTransform::getIdentity();  // pose inside a Rigid body
};

struct BodyRecord {
  BodyKind kind = BodyKind::Static;
  Rigidbody* rb = nullptr;                // Rigid: its component; Trigger: the body it rides on
  ColliderRecord* single = nullptr;       // Static and Trigger
  std::vector<ColliderRecord*> children;  // Rigid: by compound child index; null once removed
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> placeholder;  // Rigid without solid colliders
  int layer = 0;
  int depth = 0;
  bool inWorld = false;
  bool rebuild = false;    // Rigid: the compound must be rebuilt
  bool direct = false;     // Rigid: its one collider's shape is the body's shape (no compound)
  bool hasSolid = false;   // Rigid: at least one solid collider
  bool dynamic = false;    // Rigid and not kinematic
  bool writeBack = false;  // kinematic moved by MovePosition: Transform follows after the step
  Vec3 lastPos{0, 0, 0};   // Transform pose when last pushed or written
  Quat lastRot{1, 0, 0, 0};
  btTransform lastWritten = btTransform::getIdentity();
  Vec3 preVelocity{0, 0, 0};  // linear velocity before the step (contacts' relative velocity)
  // Rigidbody settings as last applied.
  bool configured = false;
  float mass = 0, drag = 0, angularDrag = 0, friction = 0;
  bool useGravity = false, kinematic = false;
  unsigned freeze = 0;
  double dampingDt = 0;

  btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
};

inline BodyRecord* BodyOf(const btCollisionObject* o) {
  return o ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}

// Contact points and ray hits on a compound name the child by index.
inline ColliderRecord* ChildRecord(const BodyRecord* b, int index) {
  if (!b) return nullptr;
  if (b->kind != BodyKind::Rigid) return b->single;
  if (b->children.size() == 1) return b->children[0];
  if (index >= 0 && size_t(index) < b->children.size()) return b->children[size_t(index)];
  return nullptr;
}

// A ray made ready for the broadphase walk: unit direction, and its length cut to what exists.
struct PreparedRay {
  Vec3 d{0, 0, 0};
  float limit = 0;
  btVector3 from, to;
};

struct PairKey {
  uint64_t lo = 0, hi = 0;
  auto operator<=>(const PairKey&) const = default;
};

class PhysicsWorldImpl {
 public:
  explicit PhysicsWorldImpl(PhysicsWorld& owner, Engine* engine);
  ~PhysicsWorldImpl();

  // Registration, from the components' hooks.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c, bool notify);
  void ForgetCollider(Collider* c);
  void AddRigidbody(Rigidbody* rb);
  void RemoveRigidbody(Rigidbody* rb);

  void Step(double dt);
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               bool hitTriggers);
  void RaycastBatch(const PhysicsWorld::Ray* rays, size_t count, RaycastHit* hits, bool* found, uint32_t layerMask,
                    bool hitTriggers);
  void SyncTransforms();

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersIgnored(int a, int b) const { return (ignore_[a] >> b) & 1u; }
  void IgnoreCollision(Rigidbody* a, Rigidbody* b, bool ignore);
  bool BodiesIgnored(const Rigidbody* a, const Rigidbody* b) const;
  bool ShouldPair(const BodyRecord* a, const BodyRecord* b) const;
  size_t colliderCount() const;
  size_t bodyCount() const;

  // Trigger pairs of convex shapes skip Bullet's contact generation: a yes/no overlap test is all
  // a trigger needs, and far cheaper. True when the pair was handled here.
  bool TriggerNear(btBroadphasePair& pair);

  struct Dispatcher final : btCollisionDispatcher {
    explicit Dispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {}
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
    PhysicsWorldImpl* impl = nullptr;
  };

 private:
  struct PairState {
    PairKey key;
    ColliderRecord* a;  // lower id
    ColliderRecord* b;
    bool trigger;
    bool entered;  // its enter (or start) was delivered
  };
  struct Observation {
    PairKey key;
    ColliderRecord* a;
    ColliderRecord* b;
    const btPersistentManifold* manifold;
    bool aIsBody0;
    bool trigger;
    bool pushed;  // the solver pushed at a point (a touch it caught before the shapes met)
    float minDistance;
  };
  enum class EventType { Enter, Exit, Start };
  struct Event {
    EventType type;
    PairKey key;
    Ref<Collider> a, b;
    std::vector<Vec3> points;
    Vec3 normalForA{0, 0, 0};
    Vec3 relativeVelocityForA{0, 0, 0};  // b's velocity minus a's
  };
  struct Filter final : btOverlapFilterCallback {
    const PhysicsWorldImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  // False when the ray cannot hit anything (no length, not finite, outside all there is).
  bool PrepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, PreparedRay& ray);
  // Before a step.
  void ScanColliders();
  void SyncStructure();
  void SyncPoses(double dt);
  // Structure.
  void Place(ColliderRecord* rec, Rigidbody* owner);
  void Detach(ColliderRecord* rec);
  bool PlacementValid(const ColliderRecord* rec, const Rigidbody* owner) const;
  Rigidbody* FindOwner(const Collider* c) const;
  BodyRecord* CreateRigid(Rigidbody* rb);
  BodyRecord* CreateSingle(ColliderRecord* rec, BodyKind kind, Rigidbody* rider);
  void RebuildRigid(BodyRecord* b);
  void ConfigureRigid(BodyRecord* b, double dt);
  void DestroyBody(BodyRecord* b);
  void AddToWorld(BodyRecord* b);
  void RemoveFromWorld(BodyRecord* b);  // and wakes what rested on it
  void LeaveBullet(BodyRecord* b);      // without waking anything
  static void ReleaseRigid(BodyRecord& b);
  void Readd(BodyRecord* b);
  void WakeTouching(const btCollisionObject* o);
  bool BuildShape(ColliderRecord* rec, bool hull);
  btTransform LocalPose(const BodyRecord* b, const ColliderRecord* rec) const;
  ShapeKey KeyOf(const Collider& c) const;
  static bool SameParams(const Collider& c, const ShapeKey& k);
  void Snapshot(ColliderRecord* rec);
  // After a step.
  void WriteBack();
  void CollectPairs();
  void DiffPairs();
  Event MakeStart(size_t first, size_t end) const;
  Vec3 ContactVelocity(const ColliderRecord* rec) const;
  PairState* FindPair(const PairKey& k);
  void QueueExit(const PairState& p);
  // Callbacks.
  void Drain();
  void Deliver(Event& e);
  template <typename F>
  void SendToSide(const Ref<Collider>& self, const Ref<Collider>& other, const char* hook, bool exit, F&& f);

  PhysicsWorld& owner_;
  Engine* engine_;

  // Bullet's world, with the step's bounds refresh limited to bodies that move by themselves:
  // static and trigger objects are refreshed in SyncPoses when their Transforms move them, so the
  // many triggers that stand still (or only spin in place) cost nothing per step.
  struct World final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
  };

  Filter filter_;  // first in, last out: the pair cache points at it
  btDefaultCollisionConfiguration config_;
  Dispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  World world_{&dispatcher_, &broadphase_, &solver_, &config_};

  Vec3 gravity_{0, -9.81f, 0};
  uint32_t ignore_[32] = {};
  std::vector<std::pair<Ref<Rigidbody>, Ref<Rigidbody>>> ignoredBodies_;
  double lastDt_ = 0.02;

  std::vector<std::unique_ptr<ColliderRecord>> records_;
  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<Rigidbody*> rigidbodies_;
  std::vector<BodyRecord*> rigids_;  // Rigid bodies, parents before children
  uint64_t nextId_ = 1;
  bool structureDirty_ = false;
  bool ownersChanged_ = false;  // a Rigidbody came or went: every collider looks up its owner again
  bool refilterAll_ = false;
  uint64_t layerChangesSeen_ = ~0ull;  // SceneObject::layerChanges() when layers were last compared
  bool stepping_ = false;
  bool draining_ = false;

  std::vector<PairState> pairs_, nextPairs_;  // sorted by key
  std::vector<Observation> observations_;
  std::vector<std::pair<ColliderRecord*, ColliderRecord*>> triggerHits_;  // overlaps found this step
  std::vector<Event> queue_, begins_;
  std::vector<PreparedRay> batchRays_;  // kept between batches for their storage
  std::vector<const btDbvtProxy*> batchLeaves_;
};

}  // namespace platform
