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

std::string Plain(const std::string& w) { return !w.empty() && w[0] == '\x01' ? w.substr(1) : w; }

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

// Registered before main runs, so that a headless script that asks for a screenshot fails with
// a reason rather than as an unknown command.
[[maybe_unused]] const bool kScreenshotCommand = [] {
  Driver::AddCommand("screenshot", [](Driver& d, const std::vector<std::string>& args) {
    if (args.size() != 1) throw ScriptError("usage: screenshot <file.png>");
    WindowedBackend* window = WindowedBackend::Current();
    if (!window)
      throw ScriptError("screenshot needs the windowed backend: run the script without --headless "
                        "(under xvfb-run where there is no display)");
    d.process();  // a screenshot of no game is a script error
    std::string error;
    if (!window->Screenshot(Plain(args[0]), &error)) throw ScriptError("screenshot: " + error);
  });
  return true;
}();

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
    Driver driver({launch, dt});
    status = driver.Run(source, std::cout, std::cerr);
  }
  return status;
}

}  // namespace app
