// The service truck, six trims: a cab-over truck with a flatbed, a water tank or a tool box behind
// the cab, and a trailer to match. Nodes: Body (cab and load body, painted), Trim, Lights,
// WheelFL/FR/RL/RR, and Trailer (pivot at the trailer's centre) with Bed, WheelL and WheelR.
#include <string>

#include "models/kit.h"

namespace modelgen::trucks {

// LoadBody tests for Flatbed and Tank and builds anything else as a box, so a new value needs its
// own branch there.
enum class Load { Flatbed, Tank, Box };

// The table at the end fills this with designated initializers, which must follow the order of
// declaration; reordering the fields breaks those entries. A field left out there keeps its
// default from here.
struct TruckTrim {
  Load load = Load::Flatbed;
  // Truck sets its wheels at a height of 0.45, so the radius has to be 0.45 for them to touch the
  // ground; Rims sees to that.
  kit::WheelLook wheel{};
  // Also colours the grille bars and the sun visor.
  Rgb bumper = pal::kSteel;
  Rgb bands = pal::kSteel;  // the tank's bands, the flatbed's rails
  // Has no effect unless the load is a tank.
  bool walkway = false;     // ladder and rail on the tank
  bool beacon = false;      // amber lamp on the cab
  bool crane = false;       // a small crane behind the cab
  bool visor = false;       // sun visor and roof lamps
  bool stacks = false;      // exhaust stacks behind the cab
  bool trailer = true;
};

// The cab's side outline: back and nose along z, floor and roof along y, and half its width in x.
// The front is at +z. The floor height is also where the load stands, and it equals the top of the
// frame, 0.72 + 0.1 = 0.82.
constexpr float kCabBack = 0.9f, kNose = 3.0f, kFloor = 0.82f, kRoof = 3.05f, kHalf = 1.2f;

// The load behind the cab, from z0 to z1, standing on the frame at y0.
void LoadBody(Part& body, Part& trim, Load load, Rgb bands, float z0, float z1, float y0, float width) {
  // Used for both truck and trailer, so everything is measured from z0 (the rear), z1 (the end
  // towards the cab) and y0. Geometry put in body takes the paint material of that node; trim
  // keeps its own colours.
  float len = z1 - z0, mid = (z0 + z1) / 2, half = width / 2;
  if (load == Load::Flatbed) {
    Box(body, {0, y0 + 0.08f, mid}, {width, 0.16f, len}, pal::kPaint, 0.03f);
    kit::BothSides([&](float s) {
      Box(trim, {s * (half - 0.03f), y0 + 0.4f, mid}, {0.05f, 0.05f, len - 0.1f}, bands);
      for (int i = 0; i <= 4; ++i)
        Box(trim, {s * (half - 0.03f), y0 + 0.28f, z0 + 0.05f + (len - 0.1f) * float(i) / 4}, {0.05f, 0.28f, 0.05f},
            bands);
    });
    Box(trim, {0, y0 + 0.5f, z1 - 0.04f}, {width, 0.84f, 0.06f}, bands, 0.02f);  // headboard
    // The crates alternate between left and right. Their centres are 0.41 up and they are 0.5
    // high, so they rest on the deck's top at 0.16. Their spacing is fixed, so a bed much shorter
    // than 2.25 would not hold all three.
    for (int i = 0; i < 3; ++i)
      Box(trim, {-0.35f + 0.7f * float(i % 2), y0 + 0.41f, z0 + 0.5f + 0.75f * float(i)}, {0.5f, 0.5f, 0.5f},
          pal::kWood, 0.03f);
  } else if (load == Load::Tank) {
    // The shell is bare steel on the truck and its trailer alike, whatever the cab's paint, so
    // that the rig reads as one tanker behind a painted cab.
    float r = half - 0.12f;
    Lathe(trim,
          {{r * 0.55f, z0, pal::kSteel},
           {r, z0 + 0.18f, pal::kSteel},
           {r, z1 - 0.18f, pal::kSteel},
           {r * 0.55f, z1, pal::kSteel}},
          14, Axis::Z, Vec3(0, y0 + r + 0.1f, 0));
    // The bands need the same 14 sides as the shell. On the truck the shell's corners are at 1.03,
    // while the middle of a band's flat side is at 1.055 * cos(180/14 degrees), about 1.029, so
    // corners out of step would poke through.
    for (float f : {0.2f, 0.5f, 0.8f})
      Cylinder(trim, Vec3(0, y0 + r + 0.1f, z0 + len * f), r + 0.025f, 0.1f, 14, Axis::Z, bands);
    Box(trim, {0, y0 + 0.08f, mid}, {width * 0.7f, 0.16f, len}, pal::kDark);                   // saddle
    Cylinder(trim, Vec3(0, y0 + 2 * r + 0.16f, mid), 0.22f, 0.12f, 10, Axis::Y, pal::kSteel);  // manhole
    Cylinder(trim, Vec3(0, y0 + 0.55f, z0 - 0.06f), 0.1f, 0.16f, 8, Axis::Z, pal::kBlue);      // outlet
  } else {
    Box(body, {0, y0 + 0.85f, mid}, {width, 1.7f, len}, pal::kPaint, 0.06f);
    kit::BothSides([&](float s) {
      for (int i = 0; i < 3; ++i) {
        // Centres of three equal thirds of the length. Each panel is 2/7 of the length wide,
        // slightly less than a third, which leaves a gap between neighbours: about 0.18 for a
        // length of 3.8.
        float zc = z0 + len * (float(i) + 0.5f) / 3;
        kit::Panel(trim,
                   {{s * half, y0 + 0.25f, zc - len / 7},
                    {s * half, y0 + 0.25f, zc + len / 7},
                    {s * half, y0 + 1.5f, zc + len / 7},
                    {s * half, y0 + 1.5f, zc - len / 7}},
                   {s, 0, 0}, pal::kSteel);
        // Seven thin lines, 0.156 apart, split the panel's height of 1.25 into eight slats.
        for (int k = 1; k < 8; ++k)
          kit::Panel(trim,
                     {{s * half, y0 + 0.25f + 0.156f * float(k), zc - len / 7},
                      {s * half, y0 + 0.25f + 0.156f * float(k), zc + len / 7},
                      {s * half, y0 + 0.27f + 0.156f * float(k), zc + len / 7},
                      {s * half, y0 + 0.27f + 0.156f * float(k), zc - len / 7}},
                     {s, 0, 0}, pal::kPlastic, 0.02f);
      }
    });
  }
}

void Trailer(ModelSpec& m, const TruckTrim& t) {
  // Everything below is relative to this pivot. The pin at the drawbar's tip, z = 2.92, comes to
  // -3.08 on the truck, right at the rear end of its frame at -3.1. Moving the pivot or the
  // drawbar alone breaks the hitch.
  Node& trailer = m.Add("Trailer", {0, 0, -6.0f});
  Node& bed = trailer.Add("Bed", {0, 0, 0}, "vehicles/body_white");
  Node& gear = trailer.Add("Gear");
  Box(gear.mesh, {0, 0.5f, 0}, {0.5f, 0.12f, 3.8f}, pal::kDark);      // frame
  Box(gear.mesh, {0, 0.42f, 2.4f}, {0.12f, 0.1f, 1.0f}, pal::kDark);  // drawbar
  Cylinder(gear.mesh, Vec3(0, 0.42f, 2.92f), 0.07f, 0.1f, 8, Axis::Y, pal::kSteel);
  kit::BothSides([&](float s) {
    Box(gear.mesh, {s * 1.1f, 0.85f, 0}, {0.26f, 0.06f, 1.2f}, pal::kPlastic, 0.02f);  // mudguards
    Box(gear.mesh, {s * 0.95f, 0.6f, -1.98f}, {0.2f, 0.1f, 0.04f}, pal::kTaillight);
  });
  // The gear node doubles as the load's trim. With a tank, nothing goes into Bed, because the tank
  // is built wholly from trim. The load starts at 0.56, the top of the trailer's frame.
  LoadBody(bed.mesh, gear.mesh, t.load, t.bands, -1.9f, 1.9f, 0.56f, 2.2f);
  // A copy, so that the trailer shares the truck's rims while its wheels shrink; the radius must
  // match the 0.4 height used below.
  kit::WheelLook w = t.wheel;
  w.radius = 0.4f;
  w.width = 0.3f;
  kit::Wheel(trailer, "WheelL", {-1.1f, 0.4f, 0}, w);
  kit::Wheel(trailer, "WheelR", {1.1f, 0.4f, 0}, w);
}

ModelSpec Truck(const TruckTrim& t) {
  // No name is set here, unlike a spec built with one; the names stand only in the table below.
  ModelSpec m;
  Node& body = m.Add("Body", {0, 0, 0}, "vehicles/body_white");
  Node& trim = m.Add("Trim");
  Node& lights = m.Add("Lights", {0, 0, 0}, "vehicles/lights");
  // These references stay in use while later calls to m.Add append the crane and other nodes, so
  // this relies on Add leaving existing nodes where they are.
  Part &b = body.mesh, &p = trim.mesh, &l = lights.mesh;
  // Cab: the side outline across the width.
  Extrude(b,
          {{kCabBack, kFloor},
           {kNose, kFloor},
           {kNose + 0.05f, 1.7f},
           {kNose - 0.06f, kRoof - 0.15f},
           {kNose - 0.25f, kRoof},
           {kCabBack, kRoof}},
          -kHalf, kHalf, pal::kPaint, 0.14f);
  // Frame, fuel tank, steps, the cab's glass and doors.
  Box(p, {0, 0.72f, -0.1f}, {1.0f, 0.2f, 6.0f}, pal::kDark);
  kit::BothSides([&](float s) {
    float x = s * kHalf;
    kit::Window(p, {{x, 1.75f, 1.25f}, {x, 1.75f, 2.75f}, {x, 2.85f, 2.7f}, {x, 2.85f, 1.25f}}, {s, 0, 0});
    kit::Panel(p, {{x, kFloor + 0.1f, 1.12f}, {x, kFloor + 0.1f, 1.15f}, {x, 2.9f, 1.15f}, {x, 2.9f, 1.12f}}, {s, 0, 0},
               pal::kDark, 0.006f);
    Box(p, {x + s * 0.02f, 1.6f, 1.35f}, {0.04f, 0.05f, 0.2f}, pal::kDark);
    Box(p, {s * (kHalf - 0.1f), 0.55f, 2.0f}, {0.3f, 0.06f, 0.5f}, pal::kSteel);  // step
    Box(p, {s * 1.33f, 2.2f, 2.8f}, {0.06f, 0.5f, 0.2f}, pal::kDark, 0.02f);      // mirror
    Box(p, {s * 1.24f, 2.35f, 2.75f}, {0.14f, 0.04f, 0.04f}, pal::kDark);
    if (t.stacks) Cylinder(p, Vec3(s * 1.0f, 2.6f, kCabBack - 0.15f), 0.09f, 2.0f, 8, Axis::Y, pal::kChrome);
  });
  Cylinder(p, Vec3(-0.95f, 0.75f, 0.2f), 0.25f, 0.9f, 10, Axis::Z, pal::kSteel);  // fuel tank
  // The pane follows the slanting cab front and must stay just ahead of it: at y = 1.9 the outline
  // is at about 3.03 and the glass at 3.05. Change the outline and these corners together.
  kit::Window(p,
              {{-1.05f, 1.9f, kNose + 0.05f},
               {1.05f, 1.9f, kNose + 0.05f},
               {1.02f, kRoof - 0.25f, kNose - 0.04f},
               {-1.02f, kRoof - 0.25f, kNose - 0.04f}},
              {0, 0.08f, 1});
  Box(p, {0, 1.35f, kNose + 0.04f}, {1.3f, 0.45f, 0.06f}, pal::kDark, 0.02f);  // grille
  for (int i = 0; i < 4; ++i) Box(p, {0, 1.18f + 0.11f * float(i), kNose + 0.08f}, {1.2f, 0.03f, 0.03f}, t.bumper);
  Box(p, {0, 0.78f, kNose + 0.12f}, {2.46f, 0.3f, 0.24f}, t.bumper, 0.05f);
  Box(p, {0, 0.78f, kNose + 0.25f}, {0.52f, 0.12f, 0.02f}, pal::kPlate);
  kit::BothSides([&](float s) {
    Box(l, {s * 0.85f, 1.12f, kNose + 0.05f}, {0.42f, 0.2f, 0.1f}, pal::kHeadlight, 0.03f);
    Box(l, {s * 1.12f, 1.12f, kNose + 0.02f}, {0.1f, 0.14f, 0.1f}, pal::kIndicator);
    Box(l, {s * 1.0f, 0.78f, -3.05f}, {0.3f, 0.14f, 0.06f}, pal::kTaillight);
  });
  if (t.visor) {
    Box(p, {0, kRoof - 0.08f, kNose + 0.05f}, {2.3f, 0.06f, 0.35f}, t.bumper, 0.02f);
    for (int i = 0; i < 4; ++i)
      Box(l, {-0.6f + 0.4f * float(i), kRoof + 0.08f, kNose - 0.2f}, {0.2f, 0.14f, 0.08f}, pal::kHeadlight, 0.02f);
    kit::BothSides([&](float s) {
      Cylinder(p, Vec3(s * 0.5f, kRoof + 0.08f, 2.2f), 0.06f, 0.6f, 8, Axis::Z, pal::kChrome);
    });  // horns
  }
  if (t.beacon) Cylinder(l, Vec3(0, kRoof + 0.1f, 1.6f), 0.14f, 0.2f, 10, Axis::Y, pal::kIndicator);
  // The load ends 0.1 behind the cab's back.
  LoadBody(b, p, t.load, t.bands, -3.0f, kCabBack - 0.1f, kFloor, 2.3f);
  // The numbers here are fixed to the truck's tank. Its radius is 2.3 / 2 - 0.12 = 1.03 and its
  // top 0.82 + 2 * 1.03 + 0.1 = 2.98, so a change to the load's width or floor height means moving
  // the rails and rungs too.
  if (t.walkway && t.load == Load::Tank) {
    kit::BothSides([&](float s) { Box(p, {s * 0.55f, 2.95f, -1.05f}, {0.04f, 0.04f, 3.6f}, pal::kSteel); });
    for (int i = 0; i < 5; ++i) Box(p, {0, 2.78f, -2.7f + 0.85f * float(i)}, {1.1f, 0.3f, 0.04f}, pal::kSteel);
    for (int i = 0; i < 6; ++i) Box(p, {0.7f, 1.2f + 0.28f * float(i), -3.08f}, {0.4f, 0.03f, 0.03f}, pal::kSteel);
  }
  if (t.crane) {
    Cylinder(p, Vec3(0, 1.35f, kCabBack - 0.3f), 0.28f, 0.5f, 10, Axis::Y, pal::kYellow);
    // A node of its own, with its pivot on top of the post (1.35 + 0.25 = 1.6), so the arm can be
    // turned apart from the truck.
    Node& arm = m.Add("Crane", {0, 1.6f, kCabBack - 0.3f});
    {
      // The tilt ends with the braces, which keeps the piece added after them upright.
      Place tilt(arm.mesh, Vec3(0), Vec3(-35, 0, 0));
      Box(arm.mesh, {0, 0, -1.0f}, {0.22f, 0.22f, 2.2f}, pal::kYellow, 0.03f);
    }
    Box(arm.mesh, {0, 1.15f, -1.8f}, {0.08f, 0.6f, 0.08f}, pal::kDark);
  }
  // Rear lamps guard and mudguards over the back wheels.
  kit::BothSides([&](float s) { Box(p, {s * 1.0f, 1.0f, -1.9f}, {0.4f, 0.06f, 1.1f}, pal::kPlastic, 0.02f); });

  kit::Wheel(m, "WheelFL", {-1.0f, 0.45f, 1.9f}, t.wheel);
  kit::Wheel(m, "WheelFR", {1.0f, 0.45f, 1.9f}, t.wheel);
  kit::Wheel(m, "WheelRL", {-1.0f, 0.45f, -1.9f}, t.wheel);
  kit::Wheel(m, "WheelRR", {1.0f, 0.45f, -1.9f}, t.wheel);
  if (t.trailer) Trailer(m, t);
  return m;
}

// Sized for the truck; Trailer overrides radius and width but keeps the rest, tread included.
kit::WheelLook Rims(Rgb rim, kit::RimStyle style, int spokes = 6) {
  kit::WheelLook w;
  w.radius = 0.45f;
  w.width = 0.36f;
  w.rim = rim;
  w.style = style;
  w.spokes = spokes;
  w.tread = 0.08f;
  return w;
}

const Register kTrucks[] = {
    {"vehicles/truck0",
     [] { return Truck({.load = Load::Flatbed, .wheel = Rims(pal::kSteel, kit::RimStyle::Steel)}); }},
    {"vehicles/truck1",
     [] { return Truck({.load = Load::Tank, .wheel = Rims(pal::kWhite, kit::RimStyle::Steel), .bands = pal::kRed}); }},
    {"vehicles/truck2",
     [] {
       // No bands are given, since a box load ignores them.
       return Truck({.load = Load::Box,
                     .wheel = Rims(pal::kSteel, kit::RimStyle::Spoked, 8),
                     .bumper = pal::kPlastic,
                     .beacon = true});
     }},
    {"vehicles/truck3",
     [] {
       return Truck({.load = Load::Tank,
                     .wheel = Rims(pal::kDark, kit::RimStyle::Deep),
                     .bumper = pal::kDark,
                     .bands = pal::kDark,
                     .walkway = true,
                     .beacon = true});
     }},
    {"vehicles/truck4",
     [] {
       return Truck({.load = Load::Flatbed,
                     .wheel = Rims(pal::kYellow, kit::RimStyle::Spoked, 6),
                     .bumper = pal::kDark,
                     .bands = pal::kYellow,
                     .crane = true});
     }},
    {"vehicles/truck5",
     [] {
       // The chrome bumper colour reaches the visor as well, and the visor flag also brings the
       // roof lamps and horns.
       return Truck({.load = Load::Tank,
                     .wheel = Rims(pal::kChrome, kit::RimStyle::Alloy, 10),
                     .bumper = pal::kChrome,
                     .bands = pal::kChrome,
                     .walkway = true,
                     .visor = true,
                     .stacks = true});
     }},
    // The truck of the paint task: a box body to paint, no trailer.
    {"vehicles/paint_truck",
     [] { return Truck({.load = Load::Box, .wheel = Rims(pal::kSteel, kit::RimStyle::Steel), .trailer = false}); }},
};

}  // namespace modelgen::trucks
