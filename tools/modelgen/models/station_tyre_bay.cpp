// The tyre bay: the lift frame over the bay with its tyre sign, the wheel machines that clamp a
// wheel each, the air hoses on their reels, a spare tyre and the rack of new tyres beside it.
#include "world_kit.h"

namespace modelgen::station_tyre_bay {
namespace {

// A wheel machine facing +x (the wheel side): a red cabinet on a base, a dial, and the clamp
// head the tyre comes off on.
void Machine(Part& p, float facing) {
  Box(p, {0, -0.5f, 0}, {0.9f, 0.2f, 1.0f}, pal::kDark, 0.03f);
  Box(p, {0, 0, 0}, {0.66f, 1.0f, 0.86f}, pal::kRed, 0.06f);
  Box(p, {0, 0.55f, 0}, {0.7f, 0.1f, 0.9f}, pal::kSteel, 0.02f);
  Box(p, {facing * 0.34f, 0.25f, 0.15f}, {0.04f, 0.3f, 0.3f}, pal::kDark);
  Lathe(p, {{0.1f, 0, pal::kWhite}, {0.1f, 0.02f, pal::kWhite}, {0, 0.02f, pal::kWhite}}, 10, Axis::X,
        {facing * 0.35f, 0.25f, 0.15f});
  // The clamp arm reaches out to the wheel.
  Cylinder(p, {facing * 0.45f, 0, 0}, 0.09f, 0.3f, 8, Axis::X, pal::kChrome);
  Lathe(p,
        {{0.2f, -0.04f, pal::kSteel}, {0.2f, 0.04f, pal::kSteel}, {0.08f, 0.06f, pal::kDark}, {0, 0.06f, pal::kDark}},
        10, Axis::X, {facing * 0.58f, 0, 0});
  for (float z : {-0.3f, 0.3f}) Box(p, {0, -0.58f, z}, {0.9f, 0.06f, 0.08f}, pal::kYellow);
}

ModelSpec Make() {
  ModelSpec m{"stations/tyre_bay", {}};
  // The lift: four red posts at the corners of the bay joined overhead, with the tyre sign.
  Part& f = m.Add("Lift").mesh;
  const float hx = 3.1f, hz = 4.3f, top = 4.4f;
  for (float x : {-hx, hx})
    for (float z : {-hz, hz}) {
      Post(f, {x, 0, z}, top, 0.34f, pal::kRed);
      Box(f, {x, 0.06f, z}, {0.7f, 0.12f, 0.7f}, pal::kSteel);
      Box(f, {x - std::copysign(0.35f, x), 1.2f, z}, {0.5f, 0.14f, 0.22f}, pal::kSteel);  // lift arm
      Box(f, {x - std::copysign(0.62f, x), 1.26f, z}, {0.18f, 0.06f, 0.3f}, pal::kRubber);
    }
  for (float z : {-hz, hz}) Box(f, {0, top, z}, {2 * hx + 0.34f, 0.3f, 0.3f}, pal::kRed);
  for (float x : {-hx, hx}) Box(f, {x, top, 0}, {0.3f, 0.3f, 2 * hz}, pal::kRed);
  // The floor plate with its hazard edge, level with the road so the vehicle drives on.
  Box(f, {0, 0.01f, 0}, {5.6f, 0.02f, 8.2f}, pal::kConcreteDark);
  for (float x : {-2.8f, 2.8f})
    Striped(f, {x, 0.03f, -4.1f}, {x, 0.03f, 4.1f}, {0.2f, 0.02f}, 14, pal::kYellow, pal::kHazard);
  for (float z : {-4.1f, 4.1f})
    Striped(f, {-2.8f, 0.03f, z}, {2.8f, 0.03f, z}, {0.2f, 0.02f}, 10, pal::kYellow, pal::kHazard);
  // The sign on the front beam: a big tyre in a red ring, seen from the way in and out.
  for (int side = -1; side <= 1; side += 2) {
    Place at(f, {0, top + 1.05f, float(side) * (hz + 0.05f)}, {0, side > 0 ? 0.f : 180.f, 0});
    Box(f, {0, -0.6f, -0.05f}, {0.2f, 0.5f, 0.1f}, pal::kRed);
    RoundSign(f, {0, 0, 0}, 0.95f, pal::kRed);
    TyreShape(f, {0, 0, 0.2f}, 0.62f, 0.22f);
  }
  // A rack of new tyres beside the bay.
  Part& r = m.Add("Rack").mesh;
  for (float x : {-0.8f, 0.8f}) Post(r, {x, 0, 0}, 2.2f, 0.1f, pal::kSteel);
  for (float y : {0.5f, 1.4f}) Box(r, {0, y, 0}, {1.8f, 0.06f, 0.7f}, pal::kSteel);
  for (float y : {0.88f, 1.78f})
    for (float x : {-0.55f, 0.0f, 0.55f}) TyreShape(r, {x, y, 0}, 0.36f, 0.24f, Axis::Z, 12);
  for (float x : {-0.45f, 0.45f})
    for (int k = 0; k < 2; ++k) TyreShape(r, {x, 0.13f + 0.25f * float(k), 0.7f}, 0.36f, 0.24f, Axis::Y, 12);

  Machine(m.Add("MachineLeft").mesh, 1);
  Machine(m.Add("MachineRight").mesh, -1);
  // The wheel a machine holds: axis along y, as the machines' tyre objects are turned.
  TyreShape(m.Add("Tyre").mesh, {0, 0, 0}, 0.34f, 0.26f, Axis::Y, 14);
  // An air hose hanging from its yellow reel, the chuck at the bottom.
  Part& h = m.Add("Hose").mesh;
  Lathe(h,
        {{0.25f, -0.08f, pal::kYellow}, {0.25f, 0.08f, pal::kYellow}, {0.08f, 0.1f, pal::kDark}, {0, 0.1f, pal::kDark}},
        12, Axis::Z, {0, 0.75f, 0});
  Cylinder(h, {0, 0.05f, 0}, 0.04f, 1.4f, 6, Axis::Y, pal::kBlue);
  Box(h, {0, -0.7f, 0}, {0.08f, 0.14f, 0.08f}, pal::kChrome);
  return m;
}

Register reg{"stations/tyre_bay", Make};

}  // namespace
}  // namespace modelgen::station_tyre_bay
