// The painted parking bay: a bright outline with corner marks, a big P inside and a chevron at
// the head of the bay, flat on the ground (4 x 7, the way in along -z).
#include "world_kit.h"

namespace modelgen::town_parking_marker {
namespace {

ModelSpec Make() {
  ModelSpec m{"world/parking_marker", {}};
  Part& p = m.Add("Marker").mesh;
  const float hx = 2.0f, hz = 3.5f, y = 0.0f, line = 0.2f, t = 0.01f;
  const Rgb paint = pal::kLineYellow;
  Box(p, {-hx, y, 0}, {line, t, 2 * hz + line}, paint);
  Box(p, {hx, y, 0}, {line, t, 2 * hz + line}, paint);
  Box(p, {0, y, hz}, {2 * hx, t, line}, paint);
  // Dashes across the mouth of the bay.
  for (float x = -hx + 0.5f; x < hx - 0.3f; x += 1.0f) Box(p, {x, y, -hz}, {0.5f, t, line}, paint);
  // A big P in the middle, read from the way in.
  const Rgb letter = pal::kWhite;
  Box(p, {-0.45f, y + 0.002f, -0.1f}, {0.3f, t, 2.4f}, letter);
  Box(p, {0.05f, y + 0.002f, 0.95f}, {0.9f, t, 0.3f}, letter);
  Box(p, {0.05f, y + 0.002f, -0.05f}, {0.9f, t, 0.3f}, letter);
  Box(p, {0.55f, y + 0.002f, 0.45f}, {0.3f, t, 1.1f}, letter);
  // A chevron at the head points on into the bay.
  for (int side = -1; side <= 1; side += 2) {
    Place arm(p, {float(side) * 0.45f, y, hz - 0.9f}, {0, float(side) * -45.f, 0});
    Box(p, {0, 0, 0}, {0.3f, t, 1.2f}, paint);
  }
  return m;
}

Register reg{"world/parking_marker", Make};

}  // namespace
}  // namespace modelgen::town_parking_marker
