/*
 * Turns the bytes of a glTF binary into a tree of posed nodes with meshes in this world's frame.
 * LoadModel looks in the asset store first, then reads the file and hands it to FromGlb, which
 * converts the nodes, reads a mesh when a node first uses it, and finally settles roots and paths.
 * The helpers report bad data by throwing LoadError, which LoadModel turns into null and a
 * message. The finished nodes can then be written out as object descriptions that refer back to
 * the meshes by model name and node path.
 */
#include "platform/media/model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/engine/templates.h"
#include "platform/media/asset_json.h"

namespace platform {

using namespace media_detail;

namespace {

// A model is one file: every look-up of another file is refused.
bool NoFile(const std::string&, void*) { return false; }
std::string SameName(const std::string& name, void*) { return name; }
bool NoRead(std::vector<unsigned char>*, std::string* error, const std::string& name, void*) {
  if (error) *error = "refers to the file \"" + EchoText(name) + "\": a model must hold all its data";
  return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Images are not used (the palette lives in vertex colours): they are kept undecoded.
bool KeepImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Returning true lets the parse go on; false would make tinygltf fail the whole load over an
  // image.
  return true;
}

// One accessor's elements as floats, `width` per element, with every byte it reads checked to
// lie inside its buffer view. Normalised unsigned bytes and shorts are scaled to 0..1.
std::vector<float> ReadAccessor(const tinygltf::Model& m, int index, int width, bool allowNormalized,
                                const std::string& what) {
  if (index < 0 || size_t(index) >= m.accessors.size())
    throw LoadError(what + ": no accessor " + std::to_string(index));
  const tinygltf::Accessor& a = m.accessors[size_t(index)];
  if (a.sparse.isSparse) throw LoadError(what + ": sparse accessors are not read");
  int components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
  if (components != width) throw LoadError(what + ": expected " + std::to_string(width) + " components per element");
  int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
  bool isFloat = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
  bool isByte = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  bool isShort = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  // Floats are accepted for every attribute. Integers pass only where the caller allows them and
  // the accessor is flagged as normalised; ReadMesh allows them for texture coordinates and
  // colours, not for positions or normals.
  if (!isFloat && !(allowNormalized && a.normalized && (isByte || isShort)))
    throw LoadError(what + ": expected floats" +
                    std::string(allowNormalized ? " or normalised unsigned integers" : ""));
  std::vector<float> out(a.count * size_t(width));
  // Must come before the range arithmetic: with a count of 0, count - 1 would wrap round to a huge
  // number.
  if (a.count == 0) return out;
  if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) throw LoadError(what + ": no buffer view");
  const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
  if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) throw LoadError(what + ": no buffer");
  const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
  size_t element = size_t(size) * size_t(width);
  size_t stride = v.byteStride ? v.byteStride : element;
  // The end of the last element, relative to the view. Only the gaps between elements count, so no
  // padding is needed after the last one: ten 12-byte elements at stride 16 end at 16 * 9 + 12 =
  // 156, not 160.
  size_t last = a.byteOffset + stride * (a.count - 1) + element;
  if (stride < element || last > v.byteLength || v.byteOffset + v.byteLength > data.size())
    throw LoadError(what + ": reaches past its buffer");
  const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
  for (size_t i = 0; i < a.count; ++i)
    for (int k = 0; k < width; ++k) {
      const unsigned char* p = base + i * stride + size_t(k) * size_t(size);
      float f;
      if (isFloat) {
        // Copied bytewise because the offsets come from the file and p need not be aligned for a
        // float.
        std::memcpy(&f, p, 4);
      } else if (isByte) {
        f = float(*p) / 255.f;
      } else {
        uint16_t s;
        std::memcpy(&s, p, 2);
        f = float(s) / 65535.f;
      }
      // A NaN or infinity let through here would spread into the bounds and the computed normals.
      if (!std::isfinite(f)) throw LoadError(what + ": holds a number that is not finite");
      out[i * size_t(width) + size_t(k)] = f;
    }
  return out;
}

