// The service station's own buildings in the town: the office with its shop front and sign, the
// drive-through wash hall, the garage with roll-up doors and the tyre shop with its stacks.
// Fronts face +z; each stands on y = 0 around its middle.
#include "world_kit.h"

namespace modelgen::town_service_buildings {
namespace {

// A roll-up door in a wall facing +z: a frame and horizontal slats.
void RollUpDoor(Part& p, float x, Vec2 size, Rgb slat) {
  for (float y = 0.15f; y < size.y; y += 0.3f) Box(p, {x, y, 0.04f}, {size.x, 0.26f, 0.06f}, slat);
  Box(p, {x, size.y + 0.1f, 0.08f}, {size.x + 0.4f, 0.2f, 0.14f}, pal::kDark);
  for (int s = -1; s <= 1; s += 2)
    Box(p, {x + float(s) * (size.x / 2 + 0.1f), size.y / 2, 0.08f}, {0.2f, size.y, 0.14f}, pal::kDark);
}

ModelSpec MakeOffice() {
  ModelSpec m{"stations/office", {}};
  // 24 x 6 x 8 with the roof slab above; the shop front faces the forecourt (-z).
  Part& p = m.Add("Office").mesh;
  const float w = 24.0f, d = 8.0f, h = 6.0f;
  Box(p, {0, h / 2, 0}, {w, h, d}, pal::kWhite);
  Box(p, {0, h + 0.5f, 0}, {w + 2.0f, 1.0f, d + 2.0f}, pal::kSignBlue, 0.06f);
  Box(p, {0, h + 0.05f, -d / 2 - 1.0f}, {w + 2.0f, 0.1f, 0.1f}, pal::kYellow);
  {
    Place front(p, {0, 0, -d / 2}, {0, 180, 0});
    for (float x : {-8.5f, -4.5f, 4.5f, 8.5f}) Window(p, {x, 1.8f, 0}, {3.2f, 2.4f});
    Door(p, 0, {2.2f, 2.6f}, pal::kGlass);
    for (float x : {-9.0f, -3.0f, 3.0f, 9.0f}) Window(p, {x, 4.5f, 0}, {2.2f, 1.2f});
    // The station's sign over the door: a drop, a tyre and a spanner on white.
    Box(p, {0, h + 0.5f, 1.05f}, {7.0f, 1.5f, 0.2f}, pal::kWhite, 0.05f);
    DropShape(p, {-2.2f, h + 0.4f, 1.2f}, 0.9f, pal::kSignBlue);
    TyreShape(p, {0, h + 0.5f, 1.25f}, 0.6f, 0.14f);
    Box(p, {2.2f, h + 0.5f, 1.2f}, {1.4f, 0.22f, 0.08f}, pal::kOrange);
    Box(p, {2.9f, h + 0.5f, 1.2f}, {0.3f, 0.5f, 0.08f}, pal::kOrange);
  }
  return m;
}

ModelSpec MakeWashHall() {
  ModelSpec m{"stations/wash_hall", {}};
  // The canopy over the drive-through lane: 8 x 24 at 5.2 m, on three pairs of columns spaced
  // so that vehicles can come in from the side as well as the ends.
  Part& p = m.Add("Hall").mesh;
  const float hx = 4.0f, hz = 12.0f;
  Box(p, {0, 0.1f, 0}, {2 * hx + 0.8f, 0.6f, 2 * hz + 0.8f}, pal::kSignBlue, 0.05f);
  Box(p, {0, -0.3f, 0}, {2 * hx, 0.2f, 2 * hz}, pal::kWhite);
  for (float z = -hz + 2.0f; z < hz - 1.0f; z += 3.0f) Box(p, {0, -0.42f, z}, {2 * hx - 1.0f, 0.04f, 0.5f}, pal::kLamp);
  for (float x : {-hx, hx})
    for (float z : {-hz, 0.f, hz}) Box(p, {x, -2.6f, z}, {0.35f, 5.2f, 0.35f}, pal::kWhite, 0.04f);
  // The lane's concrete floor, 5.2 m below the canopy, with a drain down the middle.
  Box(p, {0, -5.19f, 0}, {2 * hx, 0.02f, 2 * hz}, pal::kConcrete);
  Box(p, {0, -5.175f, 0}, {0.3f, 0.02f, 2 * hz - 1.0f}, pal::kConcreteDark);
  // Drops along both long sides and a big one at each end tell the wash from afar.
  for (int side = -1; side <= 1; side += 2) {
    Place face(p, {0, 0.9f, float(side) * (hz + 0.45f)}, {0, side > 0 ? 0.f : 180.f, 0});
    Box(p, {0, 0, -0.05f}, {4.0f, 1.4f, 0.1f}, pal::kWhite, 0.04f);
    for (float x : {-1.2f, 0.f, 1.2f}) DropShape(p, {x, -0.35f, 0.04f}, x == 0 ? 0.9f : 0.7f, pal::kSignBlue);
  }
  for (int side = -1; side <= 1; side += 2) {
    Place face(p, {float(side) * (hx + 0.42f), 0.1f, 0}, {0, float(side) * 90.f, 0});
    for (float x = -9.0f; x <= 9.0f; x += 4.5f) DropShape(p, {x, -0.25f, 0.02f}, 0.45f, pal::kWhite);
  }
  return m;
}

ModelSpec MakeGarage() {
  ModelSpec m{"world/garage", {}};
  // 10 x 6 x 12, the two roll-up doors facing the street (-z), a pitched tin roof.
  Part& p = m.Add("Garage").mesh;
  const float w = 10.0f, d = 12.0f, h = 5.2f;
  Box(p, {0, h / 2, 0}, {w, h, d}, pal::kBrick);
  Box(p, {0, h + 0.15f, 0}, {w + 0.4f, 0.3f, d + 0.4f}, pal::kRoofFlat);
  for (int i = 0; i < 8; ++i)
    Box(p, {-w / 2 + 0.6f + 1.25f * float(i), h + 0.36f, 0}, {0.08f, 0.12f, d + 0.4f}, pal::kSteel);
  {
    Place front(p, {0, 0, -d / 2}, {0, 180, 0});
    RollUpDoor(p, -2.4f, {3.6f, 3.6f}, pal::kSteel);
    RollUpDoor(p, 2.4f, {3.6f, 3.6f}, pal::kWhite);
    Box(p, {0, 4.5f, 0.1f}, {8.0f, 0.9f, 0.12f}, pal::kYellow);
    for (float x = -3.5f; x <= 3.5f; x += 1.0f) Box(p, {x, 4.5f, 0.18f}, {0.5f, 0.5f, 0.04f}, pal::kDark);
  }
  for (int side = -1; side <= 1; side += 2) {
    Place face(p, {float(side) * w / 2, 0, 0}, {0, float(side) * 90.f, 0});
    for (float x : {-3.0f, 0.f, 3.0f}) Window(p, {x, 3.2f, 0}, {1.6f, 1.0f});
  }
  return m;
}

ModelSpec MakeTyreShop() {
  ModelSpec m{"world/tyre_shop", {}};
  // 10 x 8: a workshop with a wide open bay, tyres stacked by the door and a tyre on the roof.
  Part& p = m.Add("TyreShop").mesh;
  const float w = 10.0f, d = 8.0f, h = 4.8f;
  Box(p, {0, h / 2, -0.5f}, {w, h, d - 1.0f}, pal::kPlaster);
  Box(p, {0, h + 0.2f, 0}, {w + 0.4f, 0.4f, d + 0.4f}, pal::kRoofFlat);
  Box(p, {0, h - 0.5f, d / 2 + 0.05f}, {w, 1.0f, 0.15f}, pal::kRed);
  {
    Place front(p, {0, 0, d / 2 - 1.0f}, {0, 0, 0});
    RollUpDoor(p, -1.8f, {4.6f, 3.4f}, pal::kSteel);
    Window(p, {3.2f, 1.7f, 0}, {2.2f, 1.6f});
  }
  for (float x : {-w / 2 + 0.6f, w / 2 - 0.6f}) Post(p, {x, 0, d / 2}, h, 0.3f, pal::kRed);
  // Stacks of tyres at the front corners.
  for (float x : {-4.2f, 4.3f})
    for (int k = 0; k < 4; ++k) TyreShape(p, {x, 0.14f + 0.27f * float(k), d / 2 + 0.9f}, 0.4f, 0.26f, Axis::Y, 12);
  for (int k = 0; k < 3; ++k) TyreShape(p, {3.3f, 0.14f + 0.27f * float(k), d / 2 + 1.0f}, 0.4f, 0.26f, Axis::Y, 12);
  // The roof sign: a big tyre standing on edge.
  Box(p, {0, h + 0.7f, 0.5f}, {0.6f, 0.6f, 0.4f}, pal::kDark);
  TyreShape(p, {0, h + 2.0f, 0.5f}, 1.4f, 0.6f, Axis::Z, 16);
  return m;
}

Register office{"stations/office", MakeOffice};
Register hall{"stations/wash_hall", MakeWashHall};
Register garage{"world/garage", MakeGarage};
Register tyres{"world/tyre_shop", MakeTyreShop};

}  // namespace
}  // namespace modelgen::town_service_buildings
