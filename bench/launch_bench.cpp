// Launch as the player sees it: the game binary started as a new process, from exec until it has
// run the first frame of the menu scene and exited, headless and in a window. The splash card's
// timer is set to zero: it is a wait the game chooses, not start-up work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "real_game.h"

extern char** environ;

namespace {

const char* kScript =
    "override SceneSwitch_Vorn.time 0\n"
    "start\n"
    "until scene home within 5\n"
    "frames 1\n"
    "expect scene home\n";

// Runs the game with the arguments; the exit status, or -1 when it could not start. Its output
// goes to `log`.
int RunGame(const std::vector<std::string>& args, const std::filesystem::path& log) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A private X server for the windowed launch when there is no display: started once, stopped at
// exit.
class PrivateDisplay {
 public:
  static PrivateDisplay& Get() {
    static PrivateDisplay d;
    return d;
  }
  // The display to use, or empty with the reason in note().
  const std::string& name() const { return name_; }
  const std::string& note() const { return note_; }
  ~PrivateDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  PrivateDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      name_ = d;
      return;
    }
    const char* server = "/usr/bin/Xvfb";
    if (access(server, X_OK) != 0) {
      note_ = "no display and no Xvfb: the windowed launch is not measured";
      return;
    }
    for (int n = 90; n < 110; ++n) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      std::string display = ":" + std::to_string(n);
      std::vector<std::string> args = {server, display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t files;
      posix_spawn_file_actions_init(&files);
      posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&files, 1, 2);
      int rc = posix_spawn(&pid_, server, &files, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&files);
      if (rc != 0) break;
      for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
          name_ = display;
          return;
        }
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    note_ = "no display, and Xvfb did not start: the windowed launch is not measured";
  }

  std::string name_, note_;
  pid_t pid_ = 0;
};

void Launch(benchmark::State& state, bool headless) {
  bench::FreshFolder folder("launch");
  if (folder.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  if (!headless) {
    PrivateDisplay& d = PrivateDisplay::Get();
    if (d.name().empty()) {
      state.SkipWithError(("skipped: " + d.note()).c_str());
      return;
    }
    setenv("DISPLAY", d.name().c_str(), 1);
  }
  const auto script = folder.path() / "launch.txt";
  std::ofstream(script) << kScript;
  const auto log = folder.path() / "output.txt";
  std::vector<std::string> args = {SB_GAME_BINARY, "--data-dir", (folder.path() / "data").string(), "--script",
                                   script.string()};
  if (headless) args.insert(args.begin() + 1, "--headless");
  for (auto _ : state) {
    // Every launch is a first launch: no profile yet.
    std::filesystem::remove_all(folder.path() / "data");
    auto t0 = std::chrono::steady_clock::now();
    int status = RunGame(args, log);
    state.SetIterationTime(bench::SecondsSince(t0));
    std::string output = ReadAll(log);
    if (status != 0) {
      state.SkipWithError(("the game exited with " + std::to_string(status) + ": " + output).c_str());
      return;
    }
    if (output.find("[error]") != std::string::npos || output.find("[exception]") != std::string::npos) {
      state.SkipWithError(("the game logged an error: " + output).c_str());
      return;
    }
  }
}

void BM_LaunchToHomeHeadless(benchmark::State& state) { Launch(state, true); }
BENCHMARK(BM_LaunchToHomeHeadless)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LaunchToHomeWindowed(benchmark::State& state) { Launch(state, false); }
BENCHMARK(BM_LaunchToHomeWindowed)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
