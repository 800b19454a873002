// Checks the frames the render-check script saved: a real picture, with the green panel of the
// scene's canvas exactly where its rect puts it on a 1280 x 720 window.
#include <gtest/gtest.h>

#include <set>

#include "common/saved_frames.h"

namespace {

platform::DecodedImage Load(const std::string& name) { return testing_support::LoadSavedFrame(name); }

// x from the left, y from the top.
const uint8_t* At(const platform::DecodedImage& img, int x, int y) {
  return &img.rgba[(size_t(y) * img.width + x) * 4];
}
bool Green(const uint8_t* p) { return p[0] < 8 && p[1] > 247 && p[2] < 8; }

TEST(RenderCheckFrames, AreWindowSizedAndNotBlank) {
  for (const char* name : {"render_check.png", "render_check_2.png"}) {
    auto img = Load(name);
    ASSERT_EQ(img.width, 1280) << name;
    ASSERT_EQ(img.height, 720) << name;
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 97)
      colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    EXPECT_GT(colours.size(), 100u) << name << " looks blank";
  }
}

TEST(RenderCheckFrames, GreenPanelFillsItsRectAndNothingAround) {
  auto img = Load("render_check.png");
  ASSERT_EQ(img.width, 1280);
  // Canvas units (120, 120) + (360, 180) on a 1920 x 1080 reference: (80, 80)-(320, 200) pixels
  // from the bottom-left, so rows 520..640 from the top.
  for (int y = 522; y < 638; y += 4)
    for (int x = 82; x < 318; x += 4) ASSERT_TRUE(Green(At(img, x, y))) << x << "," << y;
  for (int x : {77, 323}) EXPECT_FALSE(Green(At(img, x, 580))) << x;
  for (int y : {517, 643}) EXPECT_FALSE(Green(At(img, 200, y))) << y;
}

TEST(RenderCheckFrames, ParticlesMoveBetweenFrames) {
  auto a = Load("render_check.png"), b = Load("render_check_2.png");
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  EXPECT_NE(a.rgba, b.rgba);
}

}  // namespace
