#pragma once
// Where the game's content folder is. Looked up once, in this order: the folder the command line
// names, $SERVICEBAY_DATADIR, the data folder next to the executable (`<dir>/share/servicebay/content`
// for the executable's folder or one of the few above it: the installed layout, and the build
// tree, which links it to the sources), then the install prefix's data folder. The install
// prefix is the only path the build fixes, and it reaches one translation unit only (builds of
// the same sources in other folders share their compiled objects).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The install prefix's content folder, as configured.
std::filesystem::path InstalledContentDir();

struct ContentLookup {
  std::optional<std::filesystem::path> found;
  std::vector<std::string> tried;  // "<where the candidate came from>: <path>", in order
};
// A folder counts when it holds `scenes/`. `chosen` (the command line) is the only candidate
// when given: naming a wrong folder is an error, never a silent fall-back.
ContentLookup FindContentDir(const std::optional<std::filesystem::path>& chosen);

// The content folder of this run: what UseContentDir set, else the lookup without a choice
// (the install prefix's folder when nothing is found, so that errors name a real place).
const std::filesystem::path& DefaultContentDir();
void UseContentDir(std::filesystem::path dir);

}  // namespace platform

#define SB_CONTENT_DIR (::platform::DefaultContentDir())
