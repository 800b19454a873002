// The hand-wash crew's kit: buckets of suds, the hose reel they run from the truck's tank, the
// hose and spray gun a washer holds, a sponge and the A-board they set out.
#include "world_kit.h"

namespace modelgen::station_hand_wash {
namespace {

ModelSpec Make() {
  ModelSpec m{"stations/hand_wash", {}};
  // A bucket standing on y = 0, full of foam, with its handle up.
  Part& b = m.Add("Bucket").mesh;
  Lathe(b,
        {{0, 0, pal::kBlue},
         {0.17f, 0, pal::kBlue},
         {0.22f, 0.36f, pal::kBlue},
         {0.23f, 0.38f, pal::kSignBlue},
         {0.2f, 0.38f, pal::kFoam},
         {0.12f, 0.44f, pal::kFoam},
         {0, 0.46f, pal::kFoam}},
        12, Axis::Y, {0, 0, 0});
  for (int i = 0; i < 5; ++i) {
    float a = 1.2566f * float(i);
    Ball(b, {std::cos(a) * 0.12f, 0.45f, std::sin(a) * 0.12f}, {0.07f, 0.05f, 0.07f}, 6, pal::kWhite);
  }
  for (int side = -1; side <= 1; side += 2) Box(b, {float(side) * 0.2f, 0.5f, 0}, {0.02f, 0.24f, 0.02f}, pal::kSteel);
  Box(b, {0, 0.62f, 0}, {0.42f, 0.02f, 0.02f}, pal::kSteel);
  // The hose reel: a yellow drum on a stand, hose wound on it, a line running out.
  Part& r = m.Add("HoseReel").mesh;
  for (float x : {-0.3f, 0.3f}) Wedge(r, {x, 0, 0}, {0.08f, 0.6f}, {0.08f, 0.1f}, 0.7f, {0, 0}, pal::kSteel);
  Lathe(r,
        {{0.4f, -0.25f, pal::kYellow},
         {0.4f, -0.2f, pal::kYellow},
         {0.3f, -0.2f, pal::kGreen},
         {0.3f, 0.2f, pal::kGreen},
         {0.4f, 0.2f, pal::kYellow},
         {0.4f, 0.25f, pal::kYellow},
         {0, 0.25f, pal::kYellow}},
        14, Axis::X, {0, 0.7f, 0});
  Box(r, {0, 0.35f, 0.6f}, {0.05f, 0.05f, 1.2f}, pal::kGreen);
  Box(r, {0, 0.03f, 1.4f}, {0.05f, 0.05f, 0.6f}, pal::kGreen);
  // The hose a washer holds, along its own y: green line, a gun with trigger and nozzle.
  Part& h = m.Add("Hose").mesh;
  Cylinder(h, {0, -0.1f, 0}, 0.035f, 0.7f, 6, Axis::Y, pal::kGreen);
  Box(h, {0, 0.3f, 0}, {0.08f, 0.2f, 0.1f}, pal::kYellow, 0.02f);
  Box(h, {0, 0.25f, 0.06f}, {0.03f, 0.08f, 0.04f}, pal::kDark);
  Lathe(h, {{0.04f, 0, pal::kChrome}, {0.05f, 0.12f, pal::kChrome}, {0, 0.12f, pal::kChrome}}, 8, Axis::Y,
        {0, 0.4f, 0});
  // A sponge.
  Part& s = m.Add("Sponge").mesh;
  Box(s, {0, 0, 0}, {0.3f, 0.14f, 0.2f}, pal::kYellow, 0.04f);
  Box(s, {0, 0.08f, 0}, {0.3f, 0.04f, 0.2f}, pal::kGreen, 0.01f);
  // The crew's A-board: a drop and suds on both faces, so the wash reads from the road.
  Part& a = m.Add("SignBoard").mesh;
  for (int side = -1; side <= 1; side += 2) {
    Place lean(a, {0, 0.55f, float(side) * 0.18f}, {float(side) * -15.f, side > 0 ? 0.f : 180.f, 0});
    Box(a, {0, 0, 0}, {0.8f, 1.1f, 0.04f}, pal::kSignBlue);
    Box(a, {0, 0, 0.025f}, {0.66f, 0.96f, 0.02f}, pal::kWhite);
    DropShape(a, {0, 0.1f, 0.05f}, 0.4f, pal::kSignBlue);
    for (float x : {-0.2f, 0.f, 0.2f}) Ball(a, {x, -0.3f, 0.05f}, {0.09f, 0.07f, 0.03f}, 6, Rgb{150, 200, 240});
  }
  return m;
}

Register reg{"stations/hand_wash", Make};

}  // namespace
}  // namespace modelgen::station_hand_wash
