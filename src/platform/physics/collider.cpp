/*
 * Ties a collider's life to the physics world: enabling hands it to the current world, while
 * disabling or destroying it goes through the world it joined. If there is no world yet, enabling
 * does nothing, and the world's constructor picks up the active colliders later. The mesh intake
 * checks its whole input before it replaces the stored triangles.
 */
#include "platform/physics/collider.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/world_impl.h"

namespace platform {

// Without hooks (the engine tearing down) the world just forgets the collider, silently.
Collider::~Collider() {
  if (world_) world_->impl_->ForgetCollider(this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl_->AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->impl_->RemoveCollider(this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
  // The walk starts at the collider's own object. A disabled Rigidbody is passed over, so an
  // enabled one further up can still carry the collider.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

bool Collider::inWorld() const { return record_ && record_->active; }

bool MeshCollider::SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  if (indices.size() % 3 != 0) {
    Log::Error("MeshCollider on {}: {} indices do not make whole triangles", gameObject().path(), indices.size());
    return false;
  }
  for (uint32_t i : indices)
    if (i >= vertices.size()) {
      Log::Error("MeshCollider on {}: index {} is past the {} vertices", gameObject().path(), i, vertices.size());
      return false;
    }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  ++meshVersion_;
  return true;
}

}  // namespace platform
