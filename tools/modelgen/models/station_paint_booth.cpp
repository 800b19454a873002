// The paint booth: an enclosed bay, open to the west where the vehicle comes in and to the south
// where the painter watches, with light panels, the filter wall, spray guns and paint tins.
#include "world_kit.h"

namespace modelgen::station_paint_booth {
namespace {

void Tin(Part& p, Vec3 at, Rgb paint) {
  Lathe(p, {{0.16f, 0, pal::kSteel}, {0.16f, 0.34f, paint}, {0.16f, 0.36f, pal::kSteel}, {0, 0.36f, pal::kSteel}}, 7,
        Axis::Y, at);
}

ModelSpec Make() {
  ModelSpec m{"stations/paint_booth", {}};
  // Footprint 8 (x) by 9 (z) around the origin; the back wall stands at x = +5.
  Part& b = m.Add("Booth").mesh;
  const float x0 = -4.0f, x1 = 5.0f, z0 = -4.5f, z1 = 4.5f, h = 5.0f;
  Box(b, {(x0 + x1) / 2, 0.02f, 0}, {x1 - x0, 0.04f, z1 - z0}, pal::kConcrete);
  for (float x = x0 + 0.5f; x < x1; x += 1.0f)
    Box(b, {x, 0.05f, 0}, {0.05f, 0.02f, z1 - z0 - 0.4f}, pal::kConcreteDark);
  // The north wall with light panels, the filter wall at the back.
  Box(b, {(x0 + x1) / 2, h / 2, z1}, {x1 - x0, h, 0.25f}, pal::kWhite);
  for (float x = x0 + 1.2f; x < x1 - 0.5f; x += 2.0f) Box(b, {x, 2.6f, z1 - 0.14f}, {1.2f, 2.4f, 0.05f}, pal::kLamp);
  Box(b, {x1, h / 2, 0}, {0.3f, h, z1 - z0}, pal::kWhite);
  for (float z = z0 + 1.0f; z < z1 - 0.5f; z += 1.4f)
    for (float y = 0.8f; y < h - 0.5f; y += 1.4f) Box(b, {x1 - 0.17f, y, z}, {0.05f, 1.1f, 1.1f}, pal::kConcreteDark);
  // The roof, posts at the open corners (none where the painter stands), a low rail on the south side.
  Box(b, {(x0 + x1) / 2, h + 0.2f, 0}, {x1 - x0 + 0.6f, 0.4f, z1 - z0 + 0.6f}, pal::kRoofFlat);
  Box(b, {(x0 + x1) / 2, h - 0.05f, 0}, {x1 - x0, 0.1f, z1 - z0}, pal::kWhite);
  for (float x = x0 + 1.0f; x < x1 - 0.5f; x += 2.0f)
    Box(b, {x, h - 0.12f, 0}, {0.4f, 0.05f, z1 - z0 - 1.0f}, pal::kLamp);
  Post(b, {x0, 0, z1}, h, 0.3f, pal::kSteel);
  Post(b, {x1, 0, z0}, h, 0.3f, pal::kSteel);
  Box(b, {(x0 + x1) / 2, 0.9f, z0}, {x1 - x0, 0.08f, 0.08f}, pal::kYellow);
  Box(b, {(x0 + x1) / 2, h + 0.65f, z0 - 0.3f}, {x1 - x0 + 0.6f, 0.5f, 0.12f}, pal::kBlue);
  // Stripes of the three paints over the entrance, so the booth reads from the road.
  {
    Place face(b, {x0 - 0.32f, h + 0.65f, 0}, {0, -90, 0});
    Box(b, {0, 0, 0}, {z1 - z0 + 0.6f, 0.5f, 0.12f}, pal::kWhite);
    Box(b, {-2.0f, 0, 0.07f}, {1.6f, 0.36f, 0.04f}, pal::kRed);
    Box(b, {0, 0, 0.07f}, {1.6f, 0.36f, 0.04f}, pal::kGreen);
    Box(b, {2.0f, 0, 0.07f}, {1.6f, 0.36f, 0.04f}, pal::kBlue);
  }
  // The spray gun stand against the back wall on the painter's side, where it shows beside the
  // vehicle: a steel rack with two guns hung on it, and the tins in the far corner.
  const float gz = z0 + 1.2f;
  Post(b, {x1 - 0.5f, 0, gz}, 1.6f, 0.12f, pal::kSteel);
  Box(b, {x1 - 0.5f, 1.6f, gz}, {0.2f, 0.3f, 0.6f}, pal::kSteel);
  for (float dz : {-0.15f, 0.15f}) {
    Box(b, {x1 - 0.65f, 1.35f, gz + dz}, {0.12f, 0.25f, 0.06f}, pal::kChrome);
    Box(b, {x1 - 0.72f, 1.5f, gz + dz}, {0.18f, 0.05f, 0.05f}, pal::kChrome);
  }
  Tin(b, {x1 - 1.6f, 0, z1 - 0.6f}, pal::kRed);
  Tin(b, {x1 - 2.0f, 0, z1 - 0.6f}, pal::kGreen);
  Tin(b, {x1 - 1.8f, 0.36f, z1 - 0.6f}, pal::kBlue);
  Tin(b, {x1 - 2.4f, 0, z1 - 0.6f}, pal::kBlue);
  // A shelf of tins by the entrance, in the painter's view.
  Box(b, {x0 + 2.0f, 0.9f, z1 - 0.45f}, {2.4f, 0.06f, 0.5f}, pal::kSteel);
  for (float x : {x0 + 0.9f, x0 + 3.1f}) Box(b, {x, 0.9f, z1 - 0.45f}, {0.06f, 1.8f, 0.5f}, pal::kSteel);
  Box(b, {x0 + 2.0f, 1.8f, z1 - 0.45f}, {2.4f, 0.06f, 0.5f}, pal::kSteel);
  const Rgb paints[] = {pal::kRed, pal::kGreen, pal::kBlue, pal::kYellow, pal::kRed};
  for (int i = 0; i < 5; ++i) {
    Tin(b, {x0 + 1.2f + 0.42f * float(i), 0.93f, z1 - 0.45f}, paints[i]);
    Tin(b, {x0 + 1.2f + 0.42f * float(i), 1.83f, z1 - 0.45f}, paints[4 - i]);
  }
  return m;
}

Register reg{"stations/paint_booth", Make};

}  // namespace
}  // namespace modelgen::station_paint_booth
