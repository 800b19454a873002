// MeshRenderer: draws its object's MeshFilter mesh with one material per sub-mesh slot. The
// materials are shared assets; material() gives this renderer its own copy of the first one.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/material.h"

namespace platform {

class MeshRenderer final : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  // The first material as shared with other renderers (null when there is none).
  std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of the first material, made on first use (null when there is
  // none); a change to it is seen by this renderer only.
  std::shared_ptr<Material> material();
  // Own copies of every slot.
  const std::vector<std::shared_ptr<Material>>& instancedMaterials();

  static void Describe(TypeInfo<MeshRenderer>& t) {
    t.field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
  }

 private:
  std::shared_ptr<Material> Instance(size_t slot);
  std::vector<std::weak_ptr<Material>> instances_;
};

}  // namespace platform
