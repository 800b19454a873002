// The 2D layer over the 3D view: the UI system's graphics back to front (images with fills and
// nine-slice sprites, texts, widget looks), then the device's toasts and the ad stand-ins' cards
// and banners. Everything becomes triangles in screen pixels (y up) grouped into batches by
// texture and clip; the GPU side only uploads and draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/media/texture.h"
#include "platform/pointer/overlay_layout.h"
#include "platform/pointer/pointer_router.h"
#include "platform/render/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform {
class Image;
}
namespace platform::sdk {
class AdsHub;
}

namespace platform::render {

struct UiVertex {
  float x, y, u, v;
  float r, g, b, a;
};

enum class UiSource { White, Glyphs, Texture };

struct UiBatch {
  UiSource source = UiSource::White;
  std::shared_ptr<Texture> texture;
  bool clipped = false;
  UiRect clip;
  uint32_t first = 0;
  uint32_t count = 0;
};

class UiMesh {
 public:
  // With a white UV, plain boxes draw from the glyph atlas's white block and batch with text.
  void Clear(Vec2 screen, std::optional<Vec2> whiteUv = std::nullopt);
  Vec2 screen() const { return screen_; }
  // Draws after this are clipped to the rect (nullopt: the whole screen).
  void SetClip(std::optional<UiRect> clip);
  // A triangle list; uv and colour per vertex.
  void Triangles(UiSource source, const std::shared_ptr<Texture>& tex, const UiVertex* v, size_t n);
  void Quad(UiSource source, const std::shared_ptr<Texture>& tex, const UiRect& r, const Vec4& uv, const Color& c);
  void Solid(const UiRect& r, const Color& c) { Quad(UiSource::White, nullptr, r, {0, 0, 1, 1}, c); }

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }

 private:
  Vec2 screen_{0, 0};
  std::optional<Vec2> whiteUv_;
  std::optional<UiRect> clip_;
  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
};

// ---- fill shapes (pure geometry, in the rect's space) ----
// The part of the rect a horizontal or vertical fill shows.
UiRect LinearFillRect(const UiRect& r, float amount, bool vertical, int origin);
// A radial fill as a fan: the rect's centre first, then points along the rect's border from
// the origin side around by amount x 360 degrees. Empty when nothing shows.
std::vector<Vec2> RadialFillFan(const UiRect& r, float amount, int origin, bool clockwise);

// Colour tints of the selectable look.
struct WidgetTint {
  static constexpr Color kNormal{1, 1, 1, 1};
  static constexpr Color kPressed{0.784f, 0.784f, 0.784f, 1};
  static constexpr Color kDisabled{0.784f, 0.784f, 0.784f, 0.502f};
};

// A text drawn in the last frame that its box does not hold: wider or taller than the box, or
// with a word split between letters because no blank left room for it.
struct CutText {
  std::string object;  // the text's object path
  std::string text;
  float width = 0, height = 0;        // what the text needs, in pixels
  float boxWidth = 0, boxHeight = 0;  // what its box gives
};

struct Toast {
  std::string text;
  double shownAt = 0;  // seconds on the backend's clock
};

class UiPainter {
 public:
  UiPainter(Font* regular, Font* bold) : regular_(regular), bold_(bold) {}

  // The UI system's graphics (and default looks for widgets that have no graphics of their own).
  void PaintUi(UiSystem& ui, const PressState& press, UiMesh& out);
  // The keyboard focus: a bright frame just outside the widget's rectangle.
  void PaintFocus(const UiRect& r, UiMesh& out);
  // Toasts younger than kToastSeconds, the shown ad's card and the visible banners.
  void PaintOverlays(const sdk::AdsHub* ads, const std::vector<Toast>& toasts, double now, UiMesh& out);
  static constexpr double kToastSeconds = 3.0;

  // Text inside a rect: alignment as fractions (x 0 left, y 0 bottom), wrapping at the width. An
  // outline of outlineWidth pixels (when above 0 and its colour not clear) is drawn under it.
  void PaintText(Font& font, std::string_view text, float px, const UiRect& rect, Vec2 align, bool wrap,
                 const Color& color, UiMesh& out, const Color& outline = {0, 0, 0, 0}, float outlineWidth = 0);
  // Texts laid out and kept for the frames that draw them again (tests).
  size_t cachedTexts() const { return texts_.size(); }
  // The UI texts of the last PaintUi that did not fit their boxes.
  const std::vector<CutText>& cutTexts() const { return cut_; }

 private:
  // A text laid out and placed: its glyph boxes in screen pixels with their atlas UVs. The same
  // text in the same font, size, rect and alignment places the same way, until the atlas drops
  // its glyphs; so a label that does not change is laid out once, not every frame.
  struct PlacedGlyph {
    float x0, y0, x1, y1, u0, v0, u1, v1;
  };
  struct PlacedText {
    const Font* font = nullptr;
    std::string text;
    int size = 0;
    UiRect rect;
    Vec2 align{0, 0};
    bool wrap = false;
    uint64_t generation = 0;
    uint64_t lastUsed = 0;
    std::vector<PlacedGlyph> glyphs;
    bool fits = true;
    float width = 0, height = 0;
  };
  const PlacedText& Placed(Font& font, std::string_view text, int size, const UiRect& rect, Vec2 align, bool wrap);
  void ForgetUnusedTexts();

  void PaintGraphic(const UiDrawItem& item, const PressState& press, UiMesh& out);
  void PaintImage(const platform::Image& img, const UiRect& r, const Color& c, float canvasScale, UiMesh& out);
  void PaintFallbackWidgets(UiSystem& ui, UiMesh& out);

  Font* regular_;
  Font* bold_;
  std::unordered_map<uint64_t, PlacedText> texts_;  // by a hash of what places them
  uint64_t frame_ = 0;
  std::vector<UiVertex> scratch_;
  std::vector<CutText> cut_;
  const PlacedText* lastPlaced_ = nullptr;
};

}  // namespace platform::render
