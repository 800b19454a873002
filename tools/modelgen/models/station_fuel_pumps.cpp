// The fuel station: the dispensers with their screens, hoses and nozzles, and the canopy over
// the pump island with its columns, red fascia and the pump sign.
#include "world_kit.h"

namespace modelgen::station_fuel_pumps {
namespace {

ModelSpec Make() {
  ModelSpec m{"stations/fuel_pumps", {}};
  // One dispenser (0.8 x 2 x 0.6, centred), the screen and nozzles on both long faces.
  Part& p = m.Add("Pump").mesh;
  Box(p, {0, -0.15f, 0}, {0.8f, 1.7f, 0.6f}, pal::kWhite, 0.05f);
  Box(p, {0, 0.82f, 0}, {0.86f, 0.36f, 0.66f}, pal::kRed, 0.05f);
  Box(p, {0, -0.95f, 0}, {0.9f, 0.1f, 0.7f}, pal::kDark);
  for (int side = -1; side <= 1; side += 2) {
    float z = float(side) * 0.31f;
    Box(p, {0, 0.35f, z}, {0.5f, 0.3f, 0.04f}, pal::kDark);
    Box(p, {0, 0.38f, z + float(side) * 0.01f}, {0.42f, 0.1f, 0.04f}, Rgb{90, 230, 120});
    Box(p, {0, 0.82f, z + float(side) * 0.04f}, {0.6f, 0.14f, 0.02f}, pal::kWhite);
    for (float x : {-0.22f, 0.22f}) {
      Box(p, {x, -0.2f, z + float(side) * 0.05f}, {0.14f, 0.3f, 0.1f}, pal::kPlastic);
      Box(p, {x, -0.08f, z + float(side) * 0.12f}, {0.06f, 0.06f, 0.16f}, x < 0 ? pal::kGreen : pal::kYellow);
    }
    // The hose loops from the top down to the holster.
    Box(p, {0.36f, 0.1f, z + float(side) * 0.03f}, {0.05f, 1.2f, 0.05f}, pal::kRubber);
  }
  // The canopy (8 x 5 roof centred 4.2 m up, the node sits at roof height).
  Part& c = m.Add("Canopy").mesh;
  Box(c, {0, 0.1f, 0}, {8.4f, 0.2f, 5.4f}, pal::kWhite);
  Box(c, {0, 0.0f, 0}, {8.6f, 0.5f, 5.6f}, pal::kRed, 0.04f);
  Box(c, {0, -0.27f, 0}, {8.3f, 0.04f, 5.3f}, pal::kWhite);
  for (float x : {-2.8f, 0.0f, 2.8f}) Box(c, {x, -0.3f, 0}, {1.4f, 0.04f, 0.5f}, pal::kLamp);
  for (float x : {-3.7f, 3.7f})
    for (float z : {-2.2f, 2.2f}) Box(c, {x, -2.1f, z}, {0.3f, 4.0f, 0.3f}, pal::kWhite, 0.04f);
  // The pump sign on the fascia, on both long sides: a pump picture in a red ring.
  for (int side = -1; side <= 1; side += 2) {
    Place face(c, {0, 0.75f, float(side) * 2.85f}, {0, side > 0 ? 0.f : 180.f, 0});
    RoundSign(c, {0, 0, 0}, 0.7f, pal::kRed);
    Box(c, {-0.08f, -0.02f, 0.14f}, {0.4f, 0.7f, 0.06f}, pal::kRed);
    Box(c, {-0.08f, 0.15f, 0.18f}, {0.26f, 0.18f, 0.04f}, pal::kWhite);
    Box(c, {0.22f, 0.05f, 0.14f}, {0.08f, 0.45f, 0.06f}, pal::kDark);
  }
  // The island the pumps stand on.
  Part& i = m.Add("Island").mesh;
  Box(i, {0, 0.08f, 0}, {5.6f, 0.16f, 1.0f}, pal::kConcrete, 0.03f);
  Striped(i, {-2.8f, 0.17f, 0.48f}, {2.8f, 0.17f, 0.48f}, {0.06f, 0.02f}, 14, pal::kYellow, pal::kHazard);
  Striped(i, {-2.8f, 0.17f, -0.48f}, {2.8f, 0.17f, -0.48f}, {0.06f, 0.02f}, 14, pal::kYellow, pal::kHazard);
  return m;
}

Register reg{"stations/fuel_pumps", Make};

}  // namespace
}  // namespace modelgen::station_fuel_pumps
