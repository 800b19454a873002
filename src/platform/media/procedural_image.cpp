/*
 * Rasterises a JSON picture description on the CPU. DrawProcedural fills a float canvas with the
 * base pattern, draws the icon's layers over it, then the description's own layers, and copies the
 * result into a texture. ReadShape checks a layer and maps it from unit coordinates to pixels;
 * DrawShape turns each pixel's signed distance to the shape into coverage and blends or erases
 * with it. Built-in icons are stored as the same JSON layer lists and take the same route. Order
 * matters throughout, because a cut layer erases whatever was drawn before it.
 */
#include "platform/media/procedural_image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "platform/media/asset_json.h"

namespace platform::media_detail {

namespace {

// Straight-alpha float canvas; row 0 at the bottom like Texture.
struct Canvas {
  int w = 0, h = 0;
  std::vector<Color> px;

  Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height, Color{0, 0, 0, 0}) {}
  // Does no bounds check; DrawShape clamps its loops to the canvas before calling in here.
  Color& at(int x, int y) { return px[size_t(y) * w + x]; }

  // Source-over blending for straight alpha: colours are weighted by their alphas and divided by
  // the resulting one. White at half coverage on an empty pixel gives alpha 0.5 and red 0.5 / 0.5
  // = 1, so soft edges stay white instead of darkening.
  void Over(int x, int y, const Color& c, float coverage) {
    float sa = c.a * coverage;
    if (sa <= 0) return;
    Color& d = at(x, y);
    float outA = sa + d.a * (1 - sa);
    if (outA <= 0) return;
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / outA;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / outA;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / outA;
    d.a = outA;
  }
  // Lowers alpha only and leaves the colour, so a cut goes through the base pattern too and shows
  // transparency, not the pattern.
  void Erase(int x, int y, float coverage) { at(x, y).a *= 1 - std::clamp(coverage, 0.f, 1.f); }
};

// A ramp one pixel wide, centred on the edge: -0.5 (inside) gives 1, 0 gives 0.5 and 0.5 gives 0.
// This is where the antialiasing comes from.
float Coverage(float distancePx) { return std::clamp(0.5f - distancePx, 0.f, 1.f); }

// Signed distance to a polygon, negative inside. It keeps the smallest squared distance to an edge
// and flips the sign at each edge that a horizontal ray from p crosses, so concave outlines and
// either winding order work. `v` must not be empty.
float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i];
    Vec2 w = p - v[i];
    float ee = glm::dot(e, e);
    // The clamp keeps the nearest point on the edge itself, not on its endless line. Two equal
    // neighbouring points make ee zero, and the edge then counts as a single point.
    Vec2 b = w - e * (ee > 0 ? std::clamp(glm::dot(w, e) / ee, 0.f, 1.f) : 0.f);
    d = std::min(d, glm::dot(b, b));
    // One end is compared with >= and the other with <, so a ray passing exactly through a corner
    // does not count that corner for both edges that share it.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Measures to a box shrunk by the radius, then takes the radius off again, which rounds the
// corners. With half sides of 5 and radius 2 the square's corner gives q = (2, 2), a length of
// 2.83 and a distance of 0.83: it lies outside.
float SdRoundedBox(Vec2 p, Vec2 center, Vec2 half, float radius) {
  // A radius beyond the shorter half side would turn the shrunken box inside out; capped, it gives
  // fully round ends.
  radius = std::min(radius, std::min(half.x, half.y));
  Vec2 q = glm::abs(p - center) - half + Vec2(radius);
  // The first term measures points beyond the shrunken box, the second points within it; one of
  // the two is zero.
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a, ba = b - a;
  float bb = glm::dot(ba, ba);
  // Clamping t to the ends gives lines round caps. A line of no length becomes a dot.
  float t = bb > 0 ? std::clamp(glm::dot(pa, ba) / bb, 0.f, 1.f) : 0.f;
  return glm::length(pa - ba * t);
}

