// The windowed backend's entry points (a window, real time, sound).
#pragma once

#include <string>

#include "app/game_process.h"

namespace app {

int RunWindowed(const LaunchOptions& launch, bool fullscreen);
int RunWindowedScript(const LaunchOptions& launch, double dt, const std::string& source, bool fullscreen);

}  // namespace app
