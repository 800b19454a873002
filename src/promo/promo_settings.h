// Where each promotion handler fetches its descriptor and the limits of those downloads, from
// content/config/promo.json. Addresses are keyed by the handler's type name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/type_registry.h"
#include "platform/services/web.h"

namespace game {

namespace Marlix::SelfCrossPromo {

// The settings file as an object; what does not read is logged and gives an empty object.
platform::Json ReadSettingsFile(const std::filesystem::path& file);

// The descriptor address set for a handler type; empty when none is (logged).
std::string DescriptorAddress(std::string_view handlerType);

// Size cap, time-outs and redirects of every promotion download.
platform::WebOptions DownloadLimits();

}  // namespace Marlix::SelfCrossPromo

}  // namespace game
