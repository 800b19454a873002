// Trees and street lights. A round tree of three leaf balls, a pine of stacked cones, and a
// street light whose arm reaches forward (+z) over the road.
#include "world_kit.h"

namespace modelgen::town_plants_lights {
namespace {

ModelSpec MakeRound() {
  ModelSpec m{"world/tree_round", {}};
  Part& t = m.Add("Tree").mesh;
  Lathe(t, {{0.3f, 0, pal::kBark}, {0.16f, 2.4f, pal::kBark}, {0, 2.4f, pal::kBark}}, 5, Axis::Y, {0, 0, 0});
  Ball(t, {0, 3.4f, 0}, {1.7f, 1.5f, 1.7f}, 6, pal::kLeaf);
  Ball(t, {0.7f, 2.8f, 0.5f}, {1.0f, 0.9f, 1.0f}, 5, pal::kLeafLight);
  return m;
}

ModelSpec MakePine() {
  ModelSpec m{"world/tree_pine", {}};
  Part& t = m.Add("Tree").mesh;
  Cylinder(t, {0, 0.7f, 0}, 0.22f, 1.4f, 5, Axis::Y, pal::kBark);
  float y = 1.0f, r = 1.8f;
  for (int i = 0; i < 3; ++i) {
    Lathe(t, {{0, y, pal::kLeafDark}, {r, y, pal::kLeafDark}, {0, y + r * 1.3f, i == 2 ? pal::kLeaf : pal::kLeafDark}},
          7, Axis::Y, {0, 0, 0});
    y += r * 0.75f;
    r *= 0.75f;
  }
  return m;
}

ModelSpec MakeLight() {
  ModelSpec m{"world/street_light", {}};
  Part& l = m.Add("Light").mesh;
  Box(l, {0, 0.15f, 0}, {0.4f, 0.3f, 0.4f}, pal::kConcreteDark);
  Box(l, {0, 3.15f, 0}, {0.14f, 5.7f, 0.14f}, pal::kPlastic);
  // The arm curves out over the road; the lamp hangs at its end.
  Box(l, {0, 6.05f, 0.7f}, {0.1f, 0.1f, 1.5f}, pal::kPlastic);
  {
    Place tilt(l, {0, 5.75f, 0.1f}, {-45, 0, 0});
    Box(l, {0, 0, 0}, {0.08f, 0.08f, 0.7f}, pal::kPlastic);
  }
  Box(l, {0, 6.0f, 1.55f}, {0.36f, 0.16f, 0.7f}, pal::kPlastic);
  l.Face({{-0.14f, 5.91f, 1.27f}, {0.14f, 5.91f, 1.27f}, {0.14f, 5.91f, 1.83f}, {-0.14f, 5.91f, 1.83f}}, pal::kLamp,
         {0, 6.5f, 1.55f});
  return m;
}

Register round{"world/tree_round", MakeRound};
Register pine{"world/tree_pine", MakePine};
Register light{"world/street_light", MakeLight};

}  // namespace
}  // namespace modelgen::town_plants_lights
