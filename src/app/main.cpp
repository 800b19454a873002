// servicebay: the game's entry point. Picks the backend, runs scripts, checks content.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/content_check.h"
#include "app/driver.h"
#include "app/game_process.h"
#include "app/windowed.h"
#include "platform/services/wall_clock.h"

namespace {
constexpr const char* kVersion = "servicebay 0.1.0";
}

int main(int argc, char** argv) {
  CLI::App cli{"servicebay: run a vehicle service station"};
  bool headless = false, checkContent = false, version = false, fullscreen = false;
  std::string dataDir, script, contentDir = SB_CONTENT_DIR;
  uint32_t seed = 0;
  double dt = 1.0 / 60;
  long frames = -1;
  cli.add_flag("--headless", headless, "run without a window (tests, bots, scripts)");
  cli.add_option("--data-dir", dataDir, "folder of the saved profile and downloads");
  cli.add_option("--script", script, "automation script to run (- for standard input)");
  cli.add_option("--seed", seed, "seed of every random choice");
  cli.add_option("--dt", dt, "seconds per frame in headless runs and scripts")->check(CLI::PositiveNumber);
  cli.add_option("--frames", frames, "run this many frames, then exit");
  cli.add_flag("--check-content", checkContent, "load every scene and template and list every error");
  cli.add_option("--content-dir", contentDir, "content folder");
  cli.add_flag("--fullscreen", fullscreen, "start the window full screen");
  cli.add_flag("--version", version, "print the version");
  CLI11_PARSE(cli, argc, argv);

  if (version) {
    std::cout << kVersion << "\n";
    return 0;
  }
  if (checkContent) return app::CheckContent(contentDir, std::cout) == 0 ? 0 : 1;

  app::LaunchOptions launch;
  launch.contentDir = contentDir;
  launch.seed = seed;
  launch.dataFolder = platform::ResolveDataFolder(dataDir.empty() ? std::nullopt : std::optional<std::string>(dataDir));

  // The backend is chosen here, once: every process state of the run joins it.
  std::unique_ptr<app::WindowBackend> window;
  if (!headless) {
    window = app::WindowBackend::Open(fullscreen);
    if (!window) return 1;
    launch.backend = window.get();
  } else {
    // Headless time is exact: the wall clock moves only with the frames.
    platform::WallClock::Get().UseManualTime(std::chrono::system_clock::now());
    platform::Log::SetEchoLevel(platform::LogLevel::Warning);
  }

  if (!script.empty()) {
    std::string source;
    if (script == "-") {
      std::stringstream ss;
      ss << std::cin.rdbuf();
      source = ss.str();
    } else {
      std::ifstream in(script);
      if (!in) {
        std::cerr << "cannot read the script " << script << "\n";
        return 2;
      }
      std::stringstream ss;
      ss << in.rdbuf();
      source = ss.str();
    }
    if (window) window->PaceFrames(dt);
    app::DriverOptions options;
    options.launch = launch;
    options.dt = dt;
    app::Driver driver(options);
    return driver.Run(source, std::cout, std::cerr);
  }

  if (window) return window->RunRealTime(launch);

  app::GameProcess game(launch);
  game.Launch();
  for (long i = 0; frames < 0 || i < frames; ++i) {
    game.Frame(dt);
    if (game.engine().quitRequested() || game.device().quitRequested()) break;
  }
  game.Quit();
  return 0;
}