// Widens 8, 16 or 32 bit indices to 32 bits. They are returned as the file numbers them, counted
// from the primitive's own first vertex; ReadMesh adds the offset into the merged mesh.
std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, const std::string& what) {
  if (index < 0 || size_t(index) >= m.accessors.size())
    throw LoadError(what + ": no accessor " + std::to_string(index));
  const tinygltf::Accessor& a = m.accessors[size_t(index)];
  if (a.sparse.isSparse || a.type != TINYGLTF_TYPE_SCALAR) throw LoadError(what + ": expected plain scalars");
  int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
      a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
      a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
    throw LoadError(what + ": expected unsigned integers");
  std::vector<uint32_t> out(a.count);
  if (a.count == 0) return out;
  if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) throw LoadError(what + ": no buffer view");
  const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
  if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) throw LoadError(what + ": no buffer");
  const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
  size_t stride = v.byteStride ? v.byteStride : size_t(size);
  size_t last = a.byteOffset + stride * (a.count - 1) + size_t(size);
  if (stride < size_t(size) || last > v.byteLength || v.byteOffset + v.byteLength > data.size())
    throw LoadError(what + ": reaches past its buffer");
  const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = base + i * stride;
    uint32_t value = 0;
    if (size == 1)
      value = *p;
    else if (size == 2) {
      uint16_t s;
      std::memcpy(&s, p, 2);
      value = s;
    } else {
      std::memcpy(&value, p, 4);
    }
    // Checked against this primitive's vertices alone, since after merging a stray index could
    // land on a vertex of another primitive and go unnoticed.
    if (value >= vertexCount)
      throw LoadError(what + ": index " + std::to_string(value) + " is past the " + std::to_string(vertexCount) +
                      " vertices");
    out[i] = value;
  }
  return out;
}

// glTF's right-handed frame to this world's left-handed one: x mirrored.
Vec3 Mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps turns about the x axis and reverses those about y and z. A quarter turn about
// y, (w 0.707, y 0.707), becomes (w 0.707, y -0.707), the same angle the other way.
Quat Mirror(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }

// Appends all primitives of one glTF mesh to a single Mesh, filling in defaults for absent
// attributes so that the vertex arrays stay parallel. The caller must have checked that index is
// in range. *material receives the first material index that a primitive gives, or -1 when none
// has one.
std::shared_ptr<Mesh> ReadMesh(const tinygltf::Model& gm, int index, const std::string& what, int* material) {
  const tinygltf::Mesh& src = gm.meshes[size_t(index)];
  auto mesh = std::make_shared<Mesh>();
  bool anyColors = false, allNormals = true;
  *material = -1;
  for (size_t p = 0; p < src.primitives.size(); ++p) {
    const tinygltf::Primitive& prim = src.primitives[p];
    std::string where = what + " primitive " + std::to_string(p);
    // A mode of -1 is tinygltf's unset value, and glTF's default mode is triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) throw LoadError(where + ": only triangles are read");
    auto attr = [&](const char* key) {
      auto it = prim.attributes.find(key);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    if (attr("POSITION") < 0) throw LoadError(where + ": no POSITION");
    std::vector<float> pos = ReadAccessor(gm, attr("POSITION"), 3, false, where + " POSITION");
    // base is where this primitive's vertices start in the merged mesh. With 24 vertices already
    // there, its triangle 0 1 2 is stored as 24 26 25: shifted by base, and with the last two
    // corners swapped.
    size_t n = pos.size() / 3, base = mesh->vertices.size();
    std::vector<float> nrm, uv, col;
    int colorWidth = 0;
    if (attr("NORMAL") >= 0) nrm = ReadAccessor(gm, attr("NORMAL"), 3, false, where + " NORMAL");
    if (attr("TEXCOORD_0") >= 0) uv = ReadAccessor(gm, attr("TEXCOORD_0"), 2, true, where + " TEXCOORD_0");
    // The accessor's type has to be looked at before reading, because colours may have three or
    // four components; hence the range check here. Types other than these two are treated as four
    // wide and then refused by ReadAccessor's component check.
    if (int c = attr("COLOR_0"); c >= 0 && size_t(c) < gm.accessors.size()) {
      colorWidth = gm.accessors[size_t(c)].type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
      col = ReadAccessor(gm, c, colorWidth, true, where + " COLOR_0");
    }
    // Each attribute that is present must have one element per position: 24 vertices need 72
    // normal floats, 48 texture coordinate floats and 72 or 96 colour floats. The loop below
    // indexes all of them by vertex number.
    for (auto* a : {&nrm, &uv, &col})
      if (!a->empty() && a->size() / size_t(a == &uv ? 2 : a == &col ? colorWidth : 3) != n)
        throw LoadError(where + ": its attributes differ in count");
    allNormals = allNormals && !nrm.empty();
    anyColors = anyColors || !col.empty();
    for (size_t i = 0; i < n; ++i) {
      mesh->vertices.push_back(Mirror(Vec3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2])));
      mesh->normals.push_back(nrm.empty() ? Vec3(0) : Mirror(Vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2])));
      mesh->uvs.push_back(uv.empty() ? Vec2(0) : Vec2(uv[i * 2], 1 - uv[i * 2 + 1]));
      Color c{1, 1, 1, 1};
      if (!col.empty()) {
        const float* q = &col[i * size_t(colorWidth)];
        c = {q[0], q[1], q[2], colorWidth == 4 ? q[3] : 1.f};
      }
      mesh->colors.push_back(c);
    }
    std::vector<uint32_t> idx;
    if (prim.indices >= 0) {
      idx = ReadIndices(gm, prim.indices, n, where + " indices");
    } else {
      // Without indices the vertices are taken in order, three to a triangle.
      idx.resize(n);
      for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(i);
    }
    // The loop below steps in whole triangles and would silently drop one or two indices left
    // over.
    if (idx.size() % 3 != 0) throw LoadError(where + ": the index count is not a multiple of 3");
    // Mirrored, a triangle would face inwards: its last two corners swap.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
      mesh->indices.insert(mesh->indices.end(),
                           {uint32_t(base + idx[i]), uint32_t(base + idx[i + 2]), uint32_t(base + idx[i + 1])});
    if (*material < 0) *material = prim.material;
  }
  // An empty colour array already means white, so the white filler is dropped when no primitive
  // had colours. If just one had them, the others keep their white entries.
  if (!anyColors) mesh->colors.clear();
  // One primitive without normals is enough to recompute them for the whole mesh, which also
  // replaces normals that other primitives brought from the file. This step follows the merge
  // because it needs the final indices.
  if (!allNormals) mesh->RecalculateNormals();
  if (std::string why = mesh->Validate(); !why.empty()) throw LoadError(what + ": " + why);
  mesh->RecalculateBounds();
  return mesh;
}

