#include "app/windowed.h"

#include <iostream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/services/browser.h"
#endif

#include "platform/render/backend.h"

namespace app {

using platform::render::WindowedBackend;

WindowBackend::WindowBackend(std::unique_ptr<WindowedBackend> window) : window_(std::move(window)) {}
WindowBackend::~WindowBackend() = default;

std::unique_ptr<WindowBackend> WindowBackend::Open(bool fullscreen) {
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
  return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(window)));
}

std::shared_ptr<void> WindowBackend::Join(GameProcess& p) {
  return window_->Attach(p.engine(), &p.device(), &p.ads(), &p.pointer());
}

bool WindowBackend::Screenshot(const std::filesystem::path& file, std::string* error) {
  return window_->Screenshot(file, error);
}

void WindowBackend::PaceFrames(double dt) { window_->SetFixedPace(dt); }

namespace {
int TargetFps(GameProcess& game) {
  int fps = game.device().targetFrameRate();
  if (fps <= 0) fps = game.engine().targetFrameRate();
  return fps > 0 ? fps : 60;
}
}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
// In a browser the page owns the loop: each animation frame runs one engine frame and returns.
struct BrowserLoop {
  WindowBackend* backend;
  platform::render::WindowedBackend* window;
  std::unique_ptr<GameProcess> game;
  double dt = 1.0 / 60;
  bool announcedScene = false;
  std::string scene;
};

EM_JS(void, sb_scene_shown, (const char* name), {
  if (Module.onSceneShown) Module.onSceneShown(UTF8ToString(name));
});

void BrowserFrame(void* arg) {
  auto& l = *static_cast<BrowserLoop*>(arg);
  GameProcess& game = *l.game;
  game.Frame(l.dt);
  if (!game.ended()) {
    // The page learns which scene the frame just drawn shows (load time, tests).
    std::string scene = game.engine().activeScene();
    if (scene != l.scene) {
      l.scene = scene;
      sb_scene_shown(scene.c_str());
    }
  }
  if (l.window->closeRequested() || game.engine().quitRequested() || game.device().quitRequested()) {
    emscripten_cancel_main_loop();
    game.Quit();
    platform::browser::ReturnToStartScreen();
    return;
  }
  l.dt = l.window->WaitNextFrame(TargetFps(game));
}
}  // namespace
#endif

int WindowBackend::RunRealTime(const LaunchOptions& launch) {
#ifdef __EMSCRIPTEN__
  // Lives for the page's lifetime: the loop is the browser's from here on. main returns at once
  // (an unwinding "infinite loop" would run the destructors of everything on the way out).
  auto* loop = new BrowserLoop{this, window_.get(), std::make_unique<GameProcess>(launch), 1.0 / 60, false, {}};
  loop->game->Launch();
  emscripten_set_main_loop_arg(&BrowserFrame, loop, 0, 0);
  return 0;
#endif
  GameProcess game(launch);
  game.Launch();
  double dt = 1.0 / 60;
  for (;;) {
    game.Frame(dt);
    if (window_->closeRequested() || game.engine().quitRequested() || game.device().quitRequested()) break;
    dt = window_->WaitNextFrame(TargetFps(game));
  }
  game.Quit();
  return 0;
}

}  // namespace app
