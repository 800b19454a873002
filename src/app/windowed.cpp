/*
 * Opens the game's window and runs the game in it in real time. Open layers the request over the
 * saved settings, and Join hands them to a process's device and attaches that process to the
 * window. RunRealTime then repeats frame, quit check and wait, each wait giving the next frame's
 * time step. On the desktop the settings are saved once the loop ends; in a browser the page calls
 * BrowserFrame instead, and nothing is saved.
 */
#include "app/windowed.h"

#include <algorithm>
#include <iostream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/services/browser.h"
#endif

#include "platform/engine/log.h"
#include "platform/render/backend.h"

namespace app {

using platform::render::WindowedBackend;

WindowBackend::WindowBackend(std::unique_ptr<WindowedBackend> window, WindowRequest request, WindowSettings settings)
    : window_(std::move(window)), request_(std::move(request)), settings_(settings) {}
// This is the process's own window (main's, the page's): the process ends with it.
WindowBackend::~WindowBackend() {
  if (window_) window_->EndWithProcess();
}

std::unique_ptr<WindowBackend> WindowBackend::Open(const WindowRequest& request) {
  WindowSettings settings;
  // Later layers win: defaults, then the file, then the request. With no config folder nothing is
  // read here, and KeepSettings writes nothing either.
  if (!request.configFolder.empty()) settings = WindowSettings::Load(request.configFolder);
  if (request.fullscreen) settings.fullscreen = *request.fullscreen;
  // A requested size counts only when both sides are given; the saved position still applies to
  // it.
  if (request.width && request.height) {
    settings.width = *request.width;
    settings.height = *request.height;
  }
  platform::render::WindowOptions o;
  o.fullscreen = settings.fullscreen;
  o.width = settings.width;
  o.height = settings.height;
  o.x = settings.x;
  o.y = settings.y;
  for (const auto& folder : request.padMappingFolders) o.padMappings.push_back(folder / "gamecontrollerdb.txt");
  std::string error;
  auto window = WindowedBackend::Open(o, &error);
  if (!window) {
    std::cerr << "servicebay: " << error
              << "; without a display run it with --headless (for example: servicebay --headless --script FILE), "
                 "or under xvfb-run\n";
    return nullptr;
  }
  window->SetVsync(settings.vsync);
  return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(window), request, settings));
}

// The device takes over vsync and the frame cap from here: the frame loop and KeepSettings read
// them back from it, so changes made there during play are the ones saved.
std::shared_ptr<void> WindowBackend::Join(GameProcess& p) {
  p.device().SetVsync(settings_.vsync);
  p.device().SetFrameCap(settings_.frameCap);
  return window_->Attach(p.engine(), &p.device(), &p.ads(), &p.pointer());
}

// The cap and the background limit only ever lower the rate. A game rate of 0 counts as 60; a cap
// of 144 leaves that at 60, a cap of 30 makes it 30, and losing focus makes it 10. A cap of 5
// stays 5 without focus.
int WindowBackend::PacedFps(int gameFps, int frameCap, bool focused) {
  constexpr int kBackgroundFps = 10;
  int fps = gameFps > 0 ? gameFps : 60;
  if (frameCap > 0) fps = std::min(fps, frameCap);
  if (!focused) fps = std::min(fps, kBackgroundFps);
  return fps;
}

void WindowBackend::KeepSettings(GameProcess& game) {
  if (request_.configFolder.empty()) return;
  // Without a valid place, the size and position settled in Open are kept and saved again.
  if (auto place = window_->windowedPlace(); place.valid) {
    settings_.width = place.width;
    settings_.height = place.height;
    settings_.x = place.x;
    settings_.y = place.y;
  }
  settings_.fullscreen = window_->fullscreen();
  settings_.vsync = game.device().vsync();
  settings_.frameCap = game.device().frameCap();
  std::string error;
  // A failed save is only logged, so it cannot stop the game from quitting normally.
  if (!settings_.Save(request_.configFolder, &error)) platform::Log::Warning("window settings: {}", error);
}

