/*
 * Turns the UI's draw list, the ad and toast overlays and the focus frame into coloured, textured
 * triangles grouped in batches. PaintUi walks the draw list in order; PaintGraphic picks the tint
 * and clip of an item and hands it to the image or text painting, and everything ends in
 * UiMesh::Triangles. Batches keep the painting order, so later calls cover earlier ones. Placed
 * text is cached between frames and rebuilt when its inputs or the font's atlas change. The mesh
 * has to be cleared with the screen size before painting, since clips and overlays are measured
 * against it.
 */
#include "platform/render/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/sdk/ads_hub.h"
#include "platform/ui/ui.h"

namespace platform::render {

// ---- mesh ----------------------------------------------------------------------------------

void UiMesh::Clear(Vec2 screen, std::optional<Vec2> whiteUv) {
  screen_ = screen;
  whiteUv_ = whiteUv;
  clip_.reset();
  vertices_.clear();
  batches_.clear();
}

// Dropping such a clip lets the triangles share a batch with unclipped ones. The test uses the
// screen size given to Clear.
void UiMesh::SetClip(std::optional<UiRect> clip) {
  // A clip that covers the whole screen clips nothing.
  if (clip && clip->min.x <= 0 && clip->min.y <= 0 && clip->max.x >= screen_.x && clip->max.y >= screen_.y)
    clip.reset();
  clip_ = clip;
}

// Appends n vertices, three to a triangle, to the last batch if source, texture and clip match, or
// else to a new one. Earlier batches are not searched, because joining one would change what is
// drawn on top.
void UiMesh::Triangles(UiSource source, const std::shared_ptr<Texture>& tex, const UiVertex* v, size_t n) {
  if (n == 0) return;
  bool clipped = clip_.has_value();
  UiRect clip = clipped ? *clip_ : UiRect{};
  // Nothing can show through an empty clip, so no batch is opened for it.
  if (clipped && (clip.max.x <= clip.min.x || clip.max.y <= clip.min.y)) return;
  size_t start = vertices_.size();
  // With a white spot known in the glyph atlas, plain fills are drawn from there, so that boxes
  // and text can share a batch.
  bool plain = source == UiSource::White && whiteUv_;
  if (plain) source = UiSource::Glyphs;
  bool same = !batches_.empty();
  if (same) {
    const UiBatch& b = batches_.back();
    same = b.source == source && (source != UiSource::Texture || b.texture == tex) && b.clipped == clipped &&
           (!clipped || b.clip == clip);
  }
  if (!same) {
    UiBatch b;
    b.source = source;
    if (source == UiSource::Texture) b.texture = tex;
    b.clipped = clipped;
    b.clip = clip;
    b.first = uint32_t(vertices_.size());
    batches_.push_back(std::move(b));
  }
  vertices_.insert(vertices_.end(), v, v + n);
  // The caller's coordinates were meant for a plain fill, so the vertices just added are all
  // pointed at the white spot.
  if (plain)
    for (size_t i = start; i < vertices_.size(); ++i) vertices_[i].u = whiteUv_->x, vertices_[i].v = whiteUv_->y;
  batches_.back().count += uint32_t(n);
}

void UiMesh::Quad(UiSource source, const std::shared_ptr<Texture>& tex, const UiRect& r, const Vec4& uv,
                  const Color& c) {
  // uv holds the coordinates of the min corner in x, y and of the max corner in z, w. The two
  // triangles share the diagonal from a to d.
  if (c.a <= 0 || r.max.x <= r.min.x || r.max.y <= r.min.y) return;
  UiVertex a{r.min.x, r.min.y, uv.x, uv.y, c.r, c.g, c.b, c.a};
  UiVertex b{r.max.x, r.min.y, uv.z, uv.y, c.r, c.g, c.b, c.a};
  UiVertex d{r.max.x, r.max.y, uv.z, uv.w, c.r, c.g, c.b, c.a};
  UiVertex e{r.min.x, r.max.y, uv.x, uv.w, c.r, c.g, c.b, c.a};
  UiVertex v[6] = {a, b, d, a, d, e};
  Triangles(source, tex, v, 6);
}

// ---- fills ---------------------------------------------------------------------------------

UiRect LinearFillRect(const UiRect& r, float amount, bool vertical, int origin) {
  // Origin 1 fills from the right or top, any other value from the left or bottom. For x from 100
  // to 300 and an amount of 0.25, origin 0 keeps 100 to 150 and origin 1 keeps 250 to 300.
  amount = std::clamp(amount, 0.f, 1.f);
  UiRect out = r;
  if (!vertical) {
    float w = (r.max.x - r.min.x) * amount;
    if (origin == 1)
      out.min.x = r.max.x - w;
    else
      out.max.x = r.min.x + w;
  } else {
    float h = (r.max.y - r.min.y) * amount;
    if (origin == 1)
      out.min.y = r.max.y - h;
    else
      out.max.y = r.min.y + h;
  }
  return out;
}

// Returns the centre followed by border points in sweep order, or nothing for an amount of 0. A
// clockwise quarter from origin 0 starts at the middle of the bottom edge, passes the bottom left
// corner at t = 0.5 and ends at the middle of the left edge: four points, two triangles.
std::vector<Vec2> RadialFillFan(const UiRect& r, float amount, int origin, bool clockwise) {
  std::vector<Vec2> fan;
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount <= 0) return fan;
  const float kPi = 3.14159265358979f;
  // Origins: 0 bottom, 1 right, 2 top, 3 left; angles in the unit square, y up.
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
  float start = starts[std::clamp(origin, 0, 3)];
  float sweep = amount * 2 * kPi * (clockwise ? -1.f : 1.f);
  Vec2 c = r.center(), half = r.size() * 0.5f;
  // Dividing by the larger component moves a point of the unit circle out to the unit square,
  // which is then stretched to the rectangle.
  auto onBorder = [&](float a) {
    Vec2 d(std::cos(a), std::sin(a));
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    d /= m;
    return c + d * half;
  };
  fan.push_back(c);
  fan.push_back(onBorder(start));
  // The square's corners inside the sweep keep the shape's edges straight.
  std::vector<float> corners;
  // The corners lie at 45 degrees plus quarter turns; this range of k covers a full sweep either
  // way from each start. t is the corner's place along the sweep, 0 to 1.
  for (int k = -8; k <= 8; ++k) {
    float a = kPi / 4 + float(k) * kPi / 2;
    float t = (a - start) / sweep;
    // A corner that coincides with either end is left out, as that point is added anyway and would
    // make an empty triangle.
    if (t > 1e-5f && t < 1 - 1e-5f) corners.push_back(t);
  }
  // A clockwise sweep meets the corners in falling angle, so they are ordered by t.
  std::sort(corners.begin(), corners.end());
  for (float t : corners) fan.push_back(onBorder(start + t * sweep));
  fan.push_back(onBorder(start + sweep));
  return fan;
}

