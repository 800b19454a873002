// Meshes with editable vertex arrays (dents pull vertices, painting casts rays against them) and
// the primitive shapes that level content builds vehicles and props from.
//
// Scene data: a name (content/meshes/<name>.json, or one of the unit primitives "box", "cube",
// "sphere", "cylinder", "plane", "quad") or inline {"primitive": "box", "size": [x, y, z],
// "subdivisions": n} / {"primitive": "cylinder", "radius": r, "height": h, "segments": n} /
// {"primitive": "sphere", "radius": r, "segments": n} / {"primitive": "plane", "size": [w, d],
// "subdivisions": n}, or raw arrays {"vertices": [[x,y,z]...], "indices": [...], "uvs": [[u,v]...],
// "normals": [...]} (normals are computed when absent), or a node of a model file
// {"model": "vehicles/van0", "node": "WheelFL/Tyre"} (content/models/vehicles/van0.glb; see model.h).
//
// A triangle (a, b, c) faces the side of cross(b - a, c - a); the primitives face outwards.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"

namespace platform {

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(const Vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

class Mesh : public Asset {
 public:
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;      // per vertex, multiplied with the material's colour; empty: white
  std::vector<uint32_t> indices;  // three per triangle
  Bounds bounds;

  // Bumped by MarkChanged (and by the setters and recalculations) so the renderer re-uploads.
  uint64_t revision() const { return revision_; }
  void MarkChanged() { ++revision_; }

  // Whole-array writes, like assigning a mesh's vertex array: the mesh counts as changed.
  void SetVertices(std::vector<Vec3> v);
  void SetTriangles(std::vector<uint32_t> i);

  // Area-weighted smooth normals per vertex (vertices shared by triangles share normals); a
  // vertex no triangle uses keeps its normal.
  void RecalculateNormals();
  void RecalculateBounds();

  size_t vertexCount() const { return vertices.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  // Structure check: index range, matching array sizes. Empty string when sound.
  std::string Validate() const;

  // Nearest hit of the ray origin + t * dir (both in the mesh's own space), either side of a
  // triangle. uv is interpolated from the hit triangle's vertex UVs (zero without UVs).
  bool Raycast(const Vec3& localOrigin, const Vec3& localDir, float& t, Vec2& uv, int& triangle) const;

  // An independent copy named "<name> Instance".
  std::shared_ptr<Mesh> Clone() const;

  // Primitives centred on the origin, with normals, UVs and bounds. The box lays its six faces
  // out in a 3 x 2 grid of the texture (+x, -x, +y on the bottom row; -y, +z, -z on the top), the
  // cylinder its side in the lower half and its caps in the upper half, so that no two faces share
  // texels (painting needs that).
  static std::shared_ptr<Mesh> Box(Vec3 size = {1, 1, 1}, int subdivisions = 1);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24);
  static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 10);

 private:
  uint64_t revision_ = 0;
};
template <>
struct AssetTraits<Mesh> {
  static constexpr const char* kind = "mesh";
};

}  // namespace platform
