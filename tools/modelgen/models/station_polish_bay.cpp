// The polish bay: a turntable under a canopy of spotlights, the polishing machine on its cart
// and a sign of sparkles.
#include "world_kit.h"

namespace modelgen::station_polish_bay {
namespace {

// A four-pointed sparkle facing +z.
void Sparkle(Part& p, Vec3 c, float size, Rgb color) {
  for (float deg : {0.f, 90.f}) {
    Place turn(p, c, {0, 0, deg});
    p.Face({{-size, 0, 0.03f}, {0, size * 0.18f, 0.03f}, {size, 0, 0.03f}, {0, -size * 0.18f, 0.03f}}, color,
           {0, 0, -1});
  }
}

ModelSpec Make() {
  ModelSpec m{"stations/polish_bay", {}};
  // The turntable, 6 m across, with a ring of lamps.
  Part& t = m.Add("Turntable").mesh;
  Lathe(t,
        {{3.0f, -0.15f, pal::kConcreteDark},
         {3.0f, 0.1f, pal::kDark},
         {2.9f, 0.15f, pal::kChrome},
         {2.7f, 0.15f, pal::kDark},
         {0, 0.15f, pal::kDark}},
        28, Axis::Y, {0, 0, 0});
  for (int i = 0; i < 12; ++i) {
    Place turn(t, {0, 0, 0}, {0, 30.f * float(i), 0});
    Box(t, {2.45f, 0.16f, 0}, {0.3f, 0.02f, 0.12f}, pal::kLamp);
  }
  // The canopy (7 x 5 at 4.5 m) on four posts, its underside full of spotlights.
  Part& c = m.Add("Canopy").mesh;
  Box(c, {0, 0, 0}, {7.4f, 0.3f, 5.4f}, pal::kDark, 0.04f);
  Box(c, {0, 0.25f, 0}, {7.0f, 0.2f, 5.0f}, pal::kWhite);
  for (float x : {-2.4f, -0.8f, 0.8f, 2.4f})
    for (float z : {-1.5f, 0.f, 1.5f}) {
      Lathe(c, {{0.16f, -0.15f, pal::kChrome}, {0.16f, -0.29f, pal::kLamp}, {0, -0.29f, pal::kLamp}}, 6, Axis::Y,
            {x, 0, z});
    }
  // Posts at the back only, so that the front stays open to the road and the camera.
  for (float x : {-3.5f, 3.5f}) Box(c, {x, -2.25f, 2.5f}, {0.22f, 4.5f, 0.22f}, pal::kChrome, 0.03f);
  Box(c, {0, -0.3f, 2.5f}, {7.0f, 0.3f, 0.3f}, pal::kChrome);
  // A sign of sparkles on the front and back of the canopy.
  for (int side = -1; side <= 1; side += 2) {
    Place face(c, {0, 0.9f, float(side) * 2.75f}, {0, side > 0 ? 0.f : 180.f, 0});
    Box(c, {0, 0, -0.05f}, {3.6f, 1.0f, 0.1f}, Rgb{120, 60, 170});
    Sparkle(c, {-1.0f, 0, 0}, 0.45f, pal::kGold);
    Sparkle(c, {0.1f, 0.1f, 0}, 0.6f, pal::kWhite);
    Sparkle(c, {1.1f, -0.05f, 0}, 0.4f, pal::kGold);
  }
  // The polishing machine on a cart: a round pad on an arm.
  Part& q = m.Add("Polisher").mesh;
  Box(q, {0, 0.45f, 0}, {0.5f, 0.7f, 0.6f}, Rgb{120, 60, 170}, 0.05f);
  for (float x : {-0.22f, 0.22f}) Cylinder(q, {x, 0.08f, 0.2f}, 0.08f, 0.06f, 8, Axis::X, pal::kRubber);
  Box(q, {0, 1.0f, 0}, {0.08f, 0.5f, 0.08f}, pal::kChrome);
  Box(q, {0, 1.22f, 0.35f}, {0.08f, 0.08f, 0.7f}, pal::kChrome);
  Lathe(q, {{0.22f, 0, pal::kYellow}, {0.22f, -0.12f, pal::kFoam}, {0, -0.12f, pal::kFoam}}, 12, Axis::Y,
        {0, 1.2f, 0.72f});
  return m;
}

Register reg{"stations/polish_bay", Make};

}  // namespace
}  // namespace modelgen::station_polish_bay
