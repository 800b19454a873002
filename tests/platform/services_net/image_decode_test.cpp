/*
 * Checks that image bytes decode to RGBA rows from the top, and that bad or oversized input is
 * refused with a message. Inputs are mostly made on the spot by encoding known pixels as PNG, so
 * the expected output can be written out next to them. For the size limit the header of a tiny
 * file is rewritten to claim a huge picture, which shows that the refusal comes before the pixels
 * are needed.
 */
#include "platform/services/image_decode.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using platform::DecodeImage;

// Encodes tightly packed pixels, which must hold w * h * channels bytes. The encoder hands its
// output to the callback, which appends it to the vector passed as context, so it does not matter
// in how many pieces it comes.
std::vector<uint8_t> Png(int w, int h, int channels, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto& v = *static_cast<std::vector<uint8_t>*>(context);
        v.insert(v.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, channels, pixels.data(), w * channels);
  return out;
}

TEST(DecodeImageTest, PngOfAnyChannelCountComesOutAsRgba) {
  struct Case {
    int channels;
    std::vector<uint8_t> pixels;  // 2 x 1
    std::vector<uint8_t> rgba;
  };
  // Grey is copied to all three colours, so 10 becomes 10, 10, 10, 255. RGB gains an alpha of 255.
  // RGBA passes through unchanged, including a pixel whose alpha is 0.
  const Case cases[] = {
      {1, {10, 200}, {10, 10, 10, 255, 200, 200, 200, 255}},
      {3, {255, 0, 0, 1, 2, 3}, {255, 0, 0, 255, 1, 2, 3, 255}},
      {4, {9, 8, 7, 6, 0, 0, 0, 0}, {9, 8, 7, 6, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channels);
    const auto png = Png(2, 1, c.channels, c.pixels);
    ASSERT_FALSE(png.empty());
    std::string error;
    const auto image = DecodeImage(png, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->rgba, c.rgba);
  }
}

TEST(DecodeImageTest, RowsStartAtTheTop) {
  // One pixel wide and two high, black above white. A decoder that started at the bottom would
  // give the 255s first.
  const auto png = Png(1, 2, 1, {0, 255});
  const auto image = DecodeImage(png, nullptr);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rgba, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 255}));
}

TEST(DecodeImageTest, BytesThatAreNoImageGiveAReason) {
  // 4 x 4 pixels of 3 channels make the 48 bytes.
  const auto png = Png(4, 4, 3, std::vector<uint8_t>(48, 128));
  // Half a file still begins with the PNG signature, so this input fails for its missing data and
  // not for being unrecognised.
  const std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  const std::string html = "<html>404 Not Found</html>";
  const std::vector<std::vector<uint8_t>> inputs = {
      {}, {0xde, 0xad, 0xbe, 0xef}, truncated, std::vector<uint8_t>(html.begin(), html.end())};
  for (const auto& bytes : inputs) {
    SCOPED_TRACE(bytes.size());
    std::string error;
    EXPECT_FALSE(DecodeImage(bytes, &error));
    EXPECT_TRUE(error.starts_with("cannot decode image: ")) << error;
    // Something has to follow the prefix, or the message would not say why.
    EXPECT_GT(error.size(), std::string("cannot decode image: ").size());
  }
  // The error pointer is optional, on failure as well as on success.
  EXPECT_FALSE(DecodeImage(std::vector<uint8_t>{1, 2, 3}, nullptr));
}

// A PNG whose header declares other dimensions than its pixels: a small file can claim gigabytes.
std::vector<uint8_t> DeclaringSize(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
  // The IHDR chunk's width and height follow the 8-byte signature, the chunk's length and its type.
  for (int i = 0; i < 4; ++i) {
    // PNG stores these numbers with the highest byte first. For 16000, which is 0x3E80, the four
    // bytes become 0x00, 0x00, 0x3E, 0x80.
    png[16 + size_t(i)] = uint8_t(w >> (24 - 8 * i));
    png[20 + size_t(i)] = uint8_t(h >> (24 - 8 * i));
  }
  return png;
}

TEST(DecodeImageTest, ImagesAboveThePixelLimitAreRefusedFromTheirHeader) {
  const auto small = Png(1, 1, 3, {1, 2, 3});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int64_t maxPixels;
    bool decodes;
  };
  // 2048 x 2048 is 4,194,304 pixels and still decodes; one more row makes 4,196,352 and is
  // refused. The last two claim 256,000,000 pixels, which is past both limits.
  const Case cases[] = {
      {"an icon at the limit", Png(2048, 2048, 1, std::vector<uint8_t>(2048 * 2048, 7)), platform::kMaxIconPixels,
       true},
      {"an icon one row past it", Png(2048, 2049, 1, std::vector<uint8_t>(2048 * 2049, 7)), platform::kMaxIconPixels,
       false},
      {"16000 x 16000 declared in a few bytes", DeclaringSize(small, 16000, 16000), platform::kMaxIconPixels, false},
      {"the same past the general limit", DeclaringSize(small, 16000, 16000), platform::kMaxImagePixels, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto image = DecodeImage(c.bytes, &error, c.maxPixels);
    EXPECT_EQ(bool(image), c.decodes) << error;
    if (!c.decodes) {
      // The wording is checked because the files with a false header would fail in any case for
      // lack of pixel data. This text shows that the limit stopped them.
      EXPECT_NE(error.find("pixels; at most"), std::string::npos) << error;
    }
  }
}

}  // namespace
