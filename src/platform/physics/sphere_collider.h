// SphereCollider: a sphere; a non-uniform scale uses its largest axis.
#pragma once

#include "platform/physics/collider.h"

namespace platform {

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

  SphereCollider() : Collider(Shape::Sphere) {}

  static void Describe(TypeInfo<SphereCollider>& t) { t.base<Collider>().field("radius", &SphereCollider::radius); }
};

}  // namespace platform
