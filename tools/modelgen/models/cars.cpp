// Cars: the saloon to wash, the one to repair (dense enough to dent), the one to polish, and the
// traffic's saloon, hatchback and pickup. Nodes: Body (the lower body), Cabin (the roof and
// pillars, painted like the body), Trim, Lights, WheelFL/FR/RL/RR; the repair car adds Hood.
#include <string>

#include "models/kit.h"

namespace modelgen::cars {

// Builds the cars as trees of named nodes, all from one parameterised function. Car turns a
// CarTrim into a few heights and z positions, extrudes the lower body and cabin from side
// profiles, lays glass, seams and lamps on them, and places the wheels by the same measurements,
// so a changed length or wheel radius moves the rest with it. The front is towards +z and the
// ground at y = 0. The painted meshes are subdivided last, once their pieces are in. The table at
// the end registers each car as a function, run only when files are written or checked.
enum class Shape { Saloon, Hatch, Pickup };

// The defaults describe a red saloon, so a table entry names only what differs. Designated
// initialisers must follow the order of these fields: moving a field means reordering the entries
// that set it.
struct CarTrim {
  Shape shape = Shape::Saloon;
  std::string paint = "vehicles/body_red";  // material of Body and Cabin
  float length = 4.2f, width = 1.8f;
  // axle and track run from the car's centre to a wheel's centre: 1.3 gives a wheelbase of 2.6,
  // and 0.75 puts left and right wheels 1.5 apart. wheelRadius also sets the body's height.
  float axle = 1.3f, track = 0.75f, wheelRadius = 0.33f;
  kit::WheelLook wheel{};
  bool hood = false;  // a separate bonnet panel
  int subdivide = 0;  // finer meshes for dents
  bool roofBars = false;
};

ModelSpec Car(const CarTrim& t) {
  ModelSpec m;
  // sill is the body's lower edge and belt the line where the cabin meets it; both rise with the
  // wheel radius. A radius of 0.33 gives sill 0.45 and belt 0.95, which puts a saloon's roof at
  // 1.67.
  const float half = t.length / 2, w = t.width / 2, sill = t.wheelRadius + 0.12f, belt = sill + 0.5f;
  const float roof = t.shape == Shape::Pickup ? belt + 0.75f : belt + 0.72f;
  // The greenhouse: where the screens meet the belt and the roof, front to back.
  float screenBase = t.shape == Shape::Pickup ? half - 1.3f : half * 0.42f, roofFront = screenBase - 0.55f;
  float roofBack = t.shape == Shape::Saloon  ? -half * 0.42f
                   : t.shape == Shape::Hatch ? -half + 0.35f
                                             : roofFront - 0.9f;
  // The distance from here to roofBack sets the slope of the cabin's back: 0.588 on a saloon 4.2
  // long (-1.47 to -0.882), 0.3 on a hatchback and 0.05, almost upright, on a pickup.
  float rearBase = t.shape == Shape::Saloon ? -half * 0.7f : t.shape == Shape::Hatch ? -half + 0.05f : roofBack - 0.05f;

  Node& body = m.Add("Body", {0, 0, 0}, t.paint);
  Part& b = body.mesh;
  // Profile points are {z, y}, from the lower rear corner forwards, up the nose and back along the
  // top; the shape then spans x from -w to w.
  Extrude(b,
          {{-half, sill},
           {half, sill},
           {half + 0.04f, belt - 0.22f},
           {half - 0.25f, belt - 0.02f},
           {-half + 0.12f, belt},
           {-half, belt - 0.18f}},
          -w, w, pal::kPaint, 0.1f);
  Node& cabin = m.Add("Cabin", {0, 0, 0}, t.paint);
  // The cabin is 0.1 narrower than the body on each side and starts 0.02 below the belt, so that
  // no gap shows where the two meet.
  Extrude(cabin.mesh, {{rearBase, belt - 0.02f}, {screenBase, belt - 0.02f}, {roofFront, roof}, {roofBack, roof}},
          -w + 0.1f, w - 0.1f, pal::kPaint, 0.06f);
  if (t.shape == Shape::Pickup) {
    // The load bed behind the cab: sides and tailgate standing on the lower body.
    float z0 = -half + 0.05f, z1 = rearBase - 0.08f;
    // The bed goes into the Body mesh, so it shares that node's paint and subdivision. For the 5.2
    // long pickup it runs from z = -2.55 to -0.28, stopping 0.08 short of the cab; the sides'
    // outer faces are flush with the body at x = w.
    kit::BothSides([&](float s) {
      Box(b, {s * (w - 0.05f), belt + 0.17f, (z0 + z1) / 2}, {0.1f, 0.34f, z1 - z0}, pal::kPaint, 0.03f);
    });
    Box(b, {0, belt + 0.17f, z0 + 0.05f}, {t.width, 0.34f, 0.1f}, pal::kPaint, 0.03f);
  }
  Node* hood = nullptr;
  if (t.hood) {
    // The node stands at the panel's own middle, so the mesh is built around its origin and the
    // hood can move apart from the body.
    hood = &m.Add("Hood", {0, belt - 0.02f, half - 0.6f}, t.paint);
    Box(hood->mesh, {0, 0.03f, 0}, {t.width - 0.2f, 0.06f, 0.9f}, pal::kPaint, 0.02f);
  }

  Node& trim = m.Add("Trim");
  Part& p = trim.mesh;
  // Perpendicular to the windscreen: the screen rises by roof - belt while running back by
  // screenBase - roofFront, and swapping the two gives the direction facing up and forwards. Panel
  // normalises it, so its length doesn't matter.
  Vec3 screenOut(0, screenBase - roofFront, roof - belt);
  kit::Window(p,
              {{-w + 0.16f, belt + 0.03f, screenBase - 0.04f},
               {w - 0.16f, belt + 0.03f, screenBase - 0.04f},
               {w - 0.16f, roof - 0.05f, roofFront + 0.04f},
               {-w + 0.16f, roof - 0.05f, roofFront + 0.04f}},
              screenOut);
  Vec3 rearOut(0, roofBack - rearBase, roof - belt);
  kit::Window(p,
              {{-w + 0.16f, belt + 0.05f, rearBase + 0.04f},
               {w - 0.16f, belt + 0.05f, rearBase + 0.04f},
               {w - 0.16f, roof - 0.05f, roofBack - 0.04f},
               {-w + 0.16f, roof - 0.05f, roofBack - 0.04f}},
              -rearOut);
  kit::BothSides([&](float s) {
    // The plane of the cabin's side walls; Panel's lift then brings the glass just clear of the
    // paint. Mirroring reverses the corners' turning order, which Panel allows because it is told
    // the outward side.
    float x = s * (w - 0.1f);
    // Side windows in two panes split by the middle pillar.
    float mid = (screenBase + rearBase) / 2 - 0.1f;
    std::vector<Vec3> front{{x, belt + 0.06f, mid + 0.06f},
                            {x, belt + 0.06f, screenBase - 0.12f},
                            {x, roof - 0.08f, roofFront - 0.05f},
                            {x, roof - 0.08f, mid + 0.06f}};
    kit::Window(p, front, {s, 0, 0});
    // A pickup's cab ends just behind the front pane, so it gets no second one.
    if (t.shape != Shape::Pickup) {
      std::vector<Vec3> back{{x, belt + 0.06f, rearBase + 0.12f},
                             {x, belt + 0.06f, mid - 0.06f},
                             {x, roof - 0.08f, mid - 0.06f},
                             {x, roof - 0.08f, roofBack + 0.05f}};
      kit::Window(p, back, {s, 0, 0});
    }
    // Door seams, handles, mirrors, a sill.
    for (float z : {mid, screenBase - 0.05f})
      kit::Panel(p,
                 {{s * w, sill + 0.1f, z},
                  {s * w, sill + 0.1f, z + 0.025f},
                  {s * w, belt - 0.05f, z + 0.025f},
                  {s * w, belt - 0.05f, z}},
                 {s, 0, 0}, pal::kDark, 0.006f);
    Box(p, {s * (w + 0.015f), belt - 0.1f, mid + 0.25f}, {0.03f, 0.04f, 0.16f}, pal::kChrome);
    Box(p, {s * (w + 0.08f), belt + 0.1f, screenBase - 0.1f}, {0.14f, 0.12f, 0.08f}, pal::kDark, 0.02f);
    // The sill fills the space between the tyres, 0.05 short of each: with axle 1.3 and radius
    // 0.33 it is 1.84 long and ends at z = 0.92, where the tyre begins at 0.97.
    Box(p, {s * (w - 0.02f), sill + 0.03f, 0}, {0.08f, 0.08f, t.axle * 2 - 2 * t.wheelRadius - 0.1f}, pal::kPlastic);
    // Arches over the wheels.
    for (float z : {t.axle, -t.axle})
      kit::Panel(p,
                 {{s * w, sill, z - t.wheelRadius - 0.08f},
                  {s * w, sill, z + t.wheelRadius + 0.08f},
                  {s * w, sill + 0.08f, z + t.wheelRadius + 0.02f},
                  {s * w, sill + 0.08f, z - t.wheelRadius - 0.02f}},
                 {s, 0, 0}, pal::kPlastic, 0.01f);
  });
  Box(p, {0, sill + 0.06f, half + 0.03f}, {t.width + 0.04f, 0.2f, 0.16f}, pal::kPlastic, 0.05f);
  Box(p, {0, sill + 0.06f, -half - 0.03f}, {t.width + 0.04f, 0.2f, 0.16f}, pal::kPlastic, 0.05f);
  Box(p, {0, belt - 0.22f, half + 0.03f}, {0.7f, 0.14f, 0.04f}, pal::kDark, 0.02f);
  // The front plate sits on the bumper, whose face is at half + 0.11, and stands 0.015 proud of
  // it. The rear one is fixed to the body above the bumper.
  Box(p, {0, sill + 0.08f, half + 0.115f}, {0.46f, 0.1f, 0.02f}, pal::kPlate);
  Box(p, {0, belt - 0.2f, -half - 0.01f}, {0.46f, 0.1f, 0.02f}, pal::kPlate);
  if (t.roofBars)
    kit::BothSides([&](float s) {
      Box(p, {s * (w - 0.25f), roof + 0.04f, (roofFront + roofBack) / 2}, {0.05f, 0.06f, roofFront - roofBack},
          pal::kSteel);
    });

  Node& lights = m.Add("Lights", {0, 0, 0}, "vehicles/lights");
  kit::BothSides([&](float s) {
    Box(lights.mesh, {s * (w - 0.28f), belt - 0.2f, half + 0.01f}, {0.36f, 0.12f, 0.08f}, pal::kHeadlight, 0.02f);
    Box(lights.mesh, {s * (w - 0.2f), belt - 0.14f, -half - 0.01f}, {0.3f, 0.12f, 0.06f}, pal::kTaillight, 0.02f);
  });

  kit::WheelLook wl = t.wheel;
  // The look's own radius is overridden, since sill, arches and the wheel centres below all use
  // t.wheelRadius; a centre at that height rests the tyre on y = 0.
  wl.radius = t.wheelRadius;
  wl.width = 0.24f;
  kit::Wheel(m, "WheelFL", {-t.track, t.wheelRadius, t.axle}, wl);
  kit::Wheel(m, "WheelFR", {t.track, t.wheelRadius, t.axle}, wl);
  kit::Wheel(m, "WheelRL", {-t.track, t.wheelRadius, -t.axle}, wl);
  kit::Wheel(m, "WheelRR", {t.track, t.wheelRadius, -t.axle}, wl);
  // Must follow every addition to these meshes, the pickup's bed included. Trim, lights and wheels
  // keep their plain meshes, and hood is null on cars without one.
  for (Node* n : {&body, &cabin, hood})
    if (n) n->mesh.Subdivide(t.subdivide);
  return m;
}

// Radius and width stay at their defaults here because Car sets both. The spoke count has no
// effect on Steel rims, which are drawn without spokes.
kit::WheelLook Hubcaps(kit::RimStyle style, Rgb rim, int spokes = 5) {
  kit::WheelLook w;
  w.style = style;
  w.rim = rim;
  w.spokes = spokes;
  return w;
}

// Each name is also the output path under models, so it must be unique: a second entry of the same
// name would overwrite the first one's file. The order here is free, as the generator sorts by
// name.
const Register kCars[] = {
    {"vehicles/car0",
     [] { return Car({.paint = "vehicles/body_red", .wheel = Hubcaps(kit::RimStyle::Alloy, pal::kSteel)}); }},
    {"vehicles/repair_car",
     [] {
       return Car({.paint = "vehicles/body_red",
                   .wheel = Hubcaps(kit::RimStyle::Steel, pal::kSteel),
                   .hood = true,
                   .subdivide = 2});
     }},
    {"vehicles/polish_car",
     [] { return Car({.paint = "vehicles/polish_body", .wheel = Hubcaps(kit::RimStyle::Alloy, pal::kChrome, 8)}); }},
    {"traffic/saloon",
     [] {
       return Car({.paint = "vehicles/body_blue",
                   .length = 4.3f,
                   .axle = 1.35f,
                   .track = 0.85f,
                   .wheel = Hubcaps(kit::RimStyle::Spoked, pal::kSteel)});
     }},
    {"traffic/hatch",
     [] {
       return Car({.shape = Shape::Hatch,
                   .paint = "vehicles/body_green",
                   .length = 3.8f,
                   .width = 1.7f,
                   .axle = 1.2f,
                   .track = 0.75f,
                   .wheelRadius = 0.31f,
                   .wheel = Hubcaps(kit::RimStyle::Steel, pal::kWhite)});
     }},
    {"traffic/pickup",
     [] {
       return Car({.shape = Shape::Pickup,
                   .paint = "vehicles/body_yellow",
                   .length = 5.2f,
                   .width = 2.0f,
                   .axle = 1.8f,
                   .track = 0.95f,
                   .wheelRadius = 0.38f,
                   .wheel = Hubcaps(kit::RimStyle::Deep, pal::kDark),
                   .roofBars = true});
     }},
};

}  // namespace modelgen::cars
