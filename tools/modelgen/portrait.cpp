// Pictures of models, drawn in software for the game's flat UI (the caller's portrait): flat
// shaded, lit from the upper left, on a round backdrop, two samples a side per pixel.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "model.h"

namespace modelgen {

namespace {

// Flattens a model's node tree into world-space triangles, rasterises them orthographically with a
// depth buffer, and encodes the result as PNG bytes. Portrait drives it all: Collect walks the
// nodes, multiplying Local transforms down the tree, and the sample buffers are then averaged into
// pixels and handed to stb through Write. Separately, RegisterImage objects put a path and a
// picture-making function into the one list that Images owns.
struct Tri {
  Vec3 a, b, c;
  Rgb color;
};

// The rightmost rotation acts first: a point turns about z, then x, then y, and is moved to the
// node's position last.
Mat4 Local(const Node& n) {
  Mat4 m = glm::translate(Mat4(1.f), n.position);
  return m * glm::mat4_cast(glm::angleAxis(glm::radians(n.degrees.y), Vec3(0, 1, 0)) *
                            glm::angleAxis(glm::radians(n.degrees.x), Vec3(1, 0, 0)) *
                            glm::angleAxis(glm::radians(n.degrees.z), Vec3(0, 0, 1)));
}

// Each triangle takes the colour of its first vertex, so shading stays flat even where a face's
// vertices differ in colour.
void Collect(const Node& n, const Mat4& parent, std::vector<Tri>& out) {
  Mat4 m = parent * Local(n);
  const Part& p = n.mesh;
  for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
    auto at = [&](size_t k) { return Vec3(m * glm::vec4(p.vertices[p.indices[t + k]].position, 1)); };
    out.push_back({at(0), at(1), at(2), p.vertices[p.indices[t]].color});
  }
  for (const Node& c : n.children) Collect(c, m, out);
}

void Write(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<char*>(data), size_t(size));
}

}  // namespace

std::string Portrait(const ModelSpec& model, const PortraitView& view) {
  std::vector<Tri> tris;
  for (const Node& r : model.roots) Collect(r, Mat4(1.f), tris);
  const int size = view.pixels, n = size * 2;  // rendered at twice the size, then averaged
  std::vector<float> depth(size_t(n) * size_t(n), -std::numeric_limits<float>::infinity());
  std::vector<Vec3> color(size_t(n) * size_t(n), Vec3(0));
  std::vector<float> cover(size_t(n) * size_t(n), 0);
  // The view: turned by `yaw` about y, looking down -z, `height` metres of the picture centred on `center`.
  Quat turn = glm::angleAxis(glm::radians(view.yaw), Vec3(0, 1, 0));
  const Vec3 light = glm::normalize(Vec3(-0.5f, 0.7f, 0.6f));
  // Maps metres to samples with y flipped, since rows run downwards. With height 4 and n 256, a
  // point 1 m right of and 1 m above the centre lands at (192, 64). z stays in metres, and larger
  // is nearer. The height must not be zero.
  auto toScreen = [&](Vec3 p) {
    Vec3 q = turn * (p - view.center);
    return Vec3((q.x / view.height + 0.5f) * float(n), (0.5f - q.y / view.height) * float(n), q.z);
  };
  for (const Tri& t : tris) {
    Vec3 nw = glm::normalize(glm::cross(t.b - t.a, t.c - t.a));
    Vec3 nv = turn * nw;
    if (nv.z <= 0) continue;  // facing away
    // The normal is already turned into the view, so the light stays at the picture's upper left
    // whatever the yaw. Brightness runs from 0.5 to 1.
    float lit = 0.5f + 0.5f * std::max(0.f, glm::dot(nv, light));
    Vec3 c = Vec3(t.color.r, t.color.g, t.color.b) / 255.f * lit;
    Vec3 a = toScreen(t.a), b = toScreen(t.b), d = toScreen(t.c);
    int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, d.x})))),
        x1 = std::min(n - 1, int(std::ceil(std::max({a.x, b.x, d.x}))));
    int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, d.y})))),
        y1 = std::min(n - 1, int(std::ceil(std::max({a.y, b.y, d.y}))));
    float area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
    // An edge-on triangle covers no samples, and its area is the divisor of the weights below.
    if (std::abs(area) < 1e-9f) continue;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        // Barycentric weights of the sample's centre. The y flip makes a front face's area
        // negative, but dividing by that signed area still gives positive weights inside.
        float w0 = ((b.x - px) * (d.y - py) - (b.y - py) * (d.x - px)) / area;
        float w1 = ((d.x - px) * (a.y - py) - (d.y - py) * (a.x - px)) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float z = w0 * a.z + w1 * b.z + w2 * d.z;
        size_t i = size_t(y) * size_t(n) + size_t(x);
        // At equal depth the triangle drawn first stays.
        if (z <= depth[i]) continue;
        depth[i] = z;
        color[i] = c;
        cover[i] = 1;
      }
  }
  // Average each 2 x 2 block over the round backdrop; outside the disc the picture is clear.
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
  Vec3 back = Vec3(view.backdrop.r, view.backdrop.g, view.backdrop.b) / 255.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Vec3 sum(0);
      float alpha = 0;
      for (int k = 0; k < 4; ++k) {
        int sx = x * 2 + (k & 1), sy = y * 2 + (k >> 1);
        size_t i = size_t(sy) * size_t(n) + size_t(sx);
        float dx = (float(sx) + 0.5f) / float(n) - 0.5f, dy = (float(sy) + 0.5f) / float(n) - 0.5f;
        bool inDisc = dx * dx + dy * dy <= 0.25f;
        if (!inDisc) continue;
        sum += cover[i] > 0 ? color[i] : back;
        alpha += 0.25f;
      }
      uint8_t* o = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      // Dividing by the number of samples inside the disc keeps the rim from darkening: with three
      // of four inside, the colour is their mean and alpha is 0.75, stored as 191.
      Vec3 c = alpha > 0 ? sum / (alpha * 4) : Vec3(0);
      for (int k = 0; k < 3; ++k) o[k] = uint8_t(std::lround(std::clamp(c[k], 0.f, 1.f) * 255));
      o[3] = uint8_t(std::lround(alpha * 255));
    }
  std::string png;
  stbi_write_png_to_func(&Write, &png, size, size, 4, rgba.data(), size * 4);
  return png;
}

// The function-local static is built on first call, so registrations made during static
// initialisation in any source file find the list ready.
std::vector<ImageEntry>& Images() {
  static std::vector<ImageEntry> all;
  return all;
}

// Only stores the function; no picture is drawn at registration.
RegisterImage::RegisterImage(std::string path, std::function<std::string()> make) {
  Images().push_back({std::move(path), std::move(make)});
}

}  // namespace modelgen
