// The shapes models are made of. Everything is flat shaded (each face has vertices of its own,
// with the face's normal), coloured per face from the palette, and added in the part's current
// frame, so a shape can be placed, turned or mirrored before it is added.
//
// Coordinates are the game's: x right, y up, z forward, metres. A face's corners run so that
// cross(b - a, c - a) points out of the solid (the shapes work that out themselves).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "palette.h"

namespace modelgen {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Mat4 = glm::mat4;
using Quat = glm::quat;

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  Rgb color;
};

enum class Axis { X, Y, Z };

// One node's mesh.
class Part {
 public:
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  Mat4 frame{1.f};  // applied to every shape added

  // A flat planar polygon; `inside` is a point on the solid's inner side, which orients it.
  void Face(std::vector<Vec3> corners, Rgb color, Vec3 inside);
  bool empty() const { return indices.empty(); }
  // Splits every triangle in four, `levels` times: vertices where dents can push the surface.
  void Subdivide(int levels);
  // Texture coordinates for painting: each triangle is projected along the axis its face is most
  // turned to, into one of six cells of the texture (+x, -x, +y below; -y, +z, -z above), so
  // that faces turned different ways never share texels.
  void AtlasUvs();
};

// Moves, turns and scales what a part gets for as long as it lives.
class Place {
 public:
  Place(Part& part, Vec3 offset, Vec3 degrees = {0, 0, 0}, Vec3 scale = {1, 1, 1});
  ~Place() { part_.frame = saved_; }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

 private:
  Part& part_;
  Mat4 saved_;
};

// A box centred on `center`, its edges chamfered by `bevel` (0: sharp).
void Box(Part& p, Vec3 center, Vec3 size, Rgb color, float bevel = 0);
// A box whose top is `topSize` (x, z) wide and shifted by `topShift` (x, z) against its bottom:
// cabs with sloped screens, seats, tanks' saddles.
void Wedge(Part& p, Vec3 bottomCenter, Vec2 bottomSize, Vec2 topSize, float height, Vec2 topShift, Rgb color);
// A convex side outline (points (z, y), in either turning order) extruded across x from x0 to x1,
// with the long edges chamfered by `bevel`: vehicle bodies seen from the side.
void Extrude(Part& p, const std::vector<Vec2>& outline, float x0, float x1, Rgb color, float bevel = 0);
// A lathe: rings (radius, position along the axis) turned about `axis` through `center` in
// `segments` sides; each band takes the colour of the ring it starts at. The rings run along
// the outside of the solid from one end to the other, with the solid on the axis side. Ends
// with a radius above zero are closed unless `open` (a tyre around its rim).
struct Ring {
  float radius;
  float along;
  Rgb color;
};
void Lathe(Part& p, const std::vector<Ring>& rings, int segments, Axis axis, Vec3 center, bool open = false);
void Cylinder(Part& p, Vec3 center, float radius, float length, int segments, Axis axis, Rgb color);
// A ball of `rings` latitude bands (flat, low-poly), stretched by `scale`.
void Ball(Part& p, Vec3 center, Vec3 radii, int segments, Rgb color);

}  // namespace modelgen
