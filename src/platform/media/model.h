// Models: glTF 2.0 binary files (content/models/<name>.glb), read through tinygltf. A model is a
// tree of named nodes, each with a pose and at most one mesh; an object description that names
// the model gets the nodes as child objects (see scene_builder.h), and a mesh description
// {"model": "vehicles/van0", "node": "WheelFL/Tyre"} names one node's mesh.
//
// What is read of a file: node names, translation / rotation / scale (or a matrix), and for each
// mesh its triangle primitives with POSITION, NORMAL (computed when absent), TEXCOORD_0 and
// COLOR_0 (float, or normalised unsigned bytes or shorts). A mesh's primitives become one Mesh;
// the first primitive's material names the node's material: a content material of that name when
// there is one (content/materials/<name>.json), else the material's base colour. Images,
// animations, skins and cameras are left alone, and a file that points at other files (external
// buffers or images) is refused: a model is one self-contained file.
//
// glTF is right-handed with +z at the front of the model; this world is left-handed (x right),
// so x is negated on the way in (positions, normals, rotations) and triangles keep facing out.
// glTF's texture v runs downwards, this renderer's upwards: v becomes 1 - v.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/media/mesh.h"

namespace platform {

class Model : public Asset {
 public:
  struct Node {
    std::string name;
    std::string path;  // names from the root down, "WheelFL/Tyre"
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    std::shared_ptr<Mesh> mesh;  // null: a node without geometry (a pivot)
    std::string material;        // content material name; empty: use `color`
    Color color{1, 1, 1, 1};
    std::vector<int> children;
  };
  std::vector<Node> nodes;
  std::vector<int> roots;  // the default scene's root nodes, in order

  // The node at a slash path ("WheelFL/Tyre"), or null.
  const Node* Find(std::string_view path) const;
  // Every node path, parents before children.
  std::vector<std::string> NodePaths() const;
  // The node tree as object descriptions (what an object's "model" key builds), made once.
  const Json& ObjectDescriptions() const;

  // Reads a .glb held in memory; `name` is the model's content name. Throws LoadError.
  static std::shared_ptr<Model> FromGlb(std::string_view bytes, const std::string& name);

 private:
  mutable Json descriptions_;
};
template <>
struct AssetTraits<Model> {
  static constexpr const char* kind = "model";
};

// The model content/models/<name>.glb, read once per process state and shared. Null with
// *error set when it is missing or unreadable.
std::shared_ptr<Model> LoadModel(const std::string& name, std::string* error);

// Every model name under content/models, sorted.
std::vector<std::string> ListModels();

}  // namespace platform
