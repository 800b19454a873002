#include "platform/packages/driving/camera_clearance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/packages/driving/driving_math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace platform {

namespace {

bool IsOwn(const RaycastHit& h, const Transform* own) {
  if (!own) return false;
  for (const Transform* t = h.object ? &h.object->transform() : nullptr; t; t = t->parent())
    if (t == own) return true;
  return false;
}

// The distance along the ray to the first thing not the watched object's, or `length`.
float FirstHit(PhysicsWorld& world, Vec3 from, const Vec3& dir, float length, uint32_t mask, bool triggers,
               const Transform* own) {
  float travelled = 0;
  RaycastHit hit;
  for (int tries = 0; tries < 8 && travelled < length; ++tries) {
    if (!world.Raycast(from, dir, hit, length - travelled, mask, triggers)) break;
    if (!IsOwn(hit, own)) return travelled + hit.distance;
    const float step = hit.distance + 0.05f;
    travelled += step;
    from += dir * step;
  }
  return length;
}

// Where the ray enters and leaves a box of half extents `half` round `centre` in the frame `m`
// (scale included), grown by `grow` world units on every side. False: it misses.
bool Slab(const Mat4& m, const Vec3& centre, const Vec3& half, float grow, const Vec3& from, const Vec3& dir,
          float& enter, float& leave) {
  const Mat4 inv = glm::inverse(m);
  const Vec3 o = Vec3(inv * Vec4(from, 1)) - centre;
  const Vec3 d = Vec3(inv * Vec4(dir, 0));
  enter = -std::numeric_limits<float>::max();
  leave = std::numeric_limits<float>::max();
  for (int a = 0; a < 3; ++a) {
    const float scale = glm::length(Vec3(m[a]));
    const float h = half[a] + (scale > 1e-6f ? grow / scale : 0);
    if (std::abs(d[a]) < 1e-9f) {
      if (std::abs(o[a]) > h) return false;
      continue;
    }
    float t0 = (-h - o[a]) / d[a], t1 = (h - o[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter <= leave;
}

// How far along the ray the camera may go before the sphere round it meets something in the world,
// from the middle ray and four that end a radius round its end, all from the start: a start
// close under a crown or a roof is no reason to give up the way.
float WorldReach(PhysicsWorld& world, const Vec3& from, const Vec3& dir, float length, const ViewClearance& c) {
  const Vec3 side = std::abs(dir.y) < 0.99f ? glm::normalize(glm::cross(Vec3(0, 1, 0), dir)) : Vec3(1, 0, 0);
  const Vec3 up = glm::cross(dir, side);
  const std::array<Vec3, 5> offsets{Vec3(0), side * c.radius, -side * c.radius, up * c.radius, -up * c.radius};
  float farthest = length;
  for (const Vec3& off : offsets) {
    const Vec3 to = dir * (length + c.radius) + off;
    const float reach = glm::length(to);
    const Vec3 d = to / reach;
    float hit = FirstHit(world, from, d, reach, ~0u, false, c.own);
    if (c.blockerLayers) hit = std::min(hit, FirstHit(world, from, d, reach, c.blockerLayers, true, c.own));
    // Measured along the middle ray.
    if (hit < reach) farthest = std::min(farthest, std::max(hit * glm::dot(d, dir) - c.radius, 0.f));
  }
  return farthest;
}

}  // namespace

ViewReach ClearReach(PhysicsWorld& world, const Vec3& from, const Vec3& dir, float length, const ViewClearance& c) {
  ViewReach r{0, length};
  if (length <= 0) return r;
  // The side rays fan out to the end asked for; where the camera has to stop short, look again
  // with the fan ending there, so the sphere round the place it stops is clear too.
  for (int tries = 0; tries < 4; ++tries) {
    const float got = WorldReach(world, from, dir, r.farthest, c);
    if (got >= r.farthest - 1e-3f) break;
    r.farthest = got;
  }
  if (!c.own) return r;
  auto keepOut = [&](const Mat4& m, const Vec3& centre, const Vec3& half) {
    float enter = 0, leave = 0;
    if (!Slab(m, centre, half, c.radius, from, dir, enter, leave) || leave < 0) return;
    if (enter <= 0)
      r.nearest = std::max(r.nearest, leave);  // the start is inside: the camera goes out first
    else
      r.farthest = std::min(r.farthest, enter);
  };
  for (BoxCollider* b : c.own->gameObject().GetComponentsInChildren<BoxCollider>())
    if (!b->isTrigger && b->inWorld()) keepOut(b->transform().localToWorld(), b->center, b->size * 0.5f);
  for (SphereCollider* s : c.own->gameObject().GetComponentsInChildren<SphereCollider>())
    if (!s->isTrigger && s->inWorld()) keepOut(s->transform().localToWorld(), s->center, Vec3(s->radius));
  return r;
}

Vec3 Raised(const Vec3& dir, float degrees, float steepest) {
  const float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  if (flat < 1e-5f) return dir;
  const float len = glm::length(dir);
  const float pitch = std::atan2(dir.y, flat);
  const float steep = glm::radians(steepest);
  float raised = pitch + glm::radians(degrees);
  raised = degrees >= 0 ? std::max(pitch, std::min(raised, steep)) : std::max(raised, -steep);
  const Vec3 across(dir.x / flat, 0, dir.z / flat);
  return (across * std::cos(raised) + Vec3(0, std::sin(raised), 0)) * len;
}

ClearView FindClearView(PhysicsWorld& world, const Vec3& from, const Vec3& want, const ViewClearance& c, float maxLift,
                        const Vec3& swungFrom) {
  Vec3 dir = want - from;
  const float full = glm::length(dir);
  if (full < 1e-4f) return {want, from, Vec3(0, 1, 0), 0, 0, {0, 0}};
  dir /= full;
  // Straight out and ever higher, then swung to either side, at last round to the far side. Swung
  // ways stand at a set height above the horizon rather than a lift over the first way: the low
  // one slips out from under a crown.
  struct Way {
    float lift, swing;
  };
  std::vector<Way> ways;
  constexpr float kStep = 15;
  for (float lift = 0; lift <= maxLift + 1e-3f; lift += kStep) ways.push_back({lift, 0});
  const float pitch = glm::degrees(std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)));
  for (float swing : {40.f, -40.f, 80.f, -80.f, 130.f, -130.f, 180.f})
    for (float elevation : {10.f, 35.f}) ways.push_back({std::min(elevation - pitch, maxLift), swing});
  ClearView best{want, from, dir, 0, 0, {0, -1}};
  bool found = false;
  for (const Way& w : ways) {
    const Vec3 start = w.swing == 0 ? from : swungFrom;
    const Vec3 d = Raised(driving_detail::YawRotation(w.swing) * dir, w.lift);
    const ViewReach r = ClearReach(world, start, d, full, c);
    if (!r.clear()) continue;
    // A later way is taken over an earlier one only for a good deal more room.
    if (!found || r.farthest > best.reach.farthest + 0.1f * full) {
      best = {start + d * r.farthest, start, d, w.lift, w.swing, r};
      found = true;
    }
    if (r.farthest >= full * 0.98f) break;
  }
  if (!found) {
    // Nowhere clear: at least out of the watched object's bodies.
    const ViewReach r = ClearReach(world, from, dir, full, c);
    best = {from + dir * r.nearest, from, dir, 0, 0, r};
  }
  return best;
}

}  // namespace platform
