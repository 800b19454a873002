// Small pieces the station routines share: bounded straight-line steps and child lookups.
#pragma once

#include <initializer_list>

#include "platform/engine/engine.h"

namespace game {

namespace stations {

// One step from `from` toward `to` of at most `maxStep`, landing exactly on `to` when it is nearer.
inline platform::Vec3 MoveTowards(const platform::Vec3& from, const platform::Vec3& to, float maxStep) {
  platform::Vec3 d = to - from;
  float len = glm::length(d);
  if (len <= maxStep || len == 0) return to;
  return from + d / len * maxStep;
}

// The object reached from `t` by child indices in turn; null when any step is missing.
inline platform::SceneObject* Child(platform::Transform* t, std::initializer_list<size_t> path) {
  for (size_t i : path) {
    if (!t) return nullptr;
    t = t->GetChild(i);
  }
  return t ? &t->gameObject() : nullptr;
}

inline void SetActive(platform::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace stations

}  // namespace game
