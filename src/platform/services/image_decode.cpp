/*
 * Turns the bytes of an image file into RGBA pixels with stb_image. DecodeImage checks the length,
 * then the size in the header, and only then decodes. Every failure leaves through one lambda that
 * fills in the error text.
 */
#include "platform/services/image_decode.h"

#include <climits>
#include <cstring>

// The one place the decoder is compiled; its own code is not held to this project's warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace platform {

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error, int64_t maxPixels) {
  auto fail = [&](std::string why) -> std::optional<DecodedImage> {
    if (error) *error = "cannot decode image: " + why;
    return std::nullopt;
  };
  if (bytes.empty()) return fail("no data");
  // stb_image takes the length as an int, so a longer buffer could not be passed.
  if (bytes.size() > std::size_t(INT_MAX)) return fail("file too large");

  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) {
    const char* reason = stbi_failure_reason();
    return fail(reason ? reason : "unknown format");
  }
  // The product is taken in 64 bits: 65536 x 65536 is 4294967296, which an int cannot hold.
  if (width <= 0 || height <= 0 || int64_t(width) * height > maxPixels)
    return fail(std::to_string(width) + "x" + std::to_string(height) + " pixels; at most " + std::to_string(maxPixels) +
                " are read");
  // The final 4 asks for four channels whatever the file has; channels still receives the file's
  // own count.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return fail(reason ? reason : "unknown format");
  }
  DecodedImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
  // The vector holds its own copy by now, so the library's buffer can go.
  stbi_image_free(pixels);
  return image;
}

}  // namespace platform
