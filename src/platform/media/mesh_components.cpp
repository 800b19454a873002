/*
 * Gives a mesh filter or a material slot its own copy of a shared asset on first request. A weak
 * pointer remembers the copy: while it still matches the pointer in use, that object is returned,
 * and once another asset has been put in place, the next request clones again.
 */
#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"

namespace platform {

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!sharedMesh) {
    sharedMesh = std::make_shared<Mesh>();
    sharedMesh->name = name() + " Instance";
  } else if (instance_.lock() != sharedMesh) {
    sharedMesh = sharedMesh->Clone();
  }
  instance_ = sharedMesh;
  return sharedMesh;
}

// The mesh passed in counts as this filter's own, so a later mesh() returns it without cloning.
void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
  sharedMesh = std::move(m);
  instance_ = sharedMesh;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials[0] = std::move(m);
}

std::shared_ptr<Material> MeshRenderer::Instance(size_t slot) {
  if (slot >= materials.size() || !materials[slot]) return nullptr;
  if (instances_.size() < materials.size()) instances_.resize(materials.size());
  if (instances_[slot].lock() != materials[slot]) {
    materials[slot] = materials[slot]->Clone();
    instances_[slot] = materials[slot];
  }
  return materials[slot];
}

std::shared_ptr<Material> MeshRenderer::material() { return Instance(0); }

const std::vector<std::shared_ptr<Material>>& MeshRenderer::instancedMaterials() {
  for (size_t i = 0; i < materials.size(); ++i) Instance(i);
  return materials;
}

}  // namespace platform
