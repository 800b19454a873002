// The windowed backend's types that content can name.
#pragma once

namespace platform::render {

// Registers ScreenshotTaker. Safe to call more than once.
void RegisterRenderTypes();

}  // namespace platform::render
