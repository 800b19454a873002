#pragma once
// The game's version: the one in the top CMakeLists.txt's project(), compiled into one file.

namespace platform {
const char* GameVersion();
}  // namespace platform