float Wrap360(float deg) {
  // fmod keeps the sign of its input, so -45 comes out as -45 and needs the extra turn to become
  // 315.
  float r = std::fmod(deg, 360.f);
  return r < 0 ? r + 360.f : r;
}

// One shape layer, already mapped to pixel space.
struct Shape {
  std::string kind;
  Color color;
  bool cut = false;
  // Once ReadShape or the pattern code has filled them in, positions and lengths are in pixels;
  // only fromDeg and toDeg are in degrees.
  Vec2 center{0.5f}, size{0.5f}, from{0}, to{1};
  float radius = 0.25f, thickness = 0.1f, inner = 0.45f, fromDeg = 0, toDeg = 360;
  std::vector<Vec2> points;
  // `kind` as a number, so that a pixel's distance does not compare names.
  enum class Form { Circle, Ring, Rect, Line, Polygon, Arc } form = Form::Arc;

  // Must run before Reach and Distance, which look at `form` alone. A star is a polygon here
  // because ReadShape has already worked out its corners. Every other name ends up as an arc, so
  // ReadShape has to reject unknown names first.
  void Prepare() {
    form = kind == "circle"                      ? Form::Circle
           : kind == "ring"                      ? Form::Ring
           : kind == "rect"                      ? Form::Rect
           : kind == "line"                      ? Form::Line
           : kind == "polygon" || kind == "star" ? Form::Polygon
                                                 : Form::Arc;
  }

  // A box outside which every pixel is more than half a pixel away from the shape (and so gets no
  // coverage): the distances below are never shorter than the way to the shape itself.
  void Reach(Vec2& lo, Vec2& hi) const {
    // Coverage ends half a pixel outside the edge, so one pixel of margin loses none of the soft
    // border.
    const float pad = 1;
    switch (form) {
      case Form::Circle: lo = center - Vec2(radius + pad), hi = center + Vec2(radius + pad); return;
      case Form::Ring:
      case Form::Arc: {
        // The band is centred on the radius, so half the thickness lies beyond it. An arc takes
        // the box of its whole ring, which also holds its round ends.
        float r = radius + thickness / 2 + pad;
        lo = center - Vec2(r), hi = center + Vec2(r);
        return;
      }
      case Form::Rect: lo = center - size / 2.f - Vec2(pad), hi = center + size / 2.f + Vec2(pad); return;
      case Form::Line:
        lo = glm::min(from, to) - Vec2(thickness / 2 + pad), hi = glm::max(from, to) + Vec2(thickness / 2 + pad);
        return;
      case Form::Polygon:
        // Needs at least one point: ReadShape demands three for a polygon and makes at least four
        // for a star.
        lo = hi = points[0];
        for (const Vec2& q : points) lo = glm::min(lo, q), hi = glm::max(hi, q);
        lo -= Vec2(pad), hi += Vec2(pad);
        return;
    }
  }

  // Distance in pixels from p to the edge, negative inside. Rings and arcs are bands around the
  // radius: radius 34 and thickness 6 cover 31 to 37 pixels from the centre.
  float Distance(Vec2 p) const {
    if (form == Form::Circle) return glm::length(p - center) - radius;
    if (form == Form::Ring) return std::abs(glm::length(p - center) - radius) - thickness / 2;
    if (form == Form::Rect) return SdRoundedBox(p, center, size / 2.f, radius);
    if (form == Form::Line) return SdSegment(p, from, to) - thickness / 2;
    if (form == Form::Polygon) return SdPolygon(p, points);
    // arc: a ring between two angles, counter-clockwise from fromDeg, with round ends
    Vec2 d = p - center;
    // The sweep may pass through zero degrees: -45 to 45 gives a span of 90, and 350 to 10 gives
    // 20.
    float span = Wrap360(toDeg - fromDeg);
    // 0 to 360 wraps to 0, which has to mean the full ring. Two equal angles therefore also draw a
    // full ring.
    if (span == 0) span = 360;
    // The pixel's angle counted from the start of the arc. For -45 to 45, a pixel at 0 degrees
    // gets 45 and is within the span of 90; one at 180 gets 225 and is not.
    float a = Wrap360(std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float> - fromDeg);
    if (a <= span) return std::abs(glm::length(d) - radius) - thickness / 2;
    auto end = [&](float deg) {
      float r = deg * std::numbers::pi_v<float> / 180;
      return center + radius * Vec2(std::cos(r), std::sin(r));
    };
    // Beyond the sweep the nearer end point decides; taking off half the thickness makes a round
    // cap as wide as the band.
    return std::min(glm::length(p - end(fromDeg)), glm::length(p - end(fromDeg + span))) - thickness / 2;
  }
};

