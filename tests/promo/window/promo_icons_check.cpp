// Checks the frames the promotion window script saved: the downloaded icons are drawn where the
// card, the tiles and the more-apps list put them on a 1280 x 720 window.
#include <gtest/gtest.h>

#include "common/saved_frames.h"

namespace {

platform::DecodedImage Load(const std::string& name) { return testing_support::LoadSavedFrame(name); }

struct Spot {
  const char* what;
  int x, y;  // from the top left
  int r, g, b;
};

void ExpectColours(const std::string& file, std::initializer_list<Spot> spots) {
  const auto img = Load(file);
  ASSERT_EQ(img.width, 1280) << file;
  ASSERT_EQ(img.height, 720) << file;
  for (const Spot& s : spots) {
    const uint8_t* p = &img.rgba[(size_t(s.y) * img.width + s.x) * 4];
    EXPECT_NEAR(p[0], s.r, 12) << file << ": " << s.what;
    EXPECT_NEAR(p[1], s.g, 12) << file << ": " << s.what;
    EXPECT_NEAR(p[2], s.b, 12) << file << ": " << s.what;
  }
}

TEST(PromoWindow, PanelsShowTheirDownloadedIcons) {
  ExpectColours("promo_home.png", {{"card icon", 1111, 300, 230, 57, 70}, {"first tile icon", 60, 270, 42, 157, 143}});
}

TEST(PromoWindow, PageListsTheAppsWithTheirIcons) {
  ExpectColours("promo_page.png", {{"first item icon", 313, 203, 230, 57, 70}});
}

}  // namespace
