// Fill shapes and batching of the 2D layer.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/png.h"
#include "platform/render/ui_painter.h"
#include "platform/services/image_decode.h"

namespace platform::render {
namespace {

// Sums the triangles (fan[0], fan[i], fan[i+1]), each as half the absolute cross product of two
// edges. Taking the absolute value makes clockwise and counter-clockwise fans measure alike.
float FanArea(const std::vector<Vec2>& fan) {
  float a = 0;
  // Written as i + 1 < size rather than i < size - 1, which would wrap around for an empty fan.
  // Fewer than three points give area 0.
  for (size_t i = 1; i + 1 < fan.size(); ++i) {
    Vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
    a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
  }
  return a;
}

// Origin 0 is the left or bottom edge and origin 1 the right or top. A quarter of the 100 wide
// rect is 25, so it shows x 10 to 35 or 85 to 110. Amounts are clamped: 1.7 gives the whole rect,
// and -1 a rect of zero height on the origin edge.
TEST(LinearFill, ShowsTheShareFromItsOrigin) {
  UiRect r{{10, 20}, {110, 70}};
  struct Case {
    float amount;
    bool vertical;
    int origin;
    UiRect want;
  } cases[] = {
      {0.25f, false, 0, {{10, 20}, {35, 70}}},
      {0.25f, false, 1, {{85, 20}, {110, 70}}},
      {0.5f, true, 0, {{10, 20}, {110, 45}}},
      {0.5f, true, 1, {{10, 45}, {110, 70}}},
      {1.7f, false, 0, r},
      {-1, true, 0, {{10, 20}, {110, 20}}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinearFillRect(r, c.amount, c.vertical, c.origin), c.want) << c.amount;
}

// The sweep is an angle, so the shown share equals the amount where the sweep ends on a corner
// or an edge's middle: every eighth.
TEST(RadialFill, CoversTheAmountOfTheRectAtEveryEighth) {
  UiRect r{{0, 0}, {200, 100}};
  for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.875f, 1.f})
    for (int origin = 0; origin < 4; ++origin)
      for (bool cw : {true, false})
        EXPECT_NEAR(FanArea(RadialFillFan(r, amount, origin, cw)), amount * 200 * 100, 1.0f)
            << amount << " origin " << origin << (cw ? " cw" : " ccw");
  // A zero amount yields no points at all, not a fan of flat triangles.
  EXPECT_TRUE(RadialFillFan(r, 0, 0, true).empty());
}

// Origin 2 starts the sweep at the top middle. Around the centre (50, 50) a clockwise quarter
// stays at x and y of at least 50; the counter-clockwise one mirrors it to the left.
TEST(RadialFill, AQuarterFromTheTopClockwiseIsTheTopRightQuarter) {
  UiRect r{{0, 0}, {100, 100}};
  for (Vec2 p : RadialFillFan(r, 0.25f, 2, true)) {
    EXPECT_GE(p.x, 50 - 1e-3f);
    EXPECT_GE(p.y, 50 - 1e-3f);
  }
  for (Vec2 p : RadialFillFan(r, 0.25f, 2, false)) {
    EXPECT_LE(p.x, 50 + 1e-3f);
    EXPECT_GE(p.y, 50 - 1e-3f);
  }
}

TEST(UiMeshBatches, MergeRunsOfOneSourceAndSplitAtClipsAndTextures) {
  UiMesh m;
  m.Clear({100, 100});
  auto tex = Texture::Create(2, 2);
  auto other = Texture::Create(2, 2);
  m.Solid({{0, 0}, {10, 10}}, {1, 0, 0, 1});
  m.Solid({{10, 0}, {20, 10}}, {0, 1, 0, 1});
  // This clip contains the whole 100 x 100 surface, so the next quad still joins the first batch.
  m.SetClip(UiRect{{-5, -5}, {200, 200}});  // the whole screen: no clip
  m.Solid({{20, 0}, {30, 10}}, {0, 0, 1, 1});
  m.SetClip(UiRect{{0, 0}, {50, 50}});
  m.Solid({{0, 0}, {5, 5}}, {1, 1, 1, 1});
  m.SetClip(std::nullopt);
  m.Quad(UiSource::Texture, tex, {{0, 0}, {5, 5}}, {0, 0, 1, 1}, {1, 1, 1, 1});
  m.Quad(UiSource::Texture, tex, {{5, 0}, {9, 5}}, {0, 0, 1, 1}, {1, 1, 1, 1});
  m.Quad(UiSource::Texture, other, {{0, 0}, {5, 5}}, {0, 0, 1, 1}, {1, 1, 1, 1});
  m.Solid({{0, 0}, {5, 5}}, {1, 1, 1, 0});  // invisible: nothing added
  // Each quad adds six vertices. The batches are three solids (18), one clipped solid (6), two
  // quads of tex (12) and one of other (6), 42 in total.
  ASSERT_EQ(m.batches().size(), 4u);
  EXPECT_EQ(m.batches()[0].count, 18u);
  EXPECT_TRUE(m.batches()[1].clipped);
  EXPECT_EQ(m.batches()[2].count, 12u);
  EXPECT_EQ(m.batches()[3].texture, other);
  EXPECT_EQ(m.vertices().size(), 42u);
}

TEST(Png, EncodesWhatADecoderReadsBack) {
  std::vector<uint8_t> px(3 * 2 * 4);
  // The 24 bytes run from 0 to 230 without wrapping, so each is different and a swapped channel,
  // row or altered alpha would show.
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 10);
  std::vector<uint8_t> png = EncodePng(3, 2, px);
  ASSERT_FALSE(png.empty());
  auto back = DecodeImage(png, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, px);
  EXPECT_TRUE(EncodePng(0, 2, px).empty());
  // A 4 x 4 picture needs 64 bytes and px has 24. Failure is reported as an empty result.
  EXPECT_TRUE(EncodePng(4, 4, px).empty());  // fewer pixels than the size says
}

}  // namespace
}  // namespace platform::render