Json Number3(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

}  // namespace

const Model::Node* Model::Find(std::string_view path) const {
  for (const Node& n : nodes)
    if (n.path == path) return &n;
  return nullptr;
}

// Walks depth first from the roots, so a node is followed by its whole subtree before its next
// sibling. Nodes that no root reaches are not listed.
std::vector<std::string> Model::NodePaths() const {
  std::vector<std::string> out;
  std::function<void(int)> visit = [&](int i) {
    out.push_back(nodes[size_t(i)].path);
    for (int c : nodes[size_t(i)].children) visit(c);
  };
  for (int r : roots) visit(r);
  return out;
}

// Built on the first call and kept; a change to the nodes after that does not show up. Null marks
// "not built yet", which works even for a model without roots, since that stores an empty array.
// Pose parts equal to the defaults are left out.
const Json& Model::ObjectDescriptions() const {
  if (!descriptions_.is_null()) return descriptions_;
  std::function<Json(int)> describe = [&](int i) {
    const Node& n = nodes[size_t(i)];
    Json o = {{"name", n.name}};
    Json t = Json::object();
    if (n.position != Vec3(0)) t["pos"] = Number3(n.position);
    // The absolute value is needed because q and -q are the same rotation, so w near -1 also means
    // no turn. Turns below roughly 0.05 degrees are treated as none.
    if (std::abs(n.rotation.w) < 1 - 1e-7f) t["rot"] = Number3(QuatToEuler(n.rotation));
    if (n.scale != Vec3(1)) t["scale"] = Number3(n.scale);
    if (!t.empty()) o["transform"] = t;
    if (n.mesh) {
      // A content material is given by its name alone; otherwise an inline material is described,
      // named after model and node, with the node's base colour. The mesh is likewise a reference
      // by model and path, not a copy of its vertices.
      Json material = n.material.empty() ? Json{{"name", name + ":" + n.name},
                                                {"color", Json::array({n.color.r, n.color.g, n.color.b, n.color.a})}}
                                         : Json(n.material);
      o["components"] = Json::array({{{"type", "MeshFilter"}, {"mesh", {{"model", name}, {"node", n.path}}}},
                                     {{"type", "MeshRenderer"}, {"materials", Json::array({material})}}});
    }
    if (!n.children.empty()) {
      Json list = Json::array();
      for (int c : n.children) list.push_back(describe(c));
      o["children"] = list;
    }
    return o;
  };
  Json out = Json::array();
  for (int r : roots) out.push_back(describe(r));
  descriptions_ = std::move(out);
  return descriptions_;
}