struct Frame {
  Vec2 origin;  // pixel position of unit (0, 0)
  float side;   // pixels per unit
  Vec2 Map(Vec2 u) const { return origin + u * side; }
};

// `key` serves only the error message, since the points of a list have no key of their own.
Vec2 PointValue(const Json& v, const std::string& key) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw LoadError("\"" + key + "\" must be a point [x, y], got " + v.dump());
  return {v[0].get<float>(), v[1].get<float>()};
}

// Checks one layer and converts it to pixels: positions go through Map, while lengths are only
// scaled by the side. All shapes share one list of allowed keys, so a key that belongs to another
// shape passes the check and has no effect.
Shape ReadShape(const Json& j, const Frame& f, Color defColor, LoadContext& ctx) {
  CheckKeys(
      j, {"shape", "color", "cut", "center", "size", "radius", "thickness", "from", "to", "points", "inner", "count"},
      "layer");
  Shape s;
  s.kind = Text(j, "shape", "");
  static const char* kinds[] = {"circle", "ring", "arc", "rect", "line", "polygon", "star"};
  if (std::find_if(std::begin(kinds), std::end(kinds), [&](const char* k) { return s.kind == k; }) == std::end(kinds))
    throw LoadError("unknown layer shape \"" + s.kind + "\" (circle, ring, arc, rect, line, polygon, star)");
  s.color = ColorKey(j, "color", defColor, ctx);
  s.cut = Flag(j, "cut", false);
  s.center = f.Map(Pair(j, "center", {0.5f, 0.5f}));
  s.size = Pair(j, "size", {0.5f, 0.5f}) * f.side;
  // Rectangles default to sharp corners, the other shapes to a quarter of the square's side.
  s.radius = Number(j, "radius", s.kind == "rect" ? 0.f : 0.25f, 0, 10) * f.side;
  s.thickness = Number(j, "thickness", 0.1f, 0, 10) * f.side;
  // "from" and "to" are points for a line but angles for an arc, so they can be read only once the
  // kind is known.
  if (s.kind == "line") {
    s.from = f.Map(Pair(j, "from", {0, 0}));
    s.to = f.Map(Pair(j, "to", {1, 1}));
  } else if (s.kind == "arc") {
    s.fromDeg = Number(j, "from", 0, -720, 720);
    s.toDeg = Number(j, "to", 360, -720, 720);
  }
  if (s.kind == "polygon") {
    // Reach and SdPolygon index the first point without a check and rely on this one.
    if (!j.contains("points") || !j["points"].is_array() || j["points"].size() < 3)
      throw LoadError("a polygon layer needs \"points\": at least three [x, y] points");
    for (auto& p : j["points"]) s.points.push_back(f.Map(PointValue(p, "points")));
  } else if (s.kind == "star") {
    int n = Integer(j, "count", 5, 2, 64);
    float inner = Number(j, "inner", 0.45f, 0.01f, 1);
    // A star with n tips has 2n corners, alternately on the outer and the inner radius. It starts
    // at 90 degrees so that the first tip points straight up; five tips put a corner every 36
    // degrees.
    for (int k = 0; k < 2 * n; ++k) {
      float ang = std::numbers::pi_v<float> / 2 + k * std::numbers::pi_v<float> / n;
      float r = (k % 2 == 0) ? s.radius : s.radius * inner;
      s.points.push_back(s.center + r * Vec2(std::cos(ang), std::sin(ang)));
    }
  }
  return s;
}

