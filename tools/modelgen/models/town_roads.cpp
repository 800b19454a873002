// The paint and kerbs of the town's roads: a dashed centre line on every road, zebra crossings
// where streets meet, and kerbs along the road edges, broken where a road joins and where
// vehicles turn off to a station. The rectangles are those of the road planes in the game scene.
#include "world_kit.h"

#include <algorithm>

namespace modelgen::town_roads {
namespace {

struct Rect {
  float x0, x1, z0, z1;
  bool ring;
  bool alongX() const { return x1 - x0 > z1 - z0; }
};

const std::vector<Rect> kRoads = {{-7, 7, -70, 70, true},   {-67, -53, -70, 70, true},  {53, 67, -70, 70, true},
                                  {-70, 70, 56, 70, true},  {-70, 70, -70, -56, true},  {-35, -25, -63, 63, false},
                                  {25, 35, -63, 63, false}, {-63, 63, -35, -25, false}, {-63, 63, -5, 5, false},
                                  {-60, 0, 25, 35, false},  {30, 60, 25, 35, false}};

// Where kerbs stay out: the turn-offs to the wash hall, the garage, the hand-wash truck, the yard
// and the repair shop, and the station's forecourt across the main road.
const std::vector<Rect> kDriveways = {{-17, -7, 4, 6, false},     {-17, -7, 24, 26, false}, {-8, -6, 7, 31, false},
                                      {24, 26, 15, 25, false},    {2, 18, 4, 6, false},     {-27, -15, -6, -4, false},
                                      {-26, -24, -12, -4, false}, {13, 23, -6, -4, false},  {-9, 9, 24, 57, false}};

// Where no zebra crossing is painted: the bays on the middle street between the main road and the
// east street (the hand wash, the pumps, the repair shop).
const std::vector<Rect> kNoCrossing = {{7, 25, -5, 5, false}};

using Interval = std::pair<float, float>;

// [a, b] less every cut.
std::vector<Interval> Subtract(float a, float b, std::vector<Interval> cuts) {
  std::sort(cuts.begin(), cuts.end());
  std::vector<Interval> out;
  float at = a;
  for (auto [c0, c1] : cuts) {
    if (c1 <= at || c0 >= b) continue;
    if (c0 > at) out.push_back({at, c0});
    at = std::max(at, c1);
  }
  if (at < b) out.push_back({at, b});
  return out;
}

// The stretches of the line at `across` (z for a road along x, x for one along z) over [a, b]
// that no other rectangle of `others` covers.
std::vector<Interval> Open(const Rect& self, bool alongX, float across, float a, float b,
                           const std::vector<Rect>& others, float margin) {
  std::vector<Interval> cuts;
  for (const Rect& o : others) {
    if (o.x0 == self.x0 && o.x1 == self.x1 && o.z0 == self.z0 && o.z1 == self.z1) continue;
    float lo = alongX ? o.z0 : o.x0, hi = alongX ? o.z1 : o.x1;
    if (across < lo - 1e-3f || across > hi + 1e-3f) continue;
    cuts.push_back(alongX ? Interval{o.x0 - margin, o.x1 + margin} : Interval{o.z0 - margin, o.z1 + margin});
  }
  return Subtract(a, b, cuts);
}

// A flat painted quad on the road, `y` up.
void Paint(Part& p, float x0, float x1, float z0, float z1, float y, Rgb color) {
  p.Face({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, color, {(x0 + x1) / 2, y - 1, (z0 + z1) / 2});
}

ModelSpec Make() {
  ModelSpec m{"world/roads", {}};
  Part& paint = m.Add("Markings").mesh;
  Part& kerb = m.Add("Kerbs").mesh;
  std::vector<Rect> blockers = kRoads;
  blockers.insert(blockers.end(), kDriveways.begin(), kDriveways.end());
  const float y = 0.025f, dash = 2.5f, line = 0.18f;
  for (const Rect& r : kRoads) {
    bool ax = r.alongX();
    float a = ax ? r.x0 : r.z0, b = ax ? r.x1 : r.z1;
    float mid = ax ? (r.z0 + r.z1) / 2 : (r.x0 + r.x1) / 2, half = ax ? (r.z1 - r.z0) / 2 : (r.x1 - r.x0) / 2;
    for (auto [s0, s1] : Open(r, ax, mid, a, b, kRoads, 1.0f)) {
      // The centre line, dashed.
      for (float s = s0 + 1.0f; s + dash <= s1; s += 2 * dash) {
        if (ax)
          Paint(paint, s, s + dash, mid - line / 2, mid + line / 2, y, pal::kAsphaltLine);
        else
          Paint(paint, mid - line / 2, mid + line / 2, s, s + dash, y, pal::kAsphaltLine);
      }
      // Zebra crossings at the ends of a street's stretch, where it meets another road.
      if (r.ring || s1 - s0 < 16) continue;
      for (float start : {s0 + 1.5f, s1 - 4.5f}) {
        bool kept = true;
        for (const Rect& no : kNoCrossing)
          if (ax ? (start + 3.0f > no.x0 && start < no.x1 && mid > no.z0 && mid < no.z1)
                 : (start + 3.0f > no.z0 && start < no.z1 && mid > no.x0 && mid < no.x1))
            kept = false;
        if (!kept) continue;
        for (float w = -half + 0.8f; w + 0.5f <= half - 0.6f; w += 1.0f) {
          if (ax)
            Paint(paint, start, start + 3.0f, mid + w, mid + w + 0.5f, y + 0.002f, pal::kWhite);
          else
            Paint(paint, mid + w, mid + w + 0.5f, start, start + 3.0f, y + 0.002f, pal::kWhite);
        }
      }
    }
    // Kerbs along both long edges, just outside the road.
    for (int side = -1; side <= 1; side += 2) {
      float edge = mid + float(side) * half, centre = edge + float(side) * 0.15f;
      for (auto [s0, s1] : Open(r, ax, edge, a, b, blockers, 0.0f)) {
        if (s1 - s0 < 0.5f) continue;
        Vec3 c = ax ? Vec3((s0 + s1) / 2, 0.075f, centre) : Vec3(centre, 0.075f, (s0 + s1) / 2);
        Vec3 size = ax ? Vec3(s1 - s0, 0.15f, 0.3f) : Vec3(0.3f, 0.15f, s1 - s0);
        Box(kerb, c, size, pal::kConcrete);
      }
    }
  }
  return m;
}

Register reg{"world/roads", Make};

}  // namespace
}  // namespace modelgen::town_roads
