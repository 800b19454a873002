// The files a promotion handler keeps in the app's data folder: the descriptor exactly as
// downloaded and one icon per listed app, exactly as downloaded, under ".png" names whatever
// their format.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/texture.h"

namespace game {

namespace Marlix::SelfCrossPromo {

// The names of one handler's files; every handler has its own set, so caches never mix.
struct CacheFileSet {
  std::string_view descriptorFile;
  std::string_view iconPrefix;

  std::string IconFile(int index) const;
  std::filesystem::path GetSettingsFilePath() const;
  bool ConfigFileExists() const;
  std::filesystem::path GetImagePath(int index) const;
  // The panels' form: a failure is logged and gives no sprite, so the icon stays empty.
  std::shared_ptr<platform::Sprite> GetSprite(int index) const;
};

// The icon file's pixels; no texture when the file is missing or does not decode (logged).
std::shared_ptr<platform::Texture> LoadIconTexture(const std::filesystem::path& filePath);
// A sprite over a copy of the whole texture, pivot at its centre, 40 pixels per unit. Throws for
// no texture.
std::shared_ptr<platform::Sprite> IconSprite(const std::shared_ptr<platform::Texture>& texture);
// The same, with a failure logged and no sprite given.
std::shared_ptr<platform::Sprite> IconSpriteOrNone(const std::shared_ptr<platform::Texture>& texture);

inline constexpr float kIconPixelsPerUnit = 40;

// The static operations of one handler's cache file class, over its set of names.
template <const CacheFileSet& Files>
struct CacheFiles {
  static const CacheFileSet& Set() { return Files; }
  static std::filesystem::path GetSettingsFilePath() { return Files.GetSettingsFilePath(); }
  static bool ConfigFileExists() { return Files.ConfigFileExists(); }
  static std::filesystem::path GetImagePath(int index) { return Files.GetImagePath(index); }
  static std::shared_ptr<platform::Texture> LoadPNG(const std::filesystem::path& filePath) {
    return LoadIconTexture(filePath);
  }
  static std::shared_ptr<platform::Sprite> SpriteFromTex2d(const std::shared_ptr<platform::Texture>& texture) {
    return IconSpriteOrNone(texture);
  }
  static std::shared_ptr<platform::Sprite> GetSprite(int index) { return Files.GetSprite(index); }
};

inline constexpr CacheFileSet kSelfCrossPromoFiles{"Marlix_SelfCrossPromo.json", "SelfCrossPromo_"};
inline constexpr CacheFileSet kGameLink2Files{"GameLink2_NativeAds.json", "Gamelink2NativeAds_"};
inline constexpr CacheFileSet kGameLink3Files{"GameLink3_NativeAds.json", "Gamelink3NativeAds_"};
inline constexpr CacheFileSet kIconLinkFiles{"icon_Ads.json", "IconAds_"};
inline constexpr CacheFileSet kNativeAdsFiles{"Marlix_NativeAds.json", "NativeAds_"};

struct SelfCrossPromoUtils : CacheFiles<kSelfCrossPromoFiles> {};
struct GameLink2Utils : CacheFiles<kGameLink2Files> {};
struct GameLink3Utils : CacheFiles<kGameLink3Files> {};
struct IconLinkUtils : CacheFiles<kIconLinkFiles> {};
struct NativeAdsUtils : CacheFiles<kNativeAdsFiles> {};

}  // namespace Marlix::SelfCrossPromo

namespace Marlix::MoreAppsPage {

inline constexpr SelfCrossPromo::CacheFileSet kMoreAppsFiles{"Marlix_MoreApps.json", "MoreAppIcon_"};

// The page's cache files. Unlike the panels', its sprites are not caught: a missing or undecodable
// icon throws, and the page leaves that app out.
struct Utils {
  static const SelfCrossPromo::CacheFileSet& Set() { return kMoreAppsFiles; }
  static std::filesystem::path GetSettingsFilePath() { return kMoreAppsFiles.GetSettingsFilePath(); }
  static bool ConfigFileExists() { return kMoreAppsFiles.ConfigFileExists(); }
  static std::filesystem::path GetImagePath(int index) { return kMoreAppsFiles.GetImagePath(index); }
  static std::shared_ptr<platform::Texture> LoadPNG(const std::filesystem::path& filePath) {
    return SelfCrossPromo::LoadIconTexture(filePath);
  }
  static std::shared_ptr<platform::Sprite> SpriteFromTex2d(const std::shared_ptr<platform::Texture>& texture) {
    return SelfCrossPromo::IconSprite(texture);
  }
  static std::shared_ptr<platform::Sprite> GetSprite(int index) {
    return SpriteFromTex2d(LoadPNG(GetImagePath(index)));
  }
};

}  // namespace Marlix::MoreAppsPage

}  // namespace game
