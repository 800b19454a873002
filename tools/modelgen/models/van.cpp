// The cargo van, six trims: the same chassis (wheels where the driving model has them) with a
// body and trim of their own. Nodes: Body (the painted shell: the dirt and soap layers lie on it
// and dents push it), Trim (glass, bumpers, grille, plates, mirrors), Lights, WheelFL/FR/RL/RR.
#include <cmath>
#include <string>

#include "models/kit.h"

namespace modelgen::vans {

struct VanTrim {
  float roof = 2.2f;           // roof height
  kit::WheelLook wheel{};      // rims
  Rgb bumper = pal::kPlastic;  // bumpers and mirrors
  Rgb grille = pal::kDark;
  Rgb stripe{0, 0, 0};   // a band along each side; black: none
  bool stripe2 = false;  // a second, thinner band under it
  bool roofRack = false;
  bool ladder = false;  // up the rear doors
  bool spoiler = false;
  bool skirts = false;  // side skirts with steps
  bool popTop = false;  // a camper's raised roof box
  bool lightBar = false;
  bool spare = false;  // a spare wheel on the rear doors
};

constexpr float kBottom = 0.62f, kHood = 1.22f, kScreenBase = 1.5f, kScreenTop = 0.86f;

ModelSpec Van(const VanTrim& t) {
  ModelSpec m;
  const float roof = t.roof;
  // Body: the side outline (z, y) across the width, its long edges rounded off.
  Node& body = m.Add("Body", {0, 0, 0}, "vehicles/body_white");
  const std::vector<Vec2> side{
      {-2.38f, kBottom},          {2.36f, kBottom},          {2.4f, 1.04f}, {2.3f, 1.17f},       {kScreenBase, kHood},
      {kScreenTop, roof - 0.06f}, {kScreenTop - 0.3f, roof}, {-2.3f, roof}, {-2.4f, roof - 0.1f}};
  Extrude(body.mesh, side, -1.0f, 1.0f, pal::kPaint, 0.12f);
  if (t.popTop) Box(body.mesh, {0, roof + 0.2f, -0.6f}, {1.7f, 0.4f, 2.6f}, pal::kPaintShade, 0.1f);
  if (t.spoiler) Box(body.mesh, {0, roof + 0.05f, -2.25f}, {1.8f, 0.08f, 0.35f}, pal::kPaint, 0.03f);

  Node& trim = m.Add("Trim");
  Part& p = trim.mesh;
  // Windscreen along the sloped front, side windows in the cab doors.
  auto lerp = [](Vec2 a, Vec2 b, float f) { return a + (b - a) * f; };
  Vec2 sb(kScreenBase, kHood), st(kScreenTop, roof - 0.06f);
  Vec2 w0 = lerp(sb, st, 0.08f), w1 = lerp(sb, st, 0.9f);
  Vec3 screenOut(0, sb.x - st.x, st.y - sb.y);
  kit::Window(p, {{-0.82f, w0.y, w0.x}, {0.82f, w0.y, w0.x}, {0.8f, w1.y, w1.x}, {-0.8f, w1.y, w1.x}}, screenOut);
  kit::BothSides([&](float s) {
    float x = s * 1.0f, y0 = kHood + 0.14f, y1 = roof - 0.18f;
    float zf0 = kScreenBase - 0.16f, zf1 = kScreenTop - 0.04f;
    kit::Window(p, {{x, y0, 0.2f}, {x, y0, zf0}, {x, y1, zf1}, {x, y1, 0.2f}}, {s, 0, 0});
    // Door seams and handles, the sliding door's track.
    kit::Panel(
        p,
        {{x, kBottom + 0.12f, 0.12f}, {x, kBottom + 0.12f, 0.15f}, {x, roof - 0.14f, 0.15f}, {x, roof - 0.14f, 0.12f}},
        {s, 0, 0}, pal::kDark, 0.006f);
    kit::Panel(p,
               {{x, kBottom + 0.12f, -0.5f},
                {x, kBottom + 0.12f, -0.47f},
                {x, roof - 0.14f, -0.47f},
                {x, roof - 0.14f, -0.5f}},
               {s, 0, 0}, pal::kDark, 0.006f);
    Box(p, {x + s * 0.02f, kHood + 0.02f, -0.02f}, {0.04f, 0.05f, 0.2f}, pal::kDark);
    Box(p, {x + s * 0.02f, kHood + 0.02f, -0.7f}, {0.04f, 0.05f, 0.2f}, pal::kDark);
    if (t.stripe.r || t.stripe.g || t.stripe.b) {
      kit::Panel(p, {{x, 0.9f, -2.3f}, {x, 0.9f, 2.28f}, {x, 1.02f, 2.28f}, {x, 1.02f, -2.3f}}, {s, 0, 0}, t.stripe,
                 0.008f);
      if (t.stripe2)
        kit::Panel(p, {{x, 0.8f, -2.3f}, {x, 0.8f, 2.3f}, {x, 0.84f, 2.3f}, {x, 0.84f, -2.3f}}, {s, 0, 0}, t.stripe,
                   0.008f);
    }
    // Mirror on an arm at the screen's foot.
    Box(p, {s * 1.06f, kHood + 0.22f, kScreenBase - 0.12f}, {0.14f, 0.04f, 0.06f}, t.bumper);
    Box(p, {s * 1.16f, kHood + 0.3f, kScreenBase - 0.14f}, {0.08f, 0.24f, 0.14f}, t.bumper, 0.02f);
    // Wheel arches: a dark band over each wheel.
    for (float z : {1.5f, -1.5f}) {
      std::vector<Vec3> band;
      for (int i = 0; i <= 6; ++i) {
        float a = 0.55f + 2.03f * float(i) / 6.f;  // the part of the circle above the sill
        band.push_back({x, 0.36f + std::sin(a) * 0.5f, z + std::cos(a) * 0.5f});
      }
      for (size_t i = 0; i + 1 < band.size(); ++i) {
        Vec3 a = band[i], b = band[i + 1];
        Vec3 ai{x, 0.36f + (a.y - 0.36f) * 0.82f, z + (a.z - z) * 0.82f},
            bi{x, 0.36f + (b.y - 0.36f) * 0.82f, z + (b.z - z) * 0.82f};
        if (ai.y < kBottom + 0.01f || bi.y < kBottom + 0.01f) continue;
        kit::Panel(p, {a, b, bi, ai}, {s, 0, 0}, pal::kPlastic, 0.01f);
      }
    }
    if (t.skirts) {
      Box(p, {s * 1.02f, kBottom + 0.06f, 0}, {0.1f, 0.14f, 1.9f}, t.bumper, 0.03f);
      Box(p, {s * 1.12f, 0.5f, 0}, {0.2f, 0.05f, 1.4f}, pal::kChrome, 0.01f);
    }
  });
  // Bumpers, grille, plates, the rear doors' split.
  Box(p, {0, kBottom + 0.05f, 2.42f}, {2.06f, 0.26f, 0.24f}, t.bumper, 0.06f);
  Box(p, {0, kBottom + 0.05f, -2.42f}, {2.06f, 0.26f, 0.22f}, t.bumper, 0.06f);
  Box(p, {0, 0.93f, 2.39f}, {0.96f, 0.22f, 0.06f}, t.grille, 0.02f);
  for (int i = 0; i < 3; ++i) Box(p, {0, 0.87f + 0.06f * float(i), 2.42f}, {0.9f, 0.02f, 0.02f}, pal::kPlastic);
  Box(p, {0, kBottom + 0.06f, 2.55f}, {0.52f, 0.12f, 0.02f}, pal::kPlate);
  Box(p, {0, 0.95f, -2.41f}, {0.52f, 0.12f, 0.02f}, pal::kPlate);
  kit::Panel(p,
             {{-0.015f, kBottom + 0.3f, -2.4f},
              {0.015f, kBottom + 0.3f, -2.4f},
              {0.015f, roof - 0.16f, -2.4f},
              {-0.015f, roof - 0.16f, -2.4f}},
             {0, 0, -1}, pal::kDark, 0.006f);
  kit::Window(p,
              {{-0.85f, roof - 0.6f, -2.4f},
               {-0.1f, roof - 0.6f, -2.4f},
               {-0.1f, roof - 0.2f, -2.4f},
               {-0.85f, roof - 0.2f, -2.4f}},
              {0, 0, -1});
  kit::Window(p,
              {{0.1f, roof - 0.6f, -2.4f},
               {0.85f, roof - 0.6f, -2.4f},
               {0.85f, roof - 0.2f, -2.4f},
               {0.1f, roof - 0.2f, -2.4f}},
              {0, 0, -1});
  if (t.roofRack) {
    kit::BothSides([&](float s) { Box(p, {s * 0.8f, roof + 0.1f, -0.7f}, {0.05f, 0.05f, 2.8f}, pal::kSteel); });
    for (int i = 0; i < 5; ++i) Box(p, {0, roof + 0.06f, -2.0f + 0.65f * float(i)}, {1.7f, 0.05f, 0.05f}, pal::kSteel);
  }
  if (t.ladder) {
    kit::BothSides([&](float s) {
      Box(p, {s * 0.62f, (roof + kBottom) / 2 + 0.1f, -2.46f}, {0.04f, roof - kBottom, 0.04f}, pal::kSteel);
    });
    for (int i = 0; i < 6; ++i)
      Box(p, {0.f, kBottom + 0.35f + 0.22f * float(i), -2.46f}, {0.2f, 0.03f, 0.03f}, pal::kSteel);
  }
  if (t.popTop) {
    kit::BothSides([&](float s) {
      kit::Window(p,
                  {{s * 0.85f, roof + 0.08f, -1.4f},
                   {s * 0.85f, roof + 0.08f, 0.2f},
                   {s * 0.85f, roof + 0.3f, 0.2f},
                   {s * 0.85f, roof + 0.3f, -1.4f}},
                  {s, 0, 0});
    });
    Box(p, {-1.04f, roof - 0.12f, -0.8f}, {0.08f, 0.1f, 2.6f}, pal::kSteel, 0.02f);  // the awning's rail
  }
  if (t.spare) {
    Node& spare = m.Add("Spare", {0, 1.35f, -2.55f}, "models/trim");
    Place turn(spare.mesh, Vec3(0), Vec3(0, 90, 0));
    Lathe(spare.mesh,
          {{0.2f, -0.12f, pal::kRubber},
           {0.33f, -0.12f, pal::kRubber},
           {0.36f, -0.09f, pal::kTread},
           {0.36f, 0.09f, pal::kRubber},
           {0.33f, 0.12f, pal::kRubber},
           {0.0f, 0.12f, t.wheel.rim}},
          14, Axis::X, Vec3(0));
  }

  // Lights: head lamps and indicators in front, tail lamps up the rear corners.
  Node& lights = m.Add("Lights", {0, 0, 0}, "vehicles/lights");
  Part& l = lights.mesh;
  kit::BothSides([&](float s) {
    Box(l, {s * 0.7f, 1.0f, 2.37f}, {0.4f, 0.17f, 0.1f}, pal::kHeadlight, 0.03f);
    Box(l, {s * 0.93f, 1.0f, 2.35f}, {0.1f, 0.12f, 0.1f}, pal::kIndicator);
    Box(l, {s * 0.9f, 1.2f, -2.39f}, {0.16f, 0.5f, 0.06f}, pal::kTaillight, 0.02f);
  });
  if (t.lightBar) {
    Box(p, {0, roof + 0.08f, kScreenTop - 0.5f}, {1.5f, 0.12f, 0.16f}, pal::kDark, 0.03f);
    for (int i = 0; i < 5; ++i)
      Box(l, {-0.6f + 0.3f * float(i), roof + 0.08f, kScreenTop - 0.41f}, {0.2f, 0.08f, 0.02f}, pal::kHeadlight);
  }

  kit::Wheel(m, "WheelFL", {-0.85f, 0.36f, 1.5f}, t.wheel);
  kit::Wheel(m, "WheelFR", {0.85f, 0.36f, 1.5f}, t.wheel);
  kit::Wheel(m, "WheelRL", {-0.85f, 0.36f, -1.5f}, t.wheel);
  kit::Wheel(m, "WheelRR", {0.85f, 0.36f, -1.5f}, t.wheel);
  return m;
}

kit::WheelLook Rims(Rgb rim, kit::RimStyle style, int spokes = 5) {
  kit::WheelLook w;
  w.radius = 0.36f;
  w.width = 0.28f;
  w.rim = rim;
  w.style = style;
  w.spokes = spokes;
  return w;
}

// From the first van to the one that costs the most: more trim with every step.
const Register kVans[] = {
    {"vehicles/van0", [] { return Van({.wheel = Rims(pal::kSteel, kit::RimStyle::Steel)}); }},
    {"vehicles/van1",
     [] {
       return Van(
           {.wheel = Rims(pal::kWhite, kit::RimStyle::Steel), .stripe = pal::kBlue, .roofRack = true, .ladder = true});
     }},
    {"vehicles/van2",
     [] {
       return Van({.roof = 2.5f,
                   .wheel = Rims(pal::kSteel, kit::RimStyle::Alloy, 6),
                   .bumper = pal::kSteel,
                   .stripe = pal::kDark,
                   .stripe2 = true});
     }},
    {"vehicles/van3",
     [] {
       return Van({.roof = 2.05f,
                   .wheel = Rims(pal::kDark, kit::RimStyle::Deep, 5),
                   .bumper = pal::kDark,
                   .stripe = pal::kDark,
                   .spoiler = true,
                   .skirts = true});
     }},
    {"vehicles/van4",
     [] {
       return Van({.wheel = Rims(pal::kWhite, kit::RimStyle::Spoked, 8),
                   .bumper = pal::kSteel,
                   .stripe = pal::kOrange,
                   .stripe2 = true,
                   .popTop = true,
                   .spare = true});
     }},
    {"vehicles/van5",
     [] {
       return Van({.roof = 2.25f,
                   .wheel = Rims(pal::kChrome, kit::RimStyle::Alloy, 10),
                   .bumper = pal::kChrome,
                   .grille = pal::kChrome,
                   .stripe = pal::kGold,
                   .stripe2 = true,
                   .spoiler = true,
                   .skirts = true,
                   .lightBar = true});
     }},
};

}  // namespace modelgen::vans