std::shared_ptr<Model> Model::FromGlb(std::string_view bytes, const std::string& name) {
  tinygltf::TinyGLTF reader;
  // Replaces tinygltf's own file access, so that a buffer kept in another file fails the load with
  // NoRead's message instead of being fetched from disk.
  reader.SetFsCallbacks({&NoFile, &SameName, &NoRead, &NoWrite, nullptr});
  reader.SetImageLoader(&KeepImage, nullptr);
  tinygltf::Model gm;
  std::string error, warning;
  // The reader takes the length as an unsigned int, so a larger size would be cut short by the
  // cast below.
  if (bytes.size() > 0xffffffffu) throw LoadError("too large");
  if (!reader.LoadBinaryFromMemory(&gm, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   unsigned(bytes.size()), ""))
    throw LoadError("not a readable glTF binary: " + EchoText(error.empty() ? warning : error, 300));
  // Images need a check of their own, because tinygltf only warns about an external image it
  // cannot read and carries on. Images held in the file, with no uri or a data: one, pass.
  for (const tinygltf::Image& im : gm.images)
    if (!im.uri.empty() && im.uri.rfind("data:", 0) != 0)
      throw LoadError("refers to the image file \"" + EchoText(im.uri) + "\": a model must hold all its data");

  auto model = std::make_shared<Model>();
  model->name = name;
  model->nodes.resize(gm.nodes.size());
  std::vector<std::shared_ptr<Mesh>> meshes(gm.meshes.size());
  std::vector<int> meshMaterial(gm.meshes.size(), -1);
  // The parent of each node, -1 while none has claimed it. It serves to refuse a second parent and
  // later to find the roots.
  std::vector<int> parent(gm.nodes.size(), -1);
  for (size_t i = 0; i < gm.nodes.size(); ++i) {
    const tinygltf::Node& src = gm.nodes[i];
    Node& n = model->nodes[i];
    n.name = src.name.empty() ? "Node" + std::to_string(i) : src.name;
    // The slash separates names in a path, so a name holding one would make paths ambiguous.
    if (n.name.find('/') != std::string::npos)
      throw LoadError("node \"" + EchoText(n.name) + "\": a name cannot hold '/'");
    if (src.matrix.size() == 16) {
      Mat4 m;
      // Both glTF and glm store matrices by column: element 13 goes to m[3][1], the y of the
      // translation.
      for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = float(src.matrix[size_t(k)]);
      Vec3 skew;
      glm::vec4 perspective;
      glm::quat q;
      // Only scale, rotation and translation are kept; skew and perspective are filled in by the
      // call and then ignored.
      if (!glm::decompose(m, n.scale, q, n.position, skew, perspective))
        throw LoadError("node \"" + EchoText(n.name) + "\": its matrix is not a pose");
      n.rotation = q;
    } else {
      if (src.translation.size() == 3) n.position = Vec3(src.translation[0], src.translation[1], src.translation[2]);
      // glTF stores x, y, z, w while the constructor takes w first. Normalising removes rounding
      // left in the file's numbers.
      if (src.rotation.size() == 4)
        n.rotation = glm::normalize(
            Quat(float(src.rotation[3]), float(src.rotation[0]), float(src.rotation[1]), float(src.rotation[2])));
      if (src.scale.size() == 3) n.scale = Vec3(src.scale[0], src.scale[1], src.scale[2]);
    }
    // Applies to both ways of giving a pose. The scale needs no change: it acts along the axes,
    // where mirroring before and after cancels out.
    n.position = Mirror(n.position);
    n.rotation = Mirror(n.rotation);
    for (int c : src.children) {
      // Refuses a child that is out of range, is the node itself or already has a parent. Longer
      // loops are not caught by this test alone.
      if (c < 0 || size_t(c) >= gm.nodes.size() || size_t(c) == i || parent[size_t(c)] >= 0)
        throw LoadError("node \"" + EchoText(n.name) + "\": its children do not form a tree");
      parent[size_t(c)] = int(i);
      n.children.push_back(c);
    }
    if (src.mesh >= 0) {
      if (size_t(src.mesh) >= gm.meshes.size())
        throw LoadError("node \"" + EchoText(n.name) + "\": no mesh " + std::to_string(src.mesh));
      // Read once per glTF mesh; nodes that use the same mesh share one Mesh object and its
      // material index.
      if (!meshes[size_t(src.mesh)])
        meshes[size_t(src.mesh)] = ReadMesh(gm, src.mesh, "mesh \"" + EchoText(gm.meshes[size_t(src.mesh)].name) + "\"",
                                            &meshMaterial[size_t(src.mesh)]);
      n.mesh = meshes[size_t(src.mesh)];
      if (int mat = meshMaterial[size_t(src.mesh)]; mat >= 0 && size_t(mat) < gm.materials.size()) {
        const tinygltf::Material& gmat = gm.materials[size_t(mat)];
        const auto& f = gmat.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) n.color = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
        // The name comes from the file, so it is checked before it becomes part of a path. If no
        // such content material exists, n.material stays empty and the colour above is used.
        if (ValidAssetName(gmat.name) && std::filesystem::exists(ContentFile("materials", gmat.name, ".json")))
          n.material = gmat.name;
      }
    }
  }
  // Roots: the default scene's nodes, else every node without a parent. A cycle leaves nodes
  // that no root reaches; they are refused.
  if (!gm.scenes.empty()) {
    // A missing or out-of-range default scene falls back to the first one.
    size_t s = gm.defaultScene >= 0 && size_t(gm.defaultScene) < gm.scenes.size() ? size_t(gm.defaultScene) : 0;
    for (int r : gm.scenes[s].nodes) {
      // A node with a parent cannot also be a root. A root listed twice passes here but is caught
      // by the walk, which refuses to visit a node again.
      if (r < 0 || size_t(r) >= gm.nodes.size() || parent[size_t(r)] >= 0)
        throw LoadError("the scene's nodes do not form a tree");
      model->roots.push_back(r);
    }
  } else {
    for (size_t i = 0; i < gm.nodes.size(); ++i)
      if (parent[i] < 0) model->roots.push_back(int(i));
  }
  std::vector<bool> seen(gm.nodes.size(), false);
  // Sets the paths from the root down and limits the depth, with roots at depth 0. It has to run
  // before NodePaths and ObjectDescriptions, which recurse over the same children without any
  // guard of their own.
  std::function<void(int, const std::string&, int)> walk = [&](int i, const std::string& above, int depth) {
    if (seen[size_t(i)] || depth > kMaxContentDepth) throw LoadError("the nodes do not form a tree");
    seen[size_t(i)] = true;
    Node& n = model->nodes[size_t(i)];
    n.path = above.empty() ? n.name : above + "/" + n.name;
    for (int c : n.children) walk(c, n.path, depth + 1);
  };
  for (int r : model->roots) walk(r, "", 0);
  // Siblings with one name could not be told apart by a path.
  for (const std::string& p : model->NodePaths())
    if (std::count_if(model->nodes.begin(), model->nodes.end(), [&](const Node& n) { return n.path == p; }) > 1)
      throw LoadError("two nodes are at \"" + EchoText(p) + "\": siblings need names of their own");
  // Gives names such as "vehicles/van0#WheelFL/Tyre". A mesh shared by several nodes ends up named
  // after the last of them in node order.
  for (Node& n : model->nodes)
    if (n.mesh) n.mesh->name = name + "#" + n.path;
  return model;
}

