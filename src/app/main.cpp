// servicebay: the game's entry point. Picks the backend, runs scripts, checks content.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>

#include "app/autoplay.h"
#include "app/content_check.h"
#include "app/driver.h"
#include "app/game_process.h"
#include "app/text_check.h"
#include "app/window_settings.h"
#include "app/windowed.h"
#include "platform/engine/content_dir.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/engine/version.h"
#include "platform/render/backend.h"
#include "platform/services/wall_clock.h"

namespace {
// Scripts are short; a bigger one is a mistake (or endless input such as /dev/zero on stdin).
constexpr std::uintmax_t kMaxScriptBytes = 8u << 20;

// CLI11's own range checks let nan through (every comparison with it is false), so numbers are
// checked here, in the words a script's numbers are refused with.
CLI::Validator FrameSeconds() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (s.empty() || *end || !std::isfinite(v) || v <= 0)
          return "must be a finite number above 0, got \"" + s + "\"";
        // Past these, durations turn into frame counts or engine times out of any range.
        if (v < app::kMinFrameSeconds || v > app::kMaxFrameSeconds)
          return "must be from 0.000001 to 60 seconds, got \"" + s + "\"";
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
        if (s.empty() || *end || errno == ERANGE || v < 0)
          return "must be a whole number of 0 or more, got \"" + s + "\"";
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

CLI::Validator WindowSize() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        int w = 0, h = 0;
        if (!app::ParseWindowSize(s, w, h)) return "must be WIDTHxHEIGHT, each 320 to 16384 pixels, got \"" + s + "\"";
        return {};
      },
      "WxH");
}

// Tells the player (and a message box, when the game would have had a window) what is wrong;
// the log file, when there is one, has it too.
int Stop(const std::string& message, bool windowed) {
  platform::Log::Error("{}", message);
  std::cerr << "servicebay: " << message << "\n";
  if (windowed) platform::render::WindowedBackend::ShowError("servicebay", message);
  return 1;
}

std::string WhereTheLogIs() {
  const auto file = platform::Log::FilePath();
  return file.empty() ? std::string("standard error above") : file.string();
}

