// Collider: the base of every collision shape. A collider joins the physics world while it is
// enabled and its object is active; the nearest enabled Rigidbody on its object or a parent
// carries it, and without one it is static (it still follows its Transform if that moves).
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/contact.h"

namespace platform {

class PhysicsWorld;
class PhysicsWorldImpl;
struct ColliderRecord;
class Rigidbody;

class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule, Mesh };

  // A trigger reports OnTriggerEnter/Exit and never pushes anything.
  bool isTrigger = false;
  // Shape centre in the object's local space (scaled with the object).
  Vec3 center{0, 0, 0};

  ~Collider() override;

  Shape shape() const { return shape_; }
  // The enabled Rigidbody that carries this collider (on its object or the nearest parent), or null.
  Rigidbody* attachedRigidbody() const;
  // Whether the collider takes part in the physics world right now.
  bool inWorld() const;

  static void Describe(TypeInfo<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
  }

 protected:
  explicit Collider(Shape s) : shape_(s) {}
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  Shape shape_;
  PhysicsWorld* world_ = nullptr;
  ColliderRecord* record_ = nullptr;
};

}  // namespace platform
