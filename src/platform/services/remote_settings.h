// Integers by key, as a remote configuration service would hand them out. Values come from
// remote-settings.json in the data folder when it is there and valid, else from the defaults that
// ship in content; a key found in neither reads as the caller's default.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace platform {

class RemoteSettings {
 public:
  // Replaces the loaded values; overrides and the offline state are kept. A file that is not a
  // JSON object is logged as an error and treated as absent. An empty defaults path means none.
  void Load(const std::filesystem::path& dataFolder, const std::filesystem::path& contentDefaultsFile);

  int GetInt(const std::string& key, int def) const;

  // Overrides win over everything, also while offline.
  void Override(const std::string& key, int value);
  // Offline, reads give the caller's default, as a device without connection would see. Going
  // offline drops the overrides made before; overrides made afterwards apply again.
  void SetOffline(bool offline);
  bool offline() const { return offline_; }
  void ClearOverrides();

  // Where the loaded values came from (empty when neither file gave any).
  const std::filesystem::path& source() const { return source_; }

 private:
  std::map<std::string, int, std::less<>> loaded_;
  std::map<std::string, int, std::less<>> overrides_;
  std::filesystem::path source_;
  bool offline_ = false;
};

}  // namespace platform
