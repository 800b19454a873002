// Checks the frames the effects script saved in the game's own scenes: each a real picture, not
// mostly one colour, and the sun's shadow map at work at high quality where low quality has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/saved_frames.h"

namespace {

platform::DecodedImage Load(const std::string& name) { return testing_support::LoadSavedFrame(name); }

// The share of the picture its most common colour (to 4 bits a channel) covers.
double CommonestShare(const platform::DecodedImage& img) {
  std::map<uint32_t, int> counts;
  int n = 0;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7, ++n)
    ++counts[uint32_t(img.rgba[i] >> 4) << 8 | uint32_t(img.rgba[i + 1] >> 4) << 4 | uint32_t(img.rgba[i + 2] >> 4)];
  int most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  return n ? double(most) / n : 1.0;
}

// Mean brightness of a rectangle, x and y from the top left.
double Brightness(const platform::DecodedImage& img, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; y += 3)
    for (int x = x0; x < x1; x += 3, ++n) {
      const uint8_t* p = &img.rgba[(size_t(y) * img.width + size_t(x)) * 4];
      sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    }
  return n ? sum / n : 0;
}

TEST(EffectsFrames, AreWindowSizedAndNotMostlyOneColour) {
  for (const char* name : {"effects_foam_high.png", "effects_sparks.png", "effects_foam_low.png"}) {
    auto img = Load(name);
    ASSERT_EQ(img.width, 1280) << name;
    ASSERT_EQ(img.height, 720) << name;
    EXPECT_LT(CommonestShare(img), 0.4) << name << " is mostly one colour";
  }
}

// The drive-through's canopy throws its shadow on the wash floor under the gantry at high quality;
// at low quality only the bodies get blobs, so the same floor stays lit.
TEST(EffectsFrames, TheCanopyShadowsTheGroundOnlyWithTheShadowMap) {
  auto high = Load("effects_foam_high.png"), low = Load("effects_foam_low.png");
  ASSERT_EQ(high.width, 1280);
  ASSERT_EQ(low.width, 1280);
  double shaded = Brightness(high, 450, 452, 900, 494), lit = Brightness(low, 450, 452, 900, 494);
  EXPECT_LT(shaded, lit * 0.75) << "high " << shaded << ", low " << lit;
}

}  // namespace