namespace {
Color Mul(Color a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::string Title(const std::string& s) {
  std::string t = s;
  // toupper is undefined for negative values, which a plain char may hold, hence the cast.
  if (!t.empty()) t[0] = char(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}
}  // namespace

namespace {
// Folds the raw bytes of v into the hash. Use it for types without padding, whose stray bytes
// would make equal values hash differently.
template <typename T>
void Mix(uint64_t& h, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  for (size_t i = 0; i < sizeof v; ++i) h = (h ^ p[i]) * 1099511628211ull;
}
}  // namespace

const UiPainter::PlacedText& UiPainter::Placed(Font& font, std::string_view text, int size, const UiRect& rect,
                                               Vec2 align, bool wrap) {
  // The hash only finds the slot. The stored inputs are compared in full below, so two texts that
  // collide replace each other instead of showing the wrong glyphs.
  uint64_t h = std::hash<std::string_view>()(text);
  const Font* f = &font;
  Mix(h, f);
  Mix(h, size);
  Mix(h, rect);
  Mix(h, align);
  Mix(h, wrap);
  PlacedText& p = texts_[h];
  // Read before any glyph is fetched, so that a restart of the atlas during the placing shows up
  // at the end.
  uint64_t generation = font.atlasGeneration();
  p.lastUsed = frame_;
  if (p.font == f && p.generation == generation && p.size == size && p.wrap == wrap && p.rect == rect &&
      p.align == align && p.text == text)
    return p;

  p.font = f;
  p.text.assign(text);
  p.size = size;
  p.rect = rect;
  p.align = align;
  p.wrap = wrap;
  p.glyphs.clear();
  TextLayout layout = LayoutText(font, text, float(size), wrap ? rect.size().x : 0.f);
  p.width = layout.width;
  p.height = layout.height();
  p.fits = LayoutFits(layout, rect.size());
  std::vector<PlacedLine> lines = PlaceLines(layout, rect.min, rect.max, align);
  for (const PlacedLine& pl : lines) {
    float x = pl.pen.x;
    for (size_t i = pl.line->begin; i < pl.line->end; ++i) {
      char32_t c = layout.text[i];
      if (c == U'\r') continue;
      const Glyph& g = font.GlyphFor(c, size);
      if (g.visible) {
        float x0 = x + g.x0, x1 = x0 + g.w;
        // y points up here while the glyph's y0 counts down from the pen. With the pen at 100, y0
        // = -12 and h = 15, the glyph spans 97 to 112.
        float y1 = pl.pen.y - g.y0, y0 = y1 - g.h;
        p.glyphs.push_back({x0, y0, x1, y1, g.u0, g.v0, g.u1, g.v1});
      }
      x += g.advance;
      // Kerning applies between neighbours on the same line, so the last character of a line gets
      // none.
      if (i + 1 < pl.line->end) x += font.Kerning(c, layout.text[i + 1], float(size));
    }
  }
  // An atlas that filled up and started over while this text was placed left some of its glyphs
  // pointing at dropped cells: such a placing is not kept.
  p.generation = font.atlasGeneration() == generation ? generation : 0;
  return p;
}

void UiPainter::ForgetUnusedTexts() {
  // Texts that change (timers, counters) leave a trail of placings no frame asks for again.
  constexpr uint64_t kKeepFrames = 120;
  // The sweep runs every 120th frame, or on each frame while over 4096 texts are held. Either way
  // only placings unused for more than 120 frames go, so the count may stay above that limit.
  if (frame_ % kKeepFrames == 0 || texts_.size() > 4096)
    std::erase_if(texts_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
}

void UiPainter::PaintText(Font& font, std::string_view text, float px, const UiRect& rect, Vec2 align, bool wrap,
                          const Color& color, UiMesh& out, const Color& outline, float outlineWidth) {
  // Reset before the early returns, or PaintGraphic would read the measurements of an earlier
  // text.
  lastPlaced_ = nullptr;
  if (text.empty() || px < 1 || color.a <= 0) return;
  // Glyphs are made at whole pixel sizes: 17.6 is laid out at 18.
  const PlacedText& placed = Placed(font, text, int(std::lround(px)), rect, align, wrap);
  lastPlaced_ = &placed;
  std::vector<UiVertex>& v = scratch_;
  v.clear();
  auto glyphs = [&](Vec2 at, const Color& c) {
    for (const PlacedGlyph& g : placed.glyphs) {
      float x0 = g.x0 + at.x, x1 = g.x1 + at.x, y0 = g.y0 + at.y, y1 = g.y1 + at.y;
      // v0 belongs to the glyph's top edge, so the two lower corners take v1.
      UiVertex a{x0, y0, g.u0, g.v1, c.r, c.g, c.b, c.a};
      UiVertex b{x1, y0, g.u1, g.v1, c.r, c.g, c.b, c.a};
      UiVertex d{x1, y1, g.u1, g.v0, c.r, c.g, c.b, c.a};
      UiVertex e{x0, y1, g.u0, g.v0, c.r, c.g, c.b, c.a};
      v.insert(v.end(), {a, b, d, a, d, e});
    }
  };
  // The outline: the glyphs shifted round a ring of eight, in the outline colour, under the text.
  if (outlineWidth > 0 && outline.a > 0) {
    // The outline fades with its text: outline alpha 0.8 under text alpha 0.5 gives 0.4 for each
    // copy.
    const Color oc{outline.r, outline.g, outline.b, outline.a * color.a};
    // Keeps the diagonal shifts as long as the straight ones: a width of 2 moves about 1.41 on
    // each axis.
    constexpr float kDiag = 0.7071f;
    const Vec2 ring[8] = {{1, 0},         {-1, 0},         {0, 1},          {0, -1},
                          {kDiag, kDiag}, {-kDiag, kDiag}, {kDiag, -kDiag}, {-kDiag, -kDiag}};
    for (Vec2 d : ring) glyphs(d * outlineWidth, oc);
  }
  glyphs({0, 0}, color);
  // Outline and text go out together; the text stays on top because its vertices come last.
  out.Triangles(UiSource::Glyphs, nullptr, v.data(), v.size());
}

void UiPainter::PaintImage(const Image& img, const UiRect& rect, const Color& c, float canvasScale, UiMesh& out) {
  UiRect r = rect;
  Vec4 uv{0, 0, 1, 1};
  std::shared_ptr<Texture> tex;
  const Sprite* sp = img.sprite.get();
  if (sp && sp->texture && sp->texture->width > 0 && sp->texture->height > 0) {
    tex = sp->texture;
    float tw = float(tex->width), th = float(tex->height);
    Vec4 pr = sp->rect;
    // A sprite without a rectangle of its own uses the whole texture.
    if (pr.z <= 0 || pr.w <= 0) pr = {0, 0, tw, th};
    // From pixels to fractions: a sprite 32 wide at x = 64 in a texture 256 wide spans u 0.25 to
    // 0.375.
    uv = {pr.x / tw, pr.y / th, (pr.x + pr.z) / tw, (pr.y + pr.w) / th};
    if (img.preserveAspect && pr.z > 0 && pr.w > 0) {
      // Shrinks the longer side about the centre. A square sprite in a 200x100 rectangle is drawn
      // 100x100.
      float want = pr.z / pr.w, have = r.size().x / std::max(r.size().y, 1e-3f);
      Vec2 cen = r.center(), half = r.size() * 0.5f;
      if (have > want)
        half.x = half.y * want;
      else
        half.y = half.x / want;
      r = {cen - half, cen + half};
    }
  }
  UiSource src = tex ? UiSource::Texture : UiSource::White;
  auto uvAt = [&](Vec2 p) {
    Vec2 t = (p - r.min) / glm::max(r.size(), Vec2(1e-6f));
    return Vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
  };

  // Filled is handled before the borders, so a filled image is not sliced.
  if (img.type == ImageType::Filled) {
    float amount = img.fillAmount();
    if (img.fillMethod == ImageFillMethod::Radial360) {
      std::vector<Vec2> fan = RadialFillFan(r, amount, img.fillOrigin, img.fillClockwise);
      std::vector<UiVertex> v;
      // Turns the fan into separate triangles round its first point. The test adds to i because
      // size() - 1 would wrap round on an empty fan.
      for (size_t i = 1; i + 1 < fan.size(); ++i) {
        for (Vec2 p : {fan[0], fan[i], fan[i + 1]}) {
          Vec2 t = uvAt(p);
          v.push_back({p.x, p.y, t.x, t.y, c.r, c.g, c.b, c.a});
        }
      }
      out.Triangles(src, tex, v.data(), v.size());
      return;
    }
    UiRect f = LinearFillRect(r, amount, img.fillMethod == ImageFillMethod::Vertical, img.fillOrigin);
    // The texture is cut along with the rectangle, so a half-filled image shows half the picture,
    // not a squeezed whole.
    Vec2 t0 = uvAt(f.min), t1 = uvAt(f.max);
    out.Quad(src, tex, f, {t0.x, t0.y, t1.x, t1.y}, c);
    return;
  }

  // Nine-slice: corners keep their size (in canvas units, one per sprite pixel).
  if (sp && tex && (sp->border.x > 0 || sp->border.y > 0 || sp->border.z > 0 || sp->border.w > 0)) {
    float tw = float(tex->width), th = float(tex->height);
    Vec4 b = sp->border;  // left, bottom, right, top
    float l = b.x * canvasScale, bo = b.y * canvasScale, ri = b.z * canvasScale, t = b.w * canvasScale;
    float w = r.size().x, h = r.size().y;
    // Borders too big for the rectangle shrink together: 30 and 30 in a width of 40 become 20 and
    // 20. The middle is then empty and Quad skips it. The texture coordinates still use the
    // unscaled borders.
    float sx = (l + ri) > w ? w / (l + ri) : 1.f, sy = (bo + t) > h ? h / (bo + t) : 1.f;
    l *= sx, ri *= sx, bo *= sy, t *= sy;
    float xs[4] = {r.min.x, r.min.x + l, r.max.x - ri, r.max.x};
    float ys[4] = {r.min.y, r.min.y + bo, r.max.y - t, r.max.y};
    float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
    float vs[4] = {uv.y, uv.y + b.y / th, uv.w - b.w / th, uv.w};
    for (int yi = 0; yi < 3; ++yi)
      for (int xi = 0; xi < 3; ++xi)
        out.Quad(src, tex, {{xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}}, {us[xi], vs[yi], us[xi + 1], vs[yi + 1]}, c);
    return;
  }
  out.Quad(src, tex, r, uv, c);
}

void UiPainter::PaintGraphic(const UiDrawItem& item, const PressState& press, UiMesh& out) {
  Graphic* g = item.graphic;
  SceneObject& o = g->gameObject();
  Color c = g->color;
  // The selectable on the graphic's own object gives it the pressed and disabled looks.
  // Registered types say what a component is without dynamic_cast, which compares type names as
  // strings on every miss.
  const TypeDesc* selectableType = TypeRegistry::Of<Selectable>();
  for (auto& comp : o.components()) {
    if (!comp->type()->IsA(selectableType)) continue;
    auto* s = static_cast<Selectable*>(comp.get());
    // Disabled wins over pressed, and the pressed look lasts only while the pointer is over the
    // object. Just the first selectable found counts.
    if (!s->IsInteractable())
      c = Mul(c, WidgetTint::kDisabled);
    else if (press.over && press.pressed.get() == &o)
      c = Mul(c, WidgetTint::kPressed);
    break;
  }
  if (c.a <= 0) return;
  float scale = item.canvas ? item.canvas->ScaleFactor() : 1.f;
  out.SetClip(item.clip);
  // Here the type must match exactly, unlike the IsA test above: a type derived from Image would
  // draw nothing.
  const TypeDesc* type = g->type();
  if (auto* img = type == TypeRegistry::Of<Image>() ? static_cast<Image*>(g) : nullptr) {
    PaintImage(*img, item.screenRect, c, scale, out);
  } else if (auto* txt = type == TypeRegistry::Of<Text>() ? static_cast<Text*>(g) : nullptr) {
    if (regular_) {
      PaintText(*regular_, txt->text, float(txt->fontSize) * scale, item.screenRect, AnchorFraction(txt->alignment),
                txt->wrap, c, out, txt->outline, txt->outlineWidth * scale);
      // Notes text that overflows its rectangle, with the size it needs and the size it has. The
      // list covers one PaintUi call. lastPlaced_ is null when nothing was painted.
      if (lastPlaced_ && !lastPlaced_->fits)
        cut_.push_back({o.path(), txt->text, lastPlaced_->width, lastPlaced_->height, item.screenRect.size().x,
                        item.screenRect.size().y});
    }
  } else if (auto* raw = type == TypeRegistry::Of<RawImage>() ? static_cast<RawImage*>(g) : nullptr) {
    // uvRect is a position and a size, while Quad takes two corners: (0.5, 0, 0.5, 1) becomes
    // (0.5, 0, 1, 1).
    const Vec4& u = raw->uvRect;
    if (raw->texture)
      out.Quad(UiSource::Texture, raw->texture, item.screenRect, {u.x, u.y, u.x + u.z, u.y + u.w}, c);
    else
      out.Solid(item.screenRect, c);
  }
  out.SetClip(std::nullopt);
}

void UiPainter::PaintFallbackWidgets(UiSystem& ui, UiMesh& out) {
  // Widgets built without graphics of their own still show what they hold.
  for (Slider* s : ui.ActiveSliders()) {
    // A slider with a fill or handle of its own is painted through the draw list.
    if (s->fillRect.get() || s->handleRect.get() || !RootCanvasOf(s->gameObject())) continue;
    UiRect r = ui.ScreenRectOf(s->gameObject());
    bool vertical = s->direction == SliderDirection::BottomToTop || s->direction == SliderDirection::TopToBottom;
    bool reverse = s->direction == SliderDirection::RightToLeft || s->direction == SliderDirection::TopToBottom;
    Color dim = s->IsInteractable() ? Color{1, 1, 1, 1} : WidgetTint::kDisabled;
    UiRect track = r;
    // The track is a strip 8 pixels thick along the middle of the rectangle.
    if (vertical)
      track.min.x = track.max.x = r.center().x, track.min.x -= 4, track.max.x += 4;
    else
      track.min.y = track.max.y = r.center().y, track.min.y -= 4, track.max.y += 4;
    out.Solid(track, Mul({0.25f, 0.25f, 0.28f, 0.9f}, dim));
    float n = s->normalizedValue();
    out.Solid(LinearFillRect(track, n, vertical, reverse ? 1 : 0), Mul({0.25f, 0.6f, 0.95f, 1}, dim));
    // A reversed slider is measured from the far edge, in step with its fill: from 100 to 300 at
    // 0.25, the handle sits at 250.
    Vec2 k = vertical ? Vec2(r.center().x, reverse ? r.max.y - n * r.size().y : r.min.y + n * r.size().y)
                      : Vec2(reverse ? r.max.x - n * r.size().x : r.min.x + n * r.size().x, r.center().y);
    float kr = std::max(6.f, std::min(r.size().x, r.size().y) * 0.45f);
    out.Solid({k - Vec2(kr), k + Vec2(kr)}, Mul({0.95f, 0.95f, 0.95f, 1}, dim));
  }
  for (Dropdown* d : ui.ActiveDropdowns()) {
    if (d->captionText.get() || !RootCanvasOf(d->gameObject()) || !regular_) continue;
    UiRect r = ui.ScreenRectOf(d->gameObject());
    Color col = d->IsInteractable() ? Color{0.1f, 0.1f, 0.1f, 1} : Mul({0.1f, 0.1f, 0.1f, 1}, WidgetTint::kDisabled);
    int v = d->value();
    std::string_view caption = v >= 0 && size_t(v) < d->options.size() ? std::string_view(d->options[size_t(v)]) : "";
    float px = std::max(10.f, r.size().y * 0.5f);
    // The caption stops 1.5 px from the right edge and the arrow's box starts 1.4 px from it, so
    // they don't overlap.
    UiRect textRect{{r.min.x + px * 0.5f, r.min.y}, {r.max.x - px * 1.5f, r.max.y}};
    PaintText(*regular_, caption, px, textRect, {0, 0.5f}, false, col, out);
    PaintText(*regular_, "\xE2\x96\xBC", px * 0.8f, {{r.max.x - px * 1.4f, r.min.y}, {r.max.x - px * 0.3f, r.max.y}},
              {0.5f, 0.5f}, false, col, out);
  }
}

void UiPainter::PaintUi(UiSystem& ui, const PressState& press, UiMesh& out) {
  // Counting first stamps this frame's texts with the new number; forgetting comes last, when the
  // texts still in use have been stamped.
  ++frame_;
  cut_.clear();
  for (const UiDrawItem& item : ui.DrawList()) PaintGraphic(item, press, out);
  PaintFallbackWidgets(ui, out);
  ForgetUnusedTexts();
}

void UiPainter::PaintOverlays(const sdk::AdsHub* ads, const std::vector<Toast>& toasts, double now, UiMesh& out) {
  Vec2 screen = out.screen();
  // Sizes follow the screen height but never shrink below 1: the unit is 1 up to a height of 720
  // and 1.5 at 1080.
  float unit = std::max(1.f, screen.y / 720.f);
  Font* title = bold_ ? bold_ : regular_;
  if (!title) return;
  OverlayLayout l = LayoutOverlays(screen, ads);
  for (const UiRect& b : l.banners) {
    out.Solid(b, {0.96f, 0.96f, 0.92f, 1});
    out.Solid({b.min, {b.max.x, b.min.y + unit}}, {0.6f, 0.6f, 0.55f, 1});
    PaintText(*title, "Ad \xE2\x80\x94 banner", std::min(b.size().y * 0.42f, 22 * unit), b, {0.5f, 0.5f}, false,
              {0.2f, 0.2f, 0.2f, 1}, out);
  }
  if (l.card) {
    // l.card is the condition for reading ads and the shown ad without further checks.
    std::optional<sdk::ShownAd> shown = ads->shown();
    out.Solid({{0, 0}, screen}, {0.02f, 0.02f, 0.04f, 0.92f});
    out.Solid(l.cardRect, {0.16f, 0.18f, 0.24f, 1});
    UiRect head = l.cardRect;
    head.min.y = head.max.y - 68 * unit;
    out.Solid(head, {0.22f, 0.46f, 0.86f, 1});
    std::string caption =
        std::string("Ad \xE2\x80\x94 ") + Title(sdk::ToString(shown->network)) + " " + sdk::ToString(shown->format);
    UiRect titleRect{{head.min.x + 20 * unit, head.min.y}, {l.closeButton.min.x - 8 * unit, head.max.y}};
    PaintText(*title, caption, 30 * unit, titleRect, {0, 0.5f}, false, {1, 1, 1, 1}, out);
    // Rounded up, so 4.2 seconds left reads "5 s" and 0 appears only when the time is over.
    int secs = int(std::ceil(std::max(0.f, shown->secondsLeft)));
    std::string left = std::to_string(secs) + " s";
    UiRect body = l.cardRect;
    body.max.y = head.min.y;
    if (regular_) PaintText(*regular_, left, 56 * unit, body, {0.5f, 0.5f}, false, {0.9f, 0.92f, 0.96f, 1}, out);
    out.Solid(l.closeButton, {0.1f, 0.1f, 0.12f, 0.85f});
    const char* cross = title->HasGlyph(U'\u2715') ? "\xE2\x9C\x95" : "X";
    PaintText(*title, cross, l.closeButton.size().y * 0.6f, l.closeButton, {0.5f, 0.5f}, false, {1, 1, 1, 1}, out);
  }
  // Newest at the bottom; each fades out over its last half second.
  float y = screen.y * 0.12f;
  for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
    double age = now - it->shownAt;
    if (age < 0 || age > kToastSeconds || !regular_) continue;
    // With 0.25 seconds left, the box and its text are at half strength.
    float fade = float(std::clamp((kToastSeconds - age) / 0.5, 0.0, 1.0));
    float px = 24 * unit;
    // Measured at the rounded size PaintText will use. The box is wider than the measured text, so
    // wrapping inside it breaks no further lines.
    TextLayout lay = LayoutText(*regular_, it->text, std::round(px), screen.x * 0.7f);
    float w = lay.width + 48 * unit, h = lay.height() + 24 * unit;
    UiRect box{{(screen.x - w) / 2, y}, {(screen.x + w) / 2, y + h}};
    out.Solid(box, {0.2f, 0.2f, 0.2f, 0.88f * fade});
    PaintText(*regular_, it->text, px, box, {0.5f, 0.5f}, true, {1, 1, 1, fade}, out);
    y += h + 10 * unit;
  }
}

}  // namespace platform::render

namespace platform::render {

void UiPainter::PaintFocus(const UiRect& r, UiMesh& out) {
  if (r.size().x <= 0 || r.size().y <= 0) return;
  // The frame lies partly outside the rectangle, where a clip left set could cut it.
  out.SetClip(std::nullopt);
  const float w = std::max(3.f, std::min(r.size().x, r.size().y) * 0.06f), gap = w;
  const Color outer{1.f, 0.85f, 0.1f, 1.f}, inner{0.1f, 0.1f, 0.1f, 0.9f};
  auto frame = [&](float out0, float thick, const Color& c) {
    const UiRect o{{r.min.x - out0, r.min.y - out0}, {r.max.x + out0, r.max.y + out0}};
    out.Solid({{o.min.x, o.min.y}, {o.max.x, o.min.y + thick}}, c);
    out.Solid({{o.min.x, o.max.y - thick}, {o.max.x, o.max.y}}, c);
    // The side strips stop short of the corners, so a translucent colour is not laid down twice
    // there.
    out.Solid({{o.min.x, o.min.y + thick}, {o.min.x + thick, o.max.y - thick}}, c);
    out.Solid({{o.max.x - thick, o.min.y + thick}, {o.max.x, o.max.y - thick}}, c);
  };
  // A dark line inside the bright one keeps the frame visible on light and dark buttons alike.
  frame(gap + w, w, outer);
  frame(gap, 1.5f, inner);
}

}  // namespace platform::render
