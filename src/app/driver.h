// The automation driver: runs scripts that play the game as a tester would (see the project's
// automation contract for every command and condition).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/driver_script.h"
#include "app/game_process.h"

namespace app {

// An `expect` that did not hold.
struct ExpectFailure {
  std::string expected;
  std::string got;
};

// What a condition saw: whether it holds, what it wanted and what it found.
struct Observation {
  bool holds = false;
  std::string expected;
  std::string got;
};

struct DriverOptions {
  LaunchOptions launch;  // its backend serves `screenshot`; headless runs have none
  double dt = 1.0 / 60;
};

class Driver {
 public:
  explicit Driver(DriverOptions options);
  ~Driver();

  // Runs a whole script; returns the exit status (0 ok, 1 failed expect, 2 script cannot run).
  int Run(const std::string& source, std::ostream& out, std::ostream& err);
  // The checks made before the first command runs: the reason for the first line that cannot
  // run ("line N: ..."), or nothing.
  // `dt` is the frame the script will run at: durations are checked against it.
  static std::optional<std::string> CheckScript(const std::vector<ScriptLine>& lines, double dt = 1.0 / 60);

  // ---- for command and condition handlers ----
  GameProcess& process();  // throws ScriptError when the game is not running
  bool running() const { return process_ && !process_->ended(); }
  platform::Engine& engine() { return process().engine(); }
  void AdvanceFrame();
  double dt() const { return options_.dt; }
  const LaunchOptions& launchOptions() const { return options_.launch; }
  // The ad networks of the whole script: what `ads` sets holds across relaunches.
  platform::sdk::AdsHub& ads() { return *options_.launch.ads; }
  std::ostream& out() { return *out_; }

  // Targets and field paths.
  platform::SceneObject* Target(const std::string& target);  // throws ScriptError when it names nothing
  platform::SceneObject* TryTarget(const std::string& target, std::string* why = nullptr);
  struct FieldRef {
    void* address = nullptr;
    const platform::Codec* codec = nullptr;
    platform::Component* component = nullptr;
  };
  FieldRef Field(const std::string& path);  // throws ScriptError
  platform::Component* ComponentFor(const std::string& typeName, const std::string& method, platform::SceneObject* on);

  // Runs the condition the words name (already checked by CheckScript).
  Observation Check(const std::vector<Word>& words);

  // State that holds across relaunches for the rest of the script.
  void AddPersistent(std::function<void(GameProcess&)> f);
  void Start();
  void Load(const std::string& scene);
  void EndProcess(bool orderly);

 private:
  void RunLine(const ScriptLine& line);
  void EnsureProcess();

  DriverOptions options_;
  std::unique_ptr<platform::sdk::AdsHub> ownAds_;  // outlives every process state of the script
  std::unique_ptr<GameProcess> process_;
  std::vector<std::function<void(GameProcess&)>> persistentSetup_;
  std::ostream* out_ = nullptr;
  bool started_ = false;
  bool sceneLoadedByScript_ = false;
};

}  // namespace app