bool WindowBackend::Screenshot(const std::filesystem::path& file, std::string* error) {
  return window_->Screenshot(file, error);
}

std::vector<std::string> WindowBackend::CutTexts() const {
  std::vector<std::string> lines;
  for (const platform::render::CutText& c : window_->cutTexts()) {
    std::string text;
    // A line break becomes the two characters \n, which keeps each report on one line.
    for (char ch : c.text) text += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    // Adding 0.5 before the cut to int rounds to the nearest pixel: 99.6 is shown as 100.
    lines.push_back(c.object + ": \"" + text + "\" needs " + std::to_string(int(c.width + 0.5f)) + "x" +
                    std::to_string(int(c.height + 0.5f)) + " px, its box is " + std::to_string(int(c.boxWidth + 0.5f)) +
                    "x" + std::to_string(int(c.boxHeight + 0.5f)));
  }
  return lines;
}

void WindowBackend::PaceFrames(double dt) { window_->SetFixedPace(dt); }

#ifdef __EMSCRIPTEN__
namespace {
// In a browser the page owns the loop: each animation frame runs one engine frame and returns.
struct BrowserLoop {
  WindowBackend* backend;
  platform::render::WindowedBackend* window;
  // Owned by the loop, while the two pointers above are borrowed and must outlive it.
  std::unique_ptr<GameProcess> game;
  double dt = 1.0 / 60;
  // The last scene reported to the page; it starts empty, so the first named scene counts as a
  // change.
  std::string scene;
};

// The page's hook is optional. The name arrives as an address in the program's memory, hence the
// conversion to a JavaScript string.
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
    // Cancelled before Quit so that the browser does not call Frame again on a game that has quit.
    // The loop object itself is not freed.
    emscripten_cancel_main_loop();
    game.Quit();
    platform::browser::ReturnToStartScreen();
    return;
  }
  int fps = game.device().targetFrameRate();
  if (fps <= 0) fps = game.engine().targetFrameRate();
  l.dt = l.window->WaitNextFrame(WindowBackend::PacedFps(fps, game.device().frameCap(), game.device().focused()));
}
}  // namespace
#endif

int WindowBackend::RunRealTime(const LaunchOptions& launch) {
#ifdef __EMSCRIPTEN__
  // Lives for the page's lifetime: the loop is the browser's from here on. main returns at once
  // (an unwinding "infinite loop" would run the destructors of everything on the way out).
  auto* loop = new BrowserLoop{this, window_.get(), std::make_unique<GameProcess>(launch), 1.0 / 60, {}};
  loop->game->Launch();
  // The first 0 leaves the timing of the calls to the browser's requestAnimationFrame.
  emscripten_set_main_loop_arg(&BrowserFrame, loop, 0, 0);
  return 0;
#endif
  GameProcess game(launch);
  game.Launch();
  // No frame has been timed yet, so the first one is given a nominal step.
  double dt = 1.0 / 60;
  for (;;) {
    game.Frame(dt);
    // Checked before the wait, so quitting does not sit through one more frame interval.
    if (window_->closeRequested() || game.engine().quitRequested() || game.device().quitRequested()) break;
    // Passed on every frame, so a vsync change made on the device reaches the window without a
    // restart.
    window_->SetVsync(game.device().vsync());
    int fps = game.device().targetFrameRate();
    // The device's rate goes first and the engine's stands in when it is 0 or less; if both are,
    // PacedFps falls back to 60.
    if (fps <= 0) fps = game.engine().targetFrameRate();
    dt = window_->WaitNextFrame(PacedFps(fps, game.device().frameCap(), game.device().focused()));
  }
  // Comes before Quit because it still reads the running game's device.
  KeepSettings(game);
  game.Quit();
  return 0;
}

}  // namespace app
