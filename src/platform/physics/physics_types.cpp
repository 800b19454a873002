/*
 * Enters the physics component types in the type registry, the base Collider ahead of the shapes
 * that describe themselves through it.
 */
#include "platform/physics/physics.h"

namespace platform {

void RegisterPhysicsTypes() {
  TypeRegistry::Register<Collider>("Collider");
  TypeRegistry::Register<Rigidbody>("Rigidbody");
  TypeRegistry::Register<BoxCollider>("BoxCollider");
  TypeRegistry::Register<SphereCollider>("SphereCollider");
  TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
  TypeRegistry::Register<MeshCollider>("MeshCollider");
}

}  // namespace platform
