// Writes a model as glTF 2.0 binary through tinygltf. glTF is right-handed with +z at the
// model's front, the game left-handed with x to the right: x is negated on the way out (the game's
// loader negates it back), which also turns each triangle's corner order round.
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "model.h"

namespace modelgen {

Node& Node::Add(std::string childName, Vec3 at, std::string childMaterial) {
  children.push_back(Node{std::move(childName), at, {0, 0, 0}, {}, std::move(childMaterial), {}});
  return children.back();
}

Node& ModelSpec::Add(std::string nodeName, Vec3 at, std::string material) {
  roots.push_back(Node{std::move(nodeName), at, {0, 0, 0}, {}, std::move(material), {}});
  return roots.back();
}

std::vector<CatalogEntry>& Catalog() {
  static std::vector<CatalogEntry> all;
  return all;
}

Register::Register(std::string name, std::function<ModelSpec()> make) {
  Catalog().push_back({std::move(name), std::move(make)});
}

namespace {

// Numbers are rounded to fixed steps before they are written, so that the last bits of a sine
// or a square root cannot make two builds write different files.
float Snap(float v, float step) {
  float r = std::round(v / step) * step;
  return r == 0 ? 0.f : r;  // no negative zero
}

class Writer {
 public:
  tinygltf::Model out;

  Writer() {
    out.asset.version = "2.0";
    out.asset.generator = "servicebay modelgen";
    out.buffers.emplace_back();
  }

  int Material(const std::string& name) {
    auto it = materials_.find(name);
    if (it != materials_.end()) return it->second;
    tinygltf::Material m;
    m.name = name;
    m.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    m.pbrMetallicRoughness.metallicFactor = 0;
    m.pbrMetallicRoughness.roughnessFactor = 0.8;
    out.materials.push_back(m);
    return materials_[name] = int(out.materials.size() - 1);
  }

  int Node(const modelgen::Node& n) {
    tinygltf::Node g;
    g.name = n.name;
    if (n.position != Vec3(0))
      g.translation = {-Snap(n.position.x, 1e-4f), Snap(n.position.y, 1e-4f), Snap(n.position.z, 1e-4f)};
    if (n.degrees != Vec3(0)) {
      Quat q = glm::angleAxis(glm::radians(n.degrees.y), Vec3(0, 1, 0)) *
               glm::angleAxis(glm::radians(n.degrees.x), Vec3(1, 0, 0)) *
               glm::angleAxis(glm::radians(n.degrees.z), Vec3(0, 0, 1));
      // Mirrored in x, a turn keeps its x component and reverses the other two.
      g.rotation = {Snap(q.x, 1e-6f), -Snap(q.y, 1e-6f), -Snap(q.z, 1e-6f), Snap(q.w, 1e-6f)};
    }
    if (!n.mesh.empty()) g.mesh = Mesh(n.mesh, n.name, Material(n.material));
    int index = int(out.nodes.size());
    out.nodes.push_back(g);
    for (const modelgen::Node& c : n.children) {
      int ci = Node(c);
      out.nodes[size_t(index)].children.push_back(ci);
    }
    return index;
  }

 private:
  std::map<std::string, int> materials_;
  std::map<std::string, int> meshes_;

  int View(const void* data, size_t bytes, int target) {
    auto& buf = out.buffers[0].data;
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = buf.size();
    v.byteLength = bytes;
    v.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    buf.insert(buf.end(), p, p + bytes);
    out.bufferViews.push_back(v);
    return int(out.bufferViews.size() - 1);
  }

  int Accessor(int view, int componentType, int type, size_t count, bool normalized = false) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.normalized = normalized;
    out.accessors.push_back(a);
    return int(out.accessors.size() - 1);
  }

  int Mesh(Part part, const std::string& name, int material) {
    part.AtlasUvs();
    size_t n = part.vertices.size();
    std::vector<float> pos;
    std::vector<uint16_t> uv;
    std::vector<uint8_t> col;
    Vec3 lo(1e9f), hi(-1e9f);
    // Normals are left out: every face has corners of its own, and glTF readers give a mesh
    // without normals flat ones, which is what these are.
    for (const Vertex& v : part.vertices) {
      Vec3 p(-Snap(v.position.x, 1e-4f), Snap(v.position.y, 1e-4f), Snap(v.position.z, 1e-4f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      pos.insert(pos.end(), {p.x, p.y, p.z});
      auto unit = [](float f) { return uint16_t(std::lround(std::clamp(f, 0.f, 1.f) * 65535.f)); };
      uv.insert(uv.end(), {unit(v.uv.x), unit(1 - v.uv.y)});
      col.insert(col.end(), {v.color.r, v.color.g, v.color.b, 255});
    }
    // The same geometry under one material (four wheels) is written once.
    std::string key = std::to_string(material) + ":";
    key.append(reinterpret_cast<const char*>(pos.data()), pos.size() * 4);
    key.append(reinterpret_cast<const char*>(col.data()), col.size());
    key.append(reinterpret_cast<const char*>(part.indices.data()), part.indices.size() * 4);
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.material = material;
    prim.attributes["POSITION"] = Accessor(View(pos.data(), pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                           TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    out.accessors.back().minValues = {lo.x, lo.y, lo.z};
    out.accessors.back().maxValues = {hi.x, hi.y, hi.z};
    prim.attributes["TEXCOORD_0"] = Accessor(View(uv.data(), uv.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER),
                                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC2, n, true);
    prim.attributes["COLOR_0"] = Accessor(View(col.data(), col.size(), TINYGLTF_TARGET_ARRAY_BUFFER),
                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, n, true);
    // Mirrored, each triangle's last two corners swap to keep facing out.
    std::vector<uint32_t> idx;
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3)
      idx.insert(idx.end(), {part.indices[t], part.indices[t + 2], part.indices[t + 1]});
    if (n <= 65535) {
      std::vector<uint16_t> small(idx.begin(), idx.end());
      prim.indices = Accessor(View(small.data(), small.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, small.size());
    } else {
      prim.indices = Accessor(View(idx.data(), idx.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, idx.size());
    }
    tinygltf::Mesh m;
    m.name = name;
    m.primitives.push_back(prim);
    out.meshes.push_back(m);
    return meshes_[key] = int(out.meshes.size() - 1);
  }
};

}  // namespace

std::string WriteGlb(const ModelSpec& model) {
  Writer w;
  tinygltf::Scene scene;
  scene.name = model.name;
  for (const modelgen::Node& r : model.roots) scene.nodes.push_back(w.Node(r));
  w.out.scenes.push_back(scene);
  w.out.defaultScene = 0;
  tinygltf::TinyGLTF gltf;
  std::ostringstream os;
  if (!gltf.WriteGltfSceneToStream(&w.out, os, false, true))
    throw std::runtime_error("tinygltf could not write " + model.name);
  return os.str();
}

}  // namespace modelgen
