// Houses of the town: a two-storey house with a gable roof in three colourings, a shop with an
// awning and shop windows, and a block of flats. Fronts face +z; each stands on y = 0 around
// its middle.
#include "world_kit.h"

namespace modelgen::town_houses {
namespace {

// All four are plain Rgb values and the callers below fill them by position, so two swapped
// colours still compile and show only in the finished model.
struct Colours {
  Rgb wall, roof, door, trim;
};

ModelSpec MakeHouse(const char* name, Colours c) {
  ModelSpec m{name, {}};
  Part& p = m.Add("House").mesh;
  const float w = 7.0f, d = 6.0f, eaves = 5.4f;
  Box(p, {0, 0.25f, 0}, {w + 0.3f, 0.5f, d + 0.3f}, pal::kConcreteDark);
  Box(p, {0, eaves / 2, 0}, {w, eaves, d}, c.wall);
  // The band between the storeys is 0.06 wider and deeper than the walls, so it stands 0.03 proud
  // on every face instead of sharing their plane.
  Box(p, {0, 2.75f, 0}, {w + 0.06f, 0.15f, d + 0.06f}, c.trim);
  GableRoof(p, w, d, eaves, 2.4f, c.roof, c.wall);
  Box(p, {1.8f, eaves + 1.6f, -0.8f}, {0.6f, 1.8f, 0.6f}, pal::kBrick);  // chimney
  for (int side = -1; side <= 1; side += 2) {
    // While this object lives, what is added to p lands in the wall's own frame: x along the wall,
    // y up, z outwards. At the back the half turn also swaps left and right, so a local x of -1.6
    // ends up at world x = 1.6.
    Place face(p, {0, 0, float(side) * d / 2}, {0, side > 0 ? 0.f : 180.f, 0});
    if (side > 0) {
      Door(p, -1.6f, {1.0f, 2.1f}, c.door);
      Window(p, {1.6f, 1.5f, 0}, {1.5f, 1.2f}, c.trim);
      Box(p, {-1.6f, 2.5f, 0.45f}, {1.6f, 0.1f, 0.9f}, c.roof);  // porch roof
    } else {
      Window(p, {-1.6f, 1.5f, 0}, {1.4f, 1.2f}, c.trim);
      Window(p, {1.6f, 1.5f, 0}, {1.4f, 1.2f}, c.trim);
    }
    Window(p, {-1.6f, 4.1f, 0}, {1.3f, 1.1f}, c.trim);
    Window(p, {1.6f, 4.1f, 0}, {1.3f, 1.1f}, c.trim);
  }
  for (int side = -1; side <= 1; side += 2) {
    Place face(p, {float(side) * w / 2, 0, 0}, {0, float(side) * 90.f, 0});
    Window(p, {0, 4.1f, 0}, {1.0f, 1.0f}, c.trim);
  }
  return m;
}

ModelSpec MakeShop() {
  ModelSpec m{"world/shop", {}};
  Part& p = m.Add("Shop").mesh;
  const float w = 9.5f, d = 7.5f, h = 4.6f;
  Box(p, {0, h / 2, 0}, {w, h, d}, pal::kPlaster);
  Box(p, {0, h + 0.3f, 0}, {w + 0.2f, 0.6f, d + 0.2f}, pal::kRoofFlat);
  Box(p, {0, h - 0.4f, d / 2 + 0.05f}, {w, 0.8f, 0.12f}, pal::kGreen);
  {
    Place front(p, {0, 0, d / 2}, {0, 0, 0});
    Window(p, {-2.7f, 1.6f, 0}, {3.0f, 2.2f}, pal::kWhite);
    Window(p, {2.7f, 1.6f, 0}, {3.0f, 2.2f}, pal::kWhite);
    Door(p, 0, {1.4f, 2.4f}, pal::kGlass);
    // A striped awning over the windows.
    for (int i = 0; i < 10; ++i) {
      // This placement stacks on the front's. Ten strips of 0.95 fill the 9.5 width exactly, with
      // centres from -4.275 to 4.275. Tilted by 25 degrees, half the 1.3 depth reaches about 0.59
      // level, so with the centre 0.6 out the inner edge just clears the wall.
      Place slope(p, {-w / 2 + 0.475f + 0.95f * float(i), 3.1f, 0.6f}, {25, 0, 0});
      Box(p, {0, 0, 0}, {0.95f, 0.06f, 1.3f}, i % 2 ? pal::kWhite : pal::kGreen);
    }
  }
  for (int side = -1; side <= 1; side += 2) {
    Place face(p, {float(side) * w / 2, 0, 0}, {0, float(side) * 90.f, 0});
    Window(p, {0, 2.2f, 0}, {1.4f, 1.2f}, pal::kWhite);
  }
  return m;
}

ModelSpec MakeFlats() {
  ModelSpec m{"world/apartments", {}};
  Part& p = m.Add("Flats").mesh;
  const float w = 13.0f, d = 8.5f, storey = 3.0f;
  const int storeys = 4;
  Box(p, {0, storey * storeys / 2, 0}, {w, storey * storeys, d}, pal::kPlasterBlue);
  Box(p, {0, storey * storeys + 0.3f, 0}, {w + 0.3f, 0.6f, d + 0.3f}, pal::kRoofFlat);
  Box(p, {-3.5f, storey * storeys + 1.0f, 1.0f}, {2.0f, 1.4f, 2.0f}, pal::kConcreteDark);
  for (int side = -1; side <= 1; side += 2) {
    Place face(p, {0, 0, float(side) * d / 2}, {0, side > 0 ? 0.f : 180.f, 0});
    for (int s = 0; s < storeys; ++s)
      for (int i = 0; i < 4; ++i) {
        float x = -4.8f + 3.2f * float(i), y = 1.6f + storey * float(s);
        // On the ground floor the second column, at -4.8 + 3.2 = -1.6, is where the front door
        // goes. Move the door and this test together.
        if (s == 0 && i == 1 && side > 0) continue;
        Window(p, {x, y, 0}, {1.4f, 1.4f});
        if (s > 0 && side > 0) Box(p, {x, y - 0.8f, 0.45f}, {2.0f, 0.12f, 0.9f}, pal::kWhite);  // balcony
      }
    if (side > 0) Door(p, -1.6f, {1.6f, 2.4f}, pal::kGlass);
  }
  // These bands run round the whole block, at heights 3, 6, 9 and 12, so they are added once no
  // face placement is active.
  for (int s = 0; s < storeys; ++s) Box(p, {0, storey * float(s + 1), 0}, {w + 0.08f, 0.12f, d + 0.08f}, pal::kWhite);
  return m;
}

// Builders are registered without arguments, so each lambda fixes the colours. The name stands
// twice, for the registry and for the spec, and both must be changed together.
Register red{"world/house_red", [] {
               return MakeHouse("world/house_red", {pal::kPlaster, pal::kRoofTile, pal::kDoor, pal::kWhite});
             }};
Register blue{"world/house_blue", [] {
                return MakeHouse("world/house_blue", {pal::kPlasterBlue, pal::kRoofSlate, pal::kRed, pal::kWhite});
              }};
Register green{
    "world/house_green", [] {
      return MakeHouse("world/house_green", {pal::kPlasterGreen, pal::kBrick, pal::kSignBlue, pal::kPlaster});
    }};
Register shop{"world/shop", MakeShop};
Register flats{"world/apartments", MakeFlats};

}  // namespace
}  // namespace modelgen::town_houses
