/*
 * Stores pictures as 8-bit RGBA rows from the bottom up, and loads textures and sprites from
 * content. A reference is either a name, looked up among the content files, or an inline
 * description; both ways end in DrawProcedural or LoadImageFile. Sprites wrap a texture with a
 * rect, pivot and border, which are checked against its size. Image files can be read only after
 * SetImageDecoder has installed a decoder.
 */
#include "platform/media/texture.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "platform/engine/templates.h"
#include "platform/media/asset_json.h"
#include "platform/media/loaders.h"
#include "platform/media/procedural_image.h"

namespace platform {

using namespace media_detail;

namespace {
// Rounds to the nearest step, so 0.5 becomes 128, and a byte read by GetPixel and written back
// stays the same.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

Texture::ImageDecoder& DecoderSlot() {
  // A local static is built on first use, so a decoder can be installed even while other globals
  // are still being set up.
  static Texture::ImageDecoder d;
  return d;
}
}  // namespace

std::shared_ptr<Texture> Texture::Create(int w, int h, Color fill) {
  auto t = std::make_shared<Texture>();
  // Negative sizes become 0 and give an empty texture.
  t->width = std::max(w, 0);
  t->height = std::max(h, 0);
  t->rgba.resize(size_t(t->width) * t->height * 4);
  t->Fill(fill);
  return t;
}

// Image rows arrive top first and are stored bottom first: with a height of 4, row 0 is copied
// from source row 3.
std::shared_ptr<Texture> Texture::FromTopDown(int w, int h, std::span<const uint8_t> rgbaTopDown) {
  auto t = Create(w, h, {0, 0, 0, 0});
  size_t row = size_t(t->width) * 4;
  // Too little data gives a transparent texture of the requested size instead of a read past the
  // end.
  if (rgbaTopDown.size() < row * t->height) return t;
  for (int y = 0; y < t->height; ++y)
    std::copy_n(rgbaTopDown.data() + row * (t->height - 1 - y), row, t->rgba.data() + row * y);
  return t;
}

Color Texture::GetPixel(int x, int y) const {
  // Outside the picture reads give transparent black, and SetPixel ignores writes there.
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

// Picks the nearest pixel, without blending.
Color Texture::Sample(Vec2 uv) const {
  if (width == 0 || height == 0) return {0, 0, 0, 0};
  auto index = [&](float t, int n) {
    // floor, not truncation, keeps negative coordinates in step: -0.25 on 4 pixels gives -1, which
    // repeats as pixel 3 or clamps to 0. A coordinate of 1 gives 4, which repeats as 0 or clamps
    // to 3.
    int i = int(std::floor(t * n));
    if (wrap == TextureWrap::Repeat) return ((i % n) + n) % n;
    return std::clamp(i, 0, n - 1);
  };
  return GetPixel(index(uv.x, width), index(uv.y, height));
}

void Texture::Fill(const Color& c) {
  uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) std::copy_n(b, 4, &rgba[i]);
  Touch();
}

void Texture::SetImageDecoder(ImageDecoder d) { DecoderSlot() = std::move(d); }
const Texture::ImageDecoder& Texture::imageDecoder() { return DecoderSlot(); }

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  // The size has to be read before the pointer is moved away below.
  if (texture) s->rect = {0, 0, float(texture->width), float(texture->height)};
  s->texture = std::move(texture);
  return s;
}

// ---- loaders ----------------------------------------------------------------------------------

