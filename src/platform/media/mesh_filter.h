// MeshFilter: the mesh a renderer draws. `sharedMesh` may be shared with other filters; mesh()
// gives this filter its own copy on first use, so edits (dents) stay on one object.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/mesh.h"

namespace platform {

class MeshFilter final : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;  // scene data "mesh"

  // This filter's own mesh: the shared one is copied the first time (an empty mesh when none
  // is set), and later calls return the same copy.
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> m);
  bool hasInstance() const { return sharedMesh && instance_.lock() == sharedMesh; }

  static void Describe(TypeInfo<MeshFilter>& t) { t.field("mesh", &MeshFilter::sharedMesh); }

 private:
  std::weak_ptr<Mesh> instance_;
};

}  // namespace platform
