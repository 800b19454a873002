// The drive-through wash: the gantry the vehicle stands under, its three brushes, the shower
// bars and the foam sprayer. The brushes are striped around their axis so that their turning
// shows; the template lays the nodes out and spins the brushes.
#include "world_kit.h"

namespace modelgen::station_drive_through {
namespace {

// A brush: a core with long bristle flaps in two colours around `axis`, `length` long.
void Brush(Part& p, float radius, float length, Axis axis) {
  const int flaps = 12;
  for (int i = 0; i < flaps; ++i) {
    float a = 6.2831853f * float(i) / float(flaps);
    Rgb c = i % 3 == 0 ? pal::kWhite : (i % 3 == 1 ? pal::kSignBlue : Rgb{90, 170, 240});
    Vec3 deg = axis == Axis::Y ? Vec3(0, glm::degrees(a), 0) : Vec3(glm::degrees(a), 0, 0);
    Place turn(p, {0, 0, 0}, deg);
    if (axis == Axis::Y)
      Box(p, {radius * 0.6f, 0, 0}, {radius * 0.8f, length * 0.96f, 0.16f}, c);
    else
      Box(p, {0, radius * 0.6f, 0}, {length * 0.96f, radius * 0.8f, 0.16f}, c);
  }
  Cylinder(p, {0, 0, 0}, radius * 0.25f, length + 0.2f, 8, axis, pal::kSteel);
}

// A spray bar across the lane with nozzles pointing down.
void SprayBar(Part& p, float width) {
  Cylinder(p, {0, 0, 0}, 0.06f, width, 8, Axis::X, pal::kChrome);
  for (float x = -width / 2 + 0.2f; x <= width / 2 - 0.1f; x += 0.35f)
    Lathe(p,
          {{0.05f, 0, pal::kSteel}, {0.07f, -0.12f, pal::kBlue}, {0.03f, -0.16f, pal::kDark}, {0, -0.16f, pal::kDark}},
          6, Axis::Y, {x, -0.04f, 0});
}

ModelSpec Make() {
  ModelSpec m{"stations/drive_through", {}};
  // The portal: four columns, side rails, the roof box and the lit wash sign front and back.
  Part& g = m.Add("Gantry").mesh;
  const float hx = 2.8f, z0 = -1.9f, z1 = 4.1f, top = 4.2f;
  for (float x : {-hx, hx})
    for (float z : {z0, z1}) {
      Post(g, {x, 0, z}, top, 0.32f, pal::kSignBlue);
      Box(g, {x, 0.12f, z}, {0.6f, 0.24f, 0.6f}, pal::kConcreteDark);
    }
  for (float x : {-hx, hx}) {
    Box(g, {x, 1.2f, (z0 + z1) / 2}, {0.18f, 0.18f, z1 - z0}, pal::kYellow);
    Striped(g, {x, 0.05f, z0}, {x, 0.05f, z1}, {0.3f, 0.1f}, 10, pal::kYellow, pal::kHazard);
  }
  // The roof box, low enough to stand under the wash hall's canopy.
  Box(g, {0, top + 0.2f, (z0 + z1) / 2}, {2 * hx + 0.4f, 0.4f, z1 - z0 + 0.4f}, pal::kWhite, 0.06f);
  Box(g, {0, top + 0.02f, (z0 + z1) / 2}, {2 * hx + 0.5f, 0.08f, z1 - z0 + 0.5f}, pal::kSignBlue);
  // The boards at both ends: blue, with white drops, facing the way in and the way out.
  for (int side = -1; side <= 1; side += 2) {
    Place face(g, {0, top - 0.2f, (z0 + z1) / 2 + float(side) * ((z1 - z0) / 2 + 0.3f)},
               {0, side > 0 ? 0.f : 180.f, 0});
    Box(g, {0, 0, -0.06f}, {3.4f, 0.8f, 0.12f}, pal::kSignBlue, 0.03f);
    DropShape(g, {-1.0f, -0.15f, 0.04f}, 0.45f, pal::kWhite);
    DropShape(g, {0, -0.15f, 0.04f}, 0.55f, pal::kFoam);
    DropShape(g, {1.0f, -0.15f, 0.04f}, 0.45f, pal::kWhite);
  }
  // Wheel guides on the floor lead the vehicle in straight.
  for (float x : {-1.35f, 1.35f})
    Striped(g, {x, 0.06f, z0 - 1.5f}, {x, 0.06f, z1 + 0.5f}, {0.14f, 0.12f}, 12, pal::kYellow, pal::kWhite);
  // The hose that feeds the shower bars runs up a column.
  Cylinder(g, {hx - 0.25f, top / 2, z0}, 0.07f, top, 8, Axis::Y, pal::kRubber);

  Brush(m.Add("BrushUpright").mesh, 0.5f, 2.3f, Axis::Y);
  Brush(m.Add("BrushRoller").mesh, 0.42f, 2.5f, Axis::Y);  // the template lays it across
  SprayBar(m.Add("ShowerBar").mesh, 4.8f);
  // The foam sprayer: a short arm with a wide fan nozzle.
  Part& s = m.Add("FoamArm").mesh;
  Box(s, {0.3f, 0, 0}, {0.7f, 0.16f, 0.16f}, pal::kOrange, 0.03f);
  Lathe(s, {{0.1f, 0, pal::kOrange}, {0.16f, -0.2f, pal::kDark}, {0, -0.2f, pal::kDark}}, 8, Axis::X, {-0.05f, 0, 0});
  return m;
}

Register reg{"stations/drive_through", Make};

}  // namespace
}  // namespace modelgen::station_drive_through
