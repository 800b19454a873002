// Checks pictures a windowed script saved: each named one is there, window sized, and not
// mostly one colour (a scene that drew nothing, or one colour over everything, fails).
// SB_SHOT_DIR names the folder; SB_SHOTS lists the files, blank-separated ("*": every PNG there).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "common/saved_frames.h"

namespace {

std::vector<std::string> Shots() {
  std::vector<std::string> names;
  const char* list = std::getenv("SB_SHOTS");
  const char* dir = std::getenv("SB_SHOT_DIR");
  std::istringstream in(list ? list : "");
  for (std::string n; in >> n;) {
    if (n != "*") {
      names.push_back(n);
      continue;
    }
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir ? dir : ".", ec))
      if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Pictures, AreThereAndNotMostlyOneColour) {
  auto names = Shots();
  ASSERT_FALSE(names.empty()) << "SB_SHOTS names no picture";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto img = testing_support::LoadSavedFrame(name);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // Colours counted in steps of 16 per channel: shading makes one surface many exact colours.
    std::map<uint32_t, size_t> counts;
    size_t samples = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7, ++samples)
      ++counts[uint32_t(img.rgba[i] >> 4) << 8 | uint32_t(img.rgba[i + 1] >> 4) << 4 | uint32_t(img.rgba[i + 2] >> 4)];
    size_t most = 0;
    for (auto& [colour, n] : counts) most = std::max(most, n);
    EXPECT_LT(double(most) / double(samples), 0.6) << "one colour covers most of the picture";
    EXPECT_GT(counts.size(), 40u) << "hardly any colours: nothing drawn";
  }
}

}  // namespace
