// Exact shape queries that Bullet answers only approximately or expensively: ray hits on boxes,
// spheres and capsules, and yes/no overlap for triggers. Internal to the physics layer.
#pragma once

#include <btBulletCollisionCommon.h>

namespace platform {

// Ray hit in the shape's own frame (d of unit length): distance along d and the surface normal.
// False when the ray starts inside or misses, or for shapes other than box, sphere and capsule.
bool ExactRayHit(const btCollisionShape* shape, const btVector3& o, const btVector3& d, btScalar& t, btVector3& n);

// Whether two convex shapes overlap (touching does not count). False for concave shapes.
bool ConvexOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb);

}  // namespace platform
