// The toll gate: the striped boom across the street with its counterweight, the pay terminal
// with a screen and coin slot under a little roof, and the post the boom pivots on.
#include "world_kit.h"

namespace modelgen::town_barrier {
namespace {

ModelSpec Make() {
  ModelSpec m{"world/toll_barrier", {}};
  // The boom, 8 m along x around its middle, red and white.
  Part& a = m.Add("Arm").mesh;
  Striped(a, {-4.0f, 0, 0}, {4.0f, 0, 0}, {0.22f, 0.22f}, 10, pal::kRed, pal::kWhite);
  for (float x : {-3.0f, -1.0f, 1.0f, 3.0f}) Box(a, {x, -0.2f, 0}, {0.04f, 0.2f, 0.04f}, pal::kDark);
  // The terminal (0.8 x 1.6 x 0.6 centred): a booth with a screen facing the driver (-z).
  Part& t = m.Add("Terminal").mesh;
  Box(t, {0, -0.2f, 0}, {0.8f, 1.6f, 0.6f}, Rgb{40, 120, 90}, 0.05f);
  Box(t, {0, 0.7f, 0}, {1.1f, 0.12f, 0.9f}, pal::kDark, 0.03f);
  Box(t, {0, 0.35f, -0.31f}, {0.5f, 0.35f, 0.04f}, pal::kDark);
  Box(t, {0, 0.36f, -0.33f}, {0.42f, 0.26f, 0.02f}, Rgb{120, 220, 255});
  Lathe(t, {{0.09f, 0, pal::kGold}, {0.09f, 0.03f, pal::kGold}, {0, 0.03f, pal::kGold}}, 10, Axis::Z,
        {0, 0.02f, -0.33f}, false);
  Box(t, {0, -0.15f, -0.33f}, {0.3f, 0.05f, 0.03f}, pal::kDark);
  Box(t, {0, -0.98f, 0}, {1.0f, 0.04f, 0.8f}, pal::kConcrete);
  // The gate post at the boom's root, with a hazard band.
  Part& p = m.Add("GatePost").mesh;
  Box(p, {0, 0.55f, 0}, {0.5f, 1.1f, 0.5f}, pal::kYellow, 0.05f);
  Striped(p, {0, 0.3f, -0.26f}, {0, 0.9f, -0.26f}, {0.52f, 0.02f}, 4, pal::kHazard, pal::kYellow);
  Box(p, {0, 1.15f, 0}, {0.3f, 0.1f, 0.3f}, pal::kDark);
  return m;
}

Register reg{"world/toll_barrier", Make};

}  // namespace
}  // namespace modelgen::town_barrier
