// What lies on the road to be picked up: a gold coin with a raised rim and star, and a gift box
// wrapped in a ribbon with a bow.
#include "world_kit.h"

namespace modelgen::town_pickups {
namespace {

ModelSpec MakeCoin() {
  ModelSpec m{"world/coin", {}};
  // Standing on edge, face to +z, so that the coin group's turn about up shows both faces.
  Part& c = m.Add("Coin").mesh;
  const Rgb deep{170, 118, 22}, shine{255, 236, 140};
  // The rim and the two faces in one turn: a raised gold edge around a deeper face.
  Lathe(c,
        {{0, -0.035f, deep},
         {0.4f, -0.035f, deep},
         {0.5f, -0.06f, pal::kGold},
         {0.5f, 0.06f, pal::kGold},
         {0.4f, 0.035f, deep},
         {0, 0.035f, deep}},
        12, Axis::Z, {0, 0, 0});
  // A five-pointed star on each face.
  for (int side = -1; side <= 1; side += 2) {
    std::vector<Vec3> star;
    for (int i = 0; i < 10; ++i) {
      float a = 1.5708f + 3.14159265f * float(i) / 5.f;
      float r = i % 2 ? 0.11f : 0.27f;
      star.push_back({std::cos(a) * r * float(side), std::sin(a) * r, float(side) * 0.075f});
    }
    // A fan from the middle: the star is not convex.
    Vec3 mid{0, 0, float(side) * 0.075f};
    for (size_t i = 0; i < star.size(); ++i) c.Face({mid, star[i], star[(i + 1) % star.size()]}, shine, {0, 0, 0});
  }
  return m;
}

ModelSpec MakeGift() {
  ModelSpec m{"world/gift", {}};
  Part& g = m.Add("Gift").mesh;
  const Rgb wrap{230, 60, 120}, ribbon = pal::kGold;
  Box(g, {0, -0.08f, 0}, {0.82f, 0.74f, 0.82f}, wrap);
  Box(g, {0, 0.33f, 0}, {0.92f, 0.18f, 0.92f}, wrap);
  Box(g, {0, 0.0f, 0}, {0.16f, 0.92f, 0.94f}, ribbon);
  Box(g, {0, 0.0f, 0}, {0.94f, 0.92f, 0.16f}, ribbon);
  // The bow: two loops and a knot.
  for (int side = -1; side <= 1; side += 2) {
    Place loop(g, {float(side) * 0.16f, 0.52f, 0}, {0, 0, float(side) * -35.f});
    Box(g, {0, 0, 0}, {0.3f, 0.1f, 0.2f}, ribbon);
  }
  Ball(g, {0, 0.5f, 0}, {0.08f, 0.07f, 0.08f}, 6, ribbon);
  return m;
}

Register coin{"world/coin", MakeCoin};
Register gift{"world/gift", MakeGift};

}  // namespace
}  // namespace modelgen::town_pickups
