// The window's place and the display settings, kept between runs in the config folder
// (window.json): size, position, full screen, vsync and the frame cap.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct WindowSettings {
  int width = 1280;
  int height = 720;
  std::optional<int> x, y;
  bool fullscreen = false;
  bool vsync = false;
  int frameCap = 0;  // frames per second at most; 0: the game's own rate

  static constexpr const char* kFileName = "window.json";
  // Defaults for a missing file; a broken one is logged and read as defaults (values out of
  // range are dropped one by one).
  static WindowSettings Load(const std::filesystem::path& configFolder);
  // Written aside and renamed over, so a crash never leaves half a file.
  bool Save(const std::filesystem::path& configFolder, std::string* error) const;
};

// "1280x720" → width and height (each 320..16384); false for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace app
