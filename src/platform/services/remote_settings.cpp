/*
 * Reads a flat JSON object of integers into a map and answers lookups from it. Load takes its
 * values from one file at a time: the data folder's file if it parses, otherwise the defaults, and
 * the two are not merged. GetInt tries the overrides, then the offline flag, then the loaded map,
 * and that order is what lets an override made while offline still count. Loading and overriding
 * write to separate maps, so a reload leaves overrides in place.
 */
#include "platform/services/remote_settings.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

#include "platform/engine/log.h"
#include "platform/engine/templates.h"

namespace platform {
namespace {

using Values = std::map<std::string, int, std::less<>>;

std::optional<Values> ReadValues(const std::filesystem::path& file) {
  std::string text;
  try {
    text = ReadRegularFile(file, kMaxContentFileBytes, "a settings file");
  } catch (const LoadError& e) {
    Log::Error("remote settings: cannot read {}", e.what());
    return std::nullopt;
  }

  nlohmann::json doc;
  try {
    doc = ParseLimitedJson(text, /*allowComments=*/true);
  } catch (const LoadError& e) {
    Log::Error("remote settings: {} is {}; ignored", file.string(), e.what());
    return std::nullopt;
  }
  if (!doc.is_object()) {
    Log::Error("remote settings: {} is not an object of key to integer; ignored", file.string());
    return std::nullopt;
  }

  Values values;
  for (const auto& [key, value] : doc.items()) {
    // Unsigned values are tested first because a huge one read as int64_t could wrap into range.
    // 3000000000 is above 2147483647 and fails here, and 1.0 fails as well, since it is stored as
    // a floating-point number.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                          : value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                value.get<int64_t>() <= std::numeric_limits<int>::max();
    // A bad entry costs just itself. A file whose entries are all bad still returns an empty map,
    // not nullopt, so Load accepts it and does not go on to the defaults.
    if (!fits) {
      Log::Warning("remote settings: {}: \"{}\" is not a 32-bit integer; ignored", file.string(), key);
      continue;
    }
    values[key] = static_cast<int>(value.get<int64_t>());
  }
  return values;
}

}  // namespace

void RemoteSettings::Load(const std::filesystem::path& dataFolder, const std::filesystem::path& contentDefaultsFile) {
  // Cleared before any early return, so a load that finds nothing leaves no values or source from
  // an earlier one.
  loaded_.clear();
  source_.clear();

  std::error_code ec;
  const auto fetched = dataFolder / "remote-settings.json";
  // Joining an empty folder gives a bare file name, which would be looked up in the current
  // directory.
  if (!dataFolder.empty() && std::filesystem::exists(fetched, ec)) {
    if (auto values = ReadValues(fetched)) {
      loaded_ = std::move(*values);
      source_ = fetched;
      return;
    }
  }
  if (contentDefaultsFile.empty()) return;
  if (!std::filesystem::exists(contentDefaultsFile, ec)) {
    Log::Warning("remote settings: defaults file {} not found", contentDefaultsFile.string());
    return;
  }
  if (auto values = ReadValues(contentDefaultsFile)) {
    loaded_ = std::move(*values);
    source_ = contentDefaultsFile;
  }
}

int RemoteSettings::GetInt(const std::string& key, int def) const {
  if (const auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  if (offline_) return def;
  if (const auto it = loaded_.find(key); it != loaded_.end()) return it->second;
  return def;
}

void RemoteSettings::Override(const std::string& key, int value) { overrides_[key] = value; }

void RemoteSettings::SetOffline(bool offline) {
  if (offline) overrides_.clear();
  offline_ = offline;
}

void RemoteSettings::ClearOverrides() { overrides_.clear(); }

}  // namespace platform
