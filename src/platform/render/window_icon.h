// The application icon the window shows (the 64-pixel PNG of dist/linux/icons, compiled in).
#pragma once

#include <span>

namespace platform::render {
std::span<const unsigned char> WindowIconPng();
}  // namespace platform::render
