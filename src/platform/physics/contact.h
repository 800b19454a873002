// What a contact callback receives about the body that was touched.
#pragma once

#include <vector>

#include "platform/engine/math.h"

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;

// Seen from the receiving side: `collider`, `other` and `rigidbody` are the other party.
// Pointers are valid for the duration of the callback.
struct Contact {
  Collider* collider = nullptr;    // the other collider
  SceneObject* other = nullptr;    // the other collider's object
  Rigidbody* rigidbody = nullptr;  // the other collider's body, null when it is static
  std::vector<Vec3> points;        // world-space contact points
  Vec3 normal{0, 0, 0};            // first point's normal, pointing from the other towards us
  // The other's velocity minus ours, both taken before the step that made the contact: a ball
  // falling at 5 m/s onto the ground sees (0, 5, 0).
  Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace platform
