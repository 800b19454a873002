// BoxCollider: an oriented box of `size` (full edge lengths) around the collider's centre.
#pragma once

#include "platform/physics/collider.h"

namespace platform {

class BoxCollider final : public Collider {
 public:
  Vec3 size{1, 1, 1};

  BoxCollider() : Collider(Shape::Box) {}

  static void Describe(TypeInfo<BoxCollider>& t) { t.base<Collider>().field("size", &BoxCollider::size); }
};

}  // namespace platform
