// The downloaded app descriptor that the promotion panels and the more-apps page share: which apps to
// show, with a version that decides whether a download replaces the cached copy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/type_registry.h"

namespace Marlix::SelfCrossPromo {

struct AppItem {
  std::string AppTitle;
  std::string IconUrl;
  std::string Id;
};

struct CrossPromoDescriptor {
  int32_t Version = 0;
  int32_t AppsCount = 0;
  std::vector<AppItem> Items;
};

// The key of the Android app list is "AppsList" followed directly by the platform suffix.
inline constexpr std::string_view kAppsListKey = "AppsList";
inline constexpr std::string_view kAndroidSuffix = "-Android";
inline constexpr std::string_view kIosSuffix = "-iOS";

// A descriptor is read up to this many apps; the rest of a longer list is left out, so a hostile
// list cannot make every panel download and store thousands of icons.
inline constexpr int32_t kMaxDescriptorApps = 50;

// One app object. Throws platform::Json's errors for a field that is missing or not a string.
AppItem ParseAppItem(const platform::Json& node);

// The descriptor in a text, or nullopt when the text is not JSON, or "Version" is not a 32-bit
// integer, or the Android list or one of its fields is missing or of the wrong kind, or the text
// nests deeper than the content files may. *error (when given) then says why. `AppsCount` and
// `Items` hold at most kMaxDescriptorApps apps; *listed (when given) is the length of the whole
// list.
std::optional<CrossPromoDescriptor> ParseDescriptor(std::string_view json, std::string* error = nullptr,
                                                    size_t* listed = nullptr);

// The descriptor as JSON for scripts and messages (the shape it was parsed from).
platform::Json DescriptorJson(const CrossPromoDescriptor& d);

// The store's web page of an app. The id comes from a download, so it is escaped as a query value:
// whatever it holds, it cannot change the host, the path or add parameters.
std::string StorePageAddress(std::string_view storeHost, std::string_view id);

}  // namespace Marlix::SelfCrossPromo

namespace Marlix::MoreAppsPage {
using MoreAppsDescriptor = SelfCrossPromo::CrossPromoDescriptor;
using SelfCrossPromo::AppItem;
}  // namespace Marlix::MoreAppsPage
