// People: low-poly figures 1.8 m tall, facing +z, feet on y = 0. Nodes, each turning about its
// joint: Body (hips to shoulders), Head (at the neck), ArmL / ArmR (at the shoulders, hanging
// down; the hand is 0.62 m below), LegL / LegR (at the hips). The caller is a bust for her
// portrait. The limbs are moved by the game's LimbRig as the animator's state asks.
#include <string>

#include "models/kit.h"

namespace modelgen::people {

// Builds the figures from boxes and a few turned shapes, dressed by an Outfit of colours and
// switches. Each mesh function draws one body part around its joint as the origin, and Person or
// Bust then places the node at that joint's height, so turning a node swings the part about the
// joint. Clothing and features are thin pieces set a few millimetres proud of what they cover, so
// their depths depend on each other. The caller's model and her portrait both come from Caller,
// which keeps them alike.
enum class Hat { None, Cap, HardHat, Hair, LongHair };

// The defaults are a capped figure in blue and denim; entries set only what differs, in the order
// of these fields. hat colours only Cap and HardHat, while hair also colours the brows under any
// headwear.
struct Outfit {
  Rgb shirt = pal::kBlue;
  Rgb trousers = pal::kDenim;
  Rgb boots = pal::kBoot;
  Rgb skin = pal::kSkin;
  Rgb hair = pal::kHair;
  Rgb hat = pal::kBlue;
  Hat headwear = Hat::Cap;
  bool overalls = false;  // the trousers' bib over the shirt
  bool hiVis = false;     // reflective bands
  bool gloves = false;
  bool toolBelt = false;
  bool headset = false;
};

// Joint heights above the ground. Meshes are measured from them, so a change here must be matched
// there: the boots reach 0.95 below the hip, exactly to y = 0.
constexpr float kHip = 0.95f, kShoulder = 1.5f, kNeck = 1.57f;

void HeadMesh(Part& p, const Outfit& o) {
  Cylinder(p, {0, 0.03f, 0}, 0.06f, 0.08f, 8, Axis::Y, o.skin);
  Box(p, {0, 0.17f, 0}, {0.24f, 0.27f, 0.25f}, o.skin, 0.06f);
  // Face: eyes, brows, nose, mouth, ears.
  kit::BothSides([&](float s) {
    // The head's front is at z = 0.125. The white ends at 0.129, the brow at 0.131 and the pupil
    // at 0.133, so each shows in front of what lies behind it.
    Box(p, {s * 0.055f, 0.2f, 0.124f}, {0.04f, 0.035f, 0.01f}, pal::kWhite);
    Box(p, {s * 0.055f, 0.2f, 0.128f}, {0.02f, 0.03f, 0.01f}, pal::kEye);
    Box(p, {s * 0.055f, 0.245f, 0.126f}, {0.06f, 0.015f, 0.01f}, o.hair);
    Box(p, {s * 0.125f, 0.18f, 0}, {0.02f, 0.07f, 0.05f}, o.skin);
  });
  Box(p, {0, 0.15f, 0.13f}, {0.035f, 0.06f, 0.03f}, o.skin);
  Box(p, {0, 0.09f, 0.125f}, {0.08f, 0.015f, 0.01f}, pal::kRed);
  // Headwear is wider than the 0.24 head and overlaps its top at 0.305, so no skin shows through
  // the crown.
  switch (o.headwear) {
    case Hat::Cap:
      Box(p, {0, 0.31f, -0.005f}, {0.26f, 0.08f, 0.26f}, o.hat, 0.03f);
      Box(p, {0, 0.285f, 0.16f}, {0.22f, 0.02f, 0.12f}, o.hat);
      break;
    case Hat::HardHat:
      // From the brim's rim up over the dome to its crown.
      Lathe(p,
            {{0.19f, 0.28f, o.hat},
             {0.19f, 0.29f, o.hat},
             {0.16f, 0.3f, o.hat},
             {0.15f, 0.37f, o.hat},
             {0.09f, 0.42f, o.hat},
             {0.0f, 0.43f, o.hat}},
            10, Axis::Y, Vec3(0));
      break;
    case Hat::Hair:
      Box(p, {0, 0.31f, -0.02f}, {0.26f, 0.07f, 0.25f}, o.hair, 0.03f);
      Box(p, {0, 0.22f, -0.11f}, {0.26f, 0.2f, 0.05f}, o.hair, 0.02f);
      break;
    case Hat::LongHair:
      Box(p, {0, 0.31f, -0.02f}, {0.27f, 0.08f, 0.27f}, o.hair, 0.03f);
      // Falls to 0.09 below the neck joint, over the back of the shoulders, and turns with the
      // head because it is part of this mesh.
      Box(p, {0, 0.12f, -0.11f}, {0.28f, 0.42f, 0.07f}, o.hair, 0.03f);
      kit::BothSides([&](float s) { Box(p, {s * 0.13f, 0.17f, -0.02f}, {0.03f, 0.26f, 0.2f}, o.hair); });
      break;
    case Hat::None: break;
  }
  if (o.headset) {
    // The cups reach x = 0.16, past the long hair's 0.145, so the headset stays visible over it.
    // The microphone arm below is on the +x side only.
    kit::BothSides([&](float s) { Box(p, {s * 0.14f, 0.18f, 0}, {0.04f, 0.08f, 0.08f}, pal::kDark, 0.01f); });
    Box(p, {0.11f, 0.1f, 0.1f}, {0.015f, 0.015f, 0.12f}, pal::kDark);
  }
}

void BodyMesh(Part& p, const Outfit& o) {
  Box(p, {0, 0.07f, 0}, {0.38f, 0.18f, 0.23f}, o.trousers, 0.04f);  // pelvis
  Wedge(p, {0, 0.14f, 0}, {0.36f, 0.21f}, {0.46f, 0.24f}, 0.44f, {0, 0}, o.shirt);
  Box(p, {0, 0.6f, 0}, {0.42f, 0.06f, 0.22f}, o.shirt, 0.02f);  // shoulders
  // Every figure has a belt, 0.005 proud of the pelvis on each side; toolBelt only changes its
  // colour here and hangs the pouch and tool further down.
  Box(p, {0, 0.15f, 0}, {0.39f, 0.05f, 0.24f}, o.toolBelt ? pal::kLeather : pal::kDark);
  if (o.overalls) {
    // The bib's front is at z = 0.125, ahead of the reflective bands at 0.1225, so it would cover
    // them on an outfit with both.
    Box(p, {0, 0.33f, 0.11f}, {0.28f, 0.34f, 0.03f}, o.trousers);
    kit::BothSides([&](float s) { Box(p, {s * 0.1f, 0.5f, 0.0f}, {0.05f, 0.04f, 0.25f}, o.trousers); });
  }
  if (o.hiVis)
    for (float y : {0.3f, 0.42f}) Box(p, {0, y, 0}, {0.44f, 0.035f, 0.245f}, pal::kYellow);
  if (o.toolBelt) {
    Box(p, {0.15f, 0.08f, 0.1f}, {0.08f, 0.12f, 0.06f}, pal::kLeather);
    Box(p, {-0.16f, 0.06f, 0.08f}, {0.03f, 0.16f, 0.03f}, pal::kSteel);
  }
}

void ArmMesh(Part& p, const Outfit& o) {
  Box(p, {0, -0.15f, 0}, {0.13f, 0.32f, 0.14f}, o.shirt, 0.03f);
  // Overalls and reflective wear imply long sleeves; otherwise the forearm is bare, as on the
  // walker. The upper arm ends at -0.31 and this starts at -0.29, an overlap that closes the
  // elbow.
  Box(p, {0, -0.43f, 0}, {0.11f, 0.28f, 0.12f}, o.overalls || o.hiVis ? o.shirt : o.skin, 0.03f);
  Box(p, {0, -0.62f, 0.01f}, {0.1f, 0.12f, 0.11f}, o.gloves ? pal::kYellow : o.skin, 0.02f);
}

void LegMesh(Part& p, const Outfit& o) {
  Box(p, {0, -0.42f, 0}, {0.17f, 0.8f, 0.2f}, o.trousers, 0.04f);
  Box(p, {0, -0.88f, 0.04f}, {0.19f, 0.14f, 0.3f}, o.boots, 0.03f);
}

ModelSpec Person(const Outfit& o) {
  ModelSpec m;
  BodyMesh(m.Add("Body", {0, kHip, 0}).mesh, o);
  HeadMesh(m.Add("Head", {0, kNeck, 0}).mesh, o);
  // A negative side is L. The arms' x of 0.28 leaves them just clear of the shoulders, which end
  // at 0.21, and the legs' 0.1 leaves a 0.03 gap between them.
  kit::BothSides([&](float s) {
    ArmMesh(m.Add(s < 0 ? "ArmL" : "ArmR", {s * 0.28f, kShoulder, 0}).mesh, o);
    LegMesh(m.Add(s < 0 ? "LegL" : "LegR", {s * 0.1f, kHip, 0}).mesh, o);
  });
  return m;
}

// The caller: head and shoulders, seen in the call's portrait.
ModelSpec Bust(const Outfit& o) {
  ModelSpec m;
  // Nothing is drawn near the hip, but keeping Person's joint heights puts the head where a full
  // figure has it, and HeadMesh serves both unchanged.
  Node& body = m.Add("Body", {0, kHip, 0});
  Wedge(body.mesh, {0, 0.3f, 0}, {0.4f, 0.22f}, {0.46f, 0.24f}, 0.32f, {0, 0}, o.shirt);
  Box(body.mesh, {0, 0.6f, 0}, {0.5f, 0.08f, 0.24f}, o.shirt, 0.03f);
  Box(body.mesh, {0, 0.55f, 0.12f}, {0.12f, 0.1f, 0.01f}, o.skin);  // collar opening
  HeadMesh(m.Add("Head", {0, kNeck, 0}).mesh, o);
  return m;
}

ModelSpec Caller() {
  return Bust({.shirt = pal::kRed, .hair = pal::kHair, .headwear = Hat::LongHair, .headset = true});
}

// Fields left out keep their defaults, so the mechanic wears a cap without naming one. The
// walker's Hair replaces the cap, and the hat colour then goes unused.
const Register kPeople[] = {
    {"people/washer",
     [] {
       return Person({.shirt = pal::kBlue,
                      .trousers = pal::kBlue,
                      .boots = pal::kYellow,
                      .hat = pal::kBlue,
                      .overalls = true,
                      .gloves = true});
     }},
    {"people/washer2",
     [] {
       return Person({.shirt = pal::kGreen,
                      .trousers = pal::kDenim,
                      .boots = pal::kDark,
                      .hat = pal::kGreen,
                      .hiVis = true,
                      .gloves = true});
     }},
    {"people/mechanic",
     [] {
       return Person({.shirt = pal::kOrange,
                      .trousers = pal::kPlastic,
                      .skin = pal::kSkinDark,
                      .hat = pal::kDark,
                      .overalls = true,
                      .toolBelt = true});
     }},
    {"people/worker",
     [] {
       return Person({.shirt = pal::kRed,
                      .trousers = pal::kDenim,
                      .hat = pal::kYellow,
                      .headwear = Hat::HardHat,
                      .hiVis = true,
                      .gloves = true,
                      .toolBelt = true});
     }},
    {"people/walker",
     [] {
       return Person({.shirt = pal::kOrange,
                      .trousers = pal::kDenim,
                      .boots = pal::kWhite,
                      .hair = pal::kHairBlond,
                      .headwear = Hat::Hair});
     }},
    {"people/caller", [] { return Caller(); }},
};

// The caller's picture in the call panel, drawn from her model.
const RegisterImage kCallerPortrait{
    "sprites/ui/caller_portrait.png", [] {
      // The view covers 0.78 around y = 1.62, from 1.23 to 2.01. Her hair tops out at 1.57 + 0.35
      // = 1.92, which leaves 0.09 above it; a change to kNeck or the hair needs this checked
      // again.
      return Portrait(
          Caller(), {.center = {0, 1.62f, 0}, .height = 0.78f, .yaw = -18, .pixels = 256, .backdrop = {244, 162, 97}});
    }};

}  // namespace modelgen::people
