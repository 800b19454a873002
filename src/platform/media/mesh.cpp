#include "platform/media/mesh.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

#include "platform/engine/scene_builder.h"
#include "platform/media/asset_json.h"
#include "platform/media/loaders.h"
#include "platform/media/model.h"

namespace platform {

using namespace media_detail;

namespace {}

// Only the positions are replaced. Normals, uvs and bounds keep their old contents, and a
// different vertex count leaves the arrays out of step until they are updated as well.
void Mesh::SetVertices(std::vector<Vec3> v) {
  vertices = std::move(v);
  MarkChanged();
}

void Mesh::SetTriangles(std::vector<uint32_t> i) {
  indices = std::move(i);
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  std::vector<Vec3> old = std::move(normals);
  normals.assign(vertices.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // The cross product's length is twice the area, which weights big faces more.
    Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (size_t i = 0; i < normals.size(); ++i) {
    float len = glm::length(normals[i]);
    if (len > 1e-20f)
      normals[i] /= len;
    else
      normals[i] = i < old.size() ? old[i] : Vec3(0, 1, 0);  // no triangle uses it: keep what it had
  }
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
  } else {
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    bounds.min = bounds.max = vertices[0];
    for (auto& v : vertices) {
      bounds.min = glm::min(bounds.min, v);
      bounds.max = glm::max(bounds.max, v);
    }
  }
  MarkChanged();
}

std::string Mesh::Validate() const {
  if (indices.size() % 3 != 0) return "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  for (uint32_t i : indices)
    if (i >= vertices.size())
      return "index " + std::to_string(i) + " is past the " + std::to_string(vertices.size()) + " vertices";
  if (!normals.empty() && normals.size() != vertices.size()) return "normals and vertices differ in count";
  if (!uvs.empty() && uvs.size() != vertices.size()) return "uvs and vertices differ in count";
  if (!colors.empty() && colors.size() != vertices.size()) return "colours and vertices differ in count";
  return {};
}

// Tests each triangle and keeps the nearest hit, solving for the distance along dir and the
// barycentric weights u and v. t is measured in lengths of dir: a hit 10 units away with a dir of
// length 2 gives t = 5. On a miss the output arguments are left untouched.
bool Mesh::Raycast(const Vec3& origin, const Vec3& dir, float& t, Vec2& uv, int& triangle) const {
  float best = std::numeric_limits<float>::infinity();
  int bestTri = -1;
  float bestU = 0, bestV = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
    if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size()) continue;
    const Vec3& v0 = vertices[ia];
    Vec3 e1 = vertices[ib] - v0, e2 = vertices[ic] - v0;
    Vec3 p = glm::cross(dir, e2);
    float det = glm::dot(e1, p);
    // A determinant near zero means the ray runs parallel to the triangle or the triangle has no
    // area. Taking the absolute value lets both sides be hit.
    if (std::abs(det) < 1e-12f) continue;
    float inv = 1.f / det;
    Vec3 s = origin - v0;
    float u = glm::dot(s, p) * inv;
    if (u < 0 || u > 1) continue;
    Vec3 q = glm::cross(s, e1);
    float v = glm::dot(dir, q) * inv;
    // Together with the test on u, this keeps the point inside all three edges: u = 0.7 and v =
    // 0.5 are each in range, but their sum of 1.2 is outside.
    if (v < 0 || u + v > 1) continue;
    float tt = glm::dot(e2, q) * inv;
    // Hits behind the origin are dropped, and on an exact tie the earlier triangle stays.
    if (tt >= 0 && tt < best) {
      best = tt;
      bestTri = int(i / 3);
      bestU = u;
      bestV = v;
    }
  }
  if (bestTri < 0) return false;
  t = best;
  triangle = bestTri;
  uv = Vec2(0);
  // Without a full set of uvs the hit still counts and uv stays (0, 0).
  if (uvs.size() == vertices.size()) {
    size_t i = size_t(bestTri) * 3;
    // The weights belong to the first, second and third corner: u = 0.25 and v = 0.5 blend them as
    // 0.25, 0.25 and 0.5.
    uv = uvs[indices[i]] * (1 - bestU - bestV) + uvs[indices[i + 1]] * bestU + uvs[indices[i + 2]] * bestV;
  }
  return true;
}

