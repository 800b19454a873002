// A hidden window with a GL context for the benchmarks that draw or upload; off screen when there
// is no display.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/backend.h"

namespace bench {

// The window, or null after failing the benchmark with the reason.
inline std::unique_ptr<platform::render::WindowedBackend> HiddenWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform::render::WindowOptions wo;
  wo.hidden = true;
  wo.audio = false;
  std::string error;
  auto window = platform::render::WindowedBackend::Open(wo, &error);
  if (!window) state.SkipWithError(("no window: " + error).c_str());
  return window;
}

}  // namespace bench
