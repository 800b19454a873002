#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/gl_util.h"

namespace platform::render {
namespace {

// One channel's value per texel, the same in all four, rows from the bottom.
std::vector<uint8_t> Grey(const std::vector<int>& v) {
  std::vector<uint8_t> out;
  for (int x : v) out.insert(out.end(), {uint8_t(x), uint8_t(x), uint8_t(x), uint8_t(x)});
  return out;
}

TEST(MipBelow, HalvesEachSideAndAveragesTheTwoByTwoAbove) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<int> texels, expected;
  };
  const Case cases[] = {
      // Rounded, not truncated: (0 + 1 + 1 + 1) / 4 is 0.75.
      {"two by two", 2, 2, {0, 1, 1, 1}, {1}},
      {"four by two", 4, 2, {0, 4, 8, 12, 4, 8, 12, 255}, {4, 72}},
      // The odd last column and row fall out rather than shifting the cells.
      {"three by three", 3, 3, {10, 20, 250, 30, 40, 250, 250, 250, 250}, {25}},
      // A one-texel side stays one texel, read for both rows of the cell.
      {"one wide", 1, 4, {0, 100, 200, 255}, {50, 228}},
      {"one high", 4, 1, {8, 8, 100, 0}, {8, 50}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> in = Grey(c.texels);
    EXPECT_EQ(gl::MipBelow(c.width, c.height, in.data()), Grey(c.expected)) << c.name;
  }
}

TEST(MipBelow, KeepsTheChannelsApart) {
  const std::vector<uint8_t> in = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(gl::MipBelow(2, 2, in.data()), (std::vector<uint8_t>{64, 64, 64, 128}));
}

}  // namespace
}  // namespace platform::render
