// Decoding of downloaded or stored image files (PNG, JPEG, and the other formats stb_image reads)
// into 8-bit RGBA pixels, rows from the top.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// nullopt for bytes that are not an image it can read; *error (when given) then says why.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error);

}  // namespace platform