int Run(int argc, char** argv) {
  CLI::App cli{"servicebay: run a vehicle service station"};
  bool headless = false, checkContent = false, version = false, fullscreen = false, windowed = false;
  bool developer = false, verbose = false, quiet = false;
  std::string dataDir, script, autoplay, contentDir, size, writePot;
  uint32_t seed = 0;
  double dt = 1.0 / 60;
  long frames = 0;
  cli.add_flag("--headless", headless, "run without a window (tests, bots, scripts)");
  CLI::Option* dataDirOption = cli.add_option("--data-dir", dataDir, "folder of the saved profile and downloads");
  cli.add_option("--script", script, "automation script to run (- for standard input)");
  cli.add_option("--seed", seed, "seed of every random choice");
  cli.add_option("--dt", dt, "seconds per frame in headless runs and scripts")->check(FrameSeconds());
  // Without it the game runs until it is asked to quit.
  CLI::Option* framesOption =
      cli.add_option("--frames", frames, "run this many frames, then exit")->check(WholeAtLeastZero());
  cli.add_option("--autoplay", autoplay, "the level bot plays career level N, or every level (all); with --headless");
  cli.add_flag("--check-content", checkContent, "load every scene and template and list every error");
  cli.add_option("--content-dir", contentDir, "content folder (else $SERVICEBAY_DATADIR, else the installed one)");
  cli.add_option("--write-pot", writePot,
                 "write the translators' template of every text the player reads to FILE (.pot)");
  CLI::Option* fullscreenOption = cli.add_flag("--fullscreen", fullscreen, "start the window full screen");
  cli.add_flag("--windowed", windowed, "start in a window, whatever the last run chose")->excludes(fullscreenOption);
  cli.add_option("--size", size, "the window's size, as WIDTHxHEIGHT")->check(WindowSize());
  cli.add_flag("--developer", developer, "the level's developer keys: P to the task's end, O skips a task, M wins");
  CLI::Option* verboseOption = cli.add_flag("--verbose", verbose, "write information lines to standard error too");
  cli.add_flag("--quiet", quiet, "write only errors to standard error")->excludes(verboseOption);
  cli.add_flag("--version", version, "print the version");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a "parse error" that succeeds; every bad argument exits 2, as a script that cannot run does.
    return cli.exit(e) == 0 ? 0 : 2;
  }

  if (version) {
    std::cout << "servicebay " << platform::GameVersion() << "\n";
    return 0;
  }
  if (!autoplay.empty() && !headless) {
    std::cerr << "--autoplay runs with --headless\n";
    return 2;
  }
  // An empty folder name would otherwise mean the player's own profile.
  if (dataDirOption->count() > 0 && dataDir.empty()) {
    std::cerr << "--data-dir: must name a folder, got \"\"\n";
    return 2;
  }
  const bool playersGame = script.empty() && autoplay.empty() && !checkContent && writePot.empty();
  const bool window = !headless && !checkContent && writePot.empty();

  // The player's game keeps its log; scripts, bots, checks and headless runs report on their
  // own streams.
  if (playersGame && window) {
    std::string why;
    if (!platform::Log::OpenFile(platform::ResolveXdgFolder(platform::XdgKind::State), &why))
      std::cerr << "servicebay: no log file: " << why << "\n";
  }
  if (playersGame || headless) platform::Log::SetEchoLevel(platform::LogLevel::Warning);
  if (verbose) platform::Log::SetEchoLevel(platform::LogLevel::Info);
  if (quiet) platform::Log::SetEchoLevel(platform::LogLevel::Error);

  const platform::ContentLookup lookup =
      platform::FindContentDir(contentDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(contentDir));
  if (!lookup.found) {
    std::string where;
    for (const auto& t : lookup.tried) where += "\n  " + t;
    return Stop("the game's content was not found; looked in:" + where +
                    "\nReinstall the game, or name the content folder with --content-dir or $SERVICEBAY_DATADIR.",
                window && playersGame);
  }
  platform::UseContentDir(*lookup.found);
  if (playersGame)
    platform::Log::Info("servicebay {}: content from {}", platform::GameVersion(), lookup.found->string());
  if (checkContent) return app::CheckContent(*lookup.found, std::cout) == 0 ? 0 : 1;
  if (!writePot.empty()) return app::WriteTextTemplate(*lookup.found, writePot, std::cout);

  app::LaunchOptions launch;
  launch.contentDir = *lookup.found;
  launch.seed = seed;
  launch.developerKeys = developer;
  launch.dataFolder = platform::ResolveDataFolder(dataDir.empty() ? std::nullopt : std::optional<std::string>(dataDir));

  // The backend is chosen here, once: every process state of the run joins it.
  std::unique_ptr<app::WindowBackend> windowBackend;
  if (window) {
    app::WindowRequest request;
    if (fullscreen) request.fullscreen = true;
    if (windowed) request.fullscreen = false;
    if (int w = 0, h = 0; !size.empty() && app::ParseWindowSize(size, w, h)) request.width = w, request.height = h;
    // Scripts run in a window of their own, whatever the player's last window was.
    if (playersGame) request.configFolder = platform::ResolveXdgFolder(platform::XdgKind::Config);
    // Gamepad mappings shipped with the game (beside its content), then the player's own.
    request.padMappingFolders = {lookup.found->parent_path(), launch.dataFolder,
                                 platform::ResolveXdgFolder(platform::XdgKind::Config)};
    windowBackend = app::WindowBackend::Open(request);
    if (!windowBackend) return 1;
    launch.backend = windowBackend.get();
  } else {
    // Headless time is exact: the wall clock moves only with the frames.
    platform::WallClock::Get().UseManualTime(std::chrono::system_clock::now());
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
    if (windowBackend) windowBackend->PaceFrames(dt);
    app::DriverOptions options;
    options.launch = launch;
    options.dt = dt;
    app::Driver driver(options);
    return driver.Run(*source, std::cout, std::cerr);
  }

#ifdef __EMSCRIPTEN__
  // The browser runs the game's frames after main has returned: the window stays for the page's life.
  if (windowBackend) return windowBackend.release()->RunRealTime(launch);
#endif
  if (windowBackend) return windowBackend->RunRealTime(launch);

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
}  // namespace

int main(int argc, char** argv) {
  // Whatever escapes the engine's own guards ends the game here, with a pointer to the log.
  std::set_terminate([] {
    std::string what = "unknown error";
    if (auto e = std::current_exception()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        what = x.what();
      } catch (...) {
      }
    }
    platform::Log::Exception("servicebay stopped: {}", what);
    std::cerr << "servicebay stopped on an error: " << what << "; the log is in " << WhereTheLogIs() << "\n";
    std::_Exit(1);
  });
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    platform::Log::Exception("servicebay stopped: {}", e.what());
    std::cerr << "servicebay stopped on an error: " << e.what() << "; the log is in " << WhereTheLogIs() << "\n";
    return 1;
  }
}
