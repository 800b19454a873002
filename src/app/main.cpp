// servicebay: the game's entry point. Picks the backend, runs scripts, checks content.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "platform/engine/content_dir.h"
#include "app/autoplay.h"
#include "app/content_check.h"
#include "app/driver.h"
#include "app/game_process.h"
#include "app/windowed.h"
#include "platform/engine/templates.h"
#include "platform/services/wall_clock.h"

namespace {
constexpr const char* kVersion = "servicebay 0.1.0";
// Scripts are short; a bigger one is a mistake (or endless input such as /dev/zero on stdin).
constexpr std::uintmax_t kMaxScriptBytes = 8u << 20;

// CLI11's own range checks let nan through (every comparison with it is false), so numbers are
// checked here, in the words a script's numbers are refused with.
CLI::Validator FiniteAboveZero() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (s.empty() || *end || !std::isfinite(v) || v <= 0) return "must be a finite number above 0, got \"" + s + "\"";
        return {};
      },
      "SECONDS");
}

CLI::Validator WholeAtLeastZero() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(s.c_str(), &end, 10);
        if (s.empty() || *end || errno == ERANGE || v < 0) return "must be a whole number of 0 or more, got \"" + s + "\"";
        return {};
      },
      "N");
}

// The script's text; nullopt (and why, on `err`) when it cannot be read.
std::optional<std::string> ReadScript(const std::string& script, std::ostream& err) {
  try {
    if (script == "-") return platform::ReadAllFrom(STDIN_FILENO, "standard input", kMaxScriptBytes);
    return platform::ReadRegularFile(script, kMaxScriptBytes, "a script");
  } catch (const platform::LoadError& e) {
    err << "cannot read the script: " << e.what() << "\n";
    return std::nullopt;
  }
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"servicebay: run a vehicle service station"};
  bool headless = false, checkContent = false, version = false, fullscreen = false;
  std::string dataDir, script, autoplay, contentDir = SB_CONTENT_DIR;
  uint32_t seed = 0;
  double dt = 1.0 / 60;
  long frames = 0;
  cli.add_flag("--headless", headless, "run without a window (tests, bots, scripts)");
  cli.add_option("--data-dir", dataDir, "folder of the saved profile and downloads");
  cli.add_option("--script", script, "automation script to run (- for standard input)");
  cli.add_option("--seed", seed, "seed of every random choice");
  cli.add_option("--dt", dt, "seconds per frame in headless runs and scripts")->check(FiniteAboveZero());
  // Without it the game runs until it is asked to quit.
  CLI::Option* framesOption = cli.add_option("--frames", frames, "run this many frames, then exit")->check(WholeAtLeastZero());
  cli.add_option("--autoplay", autoplay, "the level bot plays career level N, or every level (all); with --headless");
  cli.add_flag("--check-content", checkContent, "load every scene and template and list every error");
  cli.add_option("--content-dir", contentDir, "content folder");
  cli.add_flag("--fullscreen", fullscreen, "start the window full screen");
  cli.add_flag("--version", version, "print the version");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a "parse error" that succeeds; every bad argument exits 2, as a script that cannot run does.
    return cli.exit(e) == 0 ? 0 : 2;
  }

  if (version) {
    std::cout << kVersion << "\n";
    return 0;
  }
  if (checkContent) return app::CheckContent(contentDir, std::cout) == 0 ? 0 : 1;

  if (!autoplay.empty() && !headless) {
    std::cerr << "--autoplay runs with --headless\n";
    return 2;
  }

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

  if (!autoplay.empty()) {
    app::DriverOptions options;
    options.launch = launch;
    options.dt = dt;
    return app::RunAutoplay(options, autoplay, std::cout, std::cerr);
  }

  if (!script.empty()) {
    std::optional<std::string> source = ReadScript(script, std::cerr);
    if (!source) return 2;
    if (window) window->PaceFrames(dt);
    app::DriverOptions options;
    options.launch = launch;
    options.dt = dt;
    app::Driver driver(options);
    return driver.Run(*source, std::cout, std::cerr);
  }

#ifdef __EMSCRIPTEN__
  // The browser runs the game's frames after main has returned: the window stays for the page's life.
  if (window) return window.release()->RunRealTime(launch);
#endif
  if (window) return window->RunRealTime(launch);

  app::GameProcess game(launch);
  game.Launch();
  const bool untilQuit = framesOption->count() == 0;
  for (long i = 0; untilQuit || i < frames; ++i) {
    game.Frame(dt);
    if (game.engine().quitRequested() || game.device().quitRequested()) break;
  }
  game.Quit();
  return 0;
}