// Only a successful load is stored, so a failed name is tried again on the next call. Exceptions
// other than LoadError pass through to the caller.
std::shared_ptr<Model> LoadModel(const std::string& name, std::string* error) {
  if (auto m = Assets::Find<Model>(name)) return m;
  try {
    // Comes before ContentFile so that an unsuitable name is never made into a path.
    if (!ValidAssetName(name)) throw LoadError("not a model name");
    auto file = ContentFile("models", name, ".glb");
    if (!std::filesystem::exists(file)) throw LoadError("no models/" + name + ".glb under " + ContentDir().string());
    auto model = Model::FromGlb(ReadRegularFile(file, kMaxContentFileBytes, "a model file"), name);
    Assets::Put(model);
    return model;
  } catch (const LoadError& e) {
    if (error) *error = "model \"" + EchoText(name) + "\": " + e.what();
    return nullptr;
  }
}

std::vector<std::string> ListModels() {
  std::vector<std::string> out;
  auto root = ContentDir() / "models";
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".glb") continue;
    // The path below the models folder without its extension, with forward slashes on every
    // platform: "vehicles/van0.glb" there is listed as "vehicles/van0", the form LoadModel takes.
    out.push_back(std::filesystem::relative(e.path(), root).replace_extension("").generic_string());
  }
  // Directory iteration has no defined order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
