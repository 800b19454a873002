/*
 * Rasterises TrueType glyphs into one shared single-channel atlas and lays out UTF-8 text with the
 * same font metrics. Text is decoded to code points, broken into lines by LayoutText and given
 * positions by PlaceLines, while GlyphFor supplies the bitmap rectangle of a character at a whole
 * pixel size. Fonts share the atlas through its generation number: when it changes, cached
 * rectangles no longer hold, and each font drops its own on its next GlyphFor call. Changed rows
 * collect in a dirty range until TakeDirty hands them over.
 */
#include "platform/render/font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace platform::render {

// ---- atlas ---------------------------------------------------------------------------------

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(size_t(size) * size, 0) { Clear(); }

// Packs rectangles left to right on shelves, with one empty pixel to the right and below. In a 256
// pixel atlas with shelfX_ at 250, a glyph 10 wide needs 261, so a new shelf starts under the
// current one. False means that no room is left below, or that the rectangle could never fit.
bool GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
  const int gap = 1;
  if (w + gap > size_ || h + gap > size_) return false;
  if (shelfX_ + w + gap > size_) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + gap > size_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + gap;
  // The open shelf is the lowest one, so it can still grow for a taller glyph without running into
  // anything.
  shelfH_ = std::max(shelfH_, h + gap);
  return true;
}

// Wipes all glyphs but puts the solid white block back in the top left corner, and starts the
// first shelf just right of it. Raising the generation is what tells fonts that their cached
// rectangles are stale.
void GlyphAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  for (int y = 0; y < kWhiteBlock; ++y) std::fill_n(row(y), kWhiteBlock, 255);
  shelfX_ = kWhiteBlock + 1;
  shelfY_ = 0;
  shelfH_ = kWhiteBlock + 1;
  ++generation_;
  dirty_ = {0, size_, true};
}

void GlyphAtlas::MarkDirty(int top, int bottom) {
  // Equal top and bottom mean that nothing is dirty yet; merging with that empty range would
  // wrongly stretch the result to its row.
  if (dirty_.top == dirty_.bottom) {
    dirty_.top = top;
    dirty_.bottom = bottom;
  } else {
    dirty_.top = std::min(dirty_.top, top);
    dirty_.bottom = std::max(dirty_.bottom, bottom);
  }
}

GlyphAtlas::Dirty GlyphAtlas::TakeDirty() {
  Dirty d = dirty_;
  dirty_ = {};
  return d;
}

// ---- font ----------------------------------------------------------------------------------

struct Font::Impl {
  // The stb font info keeps pointers into these bytes, so they must stay unchanged for as long as
  // info is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  // Not owned: the atlas must outlive the font.
  GlyphAtlas* atlas = nullptr;
  int ascent = 0, descent = 0, lineGap = 0;
  uint64_t generation = 0;
  std::unordered_map<uint64_t, Glyph> glyphs;
  // Glyph indices depend on neither size nor atlas, so they survive a clear. Characters the font
  // lacks are cached too, as index 0. It is mutable because const measuring calls fill it.
  mutable std::unordered_map<char32_t, int> indices;

  int Index(char32_t c) const {
    auto it = indices.find(c);
    if (it != indices.end()) return it->second;
    int i = stbtt_FindGlyphIndex(&info, int(c));
    indices.emplace(c, i);
    return i;
  }
  // Maps ascent minus descent to px. With ascent 1500, descent -500 and line gap 200, a size of 20
  // gives 0.01, hence Ascent 15, Descent 5 and LineHeight 22.
  float Scale(float px) const { return stbtt_ScaleForPixelHeight(&info, px); }
};

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, GlyphAtlas& atlas, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the font " + file.string();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
    if (error) *error = "not a TrueType font: " + file.string();
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  impl->atlas = &atlas;
  impl->generation = atlas.generation();
  std::unique_ptr<Font> f(new Font());
  f->impl_ = std::move(impl);
  return f;
}

Font::~Font() = default;

float Font::Ascent(float px) const { return float(impl_->ascent) * impl_->Scale(px); }
float Font::Descent(float px) const { return float(-impl_->descent) * impl_->Scale(px); }
float Font::LineHeight(float px) const {
  return float(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(px);
}

float Font::Advance(char32_t c, float px) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, impl_->Index(c), &adv, &lsb);
  return float(adv) * impl_->Scale(px);
}

float Font::Kerning(char32_t a, char32_t b, float px) const {
  return float(stbtt_GetGlyphKernAdvance(&impl_->info, impl_->Index(a), impl_->Index(b))) * impl_->Scale(px);
}

bool Font::HasGlyph(char32_t c) const { return impl_->Index(c) != 0; }

uint64_t Font::atlasGeneration() const { return impl_->atlas->generation(); }

