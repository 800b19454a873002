// PhysicsWorld: the rigid-body simulation of one process state, stepped once per fixed engine
// step. Each step: structural changes (colliders and bodies added, removed, reshaped) are applied,
// moved Transforms are pushed in, one simulation step of exactly dt runs, dynamic poses are written
// back, then trigger and contact callbacks go to every component of the objects involved.
//
// Pairing rules: two colliders interact only when their layers are not ignored (the colliders of a
// body pair by the layer of the Rigidbody's object) and they do not belong to the same Rigidbody.
// A pair with a trigger needs a Rigidbody (kinematic counts) on at least one side; a solid pair
// needs a dynamic Rigidbody on at least one side; two bodies set to ignore each other never pair.
// Enter/exit are
// reported once per entry; an exit also comes at once when either collider is disabled, destroyed
// or deactivated (the receiving side must still be active and not being destroyed). A contact
// start is reported once when two solid colliders begin touching.
//
// Callbacks may add, remove, enable or disable anything: the changes are taken up after the
// dispatch, exits caused by them are delivered within it.
//
// Shapes take the object's lossy scale (a sphere its largest axis). A body's centre of mass is its
// object's origin. Created by the app after the Engine, one per process state.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/physics/contact.h"

namespace platform {

class Collider;
class Rigidbody;
class PhysicsWorldImpl;

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  SceneObject* object = nullptr;   // the collider's object
  Rigidbody* rigidbody = nullptr;  // the body that carries the collider, or null
};

class PhysicsWorld final : public EngineService {
 public:
  // Rays longer than this (an unlimited ray included) are cut to it.
  static constexpr float kMaxRayDistance = 1e6f;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld* Current();

  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  // Layers are the objects' layers, 0..31 (others count as 0).
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Two bodies that never collide with each other (a trailer and the vehicle that tows it),
  // whatever their layers. The pair is forgotten when either body is destroyed.
  void IgnoreCollision(Rigidbody* a, Rigidbody* b, bool ignore = true);
  bool GetIgnoreCollision(const Rigidbody* a, const Rigidbody* b) const;

  // Closest hit along the ray. Poses are those of the last step (plus colliders added since);
  // call SyncTransforms first to see Transforms moved after it.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = ~0u,
               bool hitTriggers = false);
  // Several rays at once, each with the hit Raycast would give it, found[i] telling whether
  // hits[i] was filled. Rays that lie close together (a vehicle's wheels) share one walk of the
  // broadphase.
  struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 0};
    float maxDistance = std::numeric_limits<float>::infinity();
  };
  void RaycastBatch(const Ray* rays, size_t count, RaycastHit* hits, bool* found, uint32_t layerMask = ~0u,
                    bool hitTriggers = false);
  void SyncTransforms();

  // One simulation step of dt seconds with its callbacks (what the engine's fixed step runs).
  void Step(double dt);
  void OnFixedStep(double dt) override { Step(dt); }

  // Colliders and bodies currently in the simulation (for tests and diagnostics).
  size_t colliderCount() const;
  size_t bodyCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class PhysicsWorldImpl;
  Engine* engine_;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace platform
