// Keeping a camera clear of the scene. From a point it keeps in view (the top of a vehicle, the
// middle of an orbit), how far out along a direction the camera may stand before it comes within
// a radius of something solid, of a trigger that blocks the view (a person, a tree's crown), or of
// the watched object's own bodies (a truck's box, the trailer swung out behind it). Five rays, the
// middle one and four a radius round it, stand in for a sphere cast, so a thin pole or the edge of
// a crown is not slipped past. The watched object's own colliders are boxes tested exactly, since
// the point looked from lies inside them and a ray cast there would not see them.
#pragma once

#include <cstdint>

#include "platform/engine/engine.h"

namespace platform {

class PhysicsWorld;

struct ViewClearance {
  float radius = 0.5f;             // kept between the camera and anything it stops before
  uint32_t blockerLayers = 0;      // trigger colliders on these layers block the view as solid ones do
  const Transform* own = nullptr;  // the watched object: its hierarchy's solid colliders are kept out of
};

// Along the ray, the camera may stand anywhere from `nearest` (out of the own bodies that hold
// the start) to `farthest` (before the first thing in the way, at most the length asked for).
// nearest > farthest: nowhere along this ray is clear.
struct ViewReach {
  float nearest = 0;
  float farthest = 0;
  bool clear() const { return nearest <= farthest; }
};

ViewReach ClearReach(PhysicsWorld& world, const Vec3& from, const Vec3& dir, float length, const ViewClearance& c);

// `dir` turned upwards by `degrees` (downwards when below 0) about the horizontal axis across it,
// no steeper than `steepest` degrees from the horizon; a direction straight up or down is kept.
Vec3 Raised(const Vec3& dir, float degrees, float steepest = 80);

// The camera place from `from` towards `want` that is clear: straight towards it if that way is
// clear, else the lowest of a fan of ever higher ways that reaches the whole distance, else one
// swung round to a side or to the far side (the target's roof under a tree's crown, say), else
// the way that reaches farthest. The swung ways start from `swungFrom` (lower inside the target, so
// they slip out under what hangs over its top). `lift` and `swing` tell how far the way taken is
// raised and turned about the vertical, in degrees.
struct ClearView {
  Vec3 position{0, 0, 0};
  Vec3 from{0, 0, 0};       // where the way taken starts
  Vec3 direction{0, 0, 1};  // of unit length
  float lift = 0;
  float swing = 0;
  ViewReach reach;
};
ClearView FindClearView(PhysicsWorld& world, const Vec3& from, const Vec3& want, const ViewClearance& c, float maxLift,
                        const Vec3& swungFrom);
inline ClearView FindClearView(PhysicsWorld& world, const Vec3& from, const Vec3& want, const ViewClearance& c,
                               float maxLift = 60) {
  return FindClearView(world, from, want, c, maxLift, from);
}

}  // namespace platform
