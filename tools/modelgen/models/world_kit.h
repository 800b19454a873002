// Pieces the station and town models share: the colours of buildings and plants, windows,
// doors, roofs, posts and the picture signs that tell a station's trade from afar.
#pragma once

#include "geometry.h"
#include "model.h"

#include <algorithm>
#include <cmath>

namespace modelgen {

namespace pal {
inline constexpr Rgb kConcrete{186, 184, 176};
inline constexpr Rgb kConcreteDark{128, 126, 120};
inline constexpr Rgb kAsphaltLine{244, 244, 236};
inline constexpr Rgb kLineYellow{250, 204, 40};
inline constexpr Rgb kPlaster{236, 224, 196};
inline constexpr Rgb kPlasterBlue{150, 184, 214};
inline constexpr Rgb kPlasterGreen{176, 204, 150};
inline constexpr Rgb kBrick{168, 82, 58};
inline constexpr Rgb kRoofTile{182, 64, 44};
inline constexpr Rgb kRoofSlate{78, 86, 100};
inline constexpr Rgb kRoofFlat{96, 98, 104};
inline constexpr Rgb kFrame{250, 250, 246};
inline constexpr Rgb kDoor{112, 70, 40};
inline constexpr Rgb kLeaf{66, 140, 58};
inline constexpr Rgb kLeafDark{40, 104, 52};
inline constexpr Rgb kLeafLight{112, 170, 70};
inline constexpr Rgb kBark{104, 72, 46};
inline constexpr Rgb kLamp{255, 240, 190};
inline constexpr Rgb kHazard{30, 30, 30};
inline constexpr Rgb kSignBlue{30, 110, 200};
inline constexpr Rgb kFoam{236, 244, 255};
}  // namespace pal

// A flat quad facing +z in the part's frame, for paint on a wall: two triangles.
inline void Decal(Part& p, Vec3 center, Vec2 size, Rgb color) {
  Vec2 h = size * 0.5f;
  p.Face({center + Vec3(-h.x, -h.y, 0), center + Vec3(h.x, -h.y, 0), center + Vec3(h.x, h.y, 0),
          center + Vec3(-h.x, h.y, 0)},
         color, center - Vec3(0, 0, 1));
}

// A window set into a wall whose outside faces +z at z = 0: a frame, the glass inside it with a
// cross bar, and a sill. Kept to a few faces: a town has hundreds of windows.
inline void Window(Part& p, Vec3 center, Vec2 size, Rgb frame = pal::kFrame) {
  Box(p, center + Vec3(0, 0, 0.02f), Vec3(size.x + 0.2f, size.y + 0.2f, 0.04f), frame);
  Decal(p, center + Vec3(0, 0, 0.045f), size, pal::kGlassLight);
  Decal(p, center + Vec3(0, 0, 0.05f), {0.07f, size.y}, frame);
  Box(p, center + Vec3(0, -size.y / 2 - 0.12f, 0.08f), Vec3(size.x + 0.3f, 0.08f, 0.16f), frame);
}

// A door in a wall facing +z at z = 0, standing on y = 0: leaf, frame, handle and step.
inline void Door(Part& p, float x, Vec2 size, Rgb leaf = pal::kDoor) {
  Box(p, {x, size.y / 2 + 0.05f, 0.02f}, {size.x + 0.2f, size.y + 0.1f, 0.04f}, pal::kFrame);
  Decal(p, {x, size.y / 2, 0.045f}, size, leaf);
  Decal(p, {x + size.x * 0.32f, size.y * 0.48f, 0.05f}, {0.1f, 0.1f}, pal::kGold);
  Box(p, {x, 0.06f, 0.3f}, {size.x + 0.4f, 0.12f, 0.6f}, pal::kConcrete);
}

// A gable roof over a box of `w` x `d` whose walls end at `eaves`; the ridge runs along x.
inline void GableRoof(Part& p, float w, float d, float eaves, float rise, Rgb tile, Rgb gable) {
  float o = 0.35f;  // overhang
  // The two roof planes as thin slabs laid on the slope.
  float half = d / 2 + o, slope = std::sqrt(half * half + rise * rise);
  float angle = glm::degrees(std::atan2(rise, half));
  float drop = rise * o / half;  // lowers the slabs so that they rest on the wall tops
  for (int side = -1; side <= 1; side += 2) {
    Place at(p, {0, eaves + rise / 2 - drop, float(side) * half / 2}, {float(side) * angle, 0, 0});
    Box(p, {0, 0.06f, 0}, {w + 2 * o, 0.14f, slope}, tile);
  }
  // Gable ends fill the triangle under the roof.
  float apex = eaves + rise - drop;
  for (int side = -1; side <= 1; side += 2) {
    float x = float(side) * w / 2;
    p.Face({{x, eaves, -d / 2}, {x, eaves, d / 2}, {x, apex, 0}}, gable, {0, eaves + 0.1f, 0});
  }
  Box(p, {0, apex + 0.14f, 0}, {w + 2 * o + 0.05f, 0.16f, 0.2f}, tile);
}

// A post standing on y = 0.
inline void Post(Part& p, Vec3 foot, float height, float thick, Rgb color) {
  Box(p, foot + Vec3(0, height / 2, 0), {thick, height, thick}, color);
}

// Alternating bands along a bar from `a` to `b` on one axis: barrier arms, hazard edges.
inline void Striped(Part& p, Vec3 a, Vec3 b, Vec2 section, int bands, Rgb one, Rgb two) {
  Vec3 step = (b - a) / float(bands);
  for (int i = 0; i < bands; ++i) {
    Vec3 c = a + step * (float(i) + 0.5f);
    Vec3 size = glm::abs(step);
    for (int k = 0; k < 3; ++k)
      if (size[k] < 1e-4f) size[k] = k == 1 ? section.y : section.x;
    if (std::abs(step.y) > 1e-4f) size = {section.x, std::abs(step.y), section.y};
    Box(p, c, size, i % 2 ? two : one);
  }
}

// A round picture sign facing +z, centred on `center`: a white disc in a coloured ring, on which
// the caller draws the trade's picture a little in front (z + 0.12).
inline void RoundSign(Part& p, Vec3 center, float radius, Rgb ring) {
  Lathe(p, {{0, -0.06f, ring}, {radius, -0.06f, ring}, {radius, 0.06f, ring}, {0, 0.06f, ring}}, 20, Axis::Z, center);
  Lathe(p,
        {{0, 0.06f, pal::kWhite},
         {radius * 0.82f, 0.06f, pal::kWhite},
         {radius * 0.82f, 0.09f, pal::kWhite},
         {0, 0.09f, pal::kWhite}},
        20, Axis::Z, center);
}

// A tyre seen side on, its axis along z: the picture of the tyre trade, and stacks of spares.
inline void TyreShape(Part& p, Vec3 center, float radius, float width, Axis axis = Axis::Z, int segments = 12) {
  float r = radius, w = width / 2, rim = radius * 0.58f;
  Lathe(p,
        {{rim, -w * 0.8f, pal::kSteel},
         {r, -w * 0.7f, pal::kRubber},
         {r, w * 0.7f, pal::kTread},
         {rim, w * 0.8f, pal::kChrome},
         {0, w * 0.7f, pal::kSteel}},
        segments, axis, center);
}

// A drop of water pointing up, facing +z: the picture of the wash.
inline void DropShape(Part& p, Vec3 c, float size, Rgb color) {
  std::vector<Vec3> outline;
  for (int i = 0; i <= 10; ++i) {
    float a = 3.14159265f * float(i) / 10.f;
    outline.push_back(c + Vec3(std::cos(a) * size * 0.5f, -std::sin(a) * size * 0.5f, 0));
  }
  std::reverse(outline.begin(), outline.end());
  outline.push_back(c + Vec3(0, size * 0.9f, 0));
  // Two faces back to back: the drop shows from either side.
  std::vector<Vec3> front, back;
  for (auto q : outline) {
    front.push_back(q + Vec3(0, 0, 0.02f));
    back.push_back(q - Vec3(0, 0, 0.02f));
  }
  p.Face(front, color, c - Vec3(0, 0, 1));
  p.Face(back, color, c + Vec3(0, 0, 1));
}

}  // namespace modelgen
