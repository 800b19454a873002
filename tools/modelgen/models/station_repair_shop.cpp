// The repair shop around the display stand: back wall with the tool board, a roof on posts, the
// wrench sign, the red tool chest, a trolley jack, the mechanic's toolbox, spanner and hammer, and
// the mallets thrown at the display car to dent it.
#include "world_kit.h"

namespace modelgen::station_repair_shop {
namespace {

// A spanner lying along x, its jaws at +x, facing +z.
void Spanner(Part& p, Vec3 c, float length, Rgb color) {
  Box(p, c, {length * 0.7f, length * 0.12f, 0.05f}, color);
  for (int side = -1; side <= 1; side += 2) {
    Box(p, c + Vec3(length * 0.42f, float(side) * length * 0.1f, 0), {length * 0.18f, length * 0.08f, 0.05f}, color);
  }
  Lathe(p, {{length * 0.1f, -0.025f, color}, {length * 0.1f, 0.025f, color}, {0, 0.025f, color}}, 8, Axis::Z,
        c - Vec3(length * 0.38f, 0, 0));
}

ModelSpec Make() {
  ModelSpec m{"stations/repair_shop", {}};
  // The shop: the stand at the origin, the back wall 3.5 m to the west (-x), open to the street.
  Part& s = m.Add("Workshop").mesh;
  const float back = -3.6f, front = 4.2f, zs = -6.0f, zn = 3.0f, eaves = 5.2f;
  Box(s, {back, eaves / 2, (zs + zn) / 2}, {0.3f, eaves, zn - zs}, pal::kBrick);
  Box(s, {(back + front) / 2, eaves / 2, zs}, {front - back, eaves, 0.3f}, pal::kBrick);
  for (float z : {zn}) Post(s, {front, 0, z}, eaves, 0.35f, pal::kSteel);
  Post(s, {back, 0, zn}, eaves, 0.4f, pal::kSteel);
  Box(s, {(back + front) / 2, eaves + 0.15f, (zs + zn) / 2}, {front - back + 0.8f, 0.3f, zn - zs + 0.8f},
      pal::kRoofFlat);
  Box(s, {(back + front) / 2, eaves - 0.3f, zn + 0.4f}, {front - back + 0.8f, 0.6f, 0.1f}, pal::kOrange);
  Box(s, {front + 0.4f, eaves - 0.3f, (zs + zn) / 2}, {0.1f, 0.6f, zn - zs + 0.8f}, pal::kOrange);
  // Floor: concrete with a yellow work line round the stand.
  Box(s, {(back + front) / 2, 0.01f, (zs + zn) / 2}, {front - back, 0.02f, zn - zs}, pal::kConcrete);
  for (float x : {-2.1f, 2.1f}) Box(s, {x, 0.03f, -0.2f}, {0.12f, 0.02f, 6.4f}, pal::kYellow);
  for (float z : {-3.4f, 2.8f}) Box(s, {0, 0.03f, z}, {4.3f, 0.02f, 0.12f}, pal::kYellow);
  // The tool board on the back wall: a pegboard with spanners and a hammer.
  {
    Place wall(s, {back + 0.16f, 2.2f, -1.0f}, {0, 90, 0});
    Box(s, {0, 0, 0}, {4.5f, 1.6f, 0.04f}, pal::kWood);
    for (int i = 0; i < 6; ++i)
      Spanner(s, {-1.7f + 0.55f * float(i), 0.35f, 0.05f}, 0.35f + 0.05f * float(i), pal::kChrome);
    Box(s, {1.6f, -0.3f, 0.06f}, {0.08f, 0.7f, 0.05f}, pal::kWood);
    Box(s, {1.6f, 0.05f, 0.06f}, {0.35f, 0.14f, 0.1f}, pal::kSteel);
    for (int i = 0; i < 4; ++i)
      Box(s, {-1.6f + 0.4f * float(i), -0.35f, 0.06f}, {0.08f, 0.5f, 0.05f}, i % 2 ? pal::kRed : pal::kYellow);
  }
  // The sign over the open corner: a spanner in an orange ring, facing the street and the yard.
  for (float yaw : {0.f, 90.f}) {
    Vec3 at = yaw == 0 ? Vec3(0.5f, eaves + 1.15f, zn + 0.5f) : Vec3(front + 0.5f, eaves + 1.15f, -1.2f);
    Place face(s, at, {0, yaw, 0});
    RoundSign(s, {0, 0, 0}, 0.9f, pal::kOrange);
    Place turn(s, {0, 0, 0.13f}, {0, 0, 40});
    Spanner(s, {0, 0, 0}, 1.2f, pal::kDark);
  }
  // The stand the damaged vehicle is shown on, with ramps at both ends.
  Part& st = m.Add("Stand").mesh;
  Box(st, {0, 0, 0}, {3.2f, 0.3f, 5.2f}, pal::kSteel, 0.04f);
  for (float x : {-1.0f, 1.0f}) Box(st, {x, 0.16f, 0}, {0.7f, 0.04f, 5.0f}, pal::kDark);
  for (float z : {-2.6f, 2.6f})
    Striped(st, {-1.6f, 0.16f, z}, {1.6f, 0.16f, z}, {0.12f, 0.04f}, 8, pal::kYellow, pal::kHazard);
  // The tall tool chest: red drawers with steel handles.
  Part& c = m.Add("ToolChest").mesh;
  Box(c, {0, 0.65f, 0}, {1.1f, 1.2f, 0.55f}, pal::kRed, 0.04f);
  for (int i = 0; i < 6; ++i) Box(c, {0, 0.2f + 0.18f * float(i), 0.29f}, {0.8f, 0.04f, 0.04f}, pal::kChrome);
  for (float x : {-0.45f, 0.45f}) Cylinder(c, {x, 0.05f, 0}, 0.05f, 0.08f, 6, Axis::X, pal::kRubber);
  Box(c, {0, 1.3f, 0}, {1.14f, 0.08f, 0.58f}, pal::kDark);
  // A trolley jack.
  Part& j = m.Add("Jack").mesh;
  Box(j, {0, 0.1f, 0}, {0.35f, 0.14f, 0.9f}, pal::kRed, 0.02f);
  Box(j, {0, 0.5f, -0.6f}, {0.05f, 0.05f, 1.0f}, pal::kSteel);
  Cylinder(j, {0, 0.24f, 0.35f}, 0.1f, 0.05f, 8, Axis::Y, pal::kDark);
  for (float x : {-0.2f, 0.2f})
    for (float z : {-0.35f, 0.35f}) Cylinder(j, {x, 0.05f, z}, 0.05f, 0.04f, 6, Axis::X, pal::kRubber);
  // The mechanic's toolbox (0.6 x 0.6 x 1.0) and the spanner they carry.
  Part& t = m.Add("Toolbox").mesh;
  Box(t, {0, -0.08f, 0}, {0.6f, 0.44f, 1.0f}, pal::kRed, 0.03f);
  Box(t, {0, 0.18f, 0}, {0.62f, 0.1f, 1.02f}, pal::kDark);
  Box(t, {0, 0.28f, 0}, {0.06f, 0.06f, 0.6f}, pal::kChrome);
  for (float z : {-0.25f, 0.25f}) Box(t, {0, 0.25f, z}, {0.06f, 0.1f, 0.06f}, pal::kChrome);
  Part& w = m.Add("Spanner").mesh;
  {
    Place along(w, {0, 0, 0}, {0, 90, 0});
    Spanner(w, {0, 0, 0}, 0.5f, pal::kChrome);
  }
  // The mechanic's hammer, held at the origin: a wooden handle along z with a rubber grip, and the
  // steel head across it (along y) at the far end, its striking face down.
  Part& h = m.Add("Hammer").mesh;
  Box(h, {0, 0, -0.02f}, {0.045f, 0.045f, 0.4f}, pal::kWood);
  Box(h, {0, 0, -0.16f}, {0.055f, 0.055f, 0.14f}, pal::kRubber);
  Box(h, {0, -0.02f, 0.2f}, {0.08f, 0.2f, 0.08f}, pal::kSteel, 0.01f);
  Cylinder(h, {0, -0.13f, 0.2f}, 0.045f, 0.03f, 8, Axis::Y, pal::kChrome);
  // A heavy mallet flying head first along +z, inside a 0.3 m ball: a rubber-capped drum head
  // across the flight and an orange handle trailing behind it.
  Part& ml = m.Add("Mallet").mesh;
  Cylinder(ml, {0, 0, 0.12f}, 0.12f, 0.3f, 12, Axis::X, pal::kSteel);
  for (float x : {-0.17f, 0.17f}) Cylinder(ml, {x, 0, 0.12f}, 0.125f, 0.06f, 12, Axis::X, pal::kRubber);
  Box(ml, {0, 0, -0.1f}, {0.05f, 0.05f, 0.32f}, pal::kOrange);
  Box(ml, {0, 0, -0.24f}, {0.065f, 0.065f, 0.08f}, pal::kRubber);
  // A traffic cone that marks off a roadside repair.
  Part& k = m.Add("Cone").mesh;
  Box(k, {0, 0.03f, 0}, {0.5f, 0.06f, 0.5f}, pal::kOrange);
  Lathe(k,
        {{0.2f, 0.06f, pal::kOrange},
         {0.15f, 0.3f, pal::kWhite},
         {0.1f, 0.45f, pal::kOrange},
         {0.03f, 0.75f, pal::kOrange},
         {0, 0.75f, pal::kOrange}},
        10, Axis::Y, {0, 0, 0});
  return m;
}

Register reg{"stations/repair_shop", Make};

}  // namespace
}  // namespace modelgen::station_repair_shop
