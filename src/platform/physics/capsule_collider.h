// CapsuleCollider: a capsule along one local axis; `height` is the whole length, caps included.
#pragma once

#include "platform/physics/collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  // 0 = x, 1 = y, 2 = z

  CapsuleCollider() : Collider(Shape::Capsule) {}

  static void Describe(TypeInfo<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
  }
};

}  // namespace platform