// Takes the shape by value because Prepare writes to it. Only pixels in the box from Reach are
// measured, which keeps small layers cheap on large pictures.
void DrawShape(Canvas& c, Shape s) {
  s.Prepare();
  Vec2 lo, hi;
  s.Reach(lo, hi);
  // NaN-safe: a box that does not compare covers the whole canvas.
  const int x0 = lo.x > 0 ? std::min(int(lo.x), c.w) : 0, x1 = hi.x < float(c.w) ? std::max(int(hi.x) + 1, 0) : c.w;
  // The upper bound is exclusive: hi.y = 10.4 gives 11, so row 10 is the last one drawn. A box
  // wholly off the canvas ends as an empty range.
  const int y0 = lo.y > 0 ? std::min(int(lo.y), c.h) : 0, y1 = hi.y < float(c.h) ? std::max(int(hi.y) + 1, 0) : c.h;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Distances are taken at pixel centres, hence the half.
      float cov = Coverage(s.Distance({x + 0.5f, y + 0.5f}));
      if (cov <= 0) continue;
      if (s.cut)
        c.Erase(x, y, cov * s.color.a);
      else
        c.Over(x, y, s.color, cov);
    }
}

// Built-in icons as layer lists in unit coordinates; drawn in the icon colour.
const std::map<std::string, const char*>& Icons() {
  // The texts are parsed at each use, and the map keeps the names in alphabetical order for
  // IconNames and the error message. Layer order is part of each drawing: "recover" cuts wheel
  // arches of radius 0.13 out of the body before it draws wheels of 0.09, which leaves a clear gap
  // around them.
  static const std::map<std::string, const char*> icons = {
      {"pause", R"([{"shape":"rect","center":[0.33,0.5],"size":[0.16,0.62],"radius":0.03},
                    {"shape":"rect","center":[0.67,0.5],"size":[0.16,0.62],"radius":0.03}])"},
      {"play", R"([{"shape":"polygon","points":[[0.3,0.18],[0.3,0.82],[0.82,0.5]]}])"},
      {"close", R"([{"shape":"line","from":[0.25,0.25],"to":[0.75,0.75],"thickness":0.14},
                    {"shape":"line","from":[0.25,0.75],"to":[0.75,0.25],"thickness":0.14}])"},
      {"check", R"([{"shape":"line","from":[0.2,0.52],"to":[0.42,0.28],"thickness":0.14},
                    {"shape":"line","from":[0.42,0.28],"to":[0.8,0.74],"thickness":0.14}])"},
      {"plus", R"([{"shape":"rect","size":[0.62,0.16]},{"shape":"rect","size":[0.16,0.62]}])"},
      {"minus", R"([{"shape":"rect","size":[0.62,0.16]}])"},
      {"star", R"([{"shape":"star","center":[0.5,0.47],"radius":0.47,"inner":0.45}])"},
      {"heart",
       R"([{"shape":"circle","center":[0.33,0.62],"radius":0.2},{"shape":"circle","center":[0.67,0.62],"radius":0.2},
                    {"shape":"polygon","points":[[0.15,0.56],[0.85,0.56],[0.5,0.14]]}])"},
      {"coin", R"([{"shape":"circle","radius":0.46},{"shape":"ring","radius":0.34,"thickness":0.06,"cut":true},
                   {"shape":"rect","size":[0.1,0.34],"radius":0.03,"cut":true}])"},
      {"cash", R"([{"shape":"rect","size":[0.92,0.52],"radius":0.05},{"shape":"circle","radius":0.13,"cut":true},
                   {"shape":"circle","center":[0.18,0.5],"radius":0.04,"cut":true},
                   {"shape":"circle","center":[0.82,0.5],"radius":0.04,"cut":true}])"},
      {"energy",
       R"([{"shape":"polygon","points":[[0.6,0.96],[0.22,0.45],[0.46,0.45],[0.38,0.04],[0.78,0.58],[0.53,0.58]]}])"},
      {"home", R"([{"shape":"polygon","points":[[0.08,0.52],[0.5,0.9],[0.92,0.52]]},
                   {"shape":"rect","center":[0.5,0.33],"size":[0.58,0.42]},
                   {"shape":"rect","center":[0.5,0.22],"size":[0.15,0.22],"cut":true}])"},
      {"restart", R"([{"shape":"arc","radius":0.3,"thickness":0.12,"from":40,"to":320},
                      {"shape":"polygon","points":[[0.62,0.6],[0.84,0.79],[0.8,0.54]]}])"},
      // A car with an arrow over it: the vehicle put back upright on the road (not the restart).
      {"recover", R"([{"shape":"polygon","points":[[0.5,0.97],[0.35,0.8],[0.65,0.8]]},
                      {"shape":"rect","center":[0.5,0.72],"size":[0.1,0.16]},
                      {"shape":"rect","center":[0.5,0.3],"size":[0.84,0.2],"radius":0.05},
                      {"shape":"polygon","points":[[0.22,0.39],[0.33,0.56],[0.67,0.56],[0.78,0.39]]},
                      {"shape":"polygon","points":[[0.33,0.42],[0.38,0.51],[0.62,0.51],[0.67,0.42]],"cut":true},
                      {"shape":"circle","center":[0.28,0.2],"radius":0.13,"cut":true},
                      {"shape":"circle","center":[0.72,0.2],"radius":0.13,"cut":true},
                      {"shape":"circle","center":[0.28,0.2],"radius":0.09},
                      {"shape":"circle","center":[0.72,0.2],"radius":0.09}])"},
      {"settings",
       R"([{"shape":"star","radius":0.47,"inner":0.72,"count":8},{"shape":"circle","radius":0.15,"cut":true}])"},
      {"sound_on",
       R"([{"shape":"polygon","points":[[0.1,0.38],[0.28,0.38],[0.5,0.18],[0.5,0.82],[0.28,0.62],[0.1,0.62]]},
                       {"shape":"arc","center":[0.5,0.5],"radius":0.18,"thickness":0.07,"from":-45,"to":45},
                       {"shape":"arc","center":[0.5,0.5],"radius":0.33,"thickness":0.07,"from":-45,"to":45}])"},
      {"sound_off",
       R"([{"shape":"polygon","points":[[0.1,0.38],[0.28,0.38],[0.5,0.18],[0.5,0.82],[0.28,0.62],[0.1,0.62]]},
                        {"shape":"line","from":[0.62,0.36],"to":[0.88,0.64],"thickness":0.08},
                        {"shape":"line","from":[0.62,0.64],"to":[0.88,0.36],"thickness":0.08}])"},
      {"arrow_left",
       R"([{"shape":"polygon","points":[[0.12,0.5],[0.5,0.86],[0.5,0.62],[0.88,0.62],[0.88,0.38],[0.5,0.38],[0.5,0.14]]}])"},
      {"arrow_right",
       R"([{"shape":"polygon","points":[[0.88,0.5],[0.5,0.14],[0.5,0.38],[0.12,0.38],[0.12,0.62],[0.5,0.62],[0.5,0.86]]}])"},
      {"lock", R"([{"shape":"rect","center":[0.5,0.34],"size":[0.62,0.46],"radius":0.06},
                   {"shape":"arc","center":[0.5,0.58],"radius":0.19,"thickness":0.09,"from":0,"to":180},
                   {"shape":"circle","center":[0.5,0.36],"radius":0.07,"cut":true}])"},
      {"gift",
       R"([{"shape":"rect","center":[0.5,0.36],"size":[0.7,0.5]},{"shape":"rect","center":[0.5,0.66],"size":[0.82,0.14]},
                   {"shape":"rect","center":[0.5,0.45],"size":[0.09,0.74],"cut":true},
                   {"shape":"ring","center":[0.4,0.82],"radius":0.08,"thickness":0.05},
                   {"shape":"ring","center":[0.6,0.82],"radius":0.08,"thickness":0.05}])"},
      {"video", R"([{"shape":"rect","center":[0.42,0.5],"size":[0.58,0.46],"radius":0.06},
                    {"shape":"polygon","points":[[0.7,0.5],[0.92,0.74],[0.92,0.26]]}])"},
      {"menu", R"([{"shape":"rect","center":[0.5,0.28],"size":[0.7,0.12],"radius":0.04},
                   {"shape":"rect","center":[0.5,0.5],"size":[0.7,0.12],"radius":0.04},
                   {"shape":"rect","center":[0.5,0.72],"size":[0.7,0.12],"radius":0.04}])"},
      {"steering", R"([{"shape":"ring","radius":0.38,"thickness":0.1},{"shape":"circle","radius":0.1},
                       {"shape":"rect","center":[0.5,0.5],"size":[0.74,0.08]},
                       {"shape":"rect","center":[0.5,0.3],"size":[0.08,0.38]}])"},
      {"tilt", R"([{"shape":"rect","size":[0.34,0.64],"radius":0.05},{"shape":"rect","size":[0.26,0.48],"cut":true},
                   {"shape":"arc","radius":0.42,"thickness":0.06,"from":120,"to":150},
                   {"shape":"arc","radius":0.42,"thickness":0.06,"from":-60,"to":-30}])"},
      {"buttons", R"([{"shape":"polygon","points":[[0.06,0.5],[0.4,0.78],[0.4,0.22]]},
                      {"shape":"polygon","points":[[0.94,0.5],[0.6,0.22],[0.6,0.78]]}])"},
      {"circle", R"([{"shape":"circle","radius":0.5}])"},
  };
  return icons;
}

}  // namespace

