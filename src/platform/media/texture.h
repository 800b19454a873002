// Textures and sprites: CPU-side RGBA pixels (the windowed backend uploads them) and sprite rects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/type_registry.h"

namespace platform {

SB_ENUM(TextureWrap, Repeat, Clamp)
SB_ENUM(TextureFilter, Bilinear, Point)

class Texture : public Asset {
 public:
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, row 0 at the bottom (UV v = 0)
  uint64_t revision = 0;      // bumped on every pixel change so the renderer re-uploads
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Bilinear;

  static std::shared_ptr<Texture> Create(int w, int h, Color fill = {1, 1, 1, 1});
  // From decoded image pixels whose first row is the top of the picture (what decoders give).
  static std::shared_ptr<Texture> FromTopDown(int w, int h, std::span<const uint8_t> rgbaTopDown);
  void Touch() { ++revision; }

  // Pixel access with (0, 0) at the bottom left; out-of-range reads give transparent black and
  // out-of-range writes are ignored. Writers call Touch() once after a batch of changes.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // Nearest texel at a UV, honouring `wrap`.
  Color Sample(Vec2 uv) const;
  void Fill(const Color& c);

  // Decodes image files (PNG and the like) into top-down RGBA. The media layer decodes nothing
  // itself: the application installs the services layer's decoder at start-up.
  using ImageDecoder = std::function<bool(std::span<const uint8_t> bytes, int& w, int& h,
                                          std::vector<uint8_t>& rgbaTopDown, std::string* error)>;
  static void SetImageDecoder(ImageDecoder d);
  static const ImageDecoder& imageDecoder();
};
template <>
struct AssetTraits<Texture> {
  static constexpr const char* kind = "texture";
};

class Sprite : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  // Pixel rect inside the texture, pivot in 0..1 of the rect, pixels per world unit.
  Vec4 rect{0, 0, 0, 0};
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  // Nine-slice borders in pixels (left, bottom, right, top): the corners keep their size when a
  // UI image stretches the sprite. All zero: the sprite stretches whole.
  Vec4 border{0, 0, 0, 0};

  // A sprite covering the whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {});
  Vec2 size() const { return {rect.z, rect.w}; }
};
template <>
struct AssetTraits<Sprite> {
  static constexpr const char* kind = "sprite";
};

}  // namespace platform
