// Checks pictures a windowed script saved: each named one is there, window sized, and not
// mostly one colour (a scene that drew nothing, or one colour over everything, fails).
// SB_SHOT_DIR names the folder; SB_SHOTS lists the files, blank-separated ("*": every PNG there).
// With SB_EMPTY_SHOT (the stage with nothing on it, as the gallery takes it) a picture must differ
// from that stage instead: a coin or a flat road layout is rightly few colours, and a stage with
// nothing drawn has plenty.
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

// The share of sampled pixels where `a` and `b` differ by more than shading noise.
double ChangedShare(const platform::DecodedImage& a, const platform::DecodedImage& b) {
  if (a.rgba.size() != b.rgba.size()) return 1.0;
  size_t changed = 0, samples = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4 * 7, ++samples)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + size_t(c)]) - int(b.rgba[i + size_t(c)])) > 24) {
        ++changed;
        break;
      }
  return samples ? double(changed) / double(samples) : 0.0;
}

TEST(Pictures, AreThereAndNotMostlyOneColour) {
  auto names = Shots();
  ASSERT_FALSE(names.empty()) << "SB_SHOTS names no picture";
  const char* emptyShot = std::getenv("SB_EMPTY_SHOT");
  platform::DecodedImage empty;
  if (emptyShot) {
    empty = testing_support::LoadSavedFrame(emptyShot);
    ASSERT_EQ(empty.width, 1280) << emptyShot;
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto img = testing_support::LoadSavedFrame(name);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    if (emptyShot) {
      EXPECT_GT(ChangedShare(img, empty), 0.02) << "the picture is the empty stage: nothing drawn";
      continue;
    }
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
