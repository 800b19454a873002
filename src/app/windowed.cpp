#include "app/windowed.h"

#include <iostream>

#include "platform/render/backend.h"

namespace app {

using platform::render::WindowedBackend;

WindowBackend::WindowBackend(std::unique_ptr<WindowedBackend> window) : window_(std::move(window)) {}
WindowBackend::~WindowBackend() = default;

std::unique_ptr<WindowBackend> WindowBackend::Open(bool fullscreen, int width, int height) {
  platform::render::WindowOptions o;
  o.fullscreen = fullscreen;
  o.width = width;
  o.height = height;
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

std::vector<std::string> WindowBackend::CutTexts() const {
  std::vector<std::string> lines;
  for (const platform::render::CutText& c : window_->cutTexts()) {
    std::string text;
    for (char ch : c.text) text += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    lines.push_back(c.object + ": \"" + text + "\" needs " + std::to_string(int(c.width + 0.5f)) + "x" + std::to_string(int(c.height + 0.5f)) +
                    " px, its box is " + std::to_string(int(c.boxWidth + 0.5f)) + "x" + std::to_string(int(c.boxHeight + 0.5f)));
  }
  return lines;
}

void WindowBackend::PaceFrames(double dt) { window_->SetFixedPace(dt); }

namespace {
int TargetFps(GameProcess& game) {
  int fps = game.device().targetFrameRate();
  if (fps <= 0) fps = game.engine().targetFrameRate();
  return fps > 0 ? fps : 60;
}
}  // namespace

int WindowBackend::RunRealTime(const LaunchOptions& launch) {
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
