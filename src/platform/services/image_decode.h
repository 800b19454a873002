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

// The most pixels an image may have: its size is read from the header and a larger image is
// refused before any pixel is decoded, as a small file can declare gigabytes of pixels.
inline constexpr int64_t kMaxImagePixels = int64_t(4096) * 4096;
// Downloaded icons are shown small.
inline constexpr int64_t kMaxIconPixels = int64_t(2048) * 2048;

// nullopt for bytes that are not an image it can read, or one of more than `maxPixels` pixels;
// *error (when given) then says why.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error,
                                        int64_t maxPixels = kMaxImagePixels);

}  // namespace platform
