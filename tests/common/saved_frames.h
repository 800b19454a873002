// Frames a windowed script saved with `screenshot`, read back for pixel checks. The folder is
// named by SB_SHOT_DIR.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/services/image_decode.h"

namespace testing_support {

inline platform::DecodedImage LoadSavedFrame(const std::string& name) {
  const char* dir = std::getenv("SB_SHOT_DIR");
  EXPECT_TRUE(dir) << "SB_SHOT_DIR names the folder of the saved frames";
  if (!dir) return {};
  std::ifstream in(std::filesystem::path(dir) / name, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto img = platform::DecodeImage(bytes, nullptr);
  EXPECT_TRUE(img) << name << " is missing or not a PNG";
  return img ? *img : platform::DecodedImage{};
}

}  // namespace testing_support
