// The fixed step, and the trigger and contact callbacks found in it.
#include <algorithm>

#include "platform/physics/shape_queries.h"
#include "platform/physics/world_impl.h"

namespace platform {
namespace {

// A solid pair begins when the shapes really touch and lasts until Bullet drops its last contact
// point (about 2 cm of separation), so that resting bodies do not flicker in and out of contact.
constexpr float kContactBegin = 0.005f;
// Triggers report overlap, not nearness.
constexpr float kTriggerEnter = 0.0f;
constexpr float kTriggerStay = 0.005f;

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

// ---- step and pairs -------------------------------------------------------------------------------

void PhysicsWorldImpl::Dispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                                                const btDispatcherInfo& info) {
  if (static_cast<Dispatcher&>(d).impl->TriggerNear(pair)) return;
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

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
  size_t i = 0, j = 0;
  const size_t np = pairs_.size(), no = observations_.size();
  while (i < np || j < no) {
    if (j >= no || (i < np && pairs_[i].key < observations_[j].key)) {
      QueueExit(pairs_[i++]);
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
      QueueExit(p);
    }
    bool pushed = false;
    for (size_t k = j; k < runEnd; ++k) pushed = pushed || observations_[k].pushed;
    // A fast body is caught a step before it would sink in (the solver stops it short): the push
    // is the touch, and the velocity before it is the one to report.
    if (o.trigger ? o.minDistance < kTriggerEnter : (o.minDistance < kContactBegin || pushed)) {
      nextPairs_.push_back({o.key, o.a, o.b, o.trigger, false});
      if (o.trigger)
        begins_.push_back(Event{EventType::Enter, o.key, o.a->collider, o.b->collider, {}, {}, {}});
      else
        begins_.push_back(MakeStart(j, runEnd));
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

// Only a trigger pair whose enter was delivered has an exit to report.
void PhysicsWorldImpl::QueueExit(const PairState& p) {
  if (p.trigger && p.entered) queue_.push_back(Event{EventType::Exit, p.key, p.a->collider, p.b->collider, {}, {}, {}});
}

PhysicsWorldImpl::PairState* PhysicsWorldImpl::FindPair(const PairKey& k) {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), k,
                             [](const PairState& p, const PairKey& key) { return p.key < key; });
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
  if (Rigidbody* rb = s->attachedRigidbody(); rb && &rb->gameObject() != &s->gameObject())
    targets[1] = &rb->gameObject();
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

}  // namespace platform
