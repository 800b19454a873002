// The game process killed (SIGKILL) at random frames, again and again on one profile: every time
// the store opens, passes SQLite's integrity check and holds every frame committed before the kill.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/build_paths.h"
#include "platform/services/prefs_store.h"

namespace fs = std::filesystem;

namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "sb-kill-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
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

// Exit statuses of a child that could not become the game.
constexpr int kExecFailed = 101, kCannotDropWrites = 102;

// Takes from this process, and from whatever it executes, the rights that let root write where
// the permission bits say no. Root keeps its user id, so it still reaches the game binary and the
// content wherever the clone lives (a folder only its owner may enter included).
bool DropRootsWriteOverride() {
  if (geteuid() != 0) return true;
  const int dropped[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
  // Out of the bounding set, since root gains every right in it again at exec...
  for (int cap : dropped)
    if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
  // ...and out of this process's own sets, so that the check before exec sees what the game will.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  for (int cap : dropped)
    for (auto* set : {&data[0].effective, &data[0].permitted, &data[0].inheritable}) *set &= ~(1u << cap);
  return syscall(SYS_capset, &header, data) == 0;
}

// Starts the game headless on `data` with `script`; its output goes nowhere. With
// `obeyPermissions` the game runs without root's right to write past the permission bits; when
// that cannot be arranged, or `data` is writable all the same, the child exits kCannotDropWrites.
pid_t StartGame(const fs::path& data, const fs::path& script, bool obeyPermissions = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (obeyPermissions && (!DropRootsWriteOverride() || access(data.c_str(), W_OK) == 0)) _exit(kCannotDropWrites);
    execl(SB_GAME_BINARY, SB_GAME_BINARY, "--headless", "--data-dir", data.c_str(), "--script", script.c_str(),
          static_cast<char*>(nullptr));
    _exit(kExecFailed);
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
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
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

// One profile folder killed over and over; several run side by side so that even an instrumented
// build gets through its kills quickly.
struct Lane {
  fs::path data, file, script;
  int run = 0;        // the run now playing, numbered over all lanes
  pid_t pid = 0;      // 0: no game running
  int target = 0;     // the frame of this run to see committed before the kill
  int committed = 0;  // the last frame of this run seen in the file
  std::unique_ptr<StoreReader> watch;
  std::chrono::steady_clock::time_point deadline;

  Lane() = default;
  Lane(const Lane&) = delete;
  Lane& operator=(const Lane&) = delete;
  ~Lane() {  // a failed check must not leave a game running
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Frames of one run that write the profile: a headless frame takes some microseconds, so this many
// give the watcher time to see most of them.
constexpr int kFrames = 3000;

void StartRun(Lane& lane, int run, std::mt19937& rng) {
  {
    // The menu loads and plays its own frames, then every frame writes three keys together.
    std::ofstream s(lane.script);
    s << "start\nframes 90\n";
    for (int f = 1; f <= kFrames; ++f)
      s << "prefs set Run int " << run << "\nprefs set Frame int " << f << "\nprefs set Check int " << run * 1000 + f
        << "\nframes 1\n";
    // Still running when the kill comes, however late the watcher sees the target frame.
    s << "frames 100000000\nquit\n";
  }
  lane.run = run;
  // 0: killed before a frame of this run is seen committed (at start-up or in the menu).
  lane.target = std::uniform_int_distribution<int>(0, kFrames - 300)(rng);
  lane.committed = 0;
  lane.watch = std::make_unique<StoreReader>(lane.file);
  lane.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  lane.pid = StartGame(lane.data, lane.script);
  ASSERT_GT(lane.pid, 0);
}

// Kills the lane's game and checks what the file holds afterwards.
void KillAndCheck(Lane& lane, std::mt19937& rng) {
  SCOPED_TRACE("run " + std::to_string(lane.run) + ", frame " + std::to_string(lane.committed));
  // Somewhere inside a frame, not just after the last commit seen.
  usleep(std::uniform_int_distribution<unsigned>(0, 800)(rng));
  ASSERT_EQ(kill(lane.pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(lane.pid, &status, 0), lane.pid);
  lane.pid = 0;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  lane.watch.reset();

  StoreReader after(lane.file);
  if (fs::exists(lane.file)) {
    ASSERT_EQ(after.IntegrityCheck(), "ok");
  }
  auto v = after.Read();
  if (lane.committed > 0) {
    ASSERT_EQ(v["Run"], lane.run);
    ASSERT_GE(v["Frame"], lane.committed);
  }
  // A frame's writes are committed together or not at all.
  if (v.count("Frame")) {
    ASSERT_EQ(v["Check"], v["Run"] * 1000 + v["Frame"]);
  }
  after.Close();

  // The game's own store opens it as it is: nothing moved aside, the same values.
  platform::PrefsStore store;
  ASSERT_TRUE(store.Open(lane.file));
  EXPECT_EQ(store.GetInt("Frame", 0), v.count("Frame") ? v["Frame"] : 0);
  store.Abandon();
  for (const auto& e : fs::directory_iterator(lane.data))
    ASSERT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << e.path();
}

TEST(KillTest, TheProfileSurvivesKillsAtRandomFrames) {
  constexpr int kKills = 200;
  constexpr int kLanes = 4;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  ScratchFolder scratch;
  std::vector<Lane> lanes(kLanes);
  for (int i = 0; i < kLanes; ++i) {
    const fs::path base = scratch.path() / ("lane" + std::to_string(i));
    lanes[size_t(i)].data = base / "data";
    lanes[size_t(i)].file = base / "data" / "prefs.db";
    lanes[size_t(i)].script = base / "run.txt";
    fs::create_directories(lanes[size_t(i)].data);
  }
  int started = 0, killed = 0, killedAfterACommit = 0;
  while (killed < kKills) {
    for (Lane& lane : lanes) {
      if (lane.pid == 0) {
        if (started < kKills) StartRun(lane, ++started, rng);
        if (HasFatalFailure()) return;
        continue;
      }
      auto v = lane.watch->Read();
      if (v["Run"] == lane.run) lane.committed = std::max(lane.committed, v["Frame"]);
      if (lane.committed < lane.target) {
        ASSERT_NE(waitpid(lane.pid, nullptr, WNOHANG), lane.pid) << "the game ended before it was killed";
        ASSERT_LT(std::chrono::steady_clock::now(), lane.deadline) << "frame " << lane.target << " never committed";
        continue;
      }
      if (lane.committed > 0) ++killedAfterACommit;
      KillAndCheck(lane, rng);
      if (HasFatalFailure()) return;
      ++killed;
    }
    usleep(100);
  }
  EXPECT_EQ(killed, kKills);
  RecordProperty("kills", killed);
  RecordProperty("kills_after_a_committed_frame", killedAfterACommit);
  // Most kills land after frames of their run were committed; the check must not be vacuous.
  EXPECT_GT(killedAfterACommit, kKills / 2);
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
  const pid_t pid = StartGame(data, script, /*obeyPermissions=*/true);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  fs::permissions(data, perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == kCannotDropWrites)
    GTEST_SKIP() << "this process cannot give up root's right to write into a read-only folder "
                    "(no CAP_SETPCAP to drop CAP_DAC_OVERRIDE), so the folder cannot be made read-only for the game";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  platform::PrefsStore store;
  ASSERT_TRUE(store.Open(data / "prefs.db"));
  EXPECT_EQ(store.GetInt("Coins"), 77);
}

}  // namespace