// Copies all the geometry, so edits to the clone don't reach the source, and its revision count
// starts again at 0.
std::shared_ptr<Mesh> Mesh::Clone() const {
  auto m = std::make_shared<Mesh>(*this);
  m->name = name + " Instance";
  m->revision_ = 0;
  return m;
}

// ---- primitives -------------------------------------------------------------------------------

std::shared_ptr<Mesh> Mesh::Box(Vec3 size, int subdivisions) {
  int n = std::max(1, subdivisions);
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  // Per face: outward normal, and two in-face axes u, v with cross(u, v) = normal.
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (int k = 0; k < 6; ++k) {
    const Face& f = faces[k];
    // Faces share no vertices, which keeps the normals flat and the edges hard: with n = 1 that
    // makes 24 vertices and 36 indices.
    uint32_t base = uint32_t(m->vertices.size());
    // The faces fill a texture grid of 3 columns by 2 rows: face 4 gets column 1, row 1, so U runs
    // from 1/3 to 2/3 and V from 1/2 to 1.
    float col = float(k % 3), row = float(k / 3);
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        float s = float(i) / n, t = float(j) / n;
        // The point is built on a unit cube around the origin and then scaled per axis, so the
        // normals need no adjustment for an uneven size.
        m->vertices.push_back((f.n * 0.5f + f.u * (s - 0.5f) + f.v * (t - 0.5f)) * size);
        m->normals.push_back(f.n);
        m->uvs.push_back({(col + s) / 3, (row + t) / 2});
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        // Rows are n + 1 vertices apart. For the second face with n = 1, base is 4 and the indices
        // come out as 4, 5, 7 and 4, 7, 6.
        uint32_t p00 = base + j * (n + 1) + i, p10 = p00 + 1, p01 = p00 + (n + 1), p11 = p01 + 1;
        m->indices.insert(m->indices.end(), {p00, p10, p11, p00, p11, p01});
      }
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  int seg = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  m->name = "cylinder";
  float h = height / 2;
  for (int i = 0; i <= seg; ++i) {  // side: a seam column is doubled so U can run 0..1
    float a = 2 * std::numbers::pi_v<float> * i / seg, c = std::cos(a), s = std::sin(a);
    m->vertices.push_back({radius * c, -h, radius * s});
    m->vertices.push_back({radius * c, h, radius * s});
    m->normals.push_back({c, 0, s});
    m->normals.push_back({c, 0, s});
    m->uvs.push_back({float(i) / seg, 0});
    m->uvs.push_back({float(i) / seg, 0.5f});
  }
  for (int i = 0; i < seg; ++i) {
    uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    m->indices.insert(m->indices.end(), {b0, t0, t1, b0, t1, b1});
  }
  for (int top = 1; top >= 0; --top) {
    float y = top ? h : -h;
    Vec2 uvCenter{top ? 0.25f : 0.75f, 0.75f};
    uint32_t center = uint32_t(m->vertices.size());
    m->vertices.push_back({0, y, 0});
    m->normals.push_back({0, top ? 1.f : -1.f, 0});
    m->uvs.push_back(uvCenter);
    for (int i = 0; i < seg; ++i) {
      float a = 2 * std::numbers::pi_v<float> * i / seg, c = std::cos(a), s = std::sin(a);
      m->vertices.push_back({radius * c, y, radius * s});
      m->normals.push_back({0, top ? 1.f : -1.f, 0});
      m->uvs.push_back(uvCenter + 0.24f * Vec2(c, s));
    }
    for (int i = 0; i < seg; ++i) {
      uint32_t r0 = center + 1 + i, r1 = center + 1 + (i + 1) % seg;
      if (top)
        m->indices.insert(m->indices.end(), {center, r1, r0});
      else
        m->indices.insert(m->indices.end(), {center, r0, r1});
    }
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
  int lon = std::max(3, segments), lat = std::max(2, segments / 2);
  auto m = std::make_shared<Mesh>();
  m->name = "sphere";
  for (int j = 0; j <= lat; ++j) {
    float v = float(j) / lat, polar = std::numbers::pi_v<float> * v;
    float y = -std::cos(polar), ring = std::sin(polar);
    for (int i = 0; i <= lon; ++i) {
      float a = 2 * std::numbers::pi_v<float> * i / lon;
      Vec3 n{ring * std::cos(a), y, ring * std::sin(a)};
      m->vertices.push_back(n * radius);
      m->normals.push_back(n);
      m->uvs.push_back({float(i) / lon, v});
    }
  }
  for (int j = 0; j < lat; ++j)
    for (int i = 0; i < lon; ++i) {
      uint32_t b0 = j * (lon + 1) + i, b1 = b0 + 1, t0 = b0 + (lon + 1), t1 = t0 + 1;
      // The pole rows would give zero-area triangles; leave those out.
      if (j != lat - 1) m->indices.insert(m->indices.end(), {b0, t0, t1});
      if (j != 0) m->indices.insert(m->indices.end(), {b0, t1, b1});
    }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
  int n = std::max(1, subdivisions);
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float s = float(i) / n, t = float(j) / n;
      m->vertices.push_back({(s - 0.5f) * width, 0, (t - 0.5f) * depth});
      m->normals.push_back({0, 1, 0});
      m->uvs.push_back({s, t});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // s runs along x and t along z, so the corners go p00, p01, p11 to face up; the box's order
      // would face down here.
      uint32_t p00 = j * (n + 1) + i, p10 = p00 + 1, p01 = p00 + (n + 1), p11 = p01 + 1;
      m->indices.insert(m->indices.end(), {p00, p01, p11, p00, p11, p10});
    }
  m->RecalculateBounds();
  return m;
}

