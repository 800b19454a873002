// The real game for the benchmarks: the automation driver plays the shipped content on a fresh
// profile, and a benchmark stops with the log line as its error as soon as the game logs one, so
// that a broken scene is never measured as if it were the game.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "common/build_paths.h"
#include "platform/engine/log.h"

namespace bench {

// A data folder of its own, empty at the start and removed at the end.
class FreshFolder {
 public:
  explicit FreshFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("sb-bench-" + name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~FreshFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The first error or exception the log holds from line `from` on; empty when there is none.
inline std::string FirstLoggedError(size_t from = 0) {
  const auto& lines = platform::Log::Lines();
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].level == platform::LogLevel::Error || lines[i].level == platform::LogLevel::Exception)
      return lines[i].text;
  return {};
}

// Fails the benchmark when the game logged an error; true when it did.
inline bool FailOnLoggedError(benchmark::State& state, size_t from = 0) {
  std::string e = FirstLoggedError(from);
  if (e.empty()) return false;
  state.SkipWithError(("the game logged an error: " + e).c_str());
  return true;
}

// The game as the player's first launch has it, played by a script up to where the benchmark
// takes over (a profile exists, the menu ran, a scene is loaded).
class RealGame {
 public:
  explicit RealGame(const std::string& name, double dt = 1.0 / 60) : folder_(name) {
    platform::Log::SetEchoLevel(platform::LogLevel::Warning);
    app::DriverOptions o;
    o.launch.dataFolder = folder_.path();
    o.launch.seed = 1;
    o.dt = dt;
    driver_ = std::make_unique<app::Driver>(o);
  }

  // Runs script lines; false with the driver's complaint or the first logged error in *error.
  bool Play(const std::string& script, std::string* error) {
    std::ostringstream out, err;
    int status = driver_->Run(script, out, err);
    if (status != 0) {
      *error = "the set-up script failed: " + err.str();
      return false;
    }
    *error = FirstLoggedError();
    return error->empty();
  }

  // The promotion panels' downloads, answered from files on this machine: a benchmark never waits
  // for, or fails with, a network it does not measure (the host is content/config/promo.json's).
  static std::string LocalPromotionSite() {
    return std::string("serve https://promo.servicebay.example.org/ ") + SB_PROMO_SITE + "\n";
  }

  // The script that starts the game and opens the game scene in free mode or a career level.
  static std::string IntoGame(int mode, int level, const std::string& more = "") {
    return LocalPromotionSite() +
           "override SceneSwitch_Vorn.time 0\n"
           "start\n"
           "until scene home within 5\n"
           "frames 2\n"
           "prefs set Mode int " +
           std::to_string(mode) +
           "\n"
           "prefs set CurrentLevel int " +
           std::to_string(level) + "\n" + more +
           "load game\n"
           "frames 2\n";
  }

  app::Driver& driver() { return *driver_; }
  app::GameProcess& process() { return driver_->process(); }
  platform::Engine& engine() { return driver_->engine(); }
  void Frame() { driver_->AdvanceFrame(); }

 private:
  FreshFolder folder_;
  std::unique_ptr<app::Driver> driver_;
};

// Seconds of wall time since `t0`.
inline double SecondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
