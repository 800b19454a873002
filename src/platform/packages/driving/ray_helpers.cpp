#include "platform/packages/driving/ray_helpers.h"

#include <cmath>

namespace platform::driving_detail {

bool CastIgnoring(PhysicsWorld& world, Vec3 origin, Vec3 dir, float length, const Rigidbody* self, RaycastHit& hit) {
  if (!(length > 0)) return false;
  return GoOnIgnoring(world, origin, dir, length, self, world.Raycast(origin, dir, hit, length), hit);
}

bool GoOnIgnoring(PhysicsWorld& world, Vec3 origin, Vec3 dir, float length, const Rigidbody* self, bool found,
                  RaycastHit& hit) {
  float travelled = 0;
  // A ray that starts inside the caster's own shape meets it first: step past it and go on.
  for (int tries = 0; tries < 6 && travelled < length; ++tries) {
    if (tries > 0) found = world.Raycast(origin, dir, hit, length - travelled);
    if (!found) return false;
    if (!self || hit.rigidbody != self) {
      hit.distance += travelled;
      return true;
    }
    float step = hit.distance + 0.05f;
    travelled += step;
    origin += dir * step;
  }
  return false;
}

}  // namespace platform::driving_detail
