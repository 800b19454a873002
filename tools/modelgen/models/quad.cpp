// The quad bike, six trims, and its box trailer. Nodes: Body (the painted fenders and nose), Trim
// (frame, seat, tank, handlebars, racks), Lights, WheelFL/FR/RL/RR with fat tyres, and Trailer
// (pivot at the trailer's centre) with Bed, WheelL and WheelR.
#include <string>

#include "models/kit.h"

namespace modelgen::quads {

struct QuadTrim {
  kit::WheelLook wheel{};
  Rgb seat = pal::kSeat;
  Rgb metal = pal::kSteel;  // racks, bars, the exhaust
  bool racks = false;       // carrier racks front and back
  bool sport = false;       // low nose, number board, no racks
  bool winch = false;
  bool lightBar = false;
  bool box = false;  // a cargo box on the rear rack
};

void Trailer(ModelSpec& m, const QuadTrim& t) {
  Node& trailer = m.Add("Trailer", {0, 0, -2.6f});
  Node& bed = trailer.Add("Bed", {0, 0, 0}, "vehicles/body_white");
  // A tipping box: floor, sides and a tailgate, open on top.
  Box(bed.mesh, {0, 0.32f, 0}, {1.2f, 0.08f, 1.6f}, pal::kPaint, 0.02f);
  kit::BothSides([&](float s) { Box(bed.mesh, {s * 0.57f, 0.58f, 0}, {0.06f, 0.46f, 1.6f}, pal::kPaint, 0.02f); });
  Box(bed.mesh, {0, 0.58f, 0.77f}, {1.2f, 0.46f, 0.06f}, pal::kPaint, 0.02f);
  Box(bed.mesh, {0, 0.58f, -0.77f}, {1.08f, 0.46f, 0.06f}, pal::kPaint, 0.02f);
  Node& gear = trailer.Add("Gear");
  Box(gear.mesh, {0, 0.27f, 1.1f}, {0.08f, 0.08f, 1.0f}, pal::kDark);  // drawbar to the hitch
  Box(gear.mesh, {0, 0.26f, 0}, {1.0f, 0.06f, 0.08f}, pal::kDark);     // axle
  kit::BothSides([&](float s) {
    Box(gear.mesh, {s * 0.6f, 0.58f, 0}, {0.14f, 0.04f, 0.6f}, pal::kPlastic);
    Box(gear.mesh, {s * 0.45f, 0.5f, -0.81f}, {0.14f, 0.08f, 0.03f}, pal::kTaillight);
  });
  for (int i = 0; i < 4; ++i) Box(gear.mesh, {-0.3f + 0.2f * float(i), 0.7f, -0.8f}, {0.03f, 0.2f, 0.03f}, t.metal);
  kit::WheelLook w = t.wheel;
  w.radius = 0.25f;
  w.width = 0.2f;
  kit::Wheel(trailer, "WheelL", {-0.6f, 0.25f, 0}, w);
  kit::Wheel(trailer, "WheelR", {0.6f, 0.25f, 0}, w);
}

ModelSpec Quad(const QuadTrim& t) {
  ModelSpec m;
  Node& body = m.Add("Body", {0, 0, 0}, "vehicles/body_white");
  Node& trim = m.Add("Trim");
  Node& lights = m.Add("Lights", {0, 0, 0}, "vehicles/lights");
  Part &b = body.mesh, &p = trim.mesh, &l = lights.mesh;
  // A narrow nose and tail in the middle, and a fender arching over each wheel.
  float noseTop = t.sport ? 0.8f : 0.9f;
  Extrude(b, {{0.3f, 0.56f}, {1.02f, 0.58f}, {1.08f, 0.7f}, {0.9f, noseTop}, {0.3f, noseTop - 0.04f}}, -0.32f, 0.32f,
          pal::kPaint, 0.06f);
  Extrude(b, {{-1.02f, 0.58f}, {-0.3f, 0.56f}, {-0.3f, 0.8f}, {-0.98f, 0.82f}}, -0.32f, 0.32f, pal::kPaint, 0.06f);
  kit::BothSides([&](float s) {
    for (float z : {0.65f, -0.65f}) {
      float out = z > 0 ? 1.f : -1.f;
      Extrude(b, {{z - 0.42f * out, 0.6f}, {z + 0.4f * out, 0.56f}, {z + 0.34f * out, 0.7f}, {z - 0.3f * out, 0.74f}},
              s < 0 ? -0.68f : 0.3f, s < 0 ? -0.3f : 0.68f, pal::kPaint, 0.04f);
    }
  });
  // Frame, engine, footrests, tank and seat.
  Box(p, {0, 0.42f, 0}, {0.5f, 0.2f, 1.7f}, pal::kDark);
  Box(p, {0, 0.5f, 0.05f}, {0.45f, 0.3f, 0.5f}, pal::kPlastic, 0.04f);
  kit::BothSides([&](float s) { Box(p, {s * 0.45f, 0.38f, 0}, {0.3f, 0.04f, 0.5f}, pal::kPlastic); });
  Wedge(p, {0, 0.8f, 0.3f}, {0.42f, 0.36f}, {0.34f, 0.26f}, 0.16f, {0, -0.03f}, pal::kPlastic);  // tank
  Box(p, {0, 0.9f, -0.3f}, {0.44f, 0.14f, 0.8f}, t.seat, 0.05f);
  // Handlebars: a wide bar on two risers over a painted headlight cowl, grips pointing out to the
  // sides and a mirror on each end, so that the bar reads as steering from any side.
  Box(p, {0, 0.98f, 0.5f}, {0.08f, 0.26f, 0.08f}, t.metal);              // steering column
  Box(b, {0, 1.02f, 0.58f}, {0.42f, 0.14f, 0.24f}, pal::kPaint, 0.04f);  // cowl
  kit::BothSides([&](float s) {
    Box(p, {s * 0.12f, 1.15f, 0.48f}, {0.04f, 0.14f, 0.04f}, t.metal);  // riser
  });
  {
    Place turn(p, Vec3(0, 1.22f, 0.46f), Vec3(0, 0, 0));
    Cylinder(p, Vec3(0), 0.035f, 0.56f, 8, Axis::X, t.metal);
  }
  // A painted guard in front of each grip, so that neither end reads as a tube's open mouth.
  kit::BothSides([&](float s) {
    Cylinder(p, Vec3(s * 0.34f, 1.22f, 0.46f), 0.045f, 0.14f, 8, Axis::X, pal::kRubber);  // grip
    Box(b, {s * 0.34f, 1.22f, 0.53f}, {0.18f, 0.12f, 0.03f}, pal::kPaint, 0.01f);         // hand guard
    Box(p, {s * 0.27f, 1.32f, 0.46f}, {0.025f, 0.2f, 0.025f}, t.metal);                   // mirror stem
    Box(p, {s * 0.31f, 1.44f, 0.46f}, {0.14f, 0.08f, 0.03f}, pal::kGlassLight, 0.01f);    // mirror
  });
  // Exhaust under the rear rack, the towing hitch.
  Cylinder(p, Vec3(0.3f, 0.5f, -0.9f), 0.05f, 0.3f, 8, Axis::Z, t.metal);
  Box(p, {0, 0.3f, -1.05f}, {0.1f, 0.06f, 0.2f}, pal::kDark);
  if (t.racks) {
    for (float z : {0.78f, -0.75f}) {
      kit::BothSides([&](float s) { Box(p, {s * 0.5f, 0.88f, z}, {0.03f, 0.03f, 0.42f}, t.metal); });
      for (int i = 0; i < 4; ++i) Box(p, {0, 0.88f, z - 0.2f + 0.135f * float(i)}, {1.0f, 0.03f, 0.03f}, t.metal);
    }
  }
  if (t.box) {
    // A lidded cargo box on the rear rack: painted shell, a dark lid with a lip, two latches.
    Box(b, {0, 1.04f, -0.75f}, {0.78f, 0.28f, 0.42f}, pal::kPaint, 0.03f);
    Box(p, {0, 1.21f, -0.75f}, {0.82f, 0.06f, 0.46f}, pal::kPlastic, 0.02f);
    kit::BothSides([&](float s) { Box(p, {s * 0.22f, 1.12f, -0.97f}, {0.08f, 0.1f, 0.03f}, t.metal); });
  }
  if (t.sport) {
    Box(p, {0, 0.8f, 1.06f}, {0.3f, 0.18f, 0.02f}, pal::kWhite);                                     // number board
    kit::BothSides([&](float s) { Box(p, {s * 0.42f, 0.36f, 0}, {0.06f, 0.06f, 1.1f}, t.metal); });  // nerf bars
  }
  if (t.winch) {
    Box(p, {0, 0.5f, 1.05f}, {0.34f, 0.14f, 0.14f}, pal::kDark, 0.02f);
    Cylinder(p, Vec3(0, 0.5f, 1.08f), 0.05f, 0.3f, 8, Axis::X, t.metal);
  }
  // Head lamps in the nose, tail lamps in the rear fender.
  kit::BothSides([&](float s) {
    Box(l, {s * 0.28f, noseTop - 0.08f, 0.98f}, {0.2f, 0.09f, 0.1f}, pal::kHeadlight, 0.02f);
    Box(l, {s * 0.4f, 0.72f, -1.0f}, {0.14f, 0.08f, 0.04f}, pal::kTaillight);
  });
  // A short lamp bar over the cowl: a light housing whose front is mostly lamp glass.
  if (t.lightBar) {
    Box(p, {0, 1.12f, 0.6f}, {0.34f, 0.1f, 0.08f}, pal::kChrome, 0.02f);
    for (int i = 0; i < 3; ++i)
      Box(l, {-0.11f + 0.11f * float(i), 1.12f, 0.645f}, {0.09f, 0.07f, 0.02f}, pal::kHeadlight, 0.01f);
  }

  kit::Wheel(m, "WheelFL", {-0.5f, 0.3f, 0.65f}, t.wheel);
  kit::Wheel(m, "WheelFR", {0.5f, 0.3f, 0.65f}, t.wheel);
  kit::Wheel(m, "WheelRL", {-0.5f, 0.3f, -0.65f}, t.wheel);
  kit::Wheel(m, "WheelRR", {0.5f, 0.3f, -0.65f}, t.wheel);
  Trailer(m, t);
  return m;
}

// Fat, knobbly tyres on small rims.
kit::WheelLook Rims(Rgb rim, kit::RimStyle style, int spokes = 5) {
  kit::WheelLook w;
  w.radius = 0.3f;
  w.width = 0.3f;
  w.rim = rim;
  w.style = style;
  w.spokes = spokes;
  w.tread = 0.1f;
  return w;
}

const Register kQuads[] = {
    {"vehicles/quad0", [] { return Quad({.wheel = Rims(pal::kSteel, kit::RimStyle::Steel)}); }},
    {"vehicles/quad1", [] { return Quad({.wheel = Rims(pal::kWhite, kit::RimStyle::Steel), .racks = true}); }},
    {"vehicles/quad2",
     [] {
       return Quad(
           {.wheel = Rims(pal::kDark, kit::RimStyle::Spoked, 6), .seat = pal::kLeather, .racks = true, .box = true});
     }},
    {"vehicles/quad3",
     [] { return Quad({.wheel = Rims(pal::kDark, kit::RimStyle::Deep), .metal = pal::kDark, .sport = true}); }},
    {"vehicles/quad4",
     [] {
       return Quad({.wheel = Rims(pal::kYellow, kit::RimStyle::Spoked, 8),
                    .metal = pal::kDark,
                    .racks = true,
                    .winch = true,
                    .lightBar = true});
     }},
    {"vehicles/quad5",
     [] {
       return Quad({.wheel = Rims(pal::kGold, kit::RimStyle::Alloy, 10),
                    .seat = pal::kLeather,
                    .metal = pal::kChrome,
                    .racks = true,
                    .winch = true,
                    .lightBar = true,
                    .box = true});
     }},
};

}  // namespace modelgen::quads
