// Checks the frames the station screenshot script saved: each is a full window that shows a
// scene, not a blank or a flood of one colour (a model that failed to draw, a camera inside a wall).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/saved_frames.h"

namespace {

// The share of the picture taken by its commonest colour, colours binned to 16 levels a channel
// so that shading of one flat surface counts as that surface.
double CommonestShare(const platform::DecodedImage& img) {
  std::map<uint32_t, size_t> bins;
  size_t n = 0;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7, ++n)
    ++bins[uint32_t(img.rgba[i] >> 4) << 8 | uint32_t(img.rgba[i + 1] >> 4) << 4 | uint32_t(img.rgba[i + 2] >> 4)];
  size_t best = 0;
  for (auto& [colour, count] : bins) best = std::max(best, count);
  return n ? double(best) / double(n) : 1.0;
}

TEST(StationShots, EachShowsAScene) {
  for (const char* name : {"hand_wash.png", "drive_through.png", "dent_repair.png", "tyre_bay.png", "repair_worker.png",
                           "fuel_pumps.png", "paint_booth.png", "polish_bay.png", "town.png"}) {
    SCOPED_TRACE(name);
    auto img = testing_support::LoadSavedFrame(name);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 97)
      colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "too few colours: a blank frame";
    EXPECT_LT(CommonestShare(img), 0.45) << "one colour covers most of the frame";
  }
}

// The check itself: a frame of one colour, or of one colour with a little noise, is refused.
TEST(StationShots, CommonestShareSeesAFloodOfOneColour) {
  platform::DecodedImage flat;
  flat.width = 64;
  flat.height = 64;
  flat.rgba.assign(size_t(64 * 64 * 4), 200);
  EXPECT_GT(CommonestShare(flat), 0.99);
  for (size_t i = 0; i < flat.rgba.size(); i += 4) flat.rgba[i] = uint8_t(200 + i % 5);  // shading, same bin
  EXPECT_GT(CommonestShare(flat), 0.99);
  for (size_t i = 0; i < flat.rgba.size() / 2; i += 4) flat.rgba[i + 2] = 20;  // half of it blue-free
  EXPECT_LT(CommonestShare(flat), 0.6);
}

}  // namespace
