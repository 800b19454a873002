// PNG encoding of captured frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform::render {

// RGBA pixels, first row at the top. Empty on failure.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgbaTopDown);
// Writes the file whole or not at all (a temporary file renamed into place).
bool WritePng(const std::filesystem::path& file, int width, int height, std::span<const uint8_t> rgbaTopDown,
              std::string* error);

}  // namespace platform::render
