// Text decoding and line layout with the DejaVu face the window draws with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/render/font.h"
#include "platform/render/ui_painter.h"

namespace platform::render {
namespace {

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font = Font::Load(kFace, atlas, &error);
    ASSERT_TRUE(font) << error;
  }
  std::string Line(const TextLayout& l, size_t i) {
    std::string s;
    for (size_t k = l.lines[i].begin; k < l.lines[i].end; ++k) s += char(l.text[k]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  GlyphAtlas atlas{256};
  std::unique_ptr<Font> font;
};

TEST(Utf8, DecodesEveryLengthAndReplacesBrokenBytes) {
  struct Case {
    const char* in;
    std::u32string out;
  } cases[] = {
      {"Ad", U"Ad"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x80\x94", U"\u2014"},
      {"\xF0\x9F\x9A\x97", U"\U0001F697"},
      {"a\xFFz", U"a\uFFFDz"},
      {"\xE2\x80", U"\uFFFD\uFFFD"},  // cut short
      {"\xC3(", U"\uFFFD("},          // not a continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST_F(FontTest, UnknownFontFileIsAnError) {
  std::string error;
  EXPECT_FALSE(Font::Load("/nonexistent/face.ttf", atlas, &error));
  EXPECT_NE(error.find("/nonexistent/face.ttf"), std::string::npos);
}

TEST_F(FontTest, WrapsAtBlanksWithinTheWidth) {
  float px = 20;
  float word = font->Advance(U'w', px) * 5;
  TextLayout l = LayoutText(*font, "wwwww wwwww wwwww", px, word * 2.2f);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(Line(l, 0), "wwwww wwwww");
  EXPECT_EQ(Line(l, 1), "wwwww");
  for (const TextLine& line : l.lines) EXPECT_LE(line.width, word * 2.2f);
  EXPECT_FLOAT_EQ(l.height(), 2 * font->LineHeight(px));
}

TEST_F(FontTest, SplitsAWordWiderThanTheLineAndKeepsHardBreaks) {
  float px = 20;
  float w = font->Advance(U'm', px);
  TextLayout l = LayoutText(*font, "mmmmmm\nok", px, w * 3.5f);
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(Line(l, 0), "mmm");
  EXPECT_EQ(Line(l, 1), "mmm");
  EXPECT_EQ(Line(l, 2), "ok");
}

// What the renderer reports as cut: a text its box cannot hold, by width, by height, or by a word
// that had to be split between letters.
TEST_F(FontTest, ALayoutFitsOnlyABoxThatHoldsItWhole) {
  const float px = 20;
  const float w = font->Advance(U'w', px) * 5;  // one word
  const float line = font->LineHeight(px);
  struct Case {
    const char* text;
    float wrapWidth;  // 0: no wrapping
    Vec2 box;
    bool fits;
  };
  const Case cases[] = {
      {"wwwww wwwww", w * 2.2f, {w * 2.2f, line}, true},
      {"wwwww wwwww", w * 1.5f, {w * 1.5f, 2 * line}, true},      // wraps at the blank, two lines fit
      {"wwwww wwwww", w * 1.5f, {w * 1.5f, 1.5f * line}, false},  // the second line spills below
      {"wwwww wwwww", 0, {w * 1.5f, 3 * line}, false},            // no wrapping: wider than the box
      {"wwwwwwwwww", w * 1.5f, {w * 1.5f, 3 * line}, false},      // one word split between letters
      {"wwwww\nwwwww", w * 1.2f, {w * 1.2f, 2 * line}, true},     // a hard break is no split
      {"", w, {w, line}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LayoutFits(LayoutText(*font, c.text, px, c.wrapWidth), c.box), c.fits);
  }
}

TEST_F(FontTest, NoWidthMeansNoWrapping) {
  TextLayout l = LayoutText(*font, "a long line that runs on", 20, 0);
  EXPECT_EQ(l.lines.size(), 1u);
  EXPECT_GT(l.width, 100);
}

TEST_F(FontTest, AlignmentPlacesLinesInsideTheRect) {
  TextLayout l = LayoutText(*font, "Hi", 20, 0);
  Vec2 lo{0, 0}, hi{200, 100};
  struct Case {
    Vec2 align;
    float x;    // expected pen x
    float top;  // expected top of the block, y up
  } cases[] = {
      {{0, 1}, 0, 100},
      {{0.5f, 0.5f}, (200 - l.width) / 2, 50 + l.height() / 2},
      {{1, 0}, 200 - l.width, l.height()},
  };
  for (const Case& c : cases) {
    auto placed = PlaceLines(l, lo, hi, c.align);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(placed[0].pen.x, c.x, 0.51f);
    EXPECT_NEAR(placed[0].pen.y, c.top - l.ascent, 0.51f);
  }
}

TEST_F(FontTest, GlyphsLandInTheAtlasAndAFullAtlasStartsOver) {
  const Glyph& a = font->GlyphFor(U'A', 24);
  EXPECT_TRUE(a.visible);
  EXPECT_GT(a.w, 0);
  EXPECT_FALSE(font->GlyphFor(U' ', 24).visible);
  GlyphAtlas::Dirty d = atlas.TakeDirty();
  EXPECT_LT(d.top, d.bottom);
  uint64_t generation = atlas.generation();
  // A 256-texel atlas cannot hold a hundred large glyphs.
  for (int size = 40; size < 140; ++size) font->GlyphFor(U'W', size);
  EXPECT_GT(atlas.generation(), generation);
  EXPECT_TRUE(font->GlyphFor(U'W', 60).visible);
}

// A painter keeps the layouts of the texts it drew; what it draws from one it kept must be what a
// painter laying the text out afresh draws, also after the text, its rect or the atlas changed.
TEST_F(FontTest, KeptTextLayoutsDrawWhatAFreshLayoutDraws) {
  auto paint = [&](UiPainter& p, std::string_view text, const UiRect& r) {
    UiMesh m;
    m.Clear({800, 600});
    p.PaintText(*font, text, 24, r, {0.5f, 0.5f}, true, {1, 1, 1, 1}, m);
    return m.vertices();
  };
  auto same = [](const std::vector<UiVertex>& a, const std::vector<UiVertex>& b) {
    return a.size() == b.size() && !a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof(UiVertex)) == 0;
  };
  UiPainter kept(font.get(), font.get());
  UiRect r{{10, 10}, {300, 100}};
  std::vector<UiVertex> first = paint(kept, "Cash 5,000", r);
  EXPECT_TRUE(same(paint(kept, "Cash 5,000", r), first));
  EXPECT_EQ(kept.cachedTexts(), 1u);
  for (auto [text, rect] :
       {std::pair<std::string_view, UiRect>{"Cash 5,001", r}, {"Cash 5,001", {{40, 10}, {300, 100}}}}) {
    UiPainter fresh(font.get(), font.get());
    EXPECT_TRUE(same(paint(kept, text, rect), paint(fresh, text, rect))) << text;
  }
  // The atlas starts over and other glyphs take the cells the kept ones had.
  atlas.Clear();
  UiPainter fresh(font.get(), font.get());
  paint(fresh, "Wide words", {{0, 0}, {800, 100}});
  EXPECT_TRUE(same(paint(kept, "Cash 5,000", r), paint(fresh, "Cash 5,000", r)));
}

// An outlined text draws the same letters under itself, in the outline colour (faded with the
// text) and moved round a ring of the outline's width; the letters on top stay where they were.
TEST_F(FontTest, AnOutlineRingsTheLettersUnderneath) {
  UiPainter p(font.get(), font.get());
  UiRect r{{10, 10}, {300, 100}};
  UiMesh plain, ringed;
  plain.Clear({800, 600});
  ringed.Clear({800, 600});
  p.PaintText(*font, "+1000", 24, r, {0.5f, 0.5f}, false, {1, 0.8f, 0.4f, 0.5f}, plain);
  p.PaintText(*font, "+1000", 24, r, {0.5f, 0.5f}, false, {1, 0.8f, 0.4f, 0.5f}, ringed, {0, 0, 0, 0.8f}, 3);
  const std::vector<UiVertex>& a = plain.vertices();
  const std::vector<UiVertex>& b = ringed.vertices();
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(b.size(), a.size() * 9);
  const size_t under = a.size() * 8;
  EXPECT_EQ(std::memcmp(b.data() + under, a.data(), a.size() * sizeof(UiVertex)), 0) << "the letters moved";
  float reach = 0;
  for (size_t i = 0; i < under; ++i) {
    const UiVertex& o = b[i];
    const UiVertex& t = a[i % a.size()];
    EXPECT_FLOAT_EQ(o.r + o.g + o.b, 0);
    EXPECT_FLOAT_EQ(o.a, 0.4f);
    reach = std::max(reach, std::hypot(o.x - t.x, o.y - t.y));
  }
  EXPECT_NEAR(reach, 3, 0.01f);
  // A clear outline colour or a zero width draws no ring.
  for (auto [colour, width] : {std::pair<Color, float>{{0, 0, 0, 0}, 3}, {{0, 0, 0, 1}, 0}}) {
    UiMesh m;
    m.Clear({800, 600});
    p.PaintText(*font, "+1000", 24, r, {0.5f, 0.5f}, false, {1, 0.8f, 0.4f, 0.5f}, m, colour, width);
    EXPECT_EQ(m.vertices().size(), a.size());
  }
}

}  // namespace
}  // namespace platform::render