// Used both as the loaders' list of allowed keys and by IsProcedural to recognise a drawing. A new
// key added here changes both.
const std::vector<const char*>& ProceduralKeys() {
  static const std::vector<const char*> keys = {"size",   "pattern",   "color", "color2",    "cells",
                                                "radius", "direction", "icon",  "iconColor", "layers"};
  return keys;
}

bool IsProcedural(const Json& desc) {
  if (!desc.is_object()) return false;
  // One of the keys is enough. "name", "wrap" and "filter" are not among them, so they do not make
  // a description a drawing.
  for (const char* k : ProceduralKeys())
    if (desc.contains(k)) return true;
  return false;
}

std::vector<std::string> IconNames() {
  std::vector<std::string> out;
  for (auto& [n, _] : Icons()) out.push_back(n);
  return out;
}

std::shared_ptr<Texture> DrawProcedural(const Json& desc, LoadContext& ctx) {
  Vec2 size = Pair(desc, "size", {64, 64});
  // Runs before the conversion to int, which would quietly turn 64.5 into 64. The default size
  // passes, so desc["size"] exists whenever the message is built.
  if (size.x < 1 || size.y < 1 || size.x > 4096 || size.y > 4096 || size.x != std::floor(size.x) ||
      size.y != std::floor(size.y))
    throw LoadError("\"size\" must be whole pixels between 1 and 4096, got " + desc["size"].dump());
  int w = int(size.x), h = int(size.y);
  bool hasFigure = desc.contains("icon") || desc.contains("layers");
  // With an icon or layers the background stays transparent unless a pattern is named; a
  // description without them gives a plain filled picture.
  std::string pattern = Text(desc, "pattern", hasFigure ? "none" : "solid");
  Color color = ColorKey(desc, "color", {1, 1, 1, 1}, ctx);
  Color color2 = ColorKey(desc, "color2", {0, 0, 0, 1}, ctx);
  Canvas c(w, h);

  if (pattern == "solid") {
    for (auto& p : c.px) p = color;
  } else if (pattern == "checker") {
    int cells = Integer(desc, "cells", 8, 1, 1024);
    // Whole-number division picks the cell, so uneven sizes still fill the picture: 10 pixels in 4
    // cells gives widths of 3, 2, 3 and 2. The count applies to each axis, so cells stretch on a
    // picture that is not square. The bottom left cell has `color`.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.at(x, y) = ((x * cells / w + y * cells / h) % 2 == 0) ? color : color2;
  } else if (pattern == "gradient") {
    std::string dir = Text(desc, "direction", "vertical");
    if (dir != "vertical" && dir != "horizontal")
      throw LoadError("\"direction\" must be \"vertical\" or \"horizontal\", got \"" + dir + "\"");
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Dividing by one less than the size makes the last row or column exactly color2. A single
        // row or column would divide by zero and takes `color` instead. Row 0 is the bottom, so a
        // vertical gradient starts there.
        float t = dir == "vertical" ? (h > 1 ? float(y) / (h - 1) : 0) : (w > 1 ? float(x) / (w - 1) : 0);
        c.at(x, y) = {color.r + (color2.r - color.r) * t, color.g + (color2.g - color.g) * t,
                      color.b + (color2.b - color.b) * t, color.a + (color2.a - color.a) * t};
      }
  } else if (pattern == "circle" || pattern == "rounded") {
    // Filled in directly in pixels, without ReadShape, so a rounded pattern spans the whole
    // picture and not just its centred square.
    Shape s;
    s.color = color;
    if (pattern == "circle") {
      s.kind = "circle";
      s.center = {w / 2.f, h / 2.f};
      s.radius = std::min(w, h) / 2.f;
    } else {
      s.kind = "rect";
      s.center = {w / 2.f, h / 2.f};
      s.size = {float(w), float(h)};
      // Unlike a layer's radius this one is in pixels; a 64x64 picture defaults to 16.
      s.radius = Number(desc, "radius", std::min(w, h) / 4.f, 0, 4096);
    }
    DrawShape(c, s);
  } else if (pattern != "none") {
    throw LoadError("unknown pattern \"" + pattern + "\" (solid, checker, gradient, circle, rounded, none)");
  }

  float side = float(std::min(w, h));
  // The largest centred square: a 200x100 picture gets origin (50, 0) and side 100, so unit (0.5,
  // 0.5) lands on (100, 50). Coordinates outside 0 to 1 reach into the margins.
  Frame f{{(w - side) / 2, (h - side) / 2}, side};
  // Without a pattern "color" is free to colour the figure; over a pattern it already colours the
  // background, so the figure defaults to white. Layers without a colour of their own use this
  // too.
  Color figureColor = ColorKey(desc, "iconColor", pattern == "none" ? color : Color{1, 1, 1, 1}, ctx);
  if (desc.contains("icon")) {
    std::string icon = Text(desc, "icon", "");
    auto it = Icons().find(icon);
    if (it == Icons().end()) {
      std::string names;
      for (auto& n : IconNames()) names += (names.empty() ? "" : ", ") + n;
      throw LoadError("unknown icon \"" + icon + "\" (" + names + ")");
    }
    // The range loop keeps the parsed temporary alive until the last layer is drawn.
    for (auto& lj : Json::parse(it->second)) DrawShape(c, ReadShape(lj, f, figureColor, ctx));
  }
  if (desc.contains("layers")) {
    if (!desc["layers"].is_array()) throw LoadError("\"layers\" must be a list of shapes");
    for (size_t i = 0; i < desc["layers"].size(); ++i) {
      try {
        DrawShape(c, ReadShape(desc["layers"][i], f, figureColor, ctx));
      } catch (const LoadError& e) {
        // ReadShape does not know a layer's place in the list, so the index, counted from 0, is
        // put in front of its message here.
        throw LoadError("layers[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }

  auto tex = Texture::Create(w, h, {0, 0, 0, 0});
  // Colours become bytes only now; rounding after each layer would add up where soft edges
  // overlap.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) tex->SetPixel(x, y, c.at(x, y));
  return tex;
}

}  // namespace platform::media_detail
