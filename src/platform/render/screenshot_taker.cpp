/*
 * Picks the next numbered file name and asks the window to capture a frame into it, returning the
 * name without waiting for the picture.
 */
#include "platform/render/screenshot_taker.h"

#include "platform/render/backend.h"
#include "platform/render/render.h"
#include "platform/services/data_folder.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace platform::render {

std::string ScreenshotTaker::TakeScreenshot() {
  WindowedBackend* window = WindowedBackend::Current();
  if (!window) {
    Log::Warning("ScreenshotTaker: no window to capture in this run");
    return {};
  }
  if (!HasServices() || !Services().prefs || !Services().files) {
    Log::Warning("ScreenshotTaker: no data folder to save into");
    return {};
  }
  PrefsStore& prefs = *Services().prefs;
  int n = prefs.GetInt(kCounterKey, 0);
  std::string name = std::to_string(n) + ".png";
  std::filesystem::path file = Services().files->PathOf(name);
  // An empty path ends the call before anything is requested, so the counter keeps its number.
  // Otherwise, with 7 stored, the file is "7.png" and 8 is stored.
  if (file.empty()) return {};
  window->RequestCapture(file);
  prefs.SetInt(kCounterKey, n + 1);
  Log::Info("ScreenshotTaker: {} is the next frame", name);
  return name;
}

void RegisterRenderTypes() { TypeRegistry::Register<ScreenshotTaker>("ScreenshotTaker"); }

}  // namespace platform::render
