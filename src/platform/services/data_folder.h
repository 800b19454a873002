// The app's persistent data folder and the files the game keeps in it (caches, descriptors, the
// analytics log). File names come from content and downloads, so every name is checked to stay
// inside the folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The --data-dir value when given, else $XDG_DATA_HOME/servicebay, else
// $HOME/.local/share/servicebay. The folder is created when missing; the result is absolute.
std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirArg);

// The largest file the folder reads back: as large as a download may be by default.
inline constexpr std::uintmax_t kMaxDataFileBytes = 8u << 20;

// The same rule for the other XDG base folders: `chosen` when given, else $XDG_<KIND>_HOME/servicebay,
// else $HOME/.config/servicebay or $HOME/.local/state/servicebay.
enum class XdgKind { Data, Config, State };
std::filesystem::path ResolveXdgFolder(XdgKind kind, const std::optional<std::string>& chosen = std::nullopt);

// Files inside one folder, addressed by relative names ("a.json", "icons/a.png"). A name that is
// empty, absolute or has a ".." segment is refused: the call logs an Error and fails.
class DataFiles {
 public:
  explicit DataFiles(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  bool Exists(std::string_view name) const;
  std::optional<std::string> ReadText(std::string_view name) const;
  std::optional<std::vector<uint8_t>> ReadBytes(std::string_view name) const;
  // Writes are atomic: readers see the old file or the whole new one, also after a crash.
  bool WriteText(std::string_view name, std::string_view text) const;
  bool WriteBytes(std::string_view name, std::span<const uint8_t> bytes) const;
  // True when a file was removed; false when there was none, or it could not be removed.
  bool Delete(std::string_view name) const;
  // The full path of a name; empty for a refused name.
  std::filesystem::path PathOf(std::string_view name) const;

 private:
  bool WriteAtomic(std::string_view name, const void* data, size_t size) const;

  std::filesystem::path folder_;
};

}  // namespace platform
