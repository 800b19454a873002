// Pieces most vehicles share: wheels, lights, bumpers, windows laid on a body's surface.
#pragma once

#include "model.h"

namespace modelgen::kit {

enum class RimStyle { Steel, Spoked, Alloy, Deep };

struct WheelLook {
  float radius = 0.36f;
  float width = 0.28f;
  Rgb rim = pal::kSteel;
  RimStyle style = RimStyle::Steel;
  int spokes = 5;
  float tread = 0.06f;  // how deep the tyre's shoulder rounds
};

// A wheel: the pivot node `name` at `at` (what the vehicle controller turns and spins) with a
// "Tyre" child holding tyre and rim about the x axis.
Node& Wheel(Node& parent, const std::string& name, Vec3 at, const WheelLook& look);
Node& Wheel(ModelSpec& model, const std::string& name, Vec3 at, const WheelLook& look);

// A flat panel a little proud of a surface: corners in any turning order, `out` the side it faces.
void Panel(Part& p, std::vector<Vec3> corners, Vec3 out, Rgb color, float lift = 0.012f);
// A window: dark glass with a lighter reflection band across its upper part.
void Window(Part& p, std::vector<Vec3> corners, Vec3 out);

// Mirrors x for the right-hand copy of a left-hand piece: `make(side)` is called with -1 and 1.
template <typename F>
void BothSides(F make) {
  make(-1.f);
  make(1.f);
}

}  // namespace modelgen::kit
