// ScreenshotTaker: a developer tool that saves the screen on F12 as "<n>.png" in the data folder,
// n being the stored integer "ssNo", which then moves on by one.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace platform::render {

class ScreenshotTaker final : public Component {
 public:
  static constexpr const char* kCounterKey = "ssNo";

  static void Describe(TypeInfo<ScreenshotTaker>& t) { t.method("TakeScreenshot", &ScreenshotTaker::TakeScreenshot); }

  // Asks the window for the next drawn frame under the next number; returns the file name, or
  // an empty string (and nothing stored) when there is no window or no data folder.
  std::string TakeScreenshot();
};

}  // namespace platform::render
