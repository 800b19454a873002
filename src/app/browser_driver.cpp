// The automation driver in a browser page: the page hands a script over and reads the outcome
// back (web/index.html, ?driver). The script runs to its end within one call, so its frames are
// back to back as in a native scripted run; the page then writes the data folder to IndexedDB.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/windowed.h"
#include "platform/engine/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/wall_clock.h"

namespace {
std::string gOutput;
std::unique_ptr<app::WindowBackend> gWindow;
}  // namespace

extern "C" {

// Runs a driver script; `windowed` draws into the page's canvas (screenshots), else headless.
// Returns the exit status of a native run (0 ok, 1 failed expect, 2 cannot run).
EMSCRIPTEN_KEEPALIVE int sb_web_run_script(const char* script, int windowed, double dt, unsigned seed,
                                           const char* dataDir) {
  std::ostringstream out, err;
  app::DriverOptions options;
  options.dt = dt > 0 ? dt : 1.0 / 60;
  options.launch.seed = seed;
  options.launch.dataFolder = platform::ResolveDataFolder(std::optional<std::string>(dataDir));
  if (windowed) {
    // The canvas's own size: a script's window keeps no settings of the player's.
    if (!gWindow) gWindow = app::WindowBackend::Open(app::WindowRequest{});
    if (!gWindow) {
      gOutput = "the canvas has no WebGL 2\n";
      return 2;
    }
    gWindow->PaceFrames(options.dt);
    options.launch.backend = gWindow.get();
    platform::WallClock::Get().UseSystemTime();
  } else {
    platform::WallClock::Get().UseManualTime(std::chrono::system_clock::now());
    platform::Log::SetEchoLevel(platform::LogLevel::Warning);
  }
  int status = 2;
  {
    app::Driver driver(options);
    status = driver.Run(script, out, err);
  }
  gOutput = out.str() + err.str();
  return status;
}

// What the last script printed (standard output, then standard error).
EMSCRIPTEN_KEEPALIVE const char* sb_web_output() { return gOutput.c_str(); }

}  // extern "C"

#endif
