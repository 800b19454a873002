/*
 * Resolves a cached icon's index to a file name, a path and finally a sprite. GetSprite chains the
 * steps: GetImagePath gives the path, LoadIconTexture reads and decodes the file, and
 * IconSpriteOrNone wraps the pixels. A failed load travels as a null texture until IconSprite
 * throws on it, and IconSpriteOrNone turns that into a log line and a null sprite.
 */
#include "promo/cache_files.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/image_decode.h"
#include "platform/services/services.h"

namespace Marlix::SelfCrossPromo {

// Index 3 with the prefix "IconAds_" gives "IconAds_3.png".
std::string CacheFileSet::IconFile(int index) const { return fmt::format("{}{}.png", iconPrefix, index); }

std::filesystem::path CacheFileSet::GetSettingsFilePath() const {
  return platform::Services().dataFolder / std::string(descriptorFile);
}

bool CacheFileSet::ConfigFileExists() const { return platform::Services().files->Exists(descriptorFile); }

std::filesystem::path CacheFileSet::GetImagePath(int index) const {
  return platform::Services().dataFolder / IconFile(index);
}

std::shared_ptr<platform::Texture> LoadIconTexture(const std::filesystem::path& filePath) {
  const platform::DataFiles folder(filePath.parent_path());
  const std::string name = filePath.filename().string();
  // Named after the file without its extension, as content sprites are.
  const std::string assetName = filePath.stem().string();
  // A missing or unreadable file returns null without a log line here; a failed decode also logs
  // the path and the reason.
  if (!folder.Exists(name)) return nullptr;
  const auto bytes = folder.ReadBytes(name);
  if (!bytes) return nullptr;
  std::string why;
  const auto image = platform::DecodeImage(*bytes, &why, platform::kMaxIconPixels);
  if (!image) {
    platform::Log::Warning("{}: {}", filePath.string(), why);
    return nullptr;
  }
  auto texture = platform::Texture::FromTopDown(image->width, image->height, image->rgba);
  texture->name = assetName;
  return texture;
}

std::shared_ptr<platform::Sprite> IconSprite(const std::shared_ptr<platform::Texture>& texture) {
  if (!texture) throw std::invalid_argument("no icon texture to make a sprite from");
  // A copy of its own, so the sprite does not change with the texture it came from.
  auto copy = platform::Texture::Create(texture->width, texture->height, {0, 0, 0, 0});
  copy->rgba = texture->rgba;
  copy->name = texture->name;
  copy->wrap = platform::TextureWrap::Clamp;
  copy->Touch();
  // The name is read from texture because copy is given up in this same call.
  auto sprite = platform::Sprite::Create(std::move(copy), texture->name);
  sprite->pivot = {0.5f, 0.5f};
  // At 40 pixels per unit, an icon 80 pixels wide makes a sprite 2 units wide.
  sprite->pixelsPerUnit = kIconPixelsPerUnit;
  return sprite;
}

// For an icon that does not decode, the error logged here follows LoadIconTexture's warning.
std::shared_ptr<platform::Sprite> IconSpriteOrNone(const std::shared_ptr<platform::Texture>& texture) {
  try {
    return IconSprite(texture);
  } catch (const std::exception& e) {
    platform::Log::Error("{}", e.what());
    return nullptr;
  }
}

std::shared_ptr<platform::Sprite> CacheFileSet::GetSprite(int index) const {
  return IconSpriteOrNone(LoadIconTexture(GetImagePath(index)));
}

}  // namespace Marlix::SelfCrossPromo
