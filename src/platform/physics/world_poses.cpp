// Poses between Transforms and Bullet bodies: pushed in before a step, written back after it.
#include "platform/physics/world_impl.h"

namespace platform {

// Carries poses both ways between Transforms and Bullet objects. Before a step, SyncPoses pushes
// in what changed: static and trigger objects follow their collider, while Rigid bodies take a
// pending move or a teleport, then shifted children and layer changes. After the step, WriteBack
// copies simulated poses out. The two share lastPos, lastRot and lastWritten, which tell their own
// earlier writes from outside changes.
void PhysicsWorldImpl::SyncPoses(double dt) {
  // A body's layer can only differ from the one it was given after some object changed layer.
  const bool layersChanged = SceneObject::layerChanges() != layerChangesSeen_;
  layerChangesSeen_ = SceneObject::layerChanges();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyRecord* b = bodies_[i].get();
    if (!b->inWorld) continue;
    if (b->kind != BodyKind::Rigid) {
      ColliderRecord* rec = b->single;
      const Collider& c = *rec->collider;
      if (rec->poseDirty || b->rb) {
        const Transform& t = c.transform();
        rec->poseDirty = false;
        // For static and trigger bodies lastPos holds the world position of the shape's centre,
        // not the Transform's position.
        Vec3 p = t.TransformPoint(c.center);
        Quat q = t.rotation();
        if (p != b->lastPos || q != b->lastRot) {
          if (b->kind == BodyKind::Static) WakeTouching(b->object.get());
          b->lastPos = p;
          b->lastRot = q;
          b->object->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
          // Neither kind has its bounds refreshed by the step (see World::updateAabbs).
          world_.updateSingleAabb(b->object.get());
          if (b->kind == BodyKind::Static) WakeTouching(b->object.get());
        }
      }
      if (!layersChanged) continue;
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
    // A requested move wins over a Transform edit made since the last sync; the half not requested
    // keeps the body's current value.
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
      // Lets WriteBack skip a body the step leaves here, so the Transform keeps its exact values.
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
    // updateAabbs skips inactive bodies, so a sleeping body would otherwise keep bounds that miss
    // the moved child.
    if (childMoved) body->activate(true);
    if (!layersChanged) continue;
    int layer = LayerIndex(rb.gameObject());
    if (layer != b->layer) {
      b->layer = layer;
      Readd(b);
    }
  }
}

void PhysicsWorldImpl::WriteBack() {
  // Parents come first: writing a parent afterwards would drag along a child body's Transform that
  // was already set.
  for (BodyRecord* b : rigids_) {
    if (!b->inWorld || (b->kinematic && !b->writeBack)) continue;
    b->writeBack = false;
    const btTransform& tr = b->rigid()->getWorldTransform();
    if (tr == b->lastWritten) continue;
    b->lastWritten = tr;
    Transform& t = b->rb->transform();
    t.SetPosition(FromBt(tr.getOrigin()));
    t.SetRotation(FromBt(tr.getRotation()));
    // Read back rather than copied from tr: conversion may round, and SyncPoses compares exactly,
    // so any difference would look like a teleport.
    b->lastPos = t.position();
    b->lastRot = t.rotation();
  }
}

// Sleeping Rigid bodies are skipped too; m_forceUpdateAllAabbs overrides both skips.
void PhysicsWorldImpl::World::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    const BodyRecord* b = BodyOf(o);
    if (b && b->kind != BodyKind::Rigid && !m_forceUpdateAllAabbs) continue;
    if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
  }
}

// Does the same preparation as Step, in the same order, but simulates nothing, so it must refresh
// the bounds itself.
void PhysicsWorldImpl::SyncTransforms() {
  ScanColliders();
  SyncStructure();
  SyncPoses(lastDt_);
  world_.updateAabbs();
}

}  // namespace platform
