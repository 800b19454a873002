#include "models/kit.h"

#include <algorithm>
#include <cmath>

namespace modelgen::kit {

namespace {
void Spokes(Part& p, const WheelLook& w, float face) {
  float hub = w.radius * 0.22f, rimR = w.radius * 0.62f;
  for (int i = 0; i < w.spokes; ++i) {
    float a = 360.f * float(i) / float(w.spokes);
    Place turn(p, Vec3(face, 0, 0), Vec3(a, 0, 0));  // about the axle
    float half = (w.style == RimStyle::Alloy ? w.radius * 0.16f : w.radius * 0.09f) / 2;
    Panel(p, {{0, hub, -half}, {0, hub, half}, {0, rimR, half}, {0, rimR, -half}}, {face > 0 ? 1.f : -1.f, 0, 0}, w.rim,
          0.f);
  }
}
}  // namespace

Node& Wheel(Node& parent, const std::string& name, Vec3 at, const WheelLook& w) {
  Node& pivot = parent.Add(name, at);
  Node& tyre = pivot.Add("Tyre");
  Part& p = tyre.mesh;
  float r = w.radius, h = w.width / 2, s = std::min(w.tread, h * 0.8f), bore = r * 0.66f;
  // Tyre: sidewall, rounded shoulders and tread, open at the bore where the rim sits.
  Lathe(p,
        {{bore, -h + 0.01f, pal::kRubber},
         {r - s, -h, pal::kRubber},
         {r, -h + s, pal::kTread},
         {r, h - s, pal::kRubber},
         {r - s, h, pal::kRubber},
         {bore, h - 0.01f, pal::kRubber}},
        12, Axis::X, Vec3(0), true);
  // Rim: a dish recessed into the tyre, a hub and, but for the steel one, spokes.
  float face = h - 0.03f;
  Rgb dish = w.style == RimStyle::Spoked || w.style == RimStyle::Alloy ? pal::kDark : w.rim;
  for (float side : {-1.f, 1.f}) {
    // Rings run from the axis outwards on the -x face and inwards on the +x one.
    std::vector<Ring> rim{{0, side * (face - 0.04f), pal::kChrome},
                          {r * 0.2f, side * (face - 0.04f), dish},
                          {bore + 0.01f, side * (face - (w.style == RimStyle::Deep ? 0.1f : 0.03f)), w.rim},
                          {bore + 0.01f, side * face, w.rim}};
    if (side > 0) std::reverse(rim.begin(), rim.end());
    Lathe(p, rim, 10, Axis::X, Vec3(0), true);
    if (w.style != RimStyle::Steel) Spokes(p, w, side * (face - 0.035f));
  }
  return pivot;
}

Node& Wheel(ModelSpec& model, const std::string& name, Vec3 at, const WheelLook& look) {
  Node holder;
  Wheel(holder, name, at, look);
  model.roots.push_back(std::move(holder.children.front()));
  return model.roots.back();
}

void Panel(Part& p, std::vector<Vec3> corners, Vec3 out, Rgb color, float lift) {
  Vec3 n = glm::normalize(out);
  Vec3 mid(0);
  for (auto& c : corners) {
    c += n * lift;
    mid += c;
  }
  mid /= float(corners.size());
  p.Face(corners, color, mid - n);
}

void Window(Part& p, std::vector<Vec3> corners, Vec3 out) {
  Panel(p, corners, out, pal::kGlass);
  // The reflection: a band over the upper third, drawn a hair above the glass.
  float top = -1e9f, bottom = 1e9f;
  for (auto& c : corners) {
    top = std::max(top, c.y);
    bottom = std::min(bottom, c.y);
  }
  float cut = bottom + (top - bottom) * 0.62f, cut2 = bottom + (top - bottom) * 0.8f;
  // Where each edge crosses the band's two heights: the band is the polygon clipped to them.
  std::vector<Vec3> band;
  size_t n = corners.size();
  for (size_t i = 0; i < n; ++i) {
    Vec3 a = corners[i], b = corners[(i + 1) % n];
    auto inside = [&](const Vec3& q) { return q.y >= cut && q.y <= cut2; };
    if (inside(a)) band.push_back(a);
    for (float y : {cut, cut2})
      if ((a.y - y) * (b.y - y) < 0) band.push_back(a + (b - a) * ((y - a.y) / (b.y - a.y)));
  }
  if (band.size() >= 3) {
    // Order the clipped corners around their centre in the window's plane.
    Vec3 c(0);
    for (auto& q : band) c += q;
    c /= float(band.size());
    Vec3 nn = glm::normalize(out);
    Vec3 u = glm::normalize(glm::cross(nn, std::abs(nn.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    Vec3 v = glm::cross(nn, u);
    std::sort(band.begin(), band.end(), [&](const Vec3& x, const Vec3& y) {
      return std::atan2(glm::dot(x - c, v), glm::dot(x - c, u)) < std::atan2(glm::dot(y - c, v), glm::dot(y - c, u));
    });
    Panel(p, band, out, pal::kGlassLight, 0.016f);
  }
}

}  // namespace modelgen::kit
