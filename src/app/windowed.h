// The windowed backend: every process state of the run draws into one window (real time, sound),
// and the window's pointer events go through that state's pointer router.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/backend.h"
#include "app/game_process.h"
#include "app/window_settings.h"

namespace platform::render {
class WindowedBackend;
}

namespace app {

// What the command line asks of the window; unset parts come from the kept settings.
struct WindowRequest {
  std::optional<bool> fullscreen;    // --fullscreen / --windowed
  std::optional<int> width, height;  // --size
  // Where window.json is kept; empty: nothing is read or kept (scripts, tests).
  std::filesystem::path configFolder;
  // Folders whose gamecontrollerdb.txt, when there is one, adds gamepad mappings (later ones win).
  std::vector<std::filesystem::path> padMappingFolders;
};

class WindowBackend final : public Backend {
 public:
  // Null, with a hint on standard error, when there is no window to open.
  static std::unique_ptr<WindowBackend> Open(const WindowRequest& request);
  ~WindowBackend() override;

  std::shared_ptr<void> Join(GameProcess& process) override;
  bool Screenshot(const std::filesystem::path& file, std::string* error) override;
  std::vector<std::string> CutTexts() const override;

  // The game in real time until the player closes the window or the game quits; the window's
  // place and the display settings are kept for the next run.
  int RunRealTime(const LaunchOptions& launch);
  // Frame rate of the loop: the game's own, under the settings' cap, and low while the window
  // is in the background (a paused level or a menu has nothing to show that fast).
  static int PacedFps(int gameFps, int frameCap, bool focused);
  // Scripts show every frame `dt` seconds after the previous one.
  void PaceFrames(double dt);

 private:
  WindowBackend(std::unique_ptr<platform::render::WindowedBackend> window, WindowRequest request,
                WindowSettings settings);
  void KeepSettings(GameProcess& game);
  std::unique_ptr<platform::render::WindowedBackend> window_;
  WindowRequest request_;
  WindowSettings settings_;
};

}  // namespace app
