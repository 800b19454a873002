// Checks on where a camera stands: outside every box collider of the scene (triggers that block
// the view included), and with a clear line of sight to the point it watches.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"

namespace testing_support {

// Where the segment from a to b enters and leaves the collider's box grown by `margin` (as
// fractions of the segment); false: it misses.
inline bool SegmentInBox(const platform::BoxCollider& box, const platform::Vec3& a, const platform::Vec3& b,
                         float margin, float& enter, float& leave) {
  const platform::Mat4 m = box.transform().localToWorld();
  const platform::Mat4 inv = glm::inverse(m);
  const platform::Vec3 o = platform::Vec3(inv * platform::Vec4(a, 1)) - box.center;
  const platform::Vec3 d = platform::Vec3(inv * platform::Vec4(b - a, 0));
  enter = -std::numeric_limits<float>::max();
  leave = std::numeric_limits<float>::max();
  for (int k = 0; k < 3; ++k) {
    const float h = box.size[k] * 0.5f + margin / glm::length(platform::Vec3(m[k]));
    if (std::abs(d[k]) < 1e-9f) {
      if (std::abs(o[k]) > h) return false;
      continue;
    }
    float t0 = (-h - o[k]) / d[k], t1 = (h - o[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter <= leave;
}

// Empty when the eye stands outside every active box collider (by `margin`) and sees `watched`
// past all of them but those of `watchedObject`'s own hierarchy that hold the watched point;
// else what is wrong.
inline std::string CameraClear(platform::Engine& engine, const platform::Vec3& eye, const platform::Vec3& watched,
                               const platform::Transform* watchedObject, float margin = 0.2f) {
  std::ostringstream why;
  for (platform::BoxCollider* box : engine.FindObjectsOfType<platform::BoxCollider>()) {
    if (!box->isActiveAndEnabled()) continue;
    float enter = 0, leave = 0;
    if (SegmentInBox(*box, eye, eye, margin, enter, leave)) why << "inside " << box->gameObject().name() << "; ";
    bool holdsWatched = false;
    if (watchedObject)
      for (const platform::Transform* t = &box->transform(); t; t = t->parent())
        if (t == watchedObject) holdsWatched = true;
    if (holdsWatched && SegmentInBox(*box, watched, watched, 0.05f, enter, leave)) continue;
    if (SegmentInBox(*box, eye, watched, 0, enter, leave) && leave > 0 && enter < 1)
      why << box->gameObject().name() << " hides the view; ";
  }
  return why.str();
}

}  // namespace testing_support
