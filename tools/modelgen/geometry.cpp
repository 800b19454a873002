/*
 * Builds flat-shaded meshes from simple solids. The shape functions work out corner polygons in
 * local space and hand them to Part::Face, which applies the part's frame, turns the polygon
 * outward and appends vertices and triangles. Convex shapes orient their faces from a centre,
 * while a lathe gives each band a point just behind it. Place changes the shared frame for a
 * scope, so it must be alive while its shapes are added. Subdivide and AtlasUvs rework the
 * triangles already there, so they belong after the last shape.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace modelgen {

namespace {
constexpr float kPi = 3.14159265358979f;

Vec3 Apply(const Mat4& m, Vec3 p) { return Vec3(m * glm::vec4(p, 1)); }

Vec3 Centroid(const std::vector<Vec3>& pts) {
  Vec3 c(0);
  for (const Vec3& p : pts) c += p;
  // An empty list gives the origin instead of a division by zero.
  return pts.empty() ? c : c / float(pts.size());
}

// Newell's normal: sound for any planar polygon, whatever its first corners.
Vec3 PolygonNormal(const std::vector<Vec3>& pts) {
  // Each edge adds its share, so collinear first corners do no harm. The unit square (0,0,0),
  // (1,0,0), (1,0,1), (0,0,1) sums to (0,-2,0), twice its area, and gives the normal (0,-1,0).
  Vec3 n(0);
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec3& a = pts[i];
    const Vec3& b = pts[(i + 1) % pts.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  float len = glm::length(n);
  // A polygon without area has no direction of its own; up stands in so that no NaN reaches the
  // mesh.
  return len > 1e-12f ? n / len : Vec3(0, 1, 0);
}

Vec3 AxisVector(Axis a) { return a == Axis::X ? Vec3(1, 0, 0) : a == Axis::Y ? Vec3(0, 1, 0) : Vec3(0, 0, 1); }

// Two unit vectors across `axis`, so that (u, v, axis) turn the right way round.
void Across(Axis a, Vec3& u, Vec3& v) {
  Vec3 n = AxisVector(a);
  u = a == Axis::Y ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  v = glm::cross(n, u);
}

// A convex solid given as the faces of its corner rings: each face's corners, oriented from the
// solid's centre.
void Solid(Part& p, const std::vector<std::vector<Vec3>>& faces, Rgb color) {
  // Corners shared by several faces count once per face. The average may drift from the true
  // centre but stays within the convex solid, which is all the orientation test needs.
  std::vector<Vec3> all;
  for (auto& f : faces) all.insert(all.end(), f.begin(), f.end());
  Vec3 centre = Centroid(all);
  for (auto& f : faces) p.Face(f, color, centre);
}

// A convex polygon (z, y) moved in towards its centre by d along each edge's normal.
std::vector<Vec2> Inset(const std::vector<Vec2>& poly, float d) {
  size_t n = poly.size();
  Vec2 c(0);
  for (auto& q : poly) c += q;
  c /= float(n);
  std::vector<Vec2> out(n);
  for (size_t i = 0; i < n; ++i) {
    // The corner i moves to where its two edges, each moved in, meet.
    Vec2 a = poly[(i + n - 1) % n], b = poly[i], e = poly[(i + 1) % n];
    auto inward = [&](Vec2 from, Vec2 to) {
      Vec2 dir = glm::normalize(to - from);
      Vec2 nrm(-dir.y, dir.x);
      // Flipping towards the centre makes either turning order work, but relies on the polygon
      // being convex.
      if (glm::dot(nrm, c - from) < 0) nrm = -nrm;
      return nrm;
    };
    Vec2 n1 = inward(a, b), n2 = inward(b, e);
    Vec2 bis = n1 + n2;
    float len = glm::length(bis);
    // Opposite normals cancel and leave no bisector, so the corner simply follows one edge's
    // normal.
    if (len < 1e-6f) {
      out[i] = b + n1 * d;
      continue;
    }
    bis /= len;
    // The corner must travel farther than d to clear both edges by d. At a square corner the
    // cosine is 0.707, so d = 0.1 moves it 0.141 along the bisector. The floor of 0.2 limits the
    // travel at needle-sharp corners to 5d.
    float cosHalf = std::max(glm::dot(bis, n1), 0.2f);
    out[i] = b + bis * (d / cosHalf);
  }
  return out;
}
}  // namespace

void Part::Face(std::vector<Vec3> corners, Rgb color, Vec3 inside) {
  if (corners.size() < 3) return;
  // Corners and inside point are transformed before the normal is taken, so a mirroring frame,
  // such as a scale of -1 in x, still yields faces that point outward.
  for (Vec3& c : corners) c = Apply(frame, c);
  inside = Apply(frame, inside);
  Vec3 n = PolygonNormal(corners);
  // Corner order and normal are turned together, since both must tell the same side.
  if (glm::dot(n, Centroid(corners) - inside) < 0) {
    std::reverse(corners.begin(), corners.end());
    n = -n;
  }
  uint32_t base = uint32_t(vertices.size());
  for (const Vec3& c : corners) vertices.push_back({c, n, Vec2(0), color});
  // A fan from the first corner: a quad becomes 0 1 2 and 0 2 3. This covers the polygon correctly
  // only if it is convex.
  for (uint32_t i = 1; i + 1 < corners.size(); ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
}

void Part::Subdivide(int levels) {
  for (int l = 0; l < levels; ++l) {
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    // One triangle becomes four with six vertices of their own, so two levels give 16 triangles
    // and 24 vertices. Middles are not shared between neighbours, but both compute the same point
    // on a common edge, so no crack opens.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      const Vertex &a = vertices[indices[t]], &b = vertices[indices[t + 1]], &c = vertices[indices[t + 2]];
      auto mid = [](const Vertex& x, const Vertex& y) {
        return Vertex{(x.position + y.position) * 0.5f, x.normal, (x.uv + y.uv) * 0.5f, x.color};
      };
      uint32_t base = uint32_t(v.size());
      v.insert(v.end(), {a, b, c, mid(a, b), mid(b, c), mid(c, a)});
      // Corners 0 1 2, edge middles 3 (a-b) 4 (b-c) 5 (c-a): the same turning order as the triangle.
      for (uint32_t k : {0u, 3u, 5u, 3u, 1u, 4u, 5u, 4u, 2u, 3u, 4u, 5u}) idx.push_back(base + k);
    }
    // Replaced only after the loop, because a, b and c refer into the old vertices.
    vertices = std::move(v);
    indices = std::move(idx);
  }
}

void Part::AtlasUvs() {
  if (vertices.empty()) return;
  Vec3 lo = vertices[0].position, hi = lo;
  for (auto& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // The floor keeps a part that is flat along one axis from dividing by zero.
  Vec3 size = glm::max(hi - lo, Vec3(1e-4f));
  // Cells as Mesh::Box lays them out: u, v axes per direction.
  struct Cell {
    int uAxis, vAxis;
    bool flipU;
    float col, row;
  };
  auto cellOf = [](Vec3 n) -> Cell {
    Vec3 a = glm::abs(n);
    // Ties go to x first, then y: a normal halfway between +x and +y lands in the +x cell.
    if (a.x >= a.y && a.x >= a.z) return n.x > 0 ? Cell{2, 1, true, 0, 0} : Cell{2, 1, false, 1, 0};
    if (a.y >= a.z) return n.y > 0 ? Cell{0, 2, false, 2, 0} : Cell{0, 2, false, 0, 1};
    return n.z > 0 ? Cell{0, 1, false, 1, 1} : Cell{0, 1, true, 2, 1};
  };
  // A small margin inside each cell keeps filtering from bleeding across cells.
  const float margin = 0.02f;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    // One normal picks the cell for all three corners, so a triangle is never torn across cells.
    Vec3 n = vertices[indices[t]].normal;
    Cell c = cellOf(n);
    for (int k = 0; k < 3; ++k) {
      Vertex& v = vertices[indices[t + size_t(k)]];
      Vec3 q = (v.position - lo) / size;
      float s = c.flipU ? 1 - q[c.uAxis] : q[c.uAxis], w = q[c.vAxis];
      s = margin + s * (1 - 2 * margin);
      w = margin + w * (1 - 2 * margin);
      // For a +x face, the corner at the greatest y and z has s = 0 after the flip and w = 1; the
      // margin makes them 0.02 and 0.98, giving uv (0.0067, 0.49). Depth along the normal is
      // dropped, so parallel faces turned the same way can overlap.
      v.uv = Vec2((c.col + s) / 3, (c.row + w) / 2);
    }
  }
}

Place::Place(Part& part, Vec3 offset, Vec3 degrees, Vec3 scale) : part_(part), saved_(part.frame) {
  Mat4 m = glm::translate(Mat4(1.f), offset);
  // Roll, then pitch, then yaw, as the game's Euler angles are applied.
  m = m * glm::mat4_cast(glm::angleAxis(glm::radians(degrees.y), Vec3(0, 1, 0)) *
                         glm::angleAxis(glm::radians(degrees.x), Vec3(1, 0, 0)) *
                         glm::angleAxis(glm::radians(degrees.z), Vec3(0, 0, 1)));
  m = glm::scale(m, scale);
  // With the saved frame on the left, a nested Place works within the outer one. Inside an outer
  // offset of 2 and scale of -1 in x, an inner offset of 1 lands at 2 - 1 = 1. Nested places must
  // end in reverse order, as each restores the frame it found.
  part.frame = saved_ * m;
}

void Box(Part& p, Vec3 c, Vec3 size, Rgb color, float bevel) {
  Vec3 h = size * 0.5f;
  // Kept below the smallest half size so opposite chamfers cannot cross: a box 0.1 thick has a
  // half of 0.05, which limits the bevel to 0.045.
  float b = std::min(bevel, std::min(h.x, std::min(h.y, h.z)) * 0.9f);
  if (b <= 0) {
    for (int axis = 0; axis < 3; ++axis)
      for (int side = -1; side <= 1; side += 2) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        std::vector<Vec3> f;
        for (auto [su, sv] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
          Vec3 q(0);
          q[axis] = h[axis] * float(side);
          q[u] = h[u] * float(su);
          q[v] = h[v] * float(sv);
          f.push_back(c + q);
        }
        p.Face(f, color, c);
      }
    return;
  }
  // The chamfered box is the hull of 24 points; each of its 26 faces is the set of points
  // farthest along one of the directions whose components are -1, 0 or 1.
  std::vector<Vec3> pts;
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sy = -1; sy <= 1; sy += 2)
      for (int sz = -1; sz <= 1; sz += 2) {
        Vec3 s{float(sx), float(sy), float(sz)};
        // Each corner of the box gives three points, one per adjoining face, each drawn in by b
        // along the other two axes.
        pts.push_back(Vec3(h.x - b, h.y - b, h.z) * s);
        pts.push_back(Vec3(h.x - b, h.y, h.z - b) * s);
        pts.push_back(Vec3(h.x, h.y - b, h.z - b) * s);
      }
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        if (!dx && !dy && !dz) continue;
        Vec3 d{float(dx), float(dy), float(dz)};
        float best = -1e9f;
        for (auto& q : pts) best = std::max(best, glm::dot(q, d));
        std::vector<Vec3> f;
        // A side or edge direction finds four points and a corner direction three. The slack
        // gathers points that tie except for rounding.
        for (auto& q : pts)
          if (glm::dot(q, d) > best - 1e-5f) f.push_back(q);
        // Corners in turn about the face's direction.
        Vec3 n = glm::normalize(d), mid = Centroid(f);
        // The helper axis changes when the face looks nearly along y, where the cross product with
        // y would vanish.
        Vec3 u = glm::normalize(std::abs(n.y) < 0.9f ? glm::cross(n, Vec3(0, 1, 0)) : glm::cross(n, Vec3(1, 0, 0)));
        Vec3 v = glm::cross(n, u);
        // The points were gathered in no useful order, and Face needs them running round the
        // outline.
        std::sort(f.begin(), f.end(), [&](const Vec3& a, const Vec3& bb) {
          return std::atan2(glm::dot(a - mid, v), glm::dot(a - mid, u)) <
                 std::atan2(glm::dot(bb - mid, v), glm::dot(bb - mid, u));
        });
        for (auto& q : f) q += c;
        p.Face(f, color, c);
      }
}

void Wedge(Part& p, Vec3 b, Vec2 bottom, Vec2 top, float height, Vec2 shift, Rgb color) {
  auto ring = [&](Vec2 size, float y, Vec2 off) {
    Vec2 h = size * 0.5f;
    return std::vector<Vec3>{b + Vec3(-h.x + off.x, y, -h.y + off.y), b + Vec3(h.x + off.x, y, -h.y + off.y),
                             b + Vec3(h.x + off.x, y, h.y + off.y), b + Vec3(-h.x + off.x, y, h.y + off.y)};
  };
  auto lo = ring(bottom, 0, Vec2(0)), hi = ring(top, height, shift);
  std::vector<std::vector<Vec3>> faces{lo, hi};
  // Both rings list their corners in the same order, so equal indices belong together. Matching
  // edges are parallel, which keeps each side planar even with a smaller or shifted top.
  for (int i = 0; i < 4; ++i)
    faces.push_back({lo[size_t(i)], lo[size_t((i + 1) % 4)], hi[size_t((i + 1) % 4)], hi[size_t(i)]});
  Solid(p, faces, color);
}

void Extrude(Part& p, const std::vector<Vec2>& outline, float x0, float x1, Rgb color, float bevel) {
  if (outline.size() < 3) return;
  auto at = [](const std::vector<Vec2>& o, float x) {
    std::vector<Vec3> r;
    for (const Vec2& q : o) r.push_back(Vec3(x, q.y, q.x));
    return r;
  };
  std::vector<std::vector<Vec3>> rings;
  // Two chamfers of at most 0.45 of the width leave a tenth of it at full outline: a width of 1
  // with a bevel of 0.6 uses 0.45.
  float b = std::min(bevel, (x1 - x0) * 0.45f);
  if (b > 0) {
    auto in = Inset(outline, b);
    // The end rings are inset and the inner two keep the full outline, so the chamfer takes
    // nothing from the overall width.
    rings = {at(in, x0), at(outline, x0 + b), at(outline, x1 - b), at(in, x1)};
  } else {
    rings = {at(outline, x0), at(outline, x1)};
  }
  std::vector<std::vector<Vec3>> faces{rings.front(), rings.back()};
  size_t n = outline.size();
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (size_t i = 0; i < n; ++i)
      faces.push_back({rings[r][i], rings[r][(i + 1) % n], rings[r + 1][(i + 1) % n], rings[r + 1][i]});
  Solid(p, faces, color);
}

void Lathe(Part& p, const std::vector<Ring>& rings, int segments, Axis axis, Vec3 center, bool open) {
  int seg = std::max(3, segments);
  Vec3 n = AxisVector(axis), u, v;
  Across(axis, u, v);
  auto point = [&](const Ring& r, int i) {
    float a = 2 * kPi * float(i) / float(seg);
    return center + n * r.along + (u * std::cos(a) + v * std::sin(a)) * r.radius;
  };
  for (size_t j = 0; j + 1 < rings.size(); ++j) {
    const Ring &r0 = rings[j], &r1 = rings[j + 1];
    // The band's outward side: the profile step turned a quarter, away from the axis.
    Vec2 step(r1.radius - r0.radius, r1.along - r0.along);
    // Rings of equal radius with rising `along` give (+, 0), which faces away from the axis;
    // listed the other way round, the band faces the axis. A radius growing at constant `along`
    // gives (0, -), facing back along the axis.
    Vec2 out(step.y, -step.x);
    for (int i = 0; i < seg; ++i) {
      // The half step aims at the middle of the side, between its two corner angles.
      float a = 2 * kPi * (float(i) + 0.5f) / float(seg);
      Vec3 radial = u * std::cos(a) + v * std::sin(a);
      std::vector<Vec3> f{point(r0, i), point(r0, i + 1), point(r1, i + 1), point(r1, i)};
      // At zero radius both corners of that ring coincide, so one is dropped and the quad becomes
      // a triangle.
      if (r0.radius <= 0)
        f.erase(f.begin());  // a tip
      else if (r1.radius <= 0)
        f.pop_back();
      Vec3 mid = Centroid(f);
      Vec3 dir = radial * out.x + n * out.y;
      // Two identical rings span no surface and have no outward side.
      if (glm::length(dir) < 1e-9f) continue;
      // A profile may be concave, so the solid's centre could lie on the wrong side of a band. A
      // point just behind the band's own middle orients it reliably.
      p.Face(f, r0.color, mid - glm::normalize(dir) * 0.01f);
    }
  }
  // Ends with a radius close up as discs facing away along the axis.
  auto cap = [&](const Ring& r, float outward) {
    if (r.radius <= 0) return;
    std::vector<Vec3> f;
    for (int i = 0; i < seg; ++i) f.push_back(point(r, i));
    p.Face(f, r.color, Centroid(f) - n * outward);
  };
  if (rings.size() >= 2 && !open) {
    // Compares the two ends so that the caps face away from each other whichever way the rings
    // run.
    float dir = rings.back().along >= rings.front().along ? 1.f : -1.f;
    cap(rings.front(), -dir);
    cap(rings.back(), dir);
  }
}

void Cylinder(Part& p, Vec3 center, float radius, float length, int segments, Axis axis, Rgb color) {
  Lathe(p, {{radius, -length / 2, color}, {radius, length / 2, color}}, segments, axis, center);
}

void Ball(Part& p, Vec3 c, Vec3 radii, int segments, Rgb color) {
  // Half as many bands as sides keeps the facets roughly even: 8 segments give 4 bands, with rings
  // at 0, 45, 90, 135 and 180 degrees from the bottom pole.
  int lat = std::max(2, segments / 2);
  std::vector<Ring> rings;
  for (int j = 0; j <= lat; ++j) {
    float a = kPi * float(j) / float(lat);
    rings.push_back({std::sin(a), -std::cos(a), color});
  }
  // The unit ball is made in a scratch part whose frame is the identity, so p's frame is applied
  // just once, by Face below. Adding the stretched triangles anew also gives them normals that fit
  // the stretched shape.
  Part ball;
  Lathe(ball, rings, segments, Axis::Y, Vec3(0));
  for (size_t t = 0; t + 2 < ball.indices.size(); t += 3) {
    std::vector<Vec3> f;
    for (int k = 0; k < 3; ++k) f.push_back(c + ball.vertices[ball.indices[t + size_t(k)]].position * radii);
    p.Face(f, color, c);
  }
}

}  // namespace modelgen