// ---- loader -----------------------------------------------------------------------------------

namespace {

template <typename V, int N>
std::vector<V> ReadArray(const Json& desc, const char* key) {
  std::vector<V> out;
  if (!desc.contains(key)) return out;
  const Json& a = desc[key];
  if (!a.is_array()) throw LoadError(std::string("\"") + key + "\" must be a list");
  out.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    const Json& e = a[i];
    if (!e.is_array() || e.size() != N)
      throw LoadError(std::string("\"") + key + "\"[" + std::to_string(i) + "] must be " + std::to_string(N) +
                      " numbers");
    V v{};
    for (int k = 0; k < N; ++k) {
      if (!e[k].is_number())
        throw LoadError(std::string("\"") + key + "\"[" + std::to_string(i) + "] must hold numbers");
      v[k] = e[k].get<float>();
    }
    out.push_back(v);
  }
  return out;
}

std::shared_ptr<Mesh> FromDescription(const Json& desc) {
  if (!desc.is_object()) throw LoadError("a mesh description must be an object, got " + desc.dump());
  if (desc.contains("primitive")) {
    std::string p = Text(desc, "primitive", "");
    if (p == "box" || p == "cube") {
      CheckKeys(desc, {"name", "primitive", "size", "subdivisions"}, "box mesh");
      Vec3 size = desc.contains("size") && desc["size"].is_number() ? Vec3(Number(desc, "size", 1, 0, 1e6f))
                                                                    : Triple(desc, "size", {1, 1, 1});
      return Mesh::Box(size, Integer(desc, "subdivisions", 1, 1, 256));
    }
    if (p == "cylinder") {
      CheckKeys(desc, {"name", "primitive", "radius", "height", "segments"}, "cylinder mesh");
      return Mesh::Cylinder(Number(desc, "radius", 0.5f, 0, 1e6f), Number(desc, "height", 2, 0, 1e6f),
                            Integer(desc, "segments", 24, 3, 1024));
    }
    if (p == "sphere") {
      CheckKeys(desc, {"name", "primitive", "radius", "segments"}, "sphere mesh");
      return Mesh::Sphere(Number(desc, "radius", 0.5f, 0, 1e6f), Integer(desc, "segments", 24, 3, 1024));
    }
    if (p == "plane") {
      CheckKeys(desc, {"name", "primitive", "size", "subdivisions"}, "plane mesh");
      Vec2 size = Pair(desc, "size", {10, 10});
      return Mesh::Plane(size.x, size.y, Integer(desc, "subdivisions", 10, 1, 1024));
    }
    throw LoadError("unknown primitive \"" + p + "\" (box, cylinder, sphere, plane)");
  }
  CheckKeys(desc, {"name", "vertices", "normals", "uvs", "indices"}, "mesh");
  auto m = std::make_shared<Mesh>();
  m->vertices = ReadArray<Vec3, 3>(desc, "vertices");
  m->normals = ReadArray<Vec3, 3>(desc, "normals");
  m->uvs = ReadArray<Vec2, 2>(desc, "uvs");
  if (desc.contains("indices")) {
    if (!desc["indices"].is_array()) throw LoadError("\"indices\" must be a list of vertex numbers");
    for (auto& i : desc["indices"]) {
      if (!i.is_number_integer() || i.get<long long>() < 0 || i.get<long long>() > 0xffffffffLL)
        throw LoadError("\"indices\" must hold vertex numbers, got " + i.dump());
      m->indices.push_back(i.get<uint32_t>());
    }
  }
  if (std::string why = m->Validate(); !why.empty()) throw LoadError("bad mesh: " + why);
  if (m->normals.empty()) m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> BuiltIn(const std::string& name) {
  if (name == "box" || name == "cube") return Mesh::Box();
  if (name == "sphere") return Mesh::Sphere();
  if (name == "cylinder") return Mesh::Cylinder();
  if (name == "plane") return Mesh::Plane();
  return nullptr;
}

// {"model": "vehicles/van0", "node": "WheelFL/Tyre"}: the model's own mesh, shared by every user
// (a MeshFilter copies it before changing it).
std::shared_ptr<Mesh> ModelNodeMesh(const Json& desc, std::string* error) {
  try {
    CheckKeys(desc, {"model", "node"}, "model mesh");
    std::string model = Text(desc, "model", ""), node = Text(desc, "node", "");
    std::string why;
    auto m = LoadModel(model, &why);
    if (!m) throw LoadError(why);
    const Model::Node* n = m->Find(node);
    if (!n) throw LoadError("the model \"" + EchoText(model) + "\" has no node \"" + EchoText(node) + "\"");
    if (!n->mesh)
      throw LoadError("the node \"" + EchoText(node) + "\" of the model \"" + EchoText(model) + "\" has no mesh");
    return n->mesh;
  } catch (const LoadError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::shared_ptr<Asset> LoadMesh(const Json& desc, LoadContext& ctx, std::string* error) {
  if (desc.is_object() && desc.contains("model")) return ModelNodeMesh(desc, error);
  return LoadNamedOrInline<Mesh>(
      desc, ctx, error, "mesh",
      [](const std::string& name) {
        auto file = ContentFile("meshes", name, ".json");
        if (std::filesystem::exists(file)) return FromDescription(ReadContentJson(file));
        if (auto m = BuiltIn(name)) return m;
        throw LoadError("no meshes/" + name + ".json under " + ContentDir().string() +
                        " and no primitive of that name (box, cube, sphere, cylinder, plane)");
      },
      [](const Json& d) { return FromDescription(d); });
}

}  // namespace

namespace media_detail {
void RegisterMeshLoader() {
  Assets::RegisterLoader<Mesh>(LoadMesh);
  SceneBuilder::SetModelSource([](const std::string& name, std::string* error) {
    auto m = LoadModel(name, error);
    return m ? m->ObjectDescriptions() : Json();
  });
}
}  // namespace media_detail

}  // namespace platform
