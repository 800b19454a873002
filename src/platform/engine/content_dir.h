#pragma once
// Where the game's content folder is when nothing else names one: the source tree's `content/`,
// fixed when the build is configured. Kept in one translation unit so that no other object file
// carries the path (builds of the same sources in other folders share their compiled objects).
#include <filesystem>

namespace platform {
std::filesystem::path BuiltInContentDir();
}  // namespace platform

#define SB_CONTENT_DIR (::platform::BuiltInContentDir())
