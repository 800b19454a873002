// The town's landmarks away from the station: the water tower the water runs start from, the
// tents of the campsite and the depot's warehouse with its loading doors.
#include "world_kit.h"

namespace modelgen::town_landmarks {
namespace {

ModelSpec MakeTower() {
  ModelSpec m{"world/water_tower", {}};
  // Four legs 4 m apart with cross braces, a ladder, and the tank on top (centre 7.5 m up).
  Part& t = m.Add("Tower").mesh;
  for (float x : {-2.f, 2.f})
    for (float z : {-2.f, 2.f}) Post(t, {x, 0, z}, 6.2f, 0.4f, pal::kSteel);
  for (float y : {2.0f, 4.2f}) {
    for (float z : {-2.f, 2.f}) Box(t, {0, y, z}, {4.0f, 0.15f, 0.15f}, pal::kSteel);
    for (float x : {-2.f, 2.f}) Box(t, {x, y, 0}, {0.15f, 0.15f, 4.0f}, pal::kSteel);
  }
  for (float y = 0.4f; y < 6.0f; y += 0.4f) Box(t, {0, y, -2.25f}, {0.6f, 0.05f, 0.05f}, pal::kDark);
  for (float x : {-0.3f, 0.3f}) Box(t, {x, 3.1f, -2.25f}, {0.05f, 6.2f, 0.05f}, pal::kDark);
  Lathe(t,
        {{2.4f, 5.9f, pal::kSteel},
         {2.7f, 6.2f, pal::kWater},
         {2.7f, 8.6f, pal::kWater},
         {2.8f, 8.7f, pal::kWhite},
         {1.2f, 9.6f, pal::kRed},
         {0, 9.9f, pal::kRed}},
        16, Axis::Y, {0, 0, 0});
  for (int i = 0; i < 3; ++i) {
    Place face(t, {0, 7.4f, 0}, {0, 120.f * float(i), 0});
    DropShape(t, {0, 0, 2.72f}, 0.9f, pal::kWhite);
  }
  return m;
}

ModelSpec MakeTent() {
  ModelSpec m{"world/tent", {}};
  // A ridge tent 2.5 x 2.5, the ridge along x, its door flaps on the -x end.
  Part& t = m.Add("Tent").mesh;
  Extrude(t, {{-1.25f, 0}, {1.25f, 0}, {0, 1.6f}}, -1.25f, 1.25f, pal::kOrange);
  for (float z : {-1.0f, 1.0f})
    t.Face({{-1.27f, 0.01f, z * 0.9f}, {-1.27f, 0.01f, z * 0.05f}, {-1.27f, 1.2f, z * 0.05f}}, Rgb{250, 200, 80},
           {0, 0.5f, 0});
  Box(t, {0, 1.62f, 0}, {2.7f, 0.06f, 0.06f}, pal::kDark);
  for (float x : {-1.4f, 1.4f}) Box(t, {x, 0.8f, 0}, {0.05f, 1.7f, 0.05f}, pal::kDark);
  return m;
}

ModelSpec MakeWarehouse() {
  ModelSpec m{"world/warehouse", {}};
  // 16 x 6 x 8 with a low-pitched roof, three loading doors facing the street (+z).
  Part& w = m.Add("Warehouse").mesh;
  const float sx = 16.f, sy = 6.f, sz = 8.f;
  Box(w, {0, sy / 2, 0}, {sx, sy, sz}, Rgb{200, 196, 180});
  for (float x = -sx / 2 + 0.5f; x < sx / 2; x += 1.0f)
    Box(w, {x, sy / 2, sz / 2 + 0.03f}, {0.08f, sy, 0.06f}, Rgb{170, 166, 150});
  GableRoof(w, sx, sz, sy, 1.2f, pal::kRoofSlate, Rgb{200, 196, 180});
  {
    Place front(w, {0, 0, sz / 2 + 0.05f}, {0, 0, 0});
    for (float x : {-5.0f, 0.f, 5.0f}) {
      for (float y = 0.2f; y < 4.0f; y += 0.35f) Box(w, {x, y, 0.04f}, {3.4f, 0.3f, 0.06f}, pal::kBlue);
      Box(w, {x, 4.1f, 0.08f}, {3.8f, 0.2f, 0.14f}, pal::kDark);
      Box(w, {x, 0.6f, 0.5f}, {3.6f, 1.2f, 1.0f}, pal::kConcreteDark);  // loading dock
    }
    Box(w, {0, 5.2f, 0.1f}, {6.0f, 0.9f, 0.1f}, pal::kYellow);
  }
  return m;
}

Register tower{"world/water_tower", MakeTower};
Register tent{"world/tent", MakeTent};
Register warehouse{"world/warehouse", MakeWarehouse};

}  // namespace
}  // namespace modelgen::town_landmarks
