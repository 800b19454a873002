// The automation driver: runs scripts that play the game as a tester would (see the project's
// automation contract for every command and condition).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_process.h"

namespace app {

// A script line split into words.
struct ScriptLine {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
};

// Splits a script into lines of words; "#" at the start of a word begins a comment. Throws
// ScriptError for an unterminated quote.
std::vector<ScriptLine> ParseScript(const std::string& source);

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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

class Driver;
using CommandFn = std::function<void(Driver&, const std::vector<std::string>& args)>;
// A condition is also a query: `print` calls it and shows `got`.
using ConditionFn = std::function<Observation(Driver&, const std::vector<std::string>& args)>;

struct DriverOptions {
  LaunchOptions launch;
  double dt = 1.0 / 60;
};

class Driver {
 public:
  explicit Driver(DriverOptions options);
  ~Driver();

  // Runs a whole script; returns the exit status (0 ok, 1 failed expect, 2 script cannot run).
  int Run(const std::string& source, std::ostream& out, std::ostream& err);

  // ---- for command and condition handlers ----
  GameProcess& process();  // throws ScriptError when the game is not running
  bool running() const { return process_ && !process_->ended(); }
  platform::Engine& engine() { return process().engine(); }
  void AdvanceFrame();
  double dt() const { return options_.dt; }
  const LaunchOptions& launchOptions() const { return options_.launch; }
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

  Observation Check(const std::vector<std::string>& words);

  static void AddCommand(std::string name, CommandFn f);
  static void AddCondition(std::string name, ConditionFn f);

  // State that holds across relaunches for the rest of the script.
  std::vector<std::function<void(GameProcess&)>>& persistentSetup() { return persistentSetup_; }
  void AddPersistent(std::function<void(GameProcess&)> f);
  void EndProcess(bool orderly);

 private:
  void RunLine(const ScriptLine& line);
  void Start();
  void EnsureProcess();

  DriverOptions options_;
  std::unique_ptr<GameProcess> process_;
  std::vector<std::function<void(GameProcess&)>> persistentSetup_;
  std::ostream* out_ = nullptr;
  bool started_ = false;
  bool sceneLoadedByScript_ = false;
};

// JSON-ish text form of a script value: numbers, true/false, null, quoted strings, else a string.
platform::Json ScriptValue(const std::string& word);

}  // namespace app
