// The windowed backend: every process state of the run draws into one window (real time, sound),
// and the window's pointer events go through that state's pointer router.
#pragma once

#include <memory>

#include "app/backend.h"
#include "app/game_process.h"

namespace platform::render {
class WindowedBackend;
}

namespace app {

class WindowBackend final : public Backend {
 public:
  // Null, with a hint on standard error, when there is no window to open.
  static std::unique_ptr<WindowBackend> Open(bool fullscreen, int width = 1280, int height = 720);
  ~WindowBackend() override;

  std::shared_ptr<void> Join(GameProcess& process) override;
  bool Screenshot(const std::filesystem::path& file, std::string* error) override;
  std::vector<std::string> CutTexts() const override;

  // The game in real time until the player closes the window or the game quits.
  int RunRealTime(const LaunchOptions& launch);
  // Scripts show every frame `dt` seconds after the previous one.
  void PaceFrames(double dt);

 private:
  explicit WindowBackend(std::unique_ptr<platform::render::WindowedBackend> window);
  std::unique_ptr<platform::render::WindowedBackend> window_;
};

}  // namespace app
