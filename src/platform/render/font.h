// Text for the UI: TrueType faces rasterised on demand into one coverage atlas, and line layout
// (wrapping at word breaks, alignment inside a rectangle). Nothing here touches the GPU; the UI
// renderer uploads the atlas rows that changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"

namespace platform::render {

// One coverage atlas shared by every face, row 0 at the top.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 1024);
  int size() const { return size_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Reserves a w x h cell (with a one-texel gap); false when the atlas is full.
  bool Allocate(int w, int h, int& x, int& y);
  void Clear();
  static constexpr int kWhiteBlock = 4;
  // Rows written since the last TakeDirty (empty range: nothing changed); `cleared` tells that
  // every glyph placed before was dropped.
  struct Dirty {
    int top = 0;
    int bottom = 0;  // exclusive
    bool cleared = false;
  };
  Dirty TakeDirty();
  uint8_t* row(int y) { return pixels_.data() + size_t(y) * size_; }
  void MarkDirty(int top, int bottom);
  uint64_t generation() const { return generation_; }
  // A block of full coverage at the corner, so plain boxes can share the text's batches.
  Vec2 whiteUv() const { return {2.f / float(size_), 2.f / float(size_)}; }

 private:
  int size_;
  std::vector<uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  Dirty dirty_;
  uint64_t generation_ = 0;  // bumped by Clear: cached glyph cells are stale
};

struct Glyph {
  float advance = 0;                     // pixels
  float x0 = 0, y0 = 0;                  // offset of the bitmap's top-left from the pen, y down
  float w = 0, h = 0;                    // bitmap size in pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas UVs (v down)
  bool visible = false;
};

class Font {
 public:
  // Loads a TrueType file; null (and *error) when it cannot be read or parsed.
  static std::unique_ptr<Font> Load(const std::filesystem::path& file, GlyphAtlas& atlas, std::string* error);
  ~Font();

  // Vertical metrics at a pixel size: ascent above the baseline, descent below it (positive),
  // and the distance between baselines.
  float Ascent(float px) const;
  float Descent(float px) const;
  float LineHeight(float px) const;
  float Advance(char32_t c, float px) const;
  float Kerning(char32_t a, char32_t b, float px) const;
  bool HasGlyph(char32_t c) const;
  // The glyph of c at a whole pixel size, rasterised into the atlas on first use.
  const Glyph& GlyphFor(char32_t c, int px);
  // Moves on whenever the atlas drops its glyphs (their cells and UVs are stale then).
  uint64_t atlasGeneration() const;

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

struct TextLine {
  size_t begin = 0;  // code point range of the decoded text
  size_t end = 0;
  float width = 0;  // pixels, without trailing blanks
};

struct TextLayout {
  std::u32string text;
  std::vector<TextLine> lines;
  float lineHeight = 0;
  float ascent = 0;
  float width = 0;  // the widest line
  float height() const { return lineHeight * float(lines.size()); }
};

// Breaks text into lines at '\n' and, when maxWidth > 0, at the last blank before a line would
// pass maxWidth (a single word wider than that is split between letters).
TextLayout LayoutText(const Font& font, std::string_view utf8, float px, float maxWidth);

// A layout inside a box of that size: no line wider, no more lines than the height holds, and no
// word split between letters for want of room (half a pixel of slack for rounding).
bool LayoutFits(const TextLayout& layout, Vec2 box);

// Where a layout's first baseline starts and how each line shifts, for an alignment given as
// fractions (x: 0 left .. 1 right, y: 0 bottom .. 1 top) inside a rect with y up.
struct PlacedLine {
  Vec2 pen;  // baseline start, y up
  const TextLine* line;
};
std::vector<PlacedLine> PlaceLines(const TextLayout& layout, Vec2 rectMin, Vec2 rectMax, Vec2 align);

}  // namespace platform::render