namespace {

std::shared_ptr<Texture> LoadImageFile(const std::filesystem::path& file) {
  const auto& decode = Texture::imageDecoder();
  if (!decode) throw LoadError(file.string() + ": no image decoder is installed to read image files");
  const std::string text = ReadRegularFile(file, kMaxContentFileBytes, "an image file");
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  std::string why;
  // A decoder that reports success but returns fewer bytes than its size needs counts as a
  // failure; otherwise FromTopDown would return a blank picture without an error.
  if (!decode(bytes, w, h, pixels, &why) || size_t(w) * h * 4 > pixels.size())
    throw LoadError(file.string() + ": not a readable image" + (why.empty() ? "" : ": " + why));
  return Texture::FromTopDown(w, h, pixels);
}

// Takes the list by value, so the shared one from ProceduralKeys is not extended.
std::vector<const char*> With(std::vector<const char*> keys, std::initializer_list<const char*> more) {
  keys.insert(keys.end(), more);
  return keys;
}

// Absent keys leave the texture's values alone, so a caller can set its own defaults first.
void ReadSampling(const Json& desc, Texture& t, LoadContext& ctx) {
  if (desc.contains("wrap")) CodecOf<TextureWrap>()->Load(&t.wrap, desc["wrap"], ctx);
  if (desc.contains("filter")) CodecOf<TextureFilter>()->Load(&t.filter, desc["filter"], ctx);
}

std::shared_ptr<Texture> TextureFromDescription(const Json& desc, LoadContext& ctx) {
  CheckKeys(desc, With(ProceduralKeys(), {"name", "wrap", "filter"}), "texture");
  auto t = DrawProcedural(desc, ctx);
  ReadSampling(desc, *t, ctx);
  return t;
}

// Declared early because NamedTexture can load a sprite, and a sprite description can in turn name
// a texture.
std::shared_ptr<Sprite> SpriteFromDescription(const Json& desc, LoadContext& ctx);

// The first file that exists wins, and a broken one raises an error instead of falling through to
// the next.
std::shared_ptr<Texture> NamedTexture(const std::string& name, LoadContext& ctx) {
  auto file = ContentFile("textures", name, ".json");
  if (std::filesystem::exists(file)) return TextureFromDescription(ReadContentJson(file), ctx);
  if (auto png = ContentFile("textures", name, ".png"); std::filesystem::exists(png)) return LoadImageFile(png);
  // Looked up before the sprite's .json, so that sprites/hero.json can name the texture "hero" and
  // get sprites/hero.png, not itself again.
  if (auto png = ContentFile("sprites", name, ".png"); std::filesystem::exists(png)) return LoadImageFile(png);
  if (auto sj = ContentFile("sprites", name, ".json"); std::filesystem::exists(sj)) {
    auto s = SpriteFromDescription(ReadContentJson(sj), ctx);
    // Gives the sprite's whole texture; its rect is not applied.
    return s->texture;
  }
  throw LoadError("no texture \"" + name + "\": none of textures/" + name + ".json, textures/" + name +
                  ".png, sprites/" + name + ".png, sprites/" + name + ".json under " + ContentDir().string());
}

std::shared_ptr<Sprite> SpriteFromDescription(const Json& desc, LoadContext& ctx) {
  CheckKeys(desc,
            With(ProceduralKeys(), {"name", "wrap", "filter", "texture", "rect", "pivot", "pixelsPerUnit", "border"}),
            "sprite");
  std::shared_ptr<Texture> tex;
  if (desc.contains("texture")) {
    if (IsProcedural(desc))
      throw LoadError("a sprite takes either \"texture\" or a drawing description (size, pattern, icon...), not both");
    std::string error;
    tex = Assets::Load<Texture>(desc["texture"], ctx, &error);
    if (!tex) throw LoadError("\"texture\": " + error);
  } else {
    tex = DrawProcedural(desc, ctx);
    // Set before ReadSampling so that a "wrap" key in the description still overrides it.
    tex->wrap = TextureWrap::Clamp;
    ReadSampling(desc, *tex, ctx);
  }
  auto s = Sprite::Create(tex);
  s->rect = Quad(desc, "rect", s->rect);
  // z and w are the width and height. In a 64x64 texture [32, 0, 32, 64] fits, while [40, 0, 32,
  // 64] would end at 72 and is refused.
  if (s->rect.x < 0 || s->rect.y < 0 || s->rect.z <= 0 || s->rect.w <= 0 || s->rect.x + s->rect.z > tex->width ||
      s->rect.y + s->rect.w > tex->height)
    throw LoadError(fmt::format("\"rect\" [{}, {}, {}, {}] is not inside the {}x{} texture", s->rect.x, s->rect.y,
                                s->rect.z, s->rect.w, tex->width, tex->height));
  s->pivot = Pair(desc, "pivot", s->pivot);
  s->pixelsPerUnit = Number(desc, "pixelsPerUnit", s->pixelsPerUnit, 0.001f, 1e6f);
  s->border = Quad(desc, "border", s->border);
  // x and z share the rect's width, y and w its height. Each pair may fill it exactly but not
  // overlap.
  if (s->border.x < 0 || s->border.y < 0 || s->border.z < 0 || s->border.w < 0 ||
      s->border.x + s->border.z > s->rect.z || s->border.y + s->border.w > s->rect.w)
    throw LoadError("\"border\" must be four non-negative pixel widths that fit inside the rect");
  return s;
}

std::shared_ptr<Asset> LoadTexture(const Json& desc, LoadContext& ctx, std::string* error) {
  return LoadNamedOrInline<Texture>(
      desc, ctx, error, "texture", [&](const std::string& name) { return NamedTexture(name, ctx); },
      [&](const Json& d) { return TextureFromDescription(d, ctx); });
}

std::shared_ptr<Asset> LoadSprite(const Json& desc, LoadContext& ctx, std::string* error) {
  auto s = LoadNamedOrInline<Sprite>(
      desc, ctx, error, "sprite",
      [&](const std::string& name) {
        // The description comes before the image of the same name, so adding a .json can give an
        // existing picture a rect, pivot or border.
        if (auto file = ContentFile("sprites", name, ".json"); std::filesystem::exists(file))
          return SpriteFromDescription(ReadContentJson(file), ctx);
        if (auto png = ContentFile("sprites", name, ".png"); std::filesystem::exists(png)) {
          auto image = Sprite::Create(LoadImageFile(png));
          image->texture->wrap = TextureWrap::Clamp;
          return image;
        }
        throw LoadError("no sprites/" + name + ".json or sprites/" + name + ".png under " + ContentDir().string());
      },
      [&](const Json& d) { return SpriteFromDescription(d, ctx); });
  // A sprite's own texture goes by the sprite's name unless its description named it.
  if (s && s->texture->name.empty()) s->texture->name = s->name;
  return s;
}

}  // namespace

namespace media_detail {
void RegisterTextureLoaders() {
  // The sprite loader depends on this one as well: a sprite's "texture" key is loaded through
  // Assets as a Texture.
  Assets::RegisterLoader<Texture>(LoadTexture);
  Assets::RegisterLoader<Sprite>(LoadSprite);
}
}  // namespace media_detail

}  // namespace platform
