// MeshCollider: a triangle mesh given by code. Static meshes collide triangle by triangle; a mesh
// that is `convex`, a trigger, or carried by a Rigidbody collides as the convex hull of its
// vertices (concave moving meshes and concave triggers are not supported).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace platform {

class MeshCollider final : public Collider {
 public:
  bool convex = false;

  MeshCollider() : Collider(Shape::Mesh) {}

  // Three indices per triangle into `vertices` (local space). A list whose size is not a multiple
  // of three or that points past the vertices is refused: logged, the mesh is left as it was.
  bool SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // Changes with every accepted SetTriangles, so the world knows to rebuild the shape.
  uint64_t meshVersion() const { return meshVersion_; }

  static void Describe(TypeInfo<MeshCollider>& t) { t.base<Collider>().field("convex", &MeshCollider::convex); }

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
  uint64_t meshVersion_ = 0;
};

}  // namespace platform
