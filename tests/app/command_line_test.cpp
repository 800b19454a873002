// The game binary's command line: bad arguments and script files that cannot be read end with
// exit status 2 and a message that names the argument, and never hang or run on regardless.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/build_paths.h"
#include "common/content_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define SB_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SB_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

struct Outcome {
  int status = -1;  // -1: still running when its time was up (killed)
  std::string err;
};

// Runs the game with `args` after the binary's name, standard input from `input`, and collects
// what it writes on standard error; a run that outlasts `limit` is killed. `addressSpace` (bytes,
// 0 for none) caps the memory the run may map.
Outcome RunGame(const std::vector<std::string>& args, const char* input = "/dev/null",
                std::chrono::seconds limit = std::chrono::seconds(30), rlim_t addressSpace = 0) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (addressSpace) {
      const rlimit cap{addressSpace, addressSpace};
      setrlimit(RLIMIT_AS, &cap);
    }
    const int in = open(input, O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(null, 1);
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    std::vector<char*> argv{const_cast<char*>(SB_GAME_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(SB_GAME_BINARY, argv.data());
    _exit(101);
  }
  close(pipeFds[1]);
  Outcome out;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool timedOut = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.err.append(buf, size_t(n));
  }
  close(pipeFds[0]);
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  out.status = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

class CommandLineTest : public ::testing::Test {
 protected:
  std::vector<std::string> Headless(std::vector<std::string> more) {
    std::vector<std::string> args{"--headless", "--data-dir", data.path().string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  testing_support::TempDir data, files;
};

TEST_F(CommandLineTest, BadNumbersAreRefusedWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--frames", "-1"}, "--frames: must be a whole number of 0 or more, got \"-1\""},
      {{"--frames", "1.5"}, "--frames: must be a whole number of 0 or more"},
      {{"--frames", "99999999999999999999"}, "--frames: must be a whole number of 0 or more"},
      {{"--dt", "nan", "--frames", "1"}, "--dt: must be a finite number above 0, got \"nan\""},
      {{"--dt", "inf", "--frames", "1"}, "--dt: must be a finite number above 0"},
      {{"--dt", "0", "--frames", "1"}, "--dt: must be a finite number above 0"},
      {{"--dt", "-0.5", "--frames", "1"}, "--dt: must be a finite number above 0"},
      {{"--dt", "soon", "--frames", "1"}, "--dt: must be a finite number above 0"},
      // A frame so short that every duration is a frame count past any range, or so long that
      // the engine's times overflow.
      {{"--dt", "1e-300", "--frames", "1"}, "--dt: must be from 0.000001 to 60 seconds, got \"1e-300\""},
      {{"--dt", "1e300", "--frames", "1"}, "--dt: must be from 0.000001 to 60 seconds"},
      {{"--no-such-option"}, "no-such-option"},
  };
  for (const Case& c : cases) {
    Outcome r = RunGame(Headless(c.args), "/dev/null", std::chrono::seconds(10));
    EXPECT_EQ(r.status, 2) << c.args[0] << " " << c.args[1 % c.args.size()] << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// An empty folder name once fell back to the player's own profile.
TEST_F(CommandLineTest, AnEmptyDataFolderIsRefused) {
  Outcome r = RunGame({"--headless", "--data-dir", "", "--frames", "1"});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("--data-dir: must name a folder"), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, WindowAndLogOptionsAreCheckedLikeTheOthers) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--size", "100x100", "--frames", "1"}, "--size: must be WIDTHxHEIGHT"},
      {{"--size", "wide", "--frames", "1"}, "--size: must be WIDTHxHEIGHT"},
      {{"--windowed", "--fullscreen", "--frames", "1"}, "excludes"},
      {{"--verbose", "--quiet", "--frames", "1"}, "excludes"},
  };
  for (const Case& c : cases) {
    Outcome r = RunGame(Headless(c.args), "/dev/null", std::chrono::seconds(10));
    EXPECT_EQ(r.status, 2) << c.args[0] << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(CommandLineTest, MissingContentStopsWithWhereItWasLookedFor) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--check-content"}, Headless({"--frames", "30"})}) {
    args.insert(args.end(), {"--content-dir", files.path().string()});
    Outcome r = RunGame(args, "/dev/null", std::chrono::seconds(10));
    EXPECT_EQ(r.status, 1) << args[0] << "\n" << r.err;
    EXPECT_NE(r.err.find("content was not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--content-dir: " + files.path().string()), std::string::npos) << r.err;
  }
}

TEST_F(CommandLineTest, FramesCountsAndAnOmittedCountRunsOn) {
  EXPECT_EQ(RunGame(Headless({"--frames", "0"})).status, 0);
  EXPECT_EQ(RunGame(Headless({"--frames", "3", "--dt", "0.02"})).status, 0);
  // Without a count the game runs until it is asked to quit: still running when its time is up.
  EXPECT_EQ(RunGame(Headless({}), "/dev/null", std::chrono::seconds(3)).status, -1);
}

TEST_F(CommandLineTest, ScriptsAreReadFromRegularFilesOrStandardInputWithinACap) {
  const std::string fifo = (files.path() / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = files.Write("big.txt", std::string(9u << 20, '#')).string();
  struct Case {
    const char* what;
    std::string script;
    const char* input;
    const char* message;
  };
  const Case cases[] = {
      {"a folder", files.path().string(), "/dev/null", "not a regular file"},
      {"a FIFO", fifo, "/dev/null", "not a regular file"},
      {"a device", "/dev/zero", "/dev/null", "not a regular file"},
      {"a missing file", (files.path() / "none.txt").string(), "/dev/null", "cannot open the file"},
      {"a file past the cap", big, "/dev/null", "a script holds at most"},
      {"endless standard input", "-", "/dev/zero", "standard input: more than"},
  };
  for (const Case& c : cases) {
    Outcome r = RunGame(Headless({"--script", c.script}), c.input);
    EXPECT_EQ(r.status, 2) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find("cannot read the script"), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
  }

  const std::string script = files.Write("ok.txt", "frames 2\n").string();
  EXPECT_EQ(RunGame(Headless({"--script", script})).status, 0);
  EXPECT_EQ(RunGame(Headless({"--script", "-"}), script.c_str()).status, 0);
}

// Each "not" of a chain once copied the rest of the line and nested a call: 10,000 of them took
// gigabytes. Counted instead, a chain ten times longer runs in the game's usual memory.
TEST_F(CommandLineTest, LongNotChainsAreCheckedAndRunInLittleMemory) {
#if defined(SB_ADDRESS_SANITIZER)
  const rlim_t cap = 0;  // the sanitizer's shadow memory needs an address space without a cap
#else
  const rlim_t cap = rlim_t(1) << 30;
#endif
  std::string chain;
  for (int i = 0; i < 100000; ++i) chain += "not ";
  struct Case {
    const char* what;
    std::string script;
    int status;
    const char* message;  // on standard error; empty for none
  };
  const Case cases[] = {
      {"an odd chain holds", "expect " + chain + "not exited\n", 0, ""},
      {"an even chain fails", "expect " + chain + "exited\n", 1, "expected not not not "},
      {"an unknown condition at its end", "start\nexpect " + chain + "true\n", 2, "line 2: unknown condition \"true\""},
  };
  for (const Case& c : cases) {
    const std::string script = files.Write("chain.txt", c.script).string();
    Outcome r = RunGame(Headless({"--script", script}), "/dev/null", std::chrono::seconds(60), cap);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err.substr(0, 300);
    if (*c.message) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err.substr(0, 300);
    }
  }
}

}  // namespace
