// The game process killed (SIGKILL) at random frames, again and again on one profile: every time
// the store opens, passes SQLite's integrity check and holds every frame committed before the kill.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "platform/services/prefs_store.h"

namespace fs = std::filesystem;

namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "sb-kill-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    // Readable by the unprivileged user some checks run as.
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::permissions(path_ / "data", fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Starts the game headless on `data` with `script`; its output goes nowhere. `asNobody` drops
// root's right to write anywhere first.
pid_t StartGame(const fs::path& data, const fs::path& script, bool asNobody = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    execl(SB_GAME_BINARY, SB_GAME_BINARY, "--headless", "--data-dir", data.c_str(), "--script", script.c_str(),
          static_cast<char*>(nullptr));
    _exit(101);
  }
  return pid;
}

// The integer values of some keys, read straight from the store file with a connection of its own.
class StoreReader {
 public:
  explicit StoreReader(const fs::path& file) : file_(file) {}
  ~StoreReader() { Close(); }
  std::map<std::string, int> Read() {
    std::map<std::string, int> out;
    if (!db_ && (!fs::exists(file_) || !Open())) return out;
    while (sqlite3_step(select_) == SQLITE_ROW)
      out[reinterpret_cast<const char*>(sqlite3_column_text(select_, 0))] = sqlite3_column_int(select_, 1);
    sqlite3_reset(select_);
    return out;
  }
  std::string IntegrityCheck() {
    if (!db_ && !Open()) return "cannot open";
    sqlite3_stmt* s = nullptr;
    std::string result = "no result";
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return result;
  }
  void Close() {
    sqlite3_finalize(select_);
    select_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  bool Open() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs WHERE key IN ('Run', 'Frame', 'Check')", -1, &select_,
                           nullptr) != SQLITE_OK) {
      Close();
      return false;
    }
    sqlite3_busy_timeout(db_, 100);
    return true;
  }
  fs::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

TEST(KillTest, TheProfileSurvivesKillsAtRandomFrames) {
  constexpr int kKills = 200;
  constexpr int kFrames = 300;  // frames of one run that write the profile
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  ScratchFolder scratch;
  const fs::path data = scratch.path() / "data", file = data / "prefs.db", script = scratch.path() / "run.txt";
  fs::create_directories(data);
  int killed = 0, killedMidWrite = 0;
  for (int run = 1; run <= kKills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    {
      // The menu loads and plays its own frames, then every frame writes three keys together.
      std::ofstream s(script);
      s << "start\nframes 90\n";
      for (int f = 1; f <= kFrames; ++f)
        s << "prefs set Run int " << run << "\nprefs set Frame int " << f << "\nprefs set Check int "
          << run * 1000 + f << "\nframes 1\n";
      // Still running when the kill comes, however late the watcher sees the target frame.
      s << "frames 200000\nquit\n";
    }
    // 0: killed before a frame of this run is seen committed (at start-up or in the menu).
    const int target = std::uniform_int_distribution<int>(0, kFrames - 60)(rng);
    const pid_t pid = StartGame(data, script);
    ASSERT_GT(pid, 0);

    StoreReader watch(file);
    int committed = 0;  // the last frame of this run seen in the file
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool exited = false;
    while (committed < target && !exited && std::chrono::steady_clock::now() < deadline) {
      auto v = watch.Read();
      if (v["Run"] == run) committed = std::max(committed, v["Frame"]);
      exited = waitpid(pid, nullptr, WNOHANG) == pid;
      usleep(100);
    }
    ASSERT_FALSE(exited) << "the game ended before it was killed";
    // Somewhere inside a frame, not just after the last commit seen.
    usleep(std::uniform_int_distribution<unsigned>(0, 800)(rng));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ++killed;
    watch.Close();

    StoreReader after(file);
    if (fs::exists(file)) {
      ASSERT_EQ(after.IntegrityCheck(), "ok");
    }
    auto v = after.Read();
    if (committed > 0) {
      ++killedMidWrite;
      ASSERT_EQ(v["Run"], run);
      ASSERT_GE(v["Frame"], committed);
    }
    // A frame's writes are committed together or not at all.
    if (v.count("Frame")) {
      ASSERT_EQ(v["Check"], v["Run"] * 1000 + v["Frame"]);
    }
    after.Close();

    // The game's own store opens it as it is: nothing moved aside, the same values.
    platform::PrefsStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("Frame", 0), v.count("Frame") ? v["Frame"] : 0);
    store.Abandon();
    for (const auto& e : fs::directory_iterator(data))
      ASSERT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << e.path();
  }
  EXPECT_EQ(killed, kKills);
  RecordProperty("kills", killed);
  RecordProperty("kills_after_a_committed_frame", killedMidWrite);
  // Most kills land after frames of their run were committed; the check must not be vacuous.
  EXPECT_GT(killedMidWrite, kKills / 2);
}

TEST(ReadOnlyFolderTest, TheGamePlaysOnTheSavedProfileAndSaysChangesWillNotBeKept) {
  ScratchFolder scratch;
  const fs::path data = scratch.path() / "data", script = scratch.path() / "play.txt";
  fs::create_directories(data);
  {
    platform::PrefsStore store;
    ASSERT_TRUE(store.Open(data / "prefs.db"));
    store.SetInt("Coins", 77);
  }
  std::ofstream(script) << "start\nframes 120\nexpect prefs Coins 77\nexpect log \"will not be kept\"\n"
                           "prefs set Coins int 5\nframes 2\nquit\n";
  using fs::perms;
  for (const auto& e : fs::directory_iterator(data))
    fs::permissions(e.path(), perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  fs::permissions(data, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                            perms::others_read | perms::others_exec);
  const pid_t pid = StartGame(data, script, /*asNobody=*/true);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fs::permissions(data, perms::owner_all);
  platform::PrefsStore store;
  ASSERT_TRUE(store.Open(data / "prefs.db"));
  EXPECT_EQ(store.GetInt("Coins"), 77);
}

}  // namespace
