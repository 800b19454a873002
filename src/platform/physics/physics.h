// The physics layer in one include: world, bodies, colliders, and the type registration.
#pragma once

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace platform {

// Registers Rigidbody, Collider, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider.
void RegisterPhysicsTypes();

}  // namespace platform
