// Ray casts that look past the caster's own body.
#pragma once

#include "platform/physics/physics_world.h"

namespace platform::driving_detail {

// The closest hit along the ray that does not belong to `self` (which may be null).
bool CastIgnoring(PhysicsWorld& world, Vec3 origin, Vec3 dir, float length, const Rigidbody* self, RaycastHit& hit);

// CastIgnoring for a ray already cast once over its whole length (`found`, `hit`: that cast's
// result), as when several rays were cast together; length must be above zero.
bool GoOnIgnoring(PhysicsWorld& world, Vec3 origin, Vec3 dir, float length, const Rigidbody* self, bool found,
                  RaycastHit& hit);

}  // namespace platform::driving_detail