// The reference holds only until this font's glyphs are cleared, which a later call for another
// character can cause.
const Glyph& Font::GlyphFor(char32_t c, int px) {
  Impl& m = *impl_;
  if (m.generation != m.atlas->generation()) {
    m.glyphs.clear();
    m.generation = m.atlas->generation();
  }
  // The upper limit also keeps the size within the low 16 bits of the key: 'A' (65) at 32 gives 65
  // * 65536 + 32 = 4259872.
  px = std::clamp(px, 1, 512);
  uint64_t key = (uint64_t(c) << 16) | uint64_t(px);
  auto it = m.glyphs.find(key);
  if (it != m.glyphs.end()) return it->second;

  Glyph g;
  int index = m.Index(c);
  float scale = m.Scale(float(px));
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&m.info, index, &adv, &lsb);
  g.advance = float(adv) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&m.info, index, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  // A blank such as the space has an empty box; it takes no atlas room and is cached with its
  // advance alone.
  if (w > 0 && h > 0) {
    int ax = 0, ay = 0;
    if (!m.atlas->Allocate(w, h, ax, ay)) {
      // A full atlas starts over; glyphs still needed are placed again as they are drawn.
      m.atlas->Clear();
      m.glyphs.clear();
      m.generation = m.atlas->generation();
      // Failing on a fresh atlas means the glyph is too big for it; caching just the advance keeps
      // the spacing and avoids clearing again on every request.
      if (!m.atlas->Allocate(w, h, ax, ay)) return m.glyphs.emplace(key, g).first->second;
    }
    int stride = m.atlas->size();
    stbtt_MakeGlyphBitmap(&m.info, m.atlas->row(ay) + ax, w, h, stride, scale, scale, index);
    m.atlas->MarkDirty(ay, ay + h);
    float inv = 1.f / float(stride);
    g.x0 = float(x0);
    g.y0 = float(y0);
    g.w = float(w);
    g.h = float(h);
    g.u0 = float(ax) * inv;
    g.v0 = float(ay) * inv;
    g.u1 = float(ax + w) * inv;
    g.v1 = float(ay + h) * inv;
    g.visible = true;
  }
  return m.glyphs.emplace(key, g).first->second;
}

// ---- text ----------------------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
      out.push_back(c);
      ++i;
      continue;
    }
    bool ok = extra > 0 && i + size_t(extra) < s.size();
    // The mask keeps the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6)
    // | 0x29 gives 0xE9.
    char32_t cp = ok ? char32_t(c & (0x3F >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

namespace {
bool Blank(char32_t c) { return c == U' ' || c == U'\t'; }
}  // namespace

// Lines are half-open ranges of code points in out.text, not of bytes. Zero or negative maxWidth
// turns wrapping off, leaving only newlines to break.
TextLayout LayoutText(const Font& font, std::string_view utf8, float px, float maxWidth) {
  TextLayout out;
  out.text = DecodeUtf8(utf8);
  out.lineHeight = font.LineHeight(px);
  out.ascent = font.Ascent(px);
  const std::u32string& t = out.text;

  auto widthOf = [&](size_t b, size_t e) {
    while (e > b && Blank(t[e - 1])) --e;
    float w = 0;
    for (size_t i = b; i < e; ++i) {
      w += font.Advance(t[i], px);
      if (i + 1 < e) w += font.Kerning(t[i], t[i + 1], px);
    }
    return w;
  };
  auto push = [&](size_t b, size_t e) {
    float w = widthOf(b, e);
    out.lines.push_back({b, e, w});
    out.width = std::max(out.width, w);
  };

  size_t lineStart = 0;
  size_t lastBreak = std::string::npos;  // index just after the last blank of the line
  float pen = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    char32_t c = t[i];
    if (c == U'\n') {
      push(lineStart, i);
      lineStart = i + 1;
      lastBreak = std::string::npos;
      pen = 0;
      continue;
    }
    if (c == U'\r') continue;
    float adv = font.Advance(c, px) + (i > lineStart ? font.Kerning(t[i - 1], c, px) : 0.f);
    // Blanks never start a new line, as trailing ones don't count in the width. Requiring i >
    // lineStart leaves at least one character on each line, however narrow the box.
    if (maxWidth > 0 && !Blank(c) && pen + adv > maxWidth && i > lineStart) {
      if (lastBreak != std::string::npos && lastBreak > lineStart) {
        // With advances of 10, no kerning and maxWidth 45, "ab cd" overflows at 'd' (50): the line
        // "ab " is pushed with width 20, and pen restarts at 20 for "cd".
        push(lineStart, lastBreak);
        lineStart = lastBreak;
      } else {
        push(lineStart, i);
        lineStart = i;
      }
      lastBreak = std::string::npos;
      pen = widthOf(lineStart, i) + font.Advance(c, px);
      continue;
    }
    pen += adv;
    if (Blank(c)) lastBreak = i + 1;
  }
  // Runs even for empty text or after a final newline, so there is at least one line.
  push(lineStart, t.size());
  return out;
}

std::vector<PlacedLine> PlaceLines(const TextLayout& layout, Vec2 rectMin, Vec2 rectMax, Vec2 align) {
  std::vector<PlacedLine> out;
  float blockH = layout.height();
  float rectH = rectMax.y - rectMin.y;
  float rectW = rectMax.x - rectMin.x;
  // The top of the block, y up: flush with the top at align.y = 1, the bottom at 0.
  float top = rectMax.y - (rectH - blockH) * (1.f - align.y);
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& l = layout.lines[i];
    float x = rectMin.x + (rectW - l.width) * align.x;
    float baseline = top - float(i) * layout.lineHeight - layout.ascent;
    // Each placed line points into layout.lines, so the layout must outlive the result and stay
    // unmodified.
    out.push_back({{std::round(x), std::round(baseline)}, &l});
  }
  return out;
}

// Half a pixel of excess is tolerated. A break inside a word also counts as not fitting: "abcdef"
// split after 'c' has no blank on either side of the break.
bool LayoutFits(const TextLayout& layout, Vec2 box) {
  if (layout.width > box.x + 0.5f || layout.height() > box.y + 0.5f) return false;
  for (size_t i = 0; i + 1 < layout.lines.size(); ++i) {
    const size_t end = layout.lines[i].end;
    const bool blankAfter = end < layout.text.size() && (layout.text[end] == U' ' || layout.text[end] == U'\n');
    const bool blankBefore = end > 0 && layout.text[end - 1] == U' ';
    if (!blankAfter && !blankBefore) return false;
  }
  return true;
}

}  // namespace platform::render
