// The more-apps page's list before any descriptor is in use, set in scene data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/media/texture.h"

namespace game {

namespace Marlix::MoreAppsPage {

struct ItemElement {
  std::shared_ptr<platform::Sprite> AppIcon;
  std::string AppName;
  std::string AppId;  // the app's package id in the store

  static void Describe(platform::TypeInfo<ItemElement>& t) {
    t.field("AppIcon", &ItemElement::AppIcon)
        .field("AppName", &ItemElement::AppName)
        .field("AppId", &ItemElement::AppId);
  }
};

class ItemLoader final : public platform::Component {
 public:
  std::vector<ItemElement> AndroidApps;
  std::vector<ItemElement> IosApps;  // kept for the iOS build; this game reads AndroidApps only

  static void Describe(platform::TypeInfo<ItemLoader>& t) {
    t.field("AndroidApps", &ItemLoader::AndroidApps).field("IosApps", &ItemLoader::IosApps);
  }
};

}  // namespace Marlix::MoreAppsPage

}  // namespace game
