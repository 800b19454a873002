// The windowed backend's runs: the game in real time, or a script shown frame by frame; and the
// driver's screenshot command, which only a window can answer.
#include <iostream>

#include "app/driver.h"
#include "app/windowed.h"
#include "platform/media/media.h"
#include "platform/render/backend.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

using platform::render::WindowedBackend;

// Every process state started while a window is open draws into it.
void JoinWindowToEveryProcess() {
  static bool added = false;
  if (added) return;
  added = true;
  AddLayerFactory([](GameProcess& p) {
    WindowedBackend* window = WindowedBackend::Current();
    if (!window) return;
    // The renderer draws these types, so they must be known even where the app has not yet
    // registered them; registration is idempotent.
    platform::RegisterMediaTypes();
    platform::RegisterUiTypes();
    platform::render::RegisterRenderTypes();
    p.Own(window->Attach(p.engine(), &p.device(), &p.ads()));
  });
}

std::unique_ptr<WindowedBackend> OpenWindow(bool fullscreen) {
  platform::render::WindowOptions o;
  o.fullscreen = fullscreen;
  std::string error;
  auto window = WindowedBackend::Open(o, &error);
  if (!window) {
    std::cerr << "servicebay: " << error
              << "; without a display run it with --headless (for example: servicebay --headless --script FILE), "
                 "or under xvfb-run\n";
    return nullptr;
  }
  JoinWindowToEveryProcess();
  return window;
}

int TargetFps(GameProcess& game) {
  int fps = game.device().targetFrameRate();
  if (fps <= 0) fps = game.engine().targetFrameRate();
  return fps > 0 ? fps : 60;
}

}  // namespace

int RunWindowed(const LaunchOptions& launch, bool fullscreen) {
  auto window = OpenWindow(fullscreen);
  if (!window) return 1;
  {
    GameProcess game(launch);
    game.Launch();
    double dt = 1.0 / 60;
    for (;;) {
      game.Frame(dt);
      if (window->closeRequested() || game.engine().quitRequested() || game.device().quitRequested()) break;
      dt = window->WaitNextFrame(TargetFps(game));
    }
    game.Quit();
  }
  return 0;
}

int RunWindowedScript(const LaunchOptions& launch, double dt, const std::string& source, bool fullscreen) {
  auto window = OpenWindow(fullscreen);
  if (!window) return 1;
  window->SetFixedPace(dt);
  int status = 0;
  {
    WindowedBackend* shown = window.get();
    DriverOptions options{launch, dt, [shown](const std::filesystem::path& file, std::string* error) {
                            return shown->Screenshot(file, error);
                          }};
    Driver driver(options);
    status = driver.Run(source, std::cout, std::cerr);
  }
  return status;
}

}  // namespace app
